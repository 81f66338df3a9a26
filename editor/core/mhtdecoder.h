#pragma once
// What the help archive's decoder module gives back: the archive's leaves in document order,
// decoded, and the part its "start" parameter names (without angle brackets).
#include "editor/core/mhtarchive.h"

struct MhtDecoded {
    bool Multipart = false; // the top is a multipart: a saved page may be in it
    QVector<CMhtArchive::Part> Parts;
    QString Start;
};

using TqDecodeMhtFn = void (*)(const QByteArray& bytes, MhtDecoded& out);
inline constexpr const char* kMhtDecoderModule = "libtq_mhtdecoder.so";
