#pragma once
// A small archive written by hand as a browser saves a page: a Windows-1250 page in
// quoted-printable with a soft line break, a second page in 8 bit UTF-8 with an anchor,
// and a base64 picture that the first page names both by cid: and by its location.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray TinyPng()
{
    QImage image(2, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

inline QByteArray HandmadeArchive(const QByteArray& declaredBoundary = "----=_Part_ABC", bool closed = true)
{
    QByteArray a =
        "From: <Saved by hand>\r\n"
        "Subject: test\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/related;\r\n"
        "\ttype=\"text/html\";\r\n"
        "\tboundary=\""
        + declaredBoundary
        + "\"\r\n"
          "\r\n"
          "This is a multi-part message in MIME format.\r\n"
          "\r\n"
          "------=_Part_ABC\r\n"
          "Content-Type: text/html;\r\n"
          "\tcharset=\"windows-1250\"\r\n"
          "Content-Transfer-Encoding: quoted-printable\r\n"
          "Content-Location: file:///C:/Docs/help.htm\r\n"
          "\r\n"
          "<html><body><h1>Pomoc =9C=E6</h1>\r\n"
          "<a href=3D\"page2.htm#sec\">next</a> <img src=3D\"cid:pic1@x\"> <img src=3D\"help_files/dot.png\">\r\n"
          "<p>soft line break =\r\n"
          "continued</p></body></html>\r\n"
          "\r\n"
          "------=_Part_ABC\r\n"
          "Content-Type: text/html; charset=utf-8\r\n"
          "Content-Transfer-Encoding: 8bit\r\n"
          "Content-Location: file:///C:/Docs/page2.htm\r\n"
          "\r\n"
          "<html><body><p>top</p><a name=\"sec\"></a><p>Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87</p></body></html>\r\n"
          "\r\n"
          "------=_Part_ABC\r\n"
          "Content-Type: image/png\r\n"
          "Content-Transfer-Encoding: base64\r\n"
          "Content-ID: <pic1@x>\r\n"
          "Content-Location: file:///C:/Docs/help_files/dot.png\r\n"
          "\r\n";
    const QByteArray b64 = TinyPng().toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        a += b64.mid(i, 76) + "\r\n";
    if (closed)
        a += "\r\n------=_Part_ABC--\r\n";
    return a;
}
