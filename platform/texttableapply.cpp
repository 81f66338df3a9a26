// Applying a text table to a window's controls; the tables and their lookup are GUI-free
// (texttable.cpp).
#include "platform/texttable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

void TsiLang::SetActiveLanguage(int language, QWidget* window)
{
    language_ = (language == 2) ? 2 : 1;
    Apply(window);
}

namespace {
// The window's objects by name, each name to the object findChild would find first: a
// parent's own children before their children, in order. One walk for the whole table
// instead of one search of the window per text.
void IndexChildren(const QObject* parent, QHash<QString, QObject*>& byName)
{
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !byName.contains(name))
            byName.insert(name, child);
    }
    for (QObject* child : children)
        IndexChildren(child, byName);
}

// A list, tree or grid is announced by its accessible name alone, not by a label that stands
// for it: the label's text goes there as well.
void NameViewAfterLabel(const QLabel* label)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(label->buddy())) {
        QString text = label->text();
        view->setAccessibleName(text.remove(QLatin1Char('&')).trimmed());
    }
}

const char* const kNumber = "tqNameNumber"; // a control's number among alike ones
const char* const kHead = "tqNameHead";     // the label over them
const char* const kHeaded = "tqNameHeaded"; // on the label: the controls under it

void NameByNumber(QWidget* w)
{
    const int number = w->property(kNumber).toInt();
    if (number <= 0)
        return;
    QString text;
    if (auto* head = qobject_cast<QLabel*>(w->property(kHead).value<QObject*>()))
        text = head->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    text.remove(QLatin1Char('&'));
    SetAnnouncedName(w, text.trimmed() + QLatin1Char(' ') + QString::number(number));
}

void NameHeaded(QLabel* head)
{
    const QObjectList headed = head->property(kHeaded).value<QObjectList>();
    for (QObject* o : headed)
        if (auto* w = qobject_cast<QWidget*>(o))
            NameByNumber(w);
}

// Whether a screen reader has a text the user sees to name the control by: its own caption
// or a label that stands for it.
bool HasCaptionOrLabel(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        return true;
    if (const QWidget* parent = w->parentWidget())
        for (const QObject* o : parent->children())
            if (auto* l = qobject_cast<const QLabel*>(o); l && l->buddy() == w)
                return true;
    return false;
}

// A control a label can stand for: one that shows no caption and has no label yet.
bool Labellable(const QWidget* w)
{
    return w && w->focusPolicy() != Qt::NoFocus && !qobject_cast<const QLabel*>(w)
           && !qobject_cast<const QAbstractButton*>(w) && !HasCaptionOrLabel(w);
}

// A label stands for the control it leads in its layout: the one right of it in its row, or
// the one below it in a column where nothing stands right of it.
void LabelControls(QLayout* layout)
{
    auto take = [](QLayoutItem* item) { return item ? item->widget() : nullptr; };
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(take(grid->itemAt(i)));
            if (!label || label->buddy())
                continue;
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            QWidget* target = take(grid->itemAtPosition(row, column + columns));
            if (!target)
                target = take(grid->itemAtPosition(row + rows, column));
            if (Labellable(target)) {
                label->setBuddy(target);
                NameViewAfterLabel(label);
            }
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        for (int i = 0; i + 1 < box->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(take(box->itemAt(i)));
            QWidget* next = take(box->itemAt(i + 1));
            if (label && !label->buddy() && Labellable(next)) {
                label->setBuddy(next);
                NameViewAfterLabel(label);
            }
        }
    }
}
} // namespace

void TsiLang::Apply(QWidget* window) const
{
    if (!window)
        return;
    for (QLayout* layout : window->findChildren<QLayout*>())
        LabelControls(layout);
    QHash<QString, QObject*> byName;
    IndexChildren(window, byName);
    if (!window->objectName().isEmpty())
        byName.insert(window->objectName(), window);
    for (const TTextTable::Entry& e : table_->Entries()) {
        if (e.key.startsWith(QLatin1String("IDS_")))
            continue;
        ApplyOne(window, byName, e.key, table_->Text(e.key, language_));
    }
}

void TsiLang::ApplyTo(QWidget* window, QObject* control) const
{
    const QString name = control->objectName();
    if (!window || name.isEmpty())
        return;
    const QHash<QString, QObject*> byName{{name, control}};
    for (const TTextTable::Entry& e : table_->Entries())
        if (e.key == name || (e.key.startsWith(name) && e.key.at(name.size()) == QLatin1Char('.')))
            ApplyOne(window, byName, e.key, table_->Text(e.key, language_));
}

void TsiLang::ApplyOne(QWidget* window, const QHash<QString, QObject*>& byName, const QString& key, const QString& text)
{
    if (key == window->metaObject()->className()) {
        window->setWindowTitle(text);
        return;
    }
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? key : key.left(dot);
    const QString prop = dot < 0 ? QString() : key.mid(dot + 1);
    QObject* o = byName.value(name);
    if (!o)
        return;

    if (prop.isEmpty()) {
        if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->setText(text);
            NameByNumber(b);
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            l->setText(text);
            NameHeaded(l);
            NameViewAfterLabel(l);
        } else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(text);
        else if (auto* m = qobject_cast<QMenu*>(o))
            m->setTitle(text);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setText(text);
        else if (auto* e = qobject_cast<QLineEdit*>(o))
            e->setText(text);
        else if (auto* w = qobject_cast<QWidget*>(o)) {
            QWidget* stack = w->parentWidget();
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(w) >= 0)
                tabs->setTabText(tabs->indexOf(w), text);
            else if (w->isWindow())
                w->setWindowTitle(text);
        }
        return;
    }
    if (prop == QLatin1String("Hint")) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            // A control with neither a caption nor a label is announced by its hint; a name
            // its window gave it otherwise stays.
            if (!HasCaptionOrLabel(w) && (w->accessibleName().isEmpty() || w->accessibleName() == w->toolTip()))
                w->setAccessibleName(text);
            w->setToolTip(text);
        } else if (auto* a = qobject_cast<QAction*>(o))
            a->setToolTip(text);
        return;
    }
    if (prop == QLatin1String("Name")) {
        // What a screen reader announces for a control that shows no text to name it by.
        if (auto* w = qobject_cast<QWidget*>(o))
            SetAnnouncedName(w, text);
        return;
    }
    const bool items = prop.startsWith(QLatin1String("Items."));
    const bool cols = prop.startsWith(QLatin1String("Cols."));
    if (!items && !cols)
        return; // a text that code looks up
    bool ok = false;
    const int i = prop.mid(items ? 6 : 5).toInt(&ok);
    if (!ok || i < 0)
        return;
    if (items) {
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            while (c->count() <= i)
                c->addItem(QString());
            c->setItemText(i, text);
        } else if (auto* lw = qobject_cast<QListWidget*>(o)) {
            while (lw->count() <= i)
                lw->addItem(QString());
            lw->item(i)->setText(text);
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            // A radio group: its buttons are the items, in order.
            const auto buttons = g->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
            if (i < buttons.size())
                buttons[i]->setText(text);
        }
        return;
    }
    if (auto* tw = qobject_cast<QTableWidget*>(o)) {
        if (i < tw->columnCount()) {
            if (!tw->horizontalHeaderItem(i))
                tw->setHorizontalHeaderItem(i, new QTableWidgetItem);
            tw->horizontalHeaderItem(i)->setText(text);
        }
    } else if (auto* tr = qobject_cast<QTreeWidget*>(o)) {
        if (i < tr->columnCount())
            tr->headerItem()->setText(i, text);
    }
}

void NameNumbered(const QList<QWidget*>& controls, QLabel* head)
{
    QObjectList headed;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        controls[i]->setProperty(kNumber, int(i + 1));
        if (head)
            controls[i]->setProperty(kHead, QVariant::fromValue<QObject*>(head));
        headed << controls[i];
        NameByNumber(controls[i]);
    }
    if (head)
        head->setProperty(kHeaded, QVariant::fromValue(head->property(kHeaded).value<QObjectList>() + headed));
}

// A drop-down list is known by the label related to it: its name goes there.
void SetAnnouncedName(QWidget* control, const QString& name)
{
    auto* c = qobject_cast<QComboBox*>(control);
    if (!c || !c->parentWidget()) {
        control->setAccessibleName(name);
        return;
    }
    const QString labelName = c->objectName() + QLatin1String(".Name");
    auto* label = c->parentWidget()->findChild<QLabel*>(labelName, Qt::FindDirectChildrenOnly);
    if (!label) {
        // The name given replaces the one a label shown beside the list would give.
        for (QLabel* shown : c->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (shown->buddy() == c)
                shown->setBuddy(nullptr);
        label = new QLabel(c->parentWidget());
        label->setObjectName(labelName);
        label->hide();
        label->setBuddy(c);
    }
    label->setText(name);
}
