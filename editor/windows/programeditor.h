#pragma once
#include <QString>

class CEditDocument;
struct TCompilerTables;

// The program editor as the main window and the upload window see it.
class IProgramEditor {
public:
    virtual ~IProgramEditor() = default;
    // Ending the studio: false keeps it open (unsaved text the user did not give up).
    virtual bool CanClose() = 0;
    // A text of the editor's own table.
    virtual QString EditorText(const char* key) const = 0;
    // The program and position banks chosen in the editor (indices of its lists; -1 none).
    virtual int ProgramBankIndex() const = 0;
    virtual int PositionBankIndex() const = 0;
    // A report of the emergency stop, on the editor's status line too (the editor covers the
    // main window's): a red one stays until EndStopReport or another text, any other for the
    // status line's period.
    virtual void ShowStopReport(const QString& text, bool red) = 0;
    virtual void EndStopReport() = 0;
    // The language switch put the design texts back on the editor's controls: what shows the
    // controller's state says it again.
    virtual void LanguageSwitched() = 0;
    // What the editor's last compile left; its images are what an upload of it sends.
    virtual const TCompilerTables& Compiled() const = 0;
};

// The program editor as the position table window sees it.
class IPositionTableEditor {
public:
    virtual ~IPositionTableEditor() = default;
    // The editor's file dialogs for the position table, then the table's load or save.
    virtual void actLoadPosTableExecute() = 0;
    virtual void actSavePosTableExecute() = 0;
    // The program text, where a position's move goes.
    virtual CEditDocument& EditDocument() = 0;
};
