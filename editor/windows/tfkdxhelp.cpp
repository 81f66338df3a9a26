/*
 * Shows the manual from a single web archive file. FormShow loads the archive, then either sets
 * its root page as the source or shows an error page built in code. Whatever the page refers to is
 * requested through loadResource, which looks it up in the same archive, so the archive has to be
 * loaded before a source is set.
 */
#include "editor/windows/tfkdxhelp.h"

#include "platform/application.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QTextDocument>
#include <QVBoxLayout>

TFKdxHelp* FKdxHelp = nullptr;

// An address that is not in the archive yields an invalid QVariant. Pictures are decoded here,
// text parts go out as text, and the rest as raw bytes.
QVariant CArchiveBrowser::loadResource(int type, const QUrl& name)
{
    const CMhtArchive::Part* part = Archive.Find(name);
    if (!part)
        return {};
    if (type == QTextDocument::ImageResource) {
        const QImage image = QImage::fromData(part->Data);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (part->MimeType.startsWith("text/"))
        return part->Text;
    return part->Data;
}

TFKdxHelp::TFKdxHelp(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFKdxHelp"), parent)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CppWebBrowser1 = new CArchiveBrowser(this);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    CppWebBrowser1->setOpenExternalLinks(false);
    layout->addWidget(CppWebBrowser1);
    resize(655, 611);
}

QString TFKdxHelp::ArchivePath() { return QDir(ProgramFolder()).filePath(QStringLiteral("kdl_help_en.mht")); }

QString TFKdxHelp::ErrorPage(CMhtArchive::Status status, const QString& path)
{
    // The path goes into HTML, so characters such as & or < in a folder name have to be escaped.
    const QString file = QDir::toNativeSeparators(path).toHtmlEscaped();
    QString why;
    switch (status) {
    case CMhtArchive::Missing: why = QStringLiteral("The help file <b>%1</b> is missing.").arg(file); break;
    case CMhtArchive::Unreadable: why = QStringLiteral("The help file <b>%1</b> cannot be read.").arg(file); break;
    default: why = QStringLiteral("The help file <b>%1</b> holds no page that can be shown.").arg(file); break;
    }
    return QStringLiteral("<html><body><h2>TQ5271 help</h2><p>%1</p></body></html>").arg(why);
}

void TFKdxHelp::FormShow()
{
    // Read afresh at every showing, so the manual opens at its first page.
    const QString path = ArchivePath();
    const CMhtArchive::Status status = CppWebBrowser1->Archive.Load(path);
    if (status != CMhtArchive::Ok) {
        CppWebBrowser1->setHtml(ErrorPage(status, path));
    } else {
        CppWebBrowser1->setSource(CppWebBrowser1->Archive.Root()->Url);
        // The same address would not load again: the first page comes back from its top.
        CppWebBrowser1->reload();
    }
    // Removes the pages of an earlier showing from the Back list.
    CppWebBrowser1->clearHistory();
}
