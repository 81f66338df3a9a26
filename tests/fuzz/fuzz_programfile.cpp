// Program sources are outside input: any bytes must load, save and load again to the same
// lines, and every line must highlight into runs that cover it exactly.
#include "editor/core/kdxhighlight.h"
#include "editor/core/programfile.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ProgramFileFormat format;
    const QStringList lines = DecodeProgram(bytes, &format);
    const QByteArray written = EncodeProgram(lines, &format);
    ProgramFileFormat again;
    if (DecodeProgram(written, &again) != lines)
        __builtin_trap();
    bool inBlock = false;
    for (const QString& line : lines) {
        int next = 0;
        for (const KdxRun& r : HighlightKdxLine(line, &inBlock)) {
            if (r.start != next || r.length <= 0)
                __builtin_trap();
            next = r.start + r.length;
        }
        if (next != line.size())
            __builtin_trap();
    }
    return 0;
}
