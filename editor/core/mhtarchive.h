#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

// A web archive (MIME multipart/related, as browsers save a page with its pictures): its
// parts decoded from their transfer encodings, text parts converted from their charsets,
// and the lookups that a viewer needs to serve the page's links and pictures. The
// archive is outside input: whatever it holds, it is only decoded and looked up.
class CMhtArchive {
public:
    struct Part {
        QByteArray MimeType; // "text/html", lower case
        QString Location;    // Content-Location as given
        QUrl Url;            // where the part answers: its location resolved against the root's
        QString ContentId;   // without the angle brackets
        QByteArray Data;     // decoded bytes
        QString Text;        // text parts: Data in Unicode
    };
    enum Status {
        Ok,
        Missing,    // no such file
        Unreadable, // the file cannot be opened or read, or is too large
        NoDocument, // not an archive with a page to show (no part, a broken boundary)
    };
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    Status Load(const QString& path);
    Status Parse(const QByteArray& bytes);

    const QVector<Part>& Parts() const { return parts_; }
    // The page to show first: the part that the "start" parameter names, else the first
    // HTML part; null without one.
    const Part* Root() const;
    // The part that answers a link or picture reference: "cid:" by Content-ID, anything
    // else by its location (without the fragment), with the file name as a last resort.
    const Part* Find(const QUrl& url) const;

private:
    QVector<Part> parts_;
    int root_ = -1;
};
