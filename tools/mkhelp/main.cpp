// mkhelp OUT.mht
//
// Writes the manual of the motion language as a web archive (MIME multipart/related): a
// contents page, a page of the commands and one of the registers with an anchor per name,
// their reference texts, and a picture of the X/Y plane. The commands page is UTF-8, the
// registers page Windows-1250, the pages quoted-printable and the picture base64, as
// saved web pages come.
// Exit: 0 written, 2 unusable arguments or an unwritable file.
#include <gmime/gmime.h>

#include "common/win1250.h"
#include "editor/core/reftextdata.h"
#include "language/compiler.h"
#include "language/keywords.h"
#include "language/positions.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {
const char* const kUsage = "usage: mkhelp OUT.mht\n"
                           "Writes the help archive of the motion language (kdl_help_en.mht).\n"
                           "  --help  this text\n"
                           "Exit: 0 written, 2 unusable arguments or an unwritable file.\n";

// Start of each part's location in Archive(). The pages link to each other by relative names,
// which a reader resolves against the location of the page holding the link, so the file names
// appended to this must match the ones in the links.
const char* const kBase = "file:///kdl_help_en/";
// Ties the contents page's cid: image to the picture part, which carries the same text as its
// content ID. It is given without angle brackets, since GMime adds them when it writes the header.
const char* const kPictureId = "xy-plane@kdl-help";

QString Esc(const QString& s) { return s.toHtmlEscaped(); }

// The charset named here must be the one Archive() encodes the page in. Both values go in through
// a single arg call, so a percent sign in the title is not taken for a marker.
QString Head(const QString& title, const char* charset)
{
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">"
                          "<title>%2</title></head><body>\n")
        .arg(QLatin1String(charset), Esc(title));
}

// Looks the key up in the given reference table and escapes each line by itself. The preformatted
// block then keeps the line breaks and spacing of the text. A key without any lines gets a short
// note, so its heading still has something under it.
QString Lines(const std::vector<RefEntry>& table, const char* key)
{
    QStringList lines;
    AppendReferenceLines(table, QLatin1String(key), &lines);
    if (lines.isEmpty())
        return QStringLiteral("<p><i>No reference text.</i></p>\n");
    QStringList escaped;
    for (const QString& l : lines)
        escaped << Esc(l);
    return QStringLiteral("<pre>") + escaped.join(QLatin1Char('\n')) + QStringLiteral("</pre>\n");
}

// Takes the limits, names and codes from the compiler's own tables, so a changed table shows up in
// the help without an edit here. The surrounding prose and the links to MOVELIN and DOCIRC are
// fixed text and have to be kept in step by hand.
QString IndexPage()
{
    QString h = Head(QStringLiteral("TQ5271 help - KDL"), "utf-8");
    h += QStringLiteral("<a name=\"top\"></a><h1>KDL, the motion language of the TQ5271</h1>\n"
                        "<p>A KDL program is text with one statement a line: a command with its arguments, "
                        "a label (a name followed by a colon), or a comment (after <tt>//</tt>, or between "
                        "<tt>/*</tt> and <tt>*/</tt>). The studio "
                        "compiles it into at most %1 instructions, with up to %2 labels and %3 variables, "
                        "and a position table of up to %4 positions that commands name with <tt>@</tt>.</p>\n")
             .arg(kMaxRecords)
             .arg(kMaxLabels)
             .arg(kMaxVariables)
             .arg(kMaxPositions);
    h += QStringLiteral("<p><img src=\"cid:%1\" width=\"240\" height=\"180\" alt=\"X/Y plane\"><br>"
                        "Drives M1 and M2 span the X/Y plane of the interpolated moves "
                        "(<a href=\"commands.html#MOVELIN\">MOVELIN</a>, "
                        "<a href=\"commands.html#DOCIRC\">DOCIRC</a>).</p>\n")
             .arg(QLatin1String(kPictureId));
    h += QStringLiteral("<h2>Commands</h2>\n<table border=\"1\" cellpadding=\"3\"><tr><th>Command</th><th>Code</th></tr>\n");
    // Each arg call replaces every occurrence of the lowest marker left, so the name fills both
    // the link target and the link text, and the opcode then fills %2.
    for (const CommandEntry& c : InstructionTable)
        h += QStringLiteral("<tr><td><a href=\"commands.html#%1\">%1</a></td><td>%2</td></tr>\n")
                 .arg(QLatin1String(c.Name))
                 .arg(c.Opcode);
    h += QStringLiteral("</table>\n<h2>Registers</h2>\n<table border=\"1\" cellpadding=\"3\">"
                        "<tr><th>Register</th><th>Code</th><th>Written</th><th>Access</th></tr>\n");
    // The inner %1 is filled before the strings are joined, so it never mixes with the row's own
    // markers. An indexed register named R would be shown as "R1, R 2 ...", a plain one as just
    // "R".
    for (const RegisterEntry& r : RegisterTable)
        h += QStringLiteral("<tr><td><a href=\"registers.html#%1\">%1</a></td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                 .arg(QLatin1String(r.Name))
                 .arg(r.Code)
                 .arg(r.Indexed ? QLatin1String(r.Name) + QStringLiteral("1, %1 2 ...").arg(QLatin1String(r.Name))
                                : QLatin1String(r.Name))
                 .arg(r.ReadOnly ? QStringLiteral("read") : QStringLiteral("write/read"));
    h += QStringLiteral("</table>\n<h2>Comparisons</h2>\n<p>");
    // Operator texts may hold characters that HTML reserves, such as the less-than sign, so they
    // are escaped before they are wrapped.
    QStringList cmp;
    for (const OperatorEntry& o : CompareOperatorTable)
        cmp << QStringLiteral("<tt>%1</tt>").arg(Esc(QLatin1String(o.Text)));
    h += cmp.join(QStringLiteral(" &nbsp; ")) + QStringLiteral("</p>\n<h2>Operators and functions</h2>\n<p>");
    QStringList ops;
    // Entries with an empty text are left out, as they would only put blank items between the
    // separators.
    for (const OperatorEntry& o : OperatorTable)
        if (*o.Text)
            ops << QStringLiteral("<tt>%1</tt>").arg(Esc(QLatin1String(o.Text)));
    h += ops.join(QStringLiteral(" &nbsp; ")) + QStringLiteral("</p>\n<h2>Named constants</h2>\n"
                                                              "<table border=\"1\" cellpadding=\"3\">"
                                                              "<tr><th>Name</th><th>Value</th></tr>\n");
    for (const AliasEntry& a : NamedConstantTable)
        h += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(QLatin1String(a.Name), QLatin1String(a.Value));
    h += QStringLiteral("</table>\n<h2>Interrupt labels</h2>\n<p>");
    QStringList ints;
    for (const char* n : InterruptNameTable)
        ints << QStringLiteral("<tt>%1:</tt>").arg(QLatin1String(n));
    h += ints.join(QStringLiteral(" ")) + QStringLiteral("</p>\n</body></html>\n");
    return h;
}

// Walks the same table as the contents page and uses the bare command name as the anchor, which is
// what makes the links there land on the right heading.
QString CommandsPage()
{
    QString h = Head(QStringLiteral("KDL commands"), "utf-8");
    h += QStringLiteral("<h1>Commands</h1>\n<p><a href=\"index.html\">Contents</a></p>\n");
    for (const CommandEntry& c : InstructionTable) {
        const QString name = QLatin1String(c.Name);
        h += QStringLiteral("<a name=\"%1\"></a><h2>%1</h2>\n").arg(name);
        // The picture is named by relative path here and by content ID on the contents page. Both
        // lead to the same part, because Archive() gives that part a location as well as an ID.
        if (name == QLatin1String("DOCIRC"))
            h += QStringLiteral("<p><img src=\"images/xy-plane.png\" width=\"240\" height=\"180\" alt=\"X/Y plane\"></p>\n");
        h += Lines(CommandReference(), c.Name);
        h += QStringLiteral("<p><a href=\"index.html#top\">Contents</a></p>\n");
    }
    return h + QStringLiteral("</body></html>\n");
}

// Declares windows-1250, so this page has to go through QStringToWin1250 in Archive(); the other
// two pages are turned into UTF-8.
QString RegistersPage()
{
    QString h = Head(QStringLiteral("KDL registers"), "windows-1250");
    h += QStringLiteral("<h1>Registers</h1>\n<p><a href=\"index.html\">Contents</a></p>\n");
    for (const RegisterEntry& r : RegisterTable) {
        h += QStringLiteral("<a name=\"%1\"></a><h2>%1</h2>\n").arg(QLatin1String(r.Name));
        h += Lines(RegisterReference(), r.Name);
        h += QStringLiteral("<p><a href=\"index.html#top\">Contents</a></p>\n");
    }
    return h + QStringLiteral("</body></html>\n");
}

// Draws text, so a QGuiApplication must exist before this runs; main creates it ahead of calling
// Archive().
QByteArray PlanePicture()
{
    // The size equals the width and height written in both pages, so the picture is shown
    // unscaled. A new QImage holds undefined pixels, hence the fill before anything is drawn.
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    // Image y grows downwards, so the origin sits near the bottom left and the Y axis runs up from
    // 160 to 10.
    const QPointF origin(24, 160);
    g.setPen(QPen(Qt::black, 1));
    g.drawLine(origin, QPointF(228, 160));
    g.drawLine(origin, QPointF(24, 10));
    QFont f = g.font();
    f.setPixelSize(11);
    g.setFont(f);
    g.drawText(QPointF(180, 174), QStringLiteral("X (M1)"));
    g.drawText(QPointF(28, 18), QStringLiteral("Y (M2)"));
    g.setPen(QPen(QColor(0x00, 0x50, 0xC8), 2));
    g.drawEllipse(QPointF(150, 80), 45, 45);
    g.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 2));
    // The line ends at the circle's edge: (118, 112) is 32 left of and 32 below the centre (150,
    // 80), about 45.3 away against a radius of 45. Moving either shape breaks that contact.
    g.drawLine(QPointF(50, 140), QPointF(118, 112));
    g.setPen(Qt::black);
    g.drawText(QPointF(52, 154), QStringLiteral("MOVELIN"));
    g.drawText(QPointF(160, 28), QStringLiteral("DOCIRC"));
    // Painting is finished before the image is encoded.
    g.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return png;
}

// Returns a new reference that the caller must release. A null charset or content ID, or an empty
// location, leaves that header or parameter out.
GMimeObject* MakePart(const char* type, const char* subtype, const QByteArray& data, GMimeContentEncoding encoding,
                      const char* charset, const QString& location, const char* contentId)
{
    GMimePart* part = g_mime_part_new_with_type(type, subtype);
    if (charset)
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", charset);
    // The memory stream copies the bytes, so the caller's temporary array may go away after the
    // call.
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size()));
    // DEFAULT says the stream holds plain, unencoded bytes. The transfer encoding set on the part
    // below is applied when the message is written; naming it here too would make GMime treat the
    // data as already encoded.
    GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
    g_object_unref(stream);
    g_mime_part_set_content(part, content);
    g_object_unref(content);
    g_mime_part_set_content_encoding(part, encoding);
    if (!location.isEmpty())
        g_mime_part_set_content_location(part, location.toUtf8().constData());
    if (contentId)
        g_mime_object_set_content_id(GMIME_OBJECT(part), contentId);
    return GMIME_OBJECT(part);
}

// Builds the pages and the picture, wraps them in a multipart/related message and returns it as
// bytes. GMime has to be initialised before any of its objects are made, so that comes first.
QByteArray Archive()
{
    g_mime_init();
    GMimeMessage* message = g_mime_message_new(TRUE);
    g_mime_message_set_subject(message, "TQ5271 help - KDL", nullptr);
    GMimeMultipart* related = g_mime_multipart_new_with_subtype("related");
    // Names the media type of the root part. Without a start parameter the root is the first part,
    // so the contents page must stay first in the array below.
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(related), "type", "text/html");
    // The boundary must not turn up inside a part. Quoted-printable writes an equals sign as =3D
    // and base64 has no underscore, so the "=_" in it cannot occur in the encoded bodies.
    g_mime_multipart_set_boundary(related, "----=_NextPart_KDL_HELP_0001");
    const QString base = QLatin1String(kBase);
    GMimeObject* parts[] = {
        MakePart("text", "html", IndexPage().toUtf8(), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE, "utf-8",
                 base + QStringLiteral("index.html"), nullptr),
        MakePart("text", "html", CommandsPage().toUtf8(), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE, "utf-8",
                 base + QStringLiteral("commands.html"), nullptr),
        MakePart("text", "html", QByteArray::fromStdString(QStringToWin1250(RegistersPage())),
                 GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE, "windows-1250", base + QStringLiteral("registers.html"),
                 nullptr),
        MakePart("image", "png", PlanePicture(), GMIME_CONTENT_ENCODING_BASE64, nullptr,
                 base + QStringLiteral("images/xy-plane.png"), kPictureId),
    };
    // The multipart takes its own reference to each part, so the one from MakePart is dropped
    // here.
    for (GMimeObject* p : parts) {
        g_mime_multipart_add(related, p);
        g_object_unref(p);
    }
    g_mime_message_set_mime_part(message, GMIME_OBJECT(related));
    g_object_unref(related);
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, out);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    // The byte array belongs to the stream, so its contents are copied before the stream is
    // released.
    const QByteArray result(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
    g_object_unref(out);
    g_object_unref(message);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    QString outPath;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a.startsWith(QLatin1Char('-')) || !outPath.isEmpty()) {
            std::fprintf(stderr, "mkhelp: unexpected argument %s\n", argv[i]);
            std::fputs(kUsage, stderr);
            return 2;
        }
        outPath = a;
    }
    if (outPath.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come before it. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the picture's text needs fonts
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an existing archive as it was. The archive is not built unless the file could be
    // opened.
    QSaveFile f(outPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(Archive()) < 0 || !f.commit()) {
        std::fprintf(stderr, "mkhelp: cannot write %s\n", qPrintable(outPath));
        return 2;
    }
    return 0;
}
