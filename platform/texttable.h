#pragma once
#include <QHash>
#include <QString>
#include <QVector>

class QLabel;
class QObject;
class QWidget;

// Two-language text table of one window class, read from resources/text/<Class>.tsv:
// key<TAB>Polish<TAB>English. Language 1 is Polish, language 2 English; an empty
// English cell keeps the Polish text.
//
// Keys: a control's objectName (its caption or text), "<name>.Hint" (tool tip),
// "<name>.Items.<i>" (list item i), "<name>.Cols.<i>" (column header i), the window
// class name (window caption), and message keys IDS_<n> that code looks up.
class TTextTable {
public:
    struct Entry {
        QString key;
        QString text[2];
    };

    static const TTextTable& ForClass(const QString& className);
    static TTextTable FromTsv(const QByteArray& tsv);

    bool Contains(const QString& key) const { return index_.contains(key); }
    QString Text(const QString& key, int language, bool* found = nullptr) const;
    const QVector<Entry>& Entries() const { return entries_; }

private:
    QVector<Entry> entries_;
    QHash<QString, int> index_;
};

class TsiLang {
public:
    explicit TsiLang(const QString& className);
    // A table given directly (tests); it must outlive the TsiLang.
    TsiLang(const QString& className, const TTextTable& table);

    const QString& ClassName() const { return className_; }
    int ActiveLanguage() const { return language_; }
    // Sets the active language and applies it to the window's controls (these two live with
    // the widgets, in texttableapply.cpp).
    void SetActiveLanguage(int language, QWidget* window);
    // Applies the active language to the window's controls.
    void Apply(QWidget* window) const;
    // Applies it to one control of the window made after the window's texts were applied.
    void ApplyTo(QWidget* window, QObject* control) const;
    // A text of the table in the active language (IDS_<n> and the rest); empty when missing.
    QString GetText(const QString& key) const;
    const TTextTable& Table() const { return *table_; }

private:
    static void ApplyOne(QWidget* window, const QHash<QString, QObject*>& byName, const QString& key,
                         const QString& text);

    QString className_;
    const TTextTable* table_;
    int language_ = 1;
};

// Gives a control the name a screen reader announces for it; a drop-down list, announced by
// its value on Linux, takes it as a label that stands for it and shows nowhere.
void SetAnnouncedName(QWidget* control, const QString& name);

// Names alike controls for a screen reader by a text and each one's number, 1 up ("Address 3",
// "<- Set 3"): the text of `head`, the label over them, or without one each control's own
// caption. The names follow the texts the language switch puts there.
void NameNumbered(const QList<QWidget*>& controls, QLabel* head = nullptr);
