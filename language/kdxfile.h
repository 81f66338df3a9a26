#pragma once
#include "language/compiler.h"
#include "language/positions.h"

#include <QByteArray>
#include <QString>

// The compiled program file (*.kdx): the program image (16004 bytes) followed by the
// position image (4090 bytes), no header.
constexpr int kKdxFileSize = TProgramImage::kSize + TPositionImage::kSize; // 20094

QByteArray EncodeKdx(const TProgramImage& program, const TPositionImage& positions);
// Fills both images from a whole file; false, and nothing changed, when fewer than
// kKdxFileSize bytes are given. The counts are the caller's to check.
bool DecodeKdx(const QByteArray& bytes, TProgramImage& program, TPositionImage& positions);
// Written atomically: a failed write leaves the previous file as it was.
bool WriteKdxFile(const QString& path, const TProgramImage& program, const TPositionImage& positions,
                  QString* error = nullptr);
// The compiled file beside a saved program: its path with the last three characters
// replaced by "kdx"; empty when no file exists at programPath (a never saved program) and
// when that path is the program itself (a program saved under a name ending in kdx).
QString CompiledFilePath(const QString& programPath);
// Whether both paths name the same file (links resolved when both exist).
bool SameFile(const QString& a, const QString& b);
