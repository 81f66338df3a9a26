#pragma once
#include <QString>
#include <QStringList>

class IEditorDocument;

// The code generators: each shows its wizard modally and, after OK, inserts the lines
// that the wizard's controls give in front of the caret's line (index `line`, from 0),
// in their written order. Nothing is checked: texts go in as typed, the compiler judges
// them. Cancel, Esc or the close box leave the document as it was.
class InsertHelp {
public:
    void InsertEnable(IEditorDocument& doc, int line);
    void InsertBrake(IEditorDocument& doc, int line);
    void InsertStop(IEditorDocument& doc, int line);
    void InsertDelay(IEditorDocument& doc, int line);
    void InsertSetOut(IEditorDocument& doc, int line);
    void InsertSetVel(IEditorDocument& doc, int line);
    void InsertSetPos(IEditorDocument& doc, int line);
    void InsertHome(IEditorDocument& doc, int line);
    void InsertWaitPos(IEditorDocument& doc, int line);
    void InsertZeroPos(IEditorDocument& doc, int line);
    void InsertRamp(IEditorDocument& doc, int line);
    void InsertLabel(IEditorDocument& doc, int line);
    void InsertJump(IEditorDocument& doc, int line);
    void InsertIfVar(IEditorDocument& doc, int line);
    void InsertIfIn(IEditorDocument& doc, int line);
    void InsertSetReg(IEditorDocument& doc, int line);
    void InsertMovePtp(IEditorDocument& doc, int line);
    void InsertMoveLin(IEditorDocument& doc, int line);
    void InsertCirc(IEditorDocument& doc, int line);

    // The generator of a popup menu item by its Name ("ENABLE" ... "CIRC"); false, and
    // nothing shown, for any other name.
    bool Run(const QString& itemName, IEditorDocument& doc, int line);
    // The 19 item names, in the order of the generators above.
    static QStringList ItemNames();
};

// The two comment lines that the generators write (Polish in both languages).
extern const char* const kFunctionComment;
extern const char* const kConditionComment;
