/*
 * Turns a wizard's list of Field records into a dialog with controls, an insert and a cancel
 * button, and common key handling. The first show goes through EnsureBuilt to the subclass's
 * BuildContents, which calls Build and then looks up its pointers by object name. Build keeps a
 * stack of open containers, so the fields between a Group or Panel and its End land inside that
 * box. Key presses meant for child controls pass eventFilter first, where Escape cancels.
 */
#include "editor/wizards/wizardform.h"

#include "editor/wizards/wizardart.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TWizardForm::TWizardForm(const QString& className, QWidget* parent)
    : TForm<QDialog>(className, parent)
{
    // CustomizeWindowHint drops the default title bar hints, so the title and the close button are
    // named one by one.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
}

void TWizardForm::EnsureBuilt()
{
    if (built_)
        return;
    // Set before BuildContents, so a nested call returns instead of building twice.
    built_ = true;
    BuildContents();
    // Must follow BuildContents, since the texts go to controls that have to exist.
    siLang1.Apply(this);
}

void TWizardForm::setVisible(bool visible)
{
    // show(), open() and exec() all lead here, so the controls exist before the dialog appears by
    // any of them.
    if (visible)
        EnsureBuilt();
    TForm<QDialog>::setVisible(visible);
}

// Both ends are included: "OUT" from 1 to 8 gives OUT1 to OUT8. An empty prefix gives plain
// numbers, and first above last an empty list.
QStringList TWizardForm::Numbered(const QString& prefix, int first, int last)
{
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << prefix + QString::number(i);
    return items;
}

// The list closes its own Group with End, so several panels can be joined in one Build call. The
// number n keeps their names apart: for n = 2 the value field is Edit_Arg2_Val.
QVector<TWizardForm::Field> TWizardForm::ArgumentPanelFields(int n, const QString& group, const QStringList& kinds,
                                                             const QString& selectedKind, int flags)
{
    const QString a = QStringLiteral("Arg%1").arg(n);
    return {
        {Group, group, {}, {}, flags},
        {Combo, QStringLiteral("Cb_%1Type").arg(a), selectedKind, kinds},
        {Label, QStringLiteral("Cb_%1Label").arg(a)},
        {Edit, QStringLiteral("Edit_%1_Val").arg(a), QStringLiteral("0")},
        {Label, QStringLiteral("Label_%1_Modbus").arg(a)},
        {Combo,
         QStringLiteral("Cb_%1_ModbusType").arg(a),
         QStringLiteral("INT"),
         {QStringLiteral("INT"), QStringLiteral("DINT"), QStringLiteral("REAL")},
         NextTo},
        {List, QStringLiteral("ListBox_%1_Reg").arg(a)},
        {Label, QStringLiteral("Label_%1_RegXNo").arg(a)},
        {Combo, QStringLiteral("Cb_%1_RegXNo").arg(a), {}, Numbered(QString(), 1, 16)},
        {End, {}},
    };
}

void TWizardForm::Build(const QVector<Field>& fields)
{
    // This becomes the dialog's layout, and a widget takes just one, so Build must run once per
    // wizard.
    auto* root = new QVBoxLayout(this);
    // The window follows the layout's size hint: the user cannot resize it, and it adapts when
    // controls are hidden or shown.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Each open container keeps its column layout, the row that NextTo fields join and the
    // label placed last, which names a field placed right after it for a screen reader.
    struct Open {
        QVBoxLayout* column;
        QHBoxLayout* row;
        QLabel* label = nullptr;
    };
    // The last entry receives the fields; the root entry at the bottom stays for the whole run.
    QVector<Open> open{{root, nullptr}};

    auto place = [&](QWidget* w, int flags) {
        Open& o = open.last();
        // NextTo on the first field of a container finds no row to join and opens one.
        if (!(flags & NextTo) || !o.row) {
            o.row = new QHBoxLayout;
            o.column->addLayout(o.row);
        }
        o.row->addWidget(w);
        auto* label = qobject_cast<QLabel*>(w);
        // o.label is replaced on every call, so just the field directly after a label becomes its
        // buddy. Buttons carry their own text and are passed over.
        if (o.label && !label && !qobject_cast<QAbstractButton*>(w) && w->focusPolicy() != Qt::NoFocus)
            o.label->setBuddy(w);
        o.label = label;
    };

    for (const Field& f : fields) {
        QWidget* w = nullptr;
        switch (f.kind) {
        case Drive: {
            GroupBox1 = new QGroupBox(this);
            auto* row = new QHBoxLayout(GroupBox1);
            QRadioButton** buttons[4] = {&Rb_M1, &Rb_M2, &Rb_M3, &Rb_M4};
            for (int i = 0; i < 4; ++i) {
                auto* rb = new QRadioButton(QStringLiteral("M%1").arg(i + 1), GroupBox1);
                rb->setObjectName(QStringLiteral("Rb_M%1").arg(i + 1));
                // Disables the buttons and not the box: inside a disabled box they could not be
                // enabled again one by one.
                rb->setEnabled(!(f.flags & Disabled));
                row->addWidget(rb);
                *buttons[i] = rb;
            }
            // These four exclude each other as children of one box, independently of the Radio
            // fields' group.
            Rb_M1->setChecked(true);
            w = GroupBox1;
            w->setObjectName(QStringLiteral("GroupBox1"));
            place(w, f.flags);
            continue;
        }
        case Label: {
            auto* l = new QLabel(f.value, this);
            if (f.flags & Bold) {
                QFont font = l->font();
                font.setBold(true);
                font.setPointSizeF(font.pointSizeF() * 2);
                l->setFont(font);
                l->setAlignment(Qt::AlignCenter);
            }
            w = l;
            break;
        }
        case Edit: w = new QLineEdit(f.value, this); break;
        case Check: {
            auto* c = new QCheckBox(this);
            c->setChecked(f.flags & Checked);
            w = c;
            break;
        }
        case Radio: {
            auto* r = new QRadioButton(this);
            // One group serves every Radio field of the wizard, so they exclude each other even
            // across panels.
            if (!secondGroup_)
                secondGroup_ = new QButtonGroup(this);
            secondGroup_->addButton(r);
            r->setChecked(f.flags & Checked);
            w = r;
            break;
        }
        case Combo: {
            auto* c = new QComboBox(this);
            c->addItems(f.items);
            // An empty value selects the first entry. A value missing from items gives -1, which
            // leaves nothing selected.
            c->setCurrentIndex(f.value.isEmpty() ? 0 : int(f.items.indexOf(f.value)));
            w = c;
            break;
        }
        case List: {
            auto* l = new QListWidget(this);
            l->addItems(f.items);
            w = l;
            break;
        }
        case Button: {
            auto* b = new QPushButton(this);
            b->setIcon(VarGlyph());
            w = b;
            break;
        }
        case Group:
        case Panel: {
            QWidget* box = f.kind == Group ? static_cast<QWidget*>(new QGroupBox(this)) : new QWidget(this);
            box->setObjectName(f.name);
            box->setVisible(!(f.flags & Hidden));
            auto* column = new QVBoxLayout(box);
            if (f.kind == Panel)
                column->setContentsMargins(0, 0, 0, 0);
            place(box, f.flags);
            // Fields now go into this box until its End; the null row makes the first of them
            // start a new row.
            open.append({column, nullptr});
            continue;
        }
        case End:
            // An End with no open box is ignored, which keeps the root entry. The stretch holds
            // the fields at the top when a taller box stands beside this one.
            if (open.size() > 1) {
                open.last().column->addStretch(1);
                open.removeLast();
            }
            continue;
        case Widget: w = f.widget; break;
        }
        // A Widget field without a widget is skipped.
        if (!w)
            continue;
        w->setObjectName(f.name);
        if (f.flags & Disabled)
            w->setEnabled(false);
        if (f.flags & Hidden)
            w->setVisible(false);
        place(w, f.flags);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Btn_OK = new QPushButton(InsertGlyph(), QStringLiteral("Wstaw"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new QPushButton(CancelGlyph(), QStringLiteral("Anuluj"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    root->addSpacing(6);
    root->addLayout(buttons);

    // Enter must never press a button: none of them is a default button.
    NoDefaultButtons(this);
    // Key preview: the form sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Btn_OKClick is virtual, so a subclass's override runs on this click too.
    connect(Btn_OK, &QPushButton::clicked, this, &TWizardForm::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TWizardForm::Btn_CancelClick);
}

QString TWizardForm::DriveText() const
{
    const QRadioButton* buttons[4] = {Rb_M1, Rb_M2, Rb_M3, Rb_M4};
    for (int i = 0; i < 4; ++i)
        if (buttons[i] && buttons[i]->isChecked())
            return QStringLiteral("M%1").arg(i + 1);
    // Also the answer before the controls are built or when the wizard has no drive group.
    return QStringLiteral("M1");
}

void TWizardForm::Btn_OKClick() { accept(); }

void TWizardForm::Btn_CancelClick() { reject(); }

bool TWizardForm::FormKeyPress(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    Btn_CancelClick();
    return true;
}

bool TWizardForm::eventFilter(QObject* watched, QEvent* event)
{
    // Escape ends here and does not reach the control; other keys go on to it.
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return TForm<QDialog>::eventFilter(watched, event);
}

void TWizardForm::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyPress(e))
        return;
    // Enter is no command of the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepted here, so QDialog's own Enter handling does not run.
        e->accept();
        return;
    }
    TForm<QDialog>::keyPressEvent(e);
}

void TWizardForm::showEvent(QShowEvent* e)
{
    // Centred on the window that opened it.
    if (!e->spontaneous()) {
        // Reached just when the program shows the wizard; a restore by the window system leaves it
        // where the user put it.
        QWidget* owner = QApplication::activeWindow();
        if (owner && owner != this) {
            // The centre below depends on the final size, so the size is settled first.
            adjustSize();
            // An owner centred at (500, 400) and a 200 x 100 wizard, whose rect centre is (99,
            // 49), give the position (401, 351).
            move(owner->frameGeometry().center() - rect().center());
        }
    }
    TForm<QDialog>::showEvent(e);
}
