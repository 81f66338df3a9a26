#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// The controller's front as the connectors window shows it: 67 numbered screw terminals in
// groups (top row 1..36, bottom row 37..67), the status lamps and the two sockets.
struct ConnectorGroup {
    QString title;
    QStringList signalNames; // left to right
    int row = 0;             // 0 top, 1 bottom
    int firstNumber = 0;     // number of the leftmost terminal
};

const std::vector<ConnectorGroup>& ConnectorGroups();
extern const char* const kConnectorLamps[5];

constexpr int kConnectorsWidth = 761;
constexpr int kConnectorsHeight = 425;

// Draws the picture, 761 x 425 pixels.
QImage DrawConnectorsPicture();
