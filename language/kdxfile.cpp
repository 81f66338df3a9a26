/*
 * Packs the program and position images into one byte block and back, writes that block to disk,
 * and derives the compiled file's path from the program's.
 */
#include "language/kdxfile.h"

#include "platform/textfile.h"

#include <QFileInfo>

QByteArray EncodeKdx(const TProgramImage& program, const TPositionImage& positions)
{
    QByteArray bytes(kKdxFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    program.Write(p);
    positions.Write(p + TProgramImage::kSize);
    return bytes;
}

bool DecodeKdx(const QByteArray& bytes, TProgramImage& program, TPositionImage& positions)
{
    // The size test comes before either Read, so a short block cannot leave one image replaced and
    // the other old; bytes past kKdxFileSize are ignored.
    if (bytes.size() < kKdxFileSize)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    program.Read(p);
    positions.Read(p + TProgramImage::kSize);
    return true;
}

bool WriteKdxFile(const QString& path, const TProgramImage& program, const TPositionImage& positions,
                  QString* error)
{
    return WriteFileAtomic(path, EncodeKdx(program, positions), error);
}

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // canonicalFilePath is empty for a missing file, so two different missing paths would compare
    // equal without this test.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

QString CompiledFilePath(const QString& programPath)
{
    if (programPath.isEmpty() || !QFileInfo(programPath).isFile())
        return {};
    // The last three characters go whatever they are: "main.txt" gives "main.kdx".
    const QString path = programPath.chopped(std::min<qsizetype>(3, programPath.size())) + QStringLiteral("kdx");
    // A program saved as *.kdx would be overwritten by its own compiled image.
    if (SameFile(path, programPath))
        return {};
    return path;
}
