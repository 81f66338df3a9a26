#pragma once
#include <QString>
#include <QVector>

// The highlighting classes of program text, in the order the colour scheme lists them.
enum KdxStyle {
    KdxDefault = 0,
    KdxKeyword,
    KdxSymbol,
    KdxNumber,
    KdxComment,
    KdxMotionCmd,
    KdxFunction,
    KdxConstChar,
    KdxConstCharOn,
    KdxConstCharOff,
    KdxPreprocessor,
    KdxModbusReg,
    KdxPosition,
    KdxLabel,
    KdxStyleCount
};

struct KdxRun {
    int start = 0; // in characters of the line
    int length = 0;
    int style = KdxDefault;
};

// Lines longer than this are not highlighted.
constexpr int kKdxMaxHighlightedLine = 400;

// The runs of one line (without its line end), covering it whole and in order.
// inBlockComment carries a "/*" comment from the end of one line to the next.
QVector<KdxRun> HighlightKdxLine(const QString& line, bool* inBlockComment);
