#pragma once
#include "editor/core/mhtarchive.h"
#include "platform/formbase.h"

#include <QDialog>
#include <QTextBrowser>

// The browser of the help window: it serves the pages, style sheets and pictures of the
// help archive and nothing from anywhere else.
class CArchiveBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit CArchiveBrowser(QWidget* parent = nullptr)
        : QTextBrowser(parent)
    {
    }
    CMhtArchive Archive;
    QVariant loadResource(int type, const QUrl& name) override;
};

// The help window: the manual of the motion language, the archive kdl_help_en.mht beside
// the program, opened at its first page every time the window is shown.
class TFKdxHelp : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFKdxHelp(QWidget* parent = nullptr);
    CArchiveBrowser* CppWebBrowser1 = nullptr;

    void FormShow() override;
    // The archive's path: the program's folder and "kdl_help_en.mht".
    static QString ArchivePath();
    // The page shown in place of the manual when the archive cannot be shown.
    static QString ErrorPage(CMhtArchive::Status status, const QString& path);
};

extern TFKdxHelp* FKdxHelp;
