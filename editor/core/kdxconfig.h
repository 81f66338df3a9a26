#pragma once
#include <QString>

class TIniFile;

// kdx_config.ini, section Options: the program editor's window and the upload window's
// options. Missing keys and values that are no number give the defaults.
struct KdxEditorConfig {
    int WindowWidth = 1024; // client width
    int WindowHeight = 787; // client height
    int WindowMaximize = 0; // 0 normal, 1 minimised, 2 maximised
    int ConsoleHeight = 150;
    QString LastProgramPath = QStringLiteral(" "); // one blank: no program
};

struct KdxUploadConfig {
    bool CloseAfterProg = false;
    bool SendProg = true;
    bool SendPos = true;
};

// The file's name in the program's folder.
QString KdxConfigFileName();

KdxEditorConfig ReadKdxEditorConfig(const TIniFile& ini);
void WriteKdxEditorConfig(TIniFile& ini, const KdxEditorConfig& config);
KdxUploadConfig ReadKdxUploadConfig(const TIniFile& ini);
void WriteKdxUploadConfig(TIniFile& ini, const KdxUploadConfig& config);
