/*
 * Drives CMhtArchive with the handmade archive, with variants of it made by replacing or cutting
 * bytes, and with the built help archive. Parse or Load fills the list of parts, Root gives the
 * page to show, and Find turns a link into a part, mostly after the link was resolved against the
 * page's Url. Root and Find return addresses inside Parts(), so the tests compare pointers and not
 * contents.
 */
#include "editor/core/mhtarchive.h"
#include "tests/editor/core/mht_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MhtArchive, DecodesPartsEncodingsAndCharsets)
{
    CMhtArchive a;
    ASSERT_EQ(a.Parse(HandmadeArchive()), CMhtArchive::Ok);
    ASSERT_EQ(a.Parts().size(), 3);
    const CMhtArchive::Part* root = a.Root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->MimeType, "text/html");
    EXPECT_EQ(root->Url, QUrl("file:///C:/Docs/help.htm"));
    // The page holds =9C=E6, which are ś and ć in Windows-1250: quoted-printable has to be undone
    // before the charset is applied.
    EXPECT_TRUE(root->Text.contains(QString::fromUtf8("<h1>Pomoc ść</h1>"))) << root->Text.toStdString();
    // The = at the line's end vanishes with the line break, and the space before it stays, so the
    // words join with one space.
    EXPECT_TRUE(root->Text.contains("soft line break continued"));
    EXPECT_TRUE(root->Text.contains("href=\"page2.htm#sec\""));
    EXPECT_TRUE(a.Parts()[1].Text.contains(QString::fromUtf8("Zażółć")));
    const CMhtArchive::Part& picture = a.Parts()[2];
    EXPECT_EQ(picture.ContentId, "pic1@x");
    // The picture was split into base64 lines of 76 characters; the line breaks must leave no
    // trace in the decoded bytes.
    EXPECT_EQ(picture.Data, TinyPng());
    EXPECT_EQ(QImage::fromData(picture.Data).size(), QSize(2, 3));
}

TEST(MhtArchive, FindsPartsByCidLocationAndFileName)
{
    CMhtArchive a;
    ASSERT_EQ(a.Parse(HandmadeArchive()), CMhtArchive::Ok);
    const CMhtArchive::Part* picture = &a.Parts()[2];
    EXPECT_EQ(a.Find(QUrl("cid:pic1@x")), picture);
    EXPECT_EQ(a.Find(QUrl("file:///C:/Docs/help_files/dot.png")), picture);
    // A link resolved against the page.
    EXPECT_EQ(a.Find(a.Root()->Url.resolved(QUrl("help_files/dot.png"))), picture);
    // The fragment takes no part in the search: #sec names a place in the page, and the part's
    // location has none.
    EXPECT_EQ(a.Find(a.Root()->Url.resolved(QUrl("page2.htm#sec"))), &a.Parts()[1]);
    // Saved elsewhere: the file name still finds it.
    EXPECT_EQ(a.Find(QUrl("file:///D:/Other/page2.htm")), &a.Parts()[1]);
    EXPECT_EQ(a.Find(QUrl("cid:other@x")), nullptr);
    // The search by file name finds only names that a part bears, and passwd is none of them.
    EXPECT_EQ(a.Find(QUrl("file:///etc/passwd")), nullptr);
    EXPECT_EQ(a.Find(QUrl("http://example.com/")), nullptr);
}

TEST(MhtArchive, StartParameterNamesTheRoot)
{
    QByteArray bytes = HandmadeArchive();
    // Both replacements are needed: start names a Content-ID, and the second page has none until
    // the next statement adds it.
    bytes.replace("\ttype=\"text/html\";", "\ttype=\"text/html\"; start=\"<page2@x>\";");
    bytes.replace("Content-Location: file:///C:/Docs/page2.htm",
                  "Content-ID: <page2@x>\r\nContent-Location: page2.htm");
    CMhtArchive a;
    ASSERT_EQ(a.Parse(bytes), CMhtArchive::Ok);
    // Without start the first HTML page is the root, as the tests above show; here the second one
    // wins.
    EXPECT_EQ(a.Root(), &a.Parts()[1]);
    // The other parts answer relative to the root's location.
    EXPECT_EQ(a.Root()->Url, QUrl("mht:/page2.htm"));
}

TEST(MhtArchive, BrokenOrForeignInputShowsNoDocument)
{
    CMhtArchive a;
    // The declared boundary never comes: the parts are only a preamble.
    EXPECT_EQ(a.Parse(HandmadeArchive("----=_Part_XYZ")), CMhtArchive::NoDocument);
    // After this failed parse the archive answers as an empty one: no parts, a null root and a
    // null result for an id that the input does contain.
    EXPECT_TRUE(a.Parts().isEmpty());
    EXPECT_EQ(a.Root(), nullptr);
    EXPECT_EQ(a.Find(QUrl("cid:pic1@x")), nullptr);
    EXPECT_EQ(a.Parse(QByteArray()), CMhtArchive::NoDocument);
    EXPECT_EQ(a.Parse("just some text\r\nwithout headers\r\n"), CMhtArchive::NoDocument);
    // A lone HTML page without a multipart container is refused too.
    EXPECT_EQ(a.Parse("Content-Type: text/html\r\n\r\n<html></html>\r\n"), CMhtArchive::NoDocument);
    // Only pictures: nothing to show.
    QByteArray pictures = HandmadeArchive();
    // The replacement changes both pages, so two plain texts and a picture remain, and none of
    // them can be the root.
    pictures.replace("Content-Type: text/html", "Content-Type: text/plain");
    EXPECT_EQ(a.Parse(pictures), CMhtArchive::NoDocument);
    // Random bytes are decoded without harm.
    QByteArray noise;
    // 7919 is odd, so every 256 steps in a row give each byte value once.
    for (int i = 0; i < 5000; ++i)
        noise += char((i * 7919) & 0xFF);
    a.Parse(noise);
    // 700 bytes end inside the body of the second page. The result is not checked here: the call
    // only has to return.
    a.Parse(HandmadeArchive().left(700));
}

TEST(MhtArchive, MissingClosingBoundaryKeepsTheParts)
{
    CMhtArchive a;
    // Without the closing boundary the picture, as the last part, has to end where the input ends.
    ASSERT_EQ(a.Parse(HandmadeArchive("----=_Part_ABC", false)), CMhtArchive::Ok);
    EXPECT_EQ(a.Parts().size(), 3);
    EXPECT_EQ(a.Parts()[2].Data, TinyPng());
}

TEST(MhtArchive, Files)
{
    QTemporaryDir dir;
    CMhtArchive a;
    EXPECT_EQ(a.Load(dir.filePath("kdl_help_en.mht")), CMhtArchive::Missing);
    // A folder exists but cannot be read as a file, so it is told apart from a missing one.
    EXPECT_EQ(a.Load(dir.path()), CMhtArchive::Unreadable);
    QFile f(dir.filePath("kdl_help_en.mht"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(HandmadeArchive());
    f.close();
    EXPECT_EQ(a.Load(f.fileName()), CMhtArchive::Ok);
    EXPECT_EQ(a.Parts().size(), 3);
    f.setPermissions(QFileDevice::Permissions());
    if (!QFile(f.fileName()).open(QIODevice::ReadOnly)) { // root reads anything
        EXPECT_EQ(a.Load(f.fileName()), CMhtArchive::Unreadable);
    }
}

// The archive that the build puts beside the studio: every page's links and pictures
// reach a part of it, and every anchor they name is there.
TEST(MhtArchive, ShippedArchiveLinksResolve)
{
    CMhtArchive a;
    ASSERT_EQ(a.Load(QStringLiteral(HELP_ARCHIVE)), CMhtArchive::Ok);
    ASSERT_TRUE(a.Root());
    EXPECT_TRUE(a.Root()->Url.fileName() == "index.html");
    // Capture 1 is the attribute and capture 2 its value; only values in double quotes are
    // matched.
    const QRegularExpression ref(QStringLiteral("(href|src)=\"([^\"]+)\""));
    int links = 0;
    for (const CMhtArchive::Part& p : a.Parts()) {
        if (p.MimeType != "text/html")
            continue;
        auto it = ref.globalMatch(p.Text);
        while (it.hasNext()) {
            const auto m = it.next();
            const QUrl target = p.Url.resolved(QUrl(m.captured(2)));
            const CMhtArchive::Part* t = a.Find(target);
            ASSERT_TRUE(t) << m.captured(2).toStdString();
            if (m.captured(1) == "src") {
                EXPECT_FALSE(QImage::fromData(t->Data).isNull());
            }
            if (target.hasFragment()) {
                // Only an anchor written as name="..." counts; an id attribute would not satisfy
                // this.
                EXPECT_TRUE(t->Text.contains("name=\"" + target.fragment() + "\"")) << target.toString().toStdString();
            }
            ++links;
        }
    }
    // At least 125 references must have been followed; otherwise an archive where the pattern
    // matches little would pass with hardly anything checked.
    EXPECT_GT(links, 2 * (26 + 36));
    const CMhtArchive::Part* regs = a.Find(a.Root()->Url.resolved(QUrl("registers.html")));
    ASSERT_TRUE(regs);
    EXPECT_TRUE(regs->Text.contains(QString::fromUtf8(" 9 (M_POS_LIML) – achieved L end position")));
    EXPECT_TRUE(regs->Text.contains("name=\"LinAcc\""));
}
