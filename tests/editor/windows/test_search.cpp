/*
 * Checks searching and replacing in the editor's text, first on a bare view and then through the
 * editor window's menu. A CTextSearch works on one view, takes its settings from a TSearchOptions
 * and writes the number of replacements back into it, and it remembers the last search so that it
 * can be repeated. In the window test a hook stands in for the search dialog: it fills in the
 * request and returns the action the user would have chosen.
 */
#include "tests/editor/windows/editortest.h"

#include "editor/windows/searchdialog.h"

#include <gtest/gtest.h>

namespace {

struct SearchCase {
    const char* name;
    const char* find;
    const char* with;
    int options;
    int backward;
    // Read together with the direction: with backward set, 1 starts from the end of the text. With
    // 0 the search starts at the caret in either direction.
    int fromStart;
    bool inSelection;
    int caretLine;
    const char* expected; // the text after Replace All
    int count;
};

const char* const kText = "alpha Alpha ALPHA\nalphabet alpha\nbeta alpha";

const SearchCase kCases[] = {
    {"any case", "alpha", "X", 0, 0, 1, false, 0, "X X X\nXbet X\nbeta X", 6},
    {"case sensitive", "alpha", "X", TSearchOptions::CaseSensitive, 0, 1, false, 0, "X Alpha ALPHA\nXbet X\nbeta X", 4},
    {"whole words", "alpha", "X", TSearchOptions::WholeWords, 0, 1, false, 0, "X X X\nalphabet X\nbeta X", 5},
    {"regular expression", "al[a-z]+a", "X", TSearchOptions::RegularExpressions | TSearchOptions::CaseSensitive, 0, 1,
     false, 0, "X Alpha ALPHA\nXbet X\nbeta X", 4},
    {"from the caret forward", "alpha", "X", TSearchOptions::CaseSensitive, 0, 0, false, 1,
     "alpha Alpha ALPHA\nXbet X\nbeta X", 3},
    {"from the caret backward", "alpha", "X", TSearchOptions::CaseSensitive, 1, 0, false, 1,
     "X Alpha ALPHA\nalphabet alpha\nbeta alpha", 1},
    {"backward from the end", "alpha", "X", TSearchOptions::CaseSensitive, 1, 1, false, 0,
     "X Alpha ALPHA\nXbet X\nbeta X", 4},
    {"in the selection", "alpha", "X", 0, 0, 1, true, 0, "alpha Alpha ALPHA\nXbet X\nbeta alpha", 2},
    {"nothing found", "gamma", "X", 0, 0, 1, false, 0, "alpha Alpha ALPHA\nalphabet alpha\nbeta alpha", 0},
};

} // namespace

TEST(Search, ReplaceAllOptions)
{
    TKdxEditView view;
    for (const SearchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        view.setText(QString::fromLatin1(kText));
        view.setCursorPosition(c.caretLine, 0);
        if (c.inSelection)
            view.setSelection(1, 0, 1, 14);
        CTextSearch search(&view);
        TSearchOptions o;
        o.Options = c.options;
        o.Backward = c.backward;
        o.FromTextStart = c.fromStart;
        o.InSelection = c.inSelection ? 1 : 0;
        // Without a prompt function nothing can be asked, so none of the cases sets
        // PromptOnReplace.
        const bool found = search.Replace(QString::fromLatin1(c.find), QString::fromLatin1(c.with), o, true, nullptr);
        EXPECT_EQ(found, c.count > 0);
        EXPECT_EQ(view.text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(o.Replacements, c.count);
        EXPECT_EQ(o.ReplaceAll, 1);
    }
}

TEST(Search, PromptDecidesEachReplacementAndFindNextRepeats)
{
    TKdxEditView view;
    view.setText(QStringLiteral("a a a a"));
    CTextSearch search(&view);
    EXPECT_FALSE(search.HasLast());
    TSearchOptions o;
    o.Options = TSearchOptions::PromptOnReplace;
    o.FromTextStart = 1;
    // One answer for each of the four matches, taken in order. The prompt must not be called a
    // fifth time, as front() needs a queue that is not empty.
    std::deque<int> answers{IDYES, IDNO, IDYES, IDCANCEL};
    auto prompt = [&] {
        const int a = answers.front();
        answers.pop_front();
        return a;
    };
    search.Replace(QStringLiteral("a"), QStringLiteral("b"), o, true, prompt);
    // Yes, No, Yes, Cancel: the first and third "a" change, the second is passed over and Cancel
    // leaves the fourth, so 2 replacements are counted.
    EXPECT_EQ(view.text(), QStringLiteral("b a b a"));
    EXPECT_EQ(o.Replacements, 2);

    // Find, then find next from there.
    view.setText(QStringLiteral("x1 x2 x3"));
    TSearchOptions f;
    f.Options = 0;
    f.FromTextStart = 1;
    ASSERT_TRUE(search.Find(QStringLiteral("x"), f));
    EXPECT_EQ(view.selectedText(), QStringLiteral("x"));
    int line, index;
    view.getCursorPosition(&line, &index);
    // The caret stands behind the match, so the next search cannot find the same one again: "x" at
    // column 0 leaves it at 1.
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(search.Repeat(f, nullptr));
    view.getCursorPosition(&line, &index);
    // The repeat goes on from the caret although f was set to start at the beginning of the text:
    // the second "x" is at column 3, which puts the caret at 4.
    EXPECT_EQ(index, 4);
    ASSERT_TRUE(search.Repeat(f, nullptr));
    // The third "x" was the last one; a repeat does not wrap round to the start.
    EXPECT_FALSE(search.Repeat(f, nullptr));
}

TEST(Search, WindowReportsCountNotFoundAndBeepsWithoutALastSearch)
{
    ResetEditor();
    TFKdxProg& w = *FKdxProg;
    w.show(); // its menu is used
    w.View().SetLines({QStringLiteral("SET X = 1"), QStringLiteral("SET Y = X"), QStringLiteral("SET X = Y")});
    {
        BoxAnswers boxes;
        // The window's search may still remember one from an earlier test, and the action would
        // then repeat it, so the step is taken only when there is none.
        if (!w.Search().HasLast())
            UserTrigger(Control<QAction>(&w, "Szukajnastpne1")); // beeps, nothing else
        EXPECT_TRUE(boxes.boxes.isEmpty());
    }
    TSearchDialog::Hook() = [](TSearchDialog::Request& r) {
        r.text = QStringLiteral("X");
        r.with = QStringLiteral("Z");
        // PromptOnReplace is left out, so the three replacements run without a question and the
        // only box is the one with the count.
        r.options->Options = TSearchOptions::CaseSensitive | TSearchOptions::WholeWords;
        r.options->FromTextStart = 1;
        r.options->InSelection = 0;
        return TSearchDialog::ReplaceAllAction;
    };
    {
        BoxAnswers boxes;
        UserTrigger(Control<QAction>(&w, "Zamie1"));
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Ok. Ilość zamian: 3"));
    }
    EXPECT_EQ(w.View().Lines(),
              (QStringList{QStringLiteral("SET Z = 1"), QStringLiteral("SET Y = Z"), QStringLiteral("SET Z = Y")}));
    TSearchDialog::Hook() = [](TSearchDialog::Request& r) {
        // The case and whole-word settings of the replace before must not carry over into this
        // request.
        EXPECT_EQ(r.options->Options, TSearchOptions::PromptOnReplace); // every find starts afresh
        EXPECT_EQ(r.title, QStringLiteral("Search text:"));
        r.text = QStringLiteral("GAMMA");
        return TSearchDialog::FindAction;
    };
    {
        BoxAnswers boxes;
        UserTrigger(Control<QAction>(&w, "Szukaj1"));
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Szukany tekst ''GAMMA'' nie został znaleziony"));
        UserTrigger(Control<QAction>(&w, "Szukajnastpne1"));
        // Find next repeats the search for GAMMA without the dialog and reports the failure again,
        // so the same recorder now holds two boxes.
        EXPECT_EQ(boxes.boxes.size(), 2);
    }
    // The hook outlives the test; left in place it would go on answering for the dialog in later
    // tests.
    TSearchDialog::Hook() = nullptr;
    ResetEditor();
}
