/*
 * Decodes a compiled program file and accepts it only if its size and record counts fit.
 */
#include "controller/device/programfile.h"

KdxLoad CheckKdxFile(const QByteArray& bytes)
{
    KdxLoad load;
    // The size is tested first, so DecodeKdx is only given a buffer of the full length.
    if (bytes.size() != kKdxFileSize || !DecodeKdx(bytes, load.Program, load.Positions))
        return load;
    load.ProgramCount = load.Program.Count;
    load.PositionCount = load.Positions.Count;
    load.Accepted = load.ProgramCount >= 1 && load.ProgramCount <= kMaxRecords && load.PositionCount <= kMaxPositions;
    return load;
}
