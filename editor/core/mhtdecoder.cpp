// The help archive's decoder on GMime, a module of its own that the studio loads when help is
// first opened, so that GMime and the GLib libraries under it are not loaded at every start.
// GMime first: its GLib headers use names that Qt's keywords would replace.
#include <gmime/gmime.h>

#include "editor/core/mhtdecoder.h"

#include <mutex>

namespace {
void InitGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

template <class T>
struct Unref {
    T* p;
    explicit Unref(T* object)
        : p(object)
    {
    }
    ~Unref()
    {
        if (p)
            g_object_unref(p);
    }
    Unref(const Unref&) = delete;
    Unref& operator=(const Unref&) = delete;
};

QByteArray Decoded(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    Unref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.p);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len)) : QByteArray();
}

QString ToUnicode(const QByteArray& data, const char* charset)
{
    if (!charset || !*charset)
        return QString::fromUtf8(data);
    const char* canon = g_mime_charset_canon_name(charset);
    if (g_ascii_strcasecmp(canon, "utf-8") == 0 || g_ascii_strcasecmp(canon, "us-ascii") == 0)
        return QString::fromUtf8(data);
    iconv_t cd = g_mime_iconv_open("UTF-8", charset);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(data); // an unknown charset: shown byte by byte
    char* utf8 = g_mime_iconv_strndup(cd, data.constData(), size_t(data.size()));
    g_mime_iconv_close(cd);
    if (!utf8)
        return QString::fromLatin1(data);
    const QString text = QString::fromUtf8(utf8);
    g_free(utf8);
    return text;
}

QString Stripped(const char* contentId)
{
    QString id = QString::fromUtf8(contentId ? contentId : "").trimmed();
    if (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>')))
        id = id.mid(1, id.size() - 2);
    return id;
}

// Collects the leaves of the tree in document order; nested multiparts are walked too.
void Collect(GMimeObject* object, QVector<CMhtArchive::Part>* parts, int depth)
{
    if (!object || depth > 16)
        return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* mp = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(mp);
        for (int i = 0; i < count; ++i)
            Collect(g_mime_multipart_get_part(mp, i), parts, depth + 1);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
        GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (inner)
            Collect(g_mime_message_get_mime_part(inner), parts, depth + 1);
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    GMimePart* leaf = GMIME_PART(object);
    CMhtArchive::Part p;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (type) {
        char* mime = g_mime_content_type_get_mime_type(type);
        p.MimeType = QByteArray(mime).toLower();
        g_free(mime);
    }
    p.Location = QString::fromUtf8(g_mime_part_get_content_location(leaf)).trimmed();
    p.ContentId = Stripped(g_mime_object_get_content_id(object));
    p.Data = Decoded(leaf);
    if (p.MimeType.startsWith("text/"))
        p.Text = ToUnicode(p.Data, type ? g_mime_content_type_get_parameter(type, "charset") : nullptr);
    parts->append(p);
}
} // namespace

extern "C" __attribute__((visibility("default"))) void TqDecodeMht(const QByteArray& bytes, MhtDecoded& out)
{
    out = MhtDecoded();
    InitGMime();
    Unref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    Unref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.p));
    Unref<GMimeObject> top(g_mime_parser_construct_part(parser.p, nullptr));
    // A saved page is a multipart/related; its headers may stand in a message envelope.
    if (!top.p || !GMIME_IS_MULTIPART(top.p))
        return;
    out.Multipart = true;
    Collect(top.p, &out.Parts, 0);
    out.Start = Stripped(g_mime_object_get_content_type_parameter(top.p, "start"));
}
