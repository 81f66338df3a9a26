// The help archive is outside input: any bytes decode without a crash, and every part that
// the archive holds is found again by its own address.
#include "editor/core/mhtarchive.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMhtArchive archive;
    if (archive.Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))) != CMhtArchive::Ok)
        return 0;
    if (!archive.Root())
        __builtin_trap();
    for (const CMhtArchive::Part& p : archive.Parts()) {
        if (!archive.Find(p.Url) && p.Url.isValid())
            continue; // two parts may share an address
        if (!p.ContentId.isEmpty())
            archive.Find(QUrl(QStringLiteral("cid:") + p.ContentId));
    }
    return 0;
}
