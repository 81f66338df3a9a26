/*
 * Keeps the controller's terminals as one table of groups and paints the front picture from it.
 * ConnectorGroups builds and numbers the table on its first call; RowWidth and DrawRow read it to
 * centre and draw one row. DrawConnectorsPicture paints from back to front: housing, both rows,
 * the front panel, then lamps, sockets and notes over the panel. The layout is in fixed pixels, so
 * a longer table must still fit the image width.
 */
#include "studio/windows/connectors.h"

#include <QFont>
#include <QPainter>

// Index i here goes with lampColours[i] in DrawConnectorsPicture, so both lists must change
// together.
const char* const kConnectorLamps[5] = {"POWER", "RUN", "COM", "ERROR", "OUT ERR"};

const std::vector<ConnectorGroup>& ConnectorGroups()
{
    // The lambda runs once, on the first call; later calls return the same vector, so references
    // to its groups stay valid.
    static const std::vector<ConnectorGroup> groups = [] {
        std::vector<ConnectorGroup> g;
        // A group starts where the previous one ended: ENC1 takes 1 to 5, so ENC2 starts at 6. The
        // encoder and drive groups take 4 * 5 + 4 * 4 = 36 numbers, which makes COM1 start at 37.
        // Inserting or moving a group renumbers those after it and shifts them in the picture, as
        // the rows are drawn in this order.
        auto add = [&g](const QString& title, const QStringList& names, int row) {
            int first = 1;
            if (!g.empty())
                first = g.back().firstNumber + int(g.back().signalNames.size());
            g.push_back({title, names, row, first});
        };
        const QStringList enc = {"+5", "GN", "C", "B", "A"};
        // Three inputs per encoder: i = 0 gives IN9-IN11, i = 3 gives IN18-IN20.
        for (int i = 0; i < 4; ++i)
            add(QStringLiteral("ENC%1 (IN%2-IN%3)").arg(i + 1).arg(9 + 3 * i).arg(11 + 3 * i), enc, 0);
        for (int i = 0; i < 4; ++i)
            add(QStringLiteral("M%1").arg(i + 1), {"GN", "EN", "DIR", "CLK"}, 0);
        add(QStringLiteral("COM1\nRS232"), {"RX", "TX", "GN"}, 1);
        add(QStringLiteral("COM2\nRS485"), {"A", "B"}, 1);
        add(QStringLiteral("ANALOG\n0-10V"), {"GN", "+5", "A1", "A2"}, 1);
        add(QStringLiteral("INPUTS 0/24V DC"), {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "COM"}, 1);
        add(QStringLiteral("OUTPUTS max 100mA"), {"O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8", "+V", "GN"}, 1);
        add(QStringLiteral("POWER 12-36V"), {"+V", "GN", "PE"}, 1);
        return g;
    }();
    return groups;
}

namespace {
constexpr int kPitch = 19;    // terminal spacing
constexpr int kGroupGap = 7;  // extra space between groups
constexpr int kBody = 28;     // terminal body height

// The size is in pixels, not points, so the text keeps its proportion to the fixed layout whatever
// the resolution.
QFont PixelFont(int px, bool bold = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Width in pixels, with a gap between groups but none after the last. Top row: 36 * 19 + 7 * 7 =
// 733. The row must hold at least one group, or the result is negative.
int RowWidth(int row)
{
    int w = 0, groups = 0;
    for (const ConnectorGroup& g : ConnectorGroups())
        if (g.row == row) {
            w += int(g.signalNames.size()) * kPitch;
            ++groups;
        }
    return w + (groups - 1) * kGroupGap;
}

// One row of terminals; `top` is the upper edge of the terminal bodies. Numbers and titles
// lie away from the board's middle: above the top row, below the bottom row.
void DrawRow(QPainter& p, int row, int top)
{
    // Centres the row: (761 - 733) / 2 = 14 for the top row, and the bottom row, 624 wide, starts
    // at 68.
    int x = (kConnectorsWidth - RowWidth(row)) / 2;
    const bool upper = row == 0;
    for (const ConnectorGroup& g : ConnectorGroups()) {
        if (g.row != row)
            continue;
        const int n = int(g.signalNames.size());
        const int w = n * kPitch;
        // Group title and bracket.
        const int bracketY = upper ? top - 18 : top + kBody + 18;
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawLine(x + 1, bracketY, x + w - 2, bracketY);
        p.drawLine(x + 1, bracketY, x + 1, bracketY + (upper ? 3 : -3));
        p.drawLine(x + w - 2, bracketY, x + w - 2, bracketY + (upper ? 3 : -3));
        p.setFont(PixelFont(9, true));
        p.setPen(QColor(0, 40, 110));
        // Below the bottom row the box is 24 high because titles there can have two lines; they
        // are aligned to its top so that a single line stays next to the bracket.
        const QRect titleRect(x - 10, upper ? bracketY - 14 : bracketY + 2, w + 20, upper ? 12 : 24);
        p.drawText(titleRect, (upper ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop) | Qt::TextDontClip, g.title);

        for (int i = 0; i < n; ++i) {
            const int tx = x + i * kPitch;
            // Body with its screw.
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.setBrush(QColor(70, 140, 90));
            p.drawRect(tx + 1, top, kPitch - 3, kBody);
            p.setBrush(QColor(200, 200, 200));
            const int cy = upper ? top + 9 : top + kBody - 9;
            p.drawEllipse(QPoint(tx + kPitch / 2 - 1, cy), 5, 5);
            p.drawLine(tx + kPitch / 2 - 4, cy, tx + kPitch / 2 + 2, cy);
            // Number away from the middle, signal name toward it.
            p.setFont(PixelFont(8));
            p.setPen(QColor(90, 90, 90));
            const QRect numberRect(tx - 2, upper ? top - 12 : top + kBody + 2, kPitch + 2, 10);
            p.drawText(numberRect, Qt::AlignCenter | Qt::TextDontClip, QString::number(g.firstNumber + i));
            p.setFont(PixelFont(8, true));
            p.setPen(Qt::black);
            const QRect nameRect(tx - 3, upper ? top + kBody + 2 : top - 12, kPitch + 4, 10);
            p.drawText(nameRect, Qt::AlignCenter | Qt::TextDontClip, g.signalNames[i]);
        }
        x += w + kGroupGap;
    }
}
} // namespace

// Needs a QGuiApplication, as it draws text. Pen, brush and font last until they are set again, so
// moving a block can change how the next one looks.
QImage DrawConnectorsPicture()
{
    QImage img(kConnectorsWidth, kConnectorsHeight, QImage::Format_RGB32);
    img.fill(QColor(245, 245, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Housing.
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(QColor(225, 228, 232));
    p.drawRoundedRect(QRect(6, 41, kConnectorsWidth - 13, 343), 8, 8);

    DrawRow(p, 0, 56);
    // Mirrors the top row: 56 pixels stay free below these bodies as above the upper ones, so top
    // is 425 - 56 - 28 = 341.
    DrawRow(p, 1, kConnectorsHeight - 56 - kBody);

    // Front panel between the rows.
    const QRect panel(60, 112, kConnectorsWidth - 120, 200);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(40, 48, 60));
    p.drawRoundedRect(panel, 6, 6);
    p.setPen(Qt::white);
    p.setFont(PixelFont(26, true));
    p.drawText(QRect(panel.left() + 20, panel.top() + 14, 220, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TQ5271"));
    p.setFont(PixelFont(11));
    p.setPen(QColor(190, 200, 210));
    p.drawText(QRect(panel.left() + 20, panel.top() + 48, 300, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("4-axis motion controller, STEP/DIR"));

    // Status lamps.
    const QColor lampColours[5] = {QColor(60, 200, 80), QColor(60, 200, 80), QColor(240, 200, 40),
                                   QColor(230, 50, 40), QColor(230, 50, 40)};
    // The round lamps need smoothing; it is switched off again after them so that the straight
    // lines of the sockets stay sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 5; ++i) {
        const QPoint c(panel.left() + 40 + i * 62, panel.top() + 110);
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(lampColours[i]);
        p.drawEllipse(c, 7, 7);
        p.setPen(Qt::white);
        p.setFont(PixelFont(10, true));
        p.drawText(QRect(c.x() - 30, c.y() + 12, 60, 14), Qt::AlignCenter, QLatin1String(kConnectorLamps[i]));
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // USB socket.
    const QRect usb(panel.right() - 250, panel.top() + 40, 70, 44);
    p.setPen(QPen(QColor(200, 200, 200), 2));
    p.setBrush(QColor(90, 90, 95));
    p.drawRect(usb);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(usb.adjusted(14, 12, -14, -12));
    p.setPen(Qt::white);
    p.setFont(PixelFont(11, true));
    p.drawText(QRect(usb.left() - 10, usb.bottom() + 6, usb.width() + 20, 14), Qt::AlignCenter, QStringLiteral("USB"));

    // COM0 RS485 socket (modular jack).
    const QRect jack(panel.right() - 130, panel.top() + 30, 80, 64);
    p.setPen(QPen(QColor(200, 200, 200), 2));
    p.setBrush(QColor(90, 90, 95));
    p.drawRect(jack);
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(jack.adjusted(12, 12, -12, -18));
    p.setPen(QPen(QColor(220, 180, 60), 2));
    for (int i = 0; i < 6; ++i)
        p.drawLine(jack.left() + 20 + 8 * i, jack.top() + 14, jack.left() + 20 + 8 * i, jack.top() + 22);
    p.setPen(Qt::white);
    // Uses the bold 11 pixel font still set from the USB label.
    p.drawText(QRect(jack.left() - 20, jack.bottom() + 6, jack.width() + 40, 14), Qt::AlignCenter,
               QStringLiteral("COM0 RS485"));

    // Notes on the signals.
    p.setFont(PixelFont(10));
    p.setPen(QColor(190, 200, 210));
    p.drawText(QRect(panel.left() + 20, panel.bottom() - 44, panel.width() - 40, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ENC1-ENC4: encoder inputs +5 V, C, B, A; also inputs IN9-IN20.  M1-M4: drive outputs EN, DIR, CLK.\n"
                              "I1-I8: inputs 0/24 V DC.  O1-O8: outputs, max 100 mA each.  A1, A2: analog inputs 0-10 V.  Power 12-36 V DC."));
    p.end();
    return img;
}
