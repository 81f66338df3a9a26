#include "platform/texttable.h"

#include <QByteArrayView>
#include <QResource>
#include <QMap>
#include <memory>
#include <utility>

namespace {
// The cell of a row from `from` up to the next tab or the row's end; `from` moves past it.
QByteArrayView Cell(QByteArrayView row, qsizetype& from)
{
    if (from > row.size())
        return {};
    const qsizetype tab = row.indexOf('\t', from);
    const qsizetype end = tab < 0 ? row.size() : tab;
    const QByteArrayView cell = row.sliced(from, end - from);
    from = tab < 0 ? row.size() + 1 : tab + 1;
    return cell;
}
} // namespace

// One pass over the bytes: rows and cells are views, and only the three cells a row uses
// become strings. Every window reads its table at start, so this is on the start-up's path.
TTextTable TTextTable::FromTsv(const QByteArray& tsv)
{
    TTextTable t;
    const QByteArrayView all(tsv);
    t.entries_.reserve(all.count('\n') + 1);
    qsizetype pos = 0;
    while (pos <= all.size()) {
        const qsizetype nl = all.indexOf('\n', pos);
        const qsizetype end = nl < 0 ? all.size() : nl;
        QByteArrayView row = all.sliced(pos, end - pos);
        pos = end + 1;
        if (row.endsWith('\r'))
            row.chop(1);
        if (row.isEmpty() || row.startsWith('#'))
            continue;
        qsizetype from = 0;
        const QByteArrayView key = Cell(row, from);
        if (key.isEmpty())
            continue;
        Entry e;
        e.key = QString::fromUtf8(key);
        e.text[0] = QString::fromUtf8(Cell(row, from));
        e.text[1] = QString::fromUtf8(Cell(row, from));
        const auto it = t.index_.constFind(e.key);
        if (it != t.index_.constEnd()) {
            t.entries_[*it] = std::move(e); // a later row wins
            continue;
        }
        t.index_.insert(e.key, int(t.entries_.size()));
        t.entries_.push_back(std::move(e));
    }
    return t;
}

const TTextTable& TTextTable::ForClass(const QString& className)
{
    static QMap<QString, std::shared_ptr<TTextTable>> cache;
    auto it = cache.find(className);
    if (it != cache.end())
        return **it;
    auto table = std::make_shared<TTextTable>();
    // The resource's bytes are read in place; a compressed one is unpacked once.
    const QResource r(QStringLiteral(":/text/%1.tsv").arg(className));
    if (r.isValid()) {
        if (r.compressionAlgorithm() == QResource::NoCompression)
            *table = FromTsv(QByteArray::fromRawData(reinterpret_cast<const char*>(r.data()), r.size()));
        else
            *table = FromTsv(r.uncompressedData());
    }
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
