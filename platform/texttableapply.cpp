// Applying a text table to a window's controls; the tables and their lookup are GUI-free
// (texttable.cpp).
#include "platform/texttable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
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
} // namespace

void TsiLang::Apply(QWidget* window) const
{
    if (!window)
        return;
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
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(o))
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
            w->setAccessibleName(text);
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
