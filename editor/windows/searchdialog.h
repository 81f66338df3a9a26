#pragma once
#include "editor/windows/textsearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;

// The find and replace dialog of the text view: search text with its history, for replace
// the new text, and every option of TSearchOptions.
class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    enum Action { Cancelled, FindAction, ReplaceAction, ReplaceAllAction };
    struct Request {
        bool replace = false;
        QString title;
        int language = 1; // 1 Polish, 2 English
        TSearchOptions* options = nullptr;
        // What the user chose (filled on return).
        QString text;
        QString with;
    };

    // Shows the dialog modally; the options are read on opening and written on closing.
    static Action Run(Request& request, QWidget* parent);
    // Tests answer the dialog here instead of a modal loop.
    static std::function<Action(Request&)>& Hook();

private:
    TSearchDialog(Request& request, QWidget* parent);
    void Finish(Action action);

    Request& request_;
    Action action_ = Cancelled;
    QComboBox* search_;
    QComboBox* with_ = nullptr;
    QCheckBox* case_;
    QCheckBox* words_;
    QCheckBox* regex_;
    QCheckBox* prompt_ = nullptr;
    QRadioButton* backward_;
    QRadioButton* fromStart_;
    QRadioButton* inSelection_ = nullptr;
};
