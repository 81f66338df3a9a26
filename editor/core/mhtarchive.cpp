/*
 * Reads a saved web archive and finds the part that answers a link in it. Load checks and reads
 * the file, then hands the bytes to Parse, which has a separately loaded decoder module split
 * them, picks the page to show first and gives each part the URL it answers to. Root and Find are
 * lookups in that result. Load and Parse empty parts_ and root_ before anything can fail, so no
 * earlier archive shows through after an error. The pointers handed out lead into parts_, so they
 * end with the next Load or Parse.
 */
#include "editor/core/mhtarchive.h"

#include "editor/core/mhtdecoder.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {
QString FileName(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery).fileName(); }

// The decoder module beside the program that holds this code, loaded once; null when it is
// not there (an incomplete installation: the archive then cannot be read).
TqDecodeMhtFn Decoder()
{
    static TqDecodeMhtFn decode = nullptr;
    // A failed load is not tried again: decode then stays null for the life of the process.
    static std::once_flag once;
    std::call_once(once, [] {
        char exe[4096];
        // readlink writes no terminating zero, so the string is built from the returned length. If
        // it fails, folder stays empty and the first dlopen already gets the bare module name.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string folder = n > 0 ? std::string(exe, size_t(n)) : std::string();
        folder = folder.substr(0, folder.rfind('/') + 1);
        void* module = dlopen((folder + kMhtDecoderModule).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            module = dlopen(kMhtDecoderModule, RTLD_NOW | RTLD_LOCAL);
        if (module)
            decode = reinterpret_cast<TqDecodeMhtFn>(dlsym(module, "TqDecodeMht"));
        if (!decode) {
            const char* why = dlerror();
            std::fprintf(stderr, "%s: %s\n", kMhtDecoderModule, why ? why : "no decoder in it");
        }
    });
    return decode;
}
} // namespace

CMhtArchive::Status CMhtArchive::Load(const QString& path)
{
    parts_.clear();
    root_ = -1;
    const QFileInfo info(path);
    if (!info.exists())
        return Missing;
    if (!info.isFile() || info.size() > kMaxFileSize)
        return Unreadable;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Unreadable;
    // Asking for one byte more than the limit shows a file that grew after the size check, instead
    // of cutting it off silently.
    const QByteArray bytes = f.read(kMaxFileSize + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize)
        return Unreadable;
    return Parse(bytes);
}

CMhtArchive::Status CMhtArchive::Parse(const QByteArray& bytes)
{
    parts_.clear();
    root_ = -1;
    const TqDecodeMhtFn decode = Decoder();
    if (!decode)
        return Unreadable;
    MhtDecoded decoded;
    decode(bytes, decoded);
    if (!decoded.Multipart)
        return NoDocument;
    parts_ = std::move(decoded.Parts);
    if (parts_.isEmpty())
        return NoDocument;

    // The root: the part that "start" names, else the first page.
    const QString& start = decoded.Start;
    for (int i = 0; i < parts_.size() && root_ < 0; ++i)
        if (!start.isEmpty() && parts_[i].ContentId == start)
            root_ = i;
    for (int i = 0; i < parts_.size() && root_ < 0; ++i)
        if (parts_[i].MimeType == "text/html")
            root_ = i;
    if (root_ < 0)
        return NoDocument;

    // Where each part answers: its location against the root's, or a name of our own.
    const QUrl base = QUrl(parts_[root_].Location).isRelative()
                          ? QUrl(QStringLiteral("mht:/")).resolved(QUrl(parts_[root_].Location))
                          : QUrl(parts_[root_].Location);
    // A root at "docs/index.htm" gives the base mht:/docs/index.htm, so a part at "img/a.png"
    // answers at mht:/docs/img/a.png. Fragments are dropped here because Find drops them from the
    // link before comparing.
    for (int i = 0; i < parts_.size(); ++i) {
        Part& p = parts_[i];
        if (p.Location.isEmpty())
            p.Url = QUrl(QStringLiteral("mht:/part%1").arg(i));
        else
            p.Url = base.resolved(QUrl(p.Location)).adjusted(QUrl::RemoveFragment);
    }
    return Ok;
}

const CMhtArchive::Part* CMhtArchive::Root() const { return root_ >= 0 ? &parts_[root_] : nullptr; }

const CMhtArchive::Part* CMhtArchive::Find(const QUrl& url) const
{
    if (url.scheme().compare(QLatin1String("cid"), Qt::CaseInsensitive) == 0) {
        const QString id = QUrl::fromPercentEncoding(url.path().toUtf8());
        for (const Part& p : parts_)
            if (!p.ContentId.isEmpty() && p.ContentId == id)
                return &p;
        return nullptr;
    }
    const QUrl plain = url.adjusted(QUrl::RemoveFragment);
    for (const Part& p : parts_)
        if (p.Url == plain)
            return &p;
    // Saved archives name their parts by the folder they were saved from; the file name
    // still tells them apart.
    const QString name = FileName(plain);
    if (name.isEmpty())
        return nullptr;
    const Part* match = nullptr;
    // The loop goes on after a hit because a second part with the same file name must cancel the
    // first.
    for (const Part& p : parts_)
        if (FileName(p.Url) == name) {
            if (match)
                return nullptr; // ambiguous
            match = &p;
        }
    return match;
}
