#pragma once
#include <QChar>

class QLineEdit;

// A key-press filter on an edit box: `filter` gets each typed character and returns the one
// to keep, or QChar(0) to drop the key press.
void InstallKeyFilter(QLineEdit* edit, QChar (*filter)(QChar));
