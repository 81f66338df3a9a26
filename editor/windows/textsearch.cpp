/*
 * Runs find and replace in a QScintilla view from the options the dialogs fill in. Find and
 * Replace store the text and the kind of action, then go through First, which turns the options
 * into a QScintilla search; RunReplace adds the loop of prompt, replace and findNext. Repeat works
 * from what was stored, so it returns false until one of the other two has run. The view is
 * borrowed and has to outlive the object.
 */
#include "editor/windows/textsearch.h"

#include "platform/msgbox.h"

#include <Qsci/qsciscintilla.h>

void TSearchOptions::ResetForFind()
{
    SearchTexts.clear();
    Options = PromptOnReplace;
    Backward = 0;
    FromTextStart = 0;
    InSelection = 0;
}

void TSearchOptions::Remember(QStringList& history, const QString& text)
{
    if (text.isEmpty())
        return;
    history.removeAll(text);
    history.prepend(text);
}

// fromCaret is set by Repeat and overrides both the selection and the text-start option, so F3
// moves on from the present place.
bool CTextSearch::First(const QString& text, const TSearchOptions& o, bool fromCaret)
{
    const bool re = (o.Options & 2) != 0;
    const bool cs = (o.Options & TSearchOptions::CaseSensitive) != 0;
    const bool wo = (o.Options & TSearchOptions::WholeWords) != 0;
    const bool forward = o.Backward == 0;
    if (o.InSelection && !fromCaret)
        return view_->findFirstInSelection(text, re, cs, wo, forward, true, false, re);
    int line = -1, index = -1;
    if (o.FromTextStart && !fromCaret) {
        if (forward) {
            line = 0;
            index = 0;
        } else {
            line = qMax(0, view_->lines() - 1);
            index = view_->text(line).size();
        }
    } else if (!forward && view_->hasSelectedText()) {
        // Backward from the caret starts in front of the selection, not inside it.
        int l1, i1, l2, i2;
        view_->getSelection(&l1, &i1, &l2, &i2);
        line = l1;
        index = i1;
    }
    return view_->findFirst(text, re, cs, wo, false, forward, line, index, true, false, re);
}

bool CTextSearch::Find(const QString& text, const TSearchOptions& options)
{
    kind_ = LastFind;
    text_ = text;
    return First(text, options, false);
}

bool CTextSearch::RunReplace(TSearchOptions& o, bool fromCaret, const PromptFn& prompt)
{
    o.Replacements = 0;
    o.ReplaceAll = all_ ? 1 : 0;
    bool found = First(text_, o, fromCaret);
    // any keeps the result of the first search, so the caller gets true even when the prompt
    // skipped or cancelled the matches.
    const bool any = found;
    // An expression that matches empty text could match forever at one place.
    int guard = view_->length() + 2;
    while (found && guard-- > 0) {
        int answer = IDYES;
        if ((o.Options & TSearchOptions::PromptOnReplace) && prompt)
            answer = prompt();
        if (answer == IDCANCEL)
            break;
        if (answer == IDYES) {
            view_->replace(with_);
            ++o.Replacements;
        }
        if (!all_ && answer == IDYES)
            break;
        found = view_->findNext();
    }
    return any;
}

bool CTextSearch::Replace(const QString& text, const QString& with, TSearchOptions& options, bool all,
                          const PromptFn& prompt)
{
    kind_ = LastReplace;
    text_ = text;
    with_ = with;
    all_ = all;
    return RunReplace(options, false, prompt);
}

bool CTextSearch::Repeat(TSearchOptions& options, const PromptFn& prompt)
{
    switch (kind_) {
    case None: return false;
    case LastFind: return First(text_, options, true);
    case LastReplace: return RunReplace(options, true, prompt);
    }
    return false;
}
