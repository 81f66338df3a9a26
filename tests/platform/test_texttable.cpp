#include "platform/formbase.h"
#include "platform/texttable.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

TEST(TextTable, LanguagesAndEmptyEnglish)
{
    const TTextTable t = TTextTable::FromTsv(
        "# comment\nIDS_1\tPolski\tEnglish\nIDS_2\tTylko polski\t\nIDS_3\tZ \\n dosłownie\tWith \\n literally\r\n");
    EXPECT_EQ(t.Text("IDS_1", 1), "Polski");
    EXPECT_EQ(t.Text("IDS_1", 2), "English");
    EXPECT_EQ(t.Text("IDS_2", 2), "Tylko polski");
    EXPECT_EQ(t.Text("IDS_3", 2), "With \\n literally");
    bool found = true;
    EXPECT_EQ(t.Text("IDS_9", 2, &found), "");
    EXPECT_FALSE(found);
}

TEST(TextTable, RowsAsTheyStand)
{
    const TTextTable t = TTextTable::FromTsv("A\tpierwszy\tfirst\n"
                                             "\n"
                                             "\tbez klucza\tno key\n"
                                             "B\n"
                                             "C\tc\tC\tignored\tcells\r\n"
                                             "#A\tkomentarz\tcomment\n"
                                             "A\tdrugi\t\n"
                                             "D\tostatni\tlast");
    QStringList keys;
    for (const TTextTable::Entry& e : t.Entries())
        keys << e.key;
    EXPECT_EQ(keys, QStringList({"A", "B", "C", "D"})); // a repeated key keeps its first place
    const struct {
        const char* key;
        const char* polish;
        const char* english;
    } rows[] = {{"A", "drugi", "drugi"}, {"B", "", ""}, {"C", "c", "C"}, {"D", "ostatni", "last"}};
    for (const auto& r : rows) {
        bool found = false;
        EXPECT_EQ(t.Text(r.key, 1, &found), r.polish) << r.key;
        EXPECT_TRUE(found) << r.key;
        EXPECT_EQ(t.Text(r.key, 2), r.english) << r.key;
    }
    EXPECT_TRUE(TTextTable::FromTsv("").Entries().isEmpty());
    EXPECT_TRUE(TTextTable::FromTsv("\n\r\n#x\n").Entries().isEmpty());
}

TEST(TextTable, AppliesToControlsByName)
{
    QWidget w;
    auto* b = new QPushButton(&w);
    b->setObjectName("Btn_A");
    auto* c = new QComboBox(&w);
    c->setObjectName("Cb");
    auto* tabs = new QTabWidget(&w);
    auto* page = new QWidget;
    page->setObjectName("Page_X");
    tabs->addTab(page, "old");
    auto* keep = new QLabel("design", &w);
    keep->setObjectName("Label_Keep");
    const TTextTable table = TTextTable::FromTsv(
        "QWidget\tOkno\tWindow\nBtn_A\tPrzycisk\tButton\nBtn_A.Hint\tPodpowiedź\tHint\n"
        "Cb.Items.0\tjeden\tone\nCb.Items.1\tdwa\t\nPage_X\tStrona\tPage\nIDS_5\tTekst\tText\n");
    TsiLang lang("QWidget", table);
    lang.Apply(&w);
    EXPECT_EQ(w.windowTitle(), "Okno");
    EXPECT_EQ(b->text(), "Przycisk");
    EXPECT_EQ(c->count(), 2);
    EXPECT_EQ(c->itemText(1), "dwa");
    EXPECT_EQ(tabs->tabText(0), "Strona");
    EXPECT_EQ(lang.GetText("IDS_5"), "Tekst");
    lang.SetActiveLanguage(2, &w);
    EXPECT_EQ(w.windowTitle(), "Window");
    EXPECT_EQ(b->text(), "Button");
    EXPECT_EQ(b->toolTip(), "Hint");
    EXPECT_EQ(c->itemText(0), "one");
    EXPECT_EQ(c->itemText(1), "dwa"); // empty English keeps the Polish text
    EXPECT_EQ(tabs->tabText(0), "Page");
    EXPECT_EQ(keep->text(), "design"); // not in the table: untouched
    EXPECT_EQ(lang.GetText("IDS_5"), "Text");
}

// A name held by more than one control gives its text to the one a search of the window finds
// first: the window itself, then its own children, then theirs in order.
TEST(TextTable, ANameHeldTwiceGoesToTheNearestControl)
{
    QWidget w;
    w.setObjectName("Panel");
    auto* box = new QWidget(&w);
    auto* nested = new QLabel("nested", box);
    nested->setObjectName("Label_A");
    auto* deeper = new QLabel("deeper", new QWidget(box));
    deeper->setObjectName("Label_B");
    auto* direct = new QLabel("direct", &w);
    direct->setObjectName("Label_A");
    auto* inBox = new QLabel("in box", box);
    inBox->setObjectName("Label_B");
    auto* inner = new QLabel("inner", box);
    inner->setObjectName("Panel");
    const TTextTable table = TTextTable::FromTsv("Label_A\tA\t\nLabel_B\tB\t\nPanel\tOkno\t\n");
    TsiLang("QWidget", table).Apply(&w);
    EXPECT_EQ(direct->text(), "A");
    EXPECT_EQ(nested->text(), "nested");
    EXPECT_EQ(inBox->text(), "B");
    EXPECT_EQ(deeper->text(), "deeper");
    EXPECT_EQ(w.windowTitle(), "Okno");
    EXPECT_EQ(inner->text(), "inner");
}

namespace {
QString AccessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}
} // namespace

// A screen reader names a control by its caption, else by the label that stands for it, else
// by its hint, else by a name the table gives it; each follows the language switch.
TEST(TextTable, ControlsAreNamedByWhatTheUserSees)
{
    QWidget w;
    auto* glyph = Named<QPushButton>(&w, "Btn_Glyph");
    auto* captioned = Named<QPushButton>(&w, "Btn_Text");
    auto* labelled = Named<QLineEdit>(&w, "Edit_Labelled");
    Named<QLabel>(&w, "Label_Edit")->setBuddy(labelled);
    auto* given = Named<QLineEdit>(&w, "Edit_Given");
    given->setAccessibleName("given by the window");
    auto* slide = Named<QPushButton>(&w, "Btn_Slide");
    auto* target = Named<QComboBox>(&w, "Cb_Target");
    target->addItem("M1");
    Named<QLabel>(&w, "Label_Target")->setBuddy(target); // its name from the table replaces this label's
    // Two rows of alike controls under a column head.
    auto* head = Named<QLabel>(&w, "Label_Addr");
    QList<QWidget*> addresses, sets;
    for (int i = 0; i < 2; ++i) {
        addresses << Named<QLineEdit>(&w, QStringLiteral("Edit_Addr%1").arg(i + 1));
        sets << Named<QPushButton>(&w, QStringLiteral("Btn_Set%1").arg(i + 1));
    }
    NameNumbered(addresses, head);
    NameNumbered(sets);
    const TTextTable table = TTextTable::FromTsv("Btn_Glyph.Hint\tOtwórz\tOpen\n"
                                                 "Btn_Text\t&Zapisz\t&Save\nBtn_Text.Hint\tZapisz plik\tSave file\n"
                                                 "Label_Edit\tWartość:\tValue:\nEdit_Labelled.Hint\tLiczba\tNumber\n"
                                                 "Edit_Given.Hint\tPole\tField\n"
                                                 "Btn_Slide.Name\tZwiń panel\tFold the panel\n"
                                                 "Label_Target\tCel\tTarget\n"
                                                 "Cb_Target.Name\tKopiuj do\tCopy to\n"
                                                 "Label_Addr\tAdres\tAddress\n"
                                                 "Btn_Set1\tUstaw\tSet\nBtn_Set2\tUstaw\tSet\n");
    TsiLang lang("QWidget", table);
    const struct {
        QWidget* control;
        const char* polish;
        const char* english;
    } cases[] = {
        {glyph, "Otwórz", "Open"},
        {captioned, "Zapisz", "Save"},
        {labelled, "Wartość:", "Value:"},
        {given, "given by the window", "given by the window"},
        {slide, "Zwiń panel", "Fold the panel"},
        {addresses[0], "Adres 1", "Address 1"},
        {addresses[1], "Adres 2", "Address 2"},
        {sets[0], "Ustaw 1", "Set 1"},
        {sets[1], "Ustaw 2", "Set 2"},
    };
    for (int language : {1, 2, 1}) {
        lang.SetActiveLanguage(language, &w);
        for (const auto& c : cases)
            EXPECT_EQ(AccessibleName(c.control), QString::fromUtf8(language == 1 ? c.polish : c.english))
                << c.control->objectName().toStdString() << " in language " << language;
        // A drop-down list is known by the label related to it; its name is its value.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(target);
        const auto labels = a->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), language == 1 ? "Kopiuj do" : "Copy to");
    }

    // A control made after the texts were applied takes its own from the table.
    auto* late = Named<QPushButton>(&w, "Btn_Glyph");
    lang.SetActiveLanguage(2, &w);
    lang.ApplyTo(&w, late);
    EXPECT_EQ(late->toolTip(), "Open");
    EXPECT_EQ(AccessibleName(late), "Open");
}

// A label stands for the control it leads: right of it in a grid row, below it where nothing
// stands right of it, next in a box; never a captioned button, never a control with a label.
TEST(TextTable, ALabelStandsForTheControlItLeads)
{
    QWidget w;
    auto* grid = new QGridLayout;
    auto* box = new QHBoxLayout;
    auto* column = new QVBoxLayout(&w);
    column->addLayout(grid);
    column->addLayout(box);
    auto label = [&w](const char* name) { return Named<QLabel>(&w, name); };
    auto edit = [&w](const char* name) { return Named<QLineEdit>(&w, name); };
    QLabel* beside = label("Label_Beside");
    QLineEdit* right = edit("Edit_Right");
    QLabel* over = label("Label_Over");
    QLineEdit* below = edit("Edit_Below");
    QLabel* beforeButton = label("Label_Button");
    auto* button = Named<QPushButton>(&w, "Btn_Go");
    QLabel* second = label("Label_Second");
    QLineEdit* labelled = edit("Edit_Labelled");
    Named<QLabel>(&w, "Label_Own")->setBuddy(labelled);
    grid->addWidget(beside, 0, 0);
    grid->addWidget(right, 0, 1);
    grid->addWidget(over, 1, 0);
    grid->addWidget(below, 2, 0);
    grid->addWidget(beforeButton, 3, 0);
    grid->addWidget(button, 3, 1);
    grid->addWidget(edit("Edit_UnderButtonRow"), 4, 0);
    box->addWidget(second);
    box->addWidget(labelled);
    QLabel* listHead = label("Label_List");
    auto* list = Named<QListWidget>(&w, "List");
    box->addWidget(listHead);
    box->addWidget(list);
    const TTextTable table = TTextTable::FromTsv("Btn_Go\tIdź\tGo\nLabel_List\tLista\tList\n");
    TsiLang lang("QWidget", table);
    lang.SetActiveLanguage(2, &w);
    EXPECT_EQ(beside->buddy(), right);
    EXPECT_EQ(over->buddy(), below);
    EXPECT_EQ(beforeButton->buddy(), nullptr);
    EXPECT_EQ(second->buddy(), nullptr);
    // A list is announced by its name alone: the label's text goes there, in each language.
    EXPECT_EQ(AccessibleName(list), "List");
    lang.SetActiveLanguage(1, &w);
    EXPECT_EQ(AccessibleName(list), "Lista");
}
