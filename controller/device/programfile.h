#pragma once
// A compiled program file opened on the main window's program page, checked before its
// images are taken over.
#include "language/kdxfile.h"

#include <QByteArray>

struct KdxLoad {
    bool Accepted = false;
    uint16_t ProgramCount = 0;
    uint16_t PositionCount = 0;
    TProgramImage Program;
    TPositionImage Positions;
};

// The whole file must be there (20094 bytes), with 1 to 1000 program records and at most
// 227 positions; anything else is refused and its images are not to be used.
KdxLoad CheckKdxFile(const QByteArray& bytes);
