/*
 * Asks for a search or a replacement and writes the answer back to the caller. Run builds the
 * dialog from the request and its options, shows it modally and returns the action chosen. The
 * constructor copies the options into the controls; Finish, called by the find and replace
 * buttons, copies the controls back and closes. Cancelling skips Finish's work, so the options
 * stay as they were.
 */
#include "editor/windows/searchdialog.h"

#include "platform/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Any language number other than 2 gives the Polish text.
QString Tr(int language, const char* polish, const char* english)
{
    return language == 2 ? QString::fromUtf8(english) : QString::fromUtf8(polish);
}

// Radio buttons exclude each other within one parent, so each pair needs a box of its own. Adding
// them to the box's layout makes the box their parent and owner.
QGroupBox* Pair(const QString& title, QRadioButton* a, QRadioButton* b)
{
    auto* g = new QGroupBox(title);
    auto* v = new QVBoxLayout(g);
    v->addWidget(a);
    v->addWidget(b);
    return g;
}
} // namespace

std::function<TSearchDialog::Action(TSearchDialog::Request&)>& TSearchDialog::Hook()
{
    static std::function<Action(Request&)> hook;
    return hook;
}

TSearchDialog::Action TSearchDialog::Run(Request& request, QWidget* parent)
{
    // A hook that is set answers every call until it is emptied; no dialog is built then.
    if (Hook())
        return Hook()(request);
    // The dialog keeps a reference to the request, which must outlive it, and reads
    // request.options without a check, so that pointer must be set.
    TSearchDialog d(request, parent);
    ExecModal(d);
    return d.action_;
}

TSearchDialog::TSearchDialog(Request& r, QWidget* parent)
    : QDialog(parent)
    , request_(r)
{
    const int lang = r.language;
    TSearchOptions& o = *r.options;
    setWindowTitle(r.title);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    search_ = new QComboBox(this);
    search_->setEditable(true);
    // The combo box selects its first entry when it is filled, so the field opens with the first
    // text of the history; the request's own text is not read.
    search_->addItems(o.SearchTexts);
    search_->setMinimumWidth(280);
    // The text fields inside the lists are what a screen reader lands on: named as their labels.
    const QString searchLabel = Tr(lang, "Szukany tekst:", "Text to find:");
    form->addRow(searchLabel, search_);
    search_->lineEdit()->setAccessibleName(searchLabel);
    // with_, and prompt_ and inSelection_ further down, exist only for a replace. Finish tells by
    // their null pointers that the dialog was a plain find.
    if (r.replace) {
        with_ = new QComboBox(this);
        with_->setEditable(true);
        with_->addItems(o.ReplaceTexts);
        const QString withLabel = Tr(lang, "Zamień na:", "Replace with:");
        form->addRow(withLabel, with_);
        with_->lineEdit()->setAccessibleName(withLabel);
    }
    v->addLayout(form);

    auto* opts = new QGroupBox(Tr(lang, "Opcje", "Options"), this);
    auto* ov = new QVBoxLayout(opts);
    case_ = new QCheckBox(Tr(lang, "Uwzględniaj wielkość liter", "Case sensitive"), opts);
    words_ = new QCheckBox(Tr(lang, "Tylko całe słowa", "Whole words only"), opts);
    regex_ = new QCheckBox(Tr(lang, "Wyrażenia regularne", "Regular expressions"), opts);
    case_->setChecked(o.Options & TSearchOptions::CaseSensitive);
    words_->setChecked(o.Options & TSearchOptions::WholeWords);
    regex_->setChecked(o.Options & 2);
    ov->addWidget(case_);
    ov->addWidget(words_);
    ov->addWidget(regex_);
    if (r.replace) {
        prompt_ = new QCheckBox(Tr(lang, "Pytaj przed zamianą", "Prompt on replace"), opts);
        prompt_->setChecked(o.Options & TSearchOptions::PromptOnReplace);
        ov->addWidget(prompt_);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(opts, 0, 0, 2, 1);
    // One button of each pair is kept as a member; the other needs none, as it is checked exactly
    // when its partner is not.
    auto* fwd = new QRadioButton(Tr(lang, "Do przodu", "Forward"));
    backward_ = new QRadioButton(Tr(lang, "Do tyłu", "Backward"));
    (o.Backward ? backward_ : fwd)->setChecked(true);
    grid->addWidget(Pair(Tr(lang, "Kierunek", "Direction"), fwd, backward_), 0, 1);
    auto* caret = new QRadioButton(Tr(lang, "Od kursora", "From cursor"));
    fromStart_ = new QRadioButton(Tr(lang, "Od początku", "Entire scope"));
    (o.FromTextStart ? fromStart_ : caret)->setChecked(true);
    grid->addWidget(Pair(Tr(lang, "Początek", "Origin"), caret, fromStart_), 1, 1);
    if (r.replace) {
        auto* whole = new QRadioButton(Tr(lang, "Cały tekst", "Global"));
        inSelection_ = new QRadioButton(Tr(lang, "Zaznaczony tekst", "Selected text"));
        (o.InSelection ? inSelection_ : whole)->setChecked(true);
        grid->addWidget(Pair(Tr(lang, "Zakres", "Scope"), whole, inSelection_), 2, 1);
    }
    v->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    if (r.replace) {
        // The roles only arrange the buttons: the box's accepted signal is not connected, so each
        // button acts through its own clicked handler.
        auto* rep = buttons->addButton(Tr(lang, "Zamień", "Replace"), QDialogButtonBox::AcceptRole);
        auto* all = buttons->addButton(Tr(lang, "Zamień wszystkie", "Replace All"), QDialogButtonBox::ActionRole);
        connect(rep, &QPushButton::clicked, this, [this] { Finish(ReplaceAction); });
        connect(all, &QPushButton::clicked, this, [this] { Finish(ReplaceAllAction); });
        rep->setDefault(true);
    } else {
        auto* find = buttons->addButton(Tr(lang, "Szukaj", "Find"), QDialogButtonBox::AcceptRole);
        connect(find, &QPushButton::clicked, this, [this] { Finish(FindAction); });
        find->setDefault(true);
    }
    auto* cancel = buttons->addButton(Tr(lang, "Anuluj", "Cancel"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(buttons);
}

void TSearchDialog::Finish(Action action)
{
    TSearchOptions& o = *request_.options;
    request_.text = search_->currentText();
    // With nothing to search for the dialog stays open, and neither the options nor the histories
    // are touched.
    if (request_.text.isEmpty())
        return;
    request_.with = with_ ? with_->currentText() : QString();
    TSearchOptions::Remember(o.SearchTexts, request_.text);
    if (with_)
        TSearchOptions::Remember(o.ReplaceTexts, request_.with);
    // Built from zero, so a bit not set below is cleared in the stored options.
    int bits = 0;
    if (case_->isChecked())
        bits |= TSearchOptions::CaseSensitive;
    if (regex_->isChecked())
        bits |= TSearchOptions::RegularExpressions;
    if (words_->isChecked())
        bits |= TSearchOptions::WholeWords;
    // A find has no prompt box and carries the stored bit over; otherwise each find would switch
    // the prompt off for the next replace.
    if (prompt_ ? prompt_->isChecked() : (o.Options & TSearchOptions::PromptOnReplace))
        bits |= TSearchOptions::PromptOnReplace;
    o.Options = bits;
    o.Backward = backward_->isChecked() ? 1 : 0;
    o.FromTextStart = fromStart_->isChecked() ? 1 : 0;
    // Left alone by a find for the same reason.
    if (inSelection_)
        o.InSelection = inSelection_->isChecked() ? 1 : 0;
    // accept ends the modal loop and Run returns this value; without Finish it is still Cancelled.
    action_ = action;
    accept();
}
