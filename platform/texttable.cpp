#include "platform/texttable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

TTextTable TTextTable::FromTsv(const QByteArray& tsv)
{
    TTextTable t;
    const QList<QByteArray> lines = tsv.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        Entry e;
        e.key = QString::fromUtf8(cells.value(0));
        if (e.key.isEmpty())
            continue;
        e.text[0] = QString::fromUtf8(cells.value(1));
        e.text[1] = QString::fromUtf8(cells.value(2));
        auto it = t.index_.find(e.key);
        if (it != t.index_.end()) {
            t.entries_[*it] = e; // a later row wins
            continue;
        }
        t.index_.insert(e.key, int(t.entries_.size()));
        t.entries_.push_back(e);
    }
    return t;
}

const TTextTable& TTextTable::ForClass(const QString& className)
{
    static QMap<QString, std::shared_ptr<TTextTable>> cache;
    auto it = cache.find(className);
    if (it != cache.end())
        return **it;
    QFile f(QStringLiteral(":/text/%1.tsv").arg(className));
    auto table = std::make_shared<TTextTable>();
    if (f.open(QIODevice::ReadOnly))
        *table = FromTsv(f.readAll());
    cache.insert(className, table);
    return *table;
}

QString TTextTable::Text(const QString& key, int language, bool* found) const
{
    const auto it = index_.constFind(key);
    if (found)
        *found = it != index_.constEnd();
    if (it == index_.constEnd())
        return {};
    const Entry& e = entries_[*it];
    if (language == 2 && !e.text[1].isEmpty())
        return e.text[1];
    return e.text[0];
}

TsiLang::TsiLang(const QString& className)
    : className_(className), table_(&TTextTable::ForClass(className))
{
}

TsiLang::TsiLang(const QString& className, const TTextTable& table)
    : className_(className), table_(&table)
{
}

void TsiLang::SetActiveLanguage(int language, QWidget* window)
{
    language_ = (language == 2) ? 2 : 1;
    Apply(window);
}

QString TsiLang::GetText(const QString& key) const { return table_->Text(key, language_); }

void TsiLang::Apply(QWidget* window) const
{
    if (!window)
        return;
    for (const TTextTable::Entry& e : table_->Entries()) {
        if (e.key.startsWith(QLatin1String("IDS_")))
            continue;
        ApplyOne(window, e.key, table_->Text(e.key, language_));
    }
}

void TsiLang::ApplyOne(QWidget* window, const QString& key, const QString& text)
{
    if (key == window->metaObject()->className()) {
        window->setWindowTitle(text);
        return;
    }
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? key : key.left(dot);
    const QString prop = dot < 0 ? QString() : key.mid(dot + 1);
    QObject* o = window->objectName() == name ? window : window->findChild<QObject*>(name);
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
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setToolTip(text);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setToolTip(text);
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
