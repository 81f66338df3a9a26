// The main window's program page: a compiled program file uploaded into a program bank,
// the program started, paused and stopped in chosen banks, the program editor's button.
#include "studio/windows/tfmain.h"

#include "platform/radiogroup.h"
#include "platform/styleicon.h"

#include "editor/windows/programeditor.h"
#include "editor/online/tformupload.h"
#include "editor/online/uploadprotocol.h"
#include "language/compiler.h"
#include "platform/msgbox.h"
#include "controller/device/programfile.h"
#include "controller/core/studiocore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QPushButton* Button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The button gets an icon and no text here, so the minimum size keeps it large enough to hit
// around the 24 pixel glyph.
QPushButton* GlyphButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph)
{
    QPushButton* b = Button(parent, name);
    b->setIcon(StyleIcon(parent, glyph));
    b->setIconSize(QSize(24, 24));
    b->setMinimumSize(44, 36);
    return b;
}
} // namespace

// Stacks the page from top to bottom in one vertical layout. BuildProgramStatusPanel looks for
// that layout on the page and inserts its row at index 0, so it has to run after this method for
// the state panel to land on top.
void TFMain::BuildPageProgram()
{
    auto* v = new QVBoxLayout(Page_Program);

    auto* file = new QGroupBox(Page_Program);
    file->setObjectName(QStringLiteral("GroupBox_UploadFromFile"));
    auto* fileRow = new QHBoxLayout(file);
    Btn_OpenKdxToProg = Button(file, "Btn_OpenKdxToProg");
    Bt_UploadProgram = Button(file, "Bt_UploadProgram");
    // Stays off until OpenKdxToProg has accepted a file.
    Bt_UploadProgram->setEnabled(false);
    fileRow->addWidget(Btn_OpenKdxToProg);
    fileRow->addWidget(Bt_UploadProgram);
    fileRow->addStretch(1);
    v->addWidget(file);
    connect(Btn_OpenKdxToProg, &QPushButton::clicked, this, &TFMain::Btn_OpenKdxToProgClick);
    connect(Bt_UploadProgram, &QPushButton::clicked, this, &TFMain::Bt_UploadProgramClick);

    // The program start mode and banks with their button.
    v->addWidget(BuildProgStartControls(Page_Program));

    auto* run = new QHBoxLayout;
    Btn_Prog_Start = GlyphButton(Page_Program, "Btn_Prog_Start", QStyle::SP_MediaPlay);
    Btn_Prog_Pause = GlyphButton(Page_Program, "Btn_Prog_Pause", QStyle::SP_MediaPause);
    Btn_Prog_Stop = GlyphButton(Page_Program, "Btn_Prog_Stop", QStyle::SP_MediaStop);
    run->addWidget(Btn_Prog_Start);
    run->addWidget(Btn_Prog_Pause);
    run->addWidget(Btn_Prog_Stop);
    run->addStretch(1);
    v->addLayout(run);
    connect(Btn_Prog_Start, &QPushButton::clicked, this, &TFMain::Btn_Prog_StartClick);
    connect(Btn_Prog_Pause, &QPushButton::clicked, this, &TFMain::Btn_Prog_PauseClick);
    connect(Btn_Prog_Stop, &QPushButton::clicked, this, &TFMain::Btn_Prog_StopClick);

    Btn_ProgramKDX = new QPushButton(Page_Program);
    Btn_ProgramKDX->setObjectName(QStringLiteral("Btn_ProgramKDX"));
    Btn_ProgramKDX->setMinimumHeight(40);
    connect(Btn_ProgramKDX, &QPushButton::clicked, this, &TFMain::Btn_ProgramKDXClick);
    v->addWidget(Btn_ProgramKDX);
    v->addStretch(1);
}

// Fills the bank lists with 1 to 6 for programs and 1 to 8 for positions. Clearing first keeps a
// second call from doubling the entries. The combo boxes must already exist.
void TFMain::FormCreateProgramPage()
{
    ComboBox_RunProgBank->clear();
    for (int i = 1; i <= 6; ++i)
        ComboBox_RunProgBank->addItem(QString::number(i));
    ComboBox_RunPosBank->clear();
    for (int i = 1; i <= 8; ++i)
        ComboBox_RunPosBank->addItem(QString::number(i));
    ComboBox_RunProgBank->setCurrentIndex(0);
    ComboBox_RunPosBank->setCurrentIndex(0);
}

// OpenDialogKdx, when set, takes the place of the file dialog and supplies the path. An empty path
// from either way means no file was chosen, and everything stays as it was.
void TFMain::Btn_OpenKdxToProgClick()
{
    QString path;
    if (OpenDialogKdx)
        path = OpenDialogKdx();
    else {
        QFileDialog dialog(this, QStringLiteral("Otwórz plik programu"), QString(),
                           QStringLiteral("Compiled program (KDX) (*.kdx)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // value(0) gives an empty string for an empty list, where indexing would be out of range.
        if (ExecModal(dialog) == QDialog::Accepted)
            path = dialog.selectedFiles().value(0);
    }
    if (!path.isEmpty())
        OpenKdxToProg(path);
}

// Reads and checks a file, and replaces LoadedKdx only once the check has passed. A file that
// cannot be opened changes neither the loaded one nor the upload button; a refused one keeps
// LoadedKdx but turns the button off until another file is accepted.
void TFMain::OpenKdxToProg(const QString& path)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        AppMessageBox(text("IDS_419"), QStringLiteral("Plik programu"), MB_OK | MB_ICONWARNING, this);
        return;
    }
    // One byte more than a whole file tells a longer file from a whole one.
    const QByteArray bytes = f.read(qint64(kKdxFileSize) + 1);
    f.close();
    // The result goes into a new shared object, so the check never writes into the images already
    // held by LoadedKdx.
    auto load = std::make_shared<KdxLoad>(CheckKdxFile(bytes));
    if (!load->Accepted) {
        // A refused file changes no image: what the editor or this page uploads stays whole.
        Bt_UploadProgram->setEnabled(false);
        AppMessageBox(text("IDS_424"), text("IDS_420"), MB_OK | MB_ICONWARNING, this);
        return;
    }
    // Replaces the whole load at once, so program and positions always come from the same file.
    LoadedKdx = load;
    Bt_UploadProgram->setEnabled(true);
    AppMessageBox(text("IDS_421") + QString::number(load->ProgramCount) + text("IDS_422")
                      + QString::number(load->PositionCount) + QStringLiteral(")"),
                  text("IDS_420"), MB_OK | MB_ICONINFORMATION, this);
}

void TFMain::Bt_UploadProgramClick()
{
    // The images of the file, also when a compile in the editor came meanwhile.
    core_->TakeProgramForUpload(LoadedKdx ? &LoadedKdx->Program : nullptr, LoadedKdx ? &LoadedKdx->Positions : nullptr,
                                programEditor_ ? &programEditor_->Compiled() : nullptr);
    // The images are handed to the core before the upload window opens, so they are in place by
    // the time the user can act in it.
    FormUpload->ShowModal();
}

// Gives the position of the chosen radio button counted from 0, so the order of the buttons in the
// group matters: Btn_Prog_StartClick compares the result with 2.
int TFMain::ProgramStartMode() const
{
    return Rb_RunProgramMode->ItemIndex();
}

void TFMain::Btn_Prog_StartClick()
{
    // Mode 2 starts nothing from this page and shows a message instead. Its texts belong to the
    // program editor, so both are empty when there is no editor.
    if (ProgramStartMode() == 2) {
        AppMessageBox(programEditor_ ? programEditor_->EditorText("IDS_57") : QString(),
                      programEditor_ ? programEditor_->EditorText("IDS_58") : QString(), MB_OK | MB_ICONINFORMATION,
                      this);
        return;
    }
    // The banks are taken from the list positions, not from the shown text, so the entries must
    // stay in the ascending order that FormCreateProgramPage gives them.
    core_->StartProgram(BankNumber(ComboBox_RunProgBank->currentIndex()),
                        BankNumber(ComboBox_RunPosBank->currentIndex()));
}

void TFMain::Btn_Prog_PauseClick() { core_->PauseProgram(); }

void TFMain::Btn_Prog_StopClick() { core_->StopProgram(); }
