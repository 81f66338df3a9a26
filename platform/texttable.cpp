#include "platform/texttable.h"

#include <QFile>
#include <QMap>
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

QString TsiLang::GetText(const QString& key) const { return table_->Text(key, language_); }
