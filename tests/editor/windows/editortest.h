/*
 * Answers the editor's message boxes and file dialogs from prepared lists, so that tests run
 * without waiting for a user. Each helper installs its hook when built and removes it when
 * destroyed, and records what was asked. ResetEditor works on the shared FKdxProg window and uses
 * a BoxAnswers of its own to answer whatever comes up meanwhile.
 */
#pragma once
// Shared by the editor window tests: message boxes and file dialogs answered from queues,
// and the editor brought back to an empty, unchanged text.
#include "editor/windows/tfkdxprog.h"
#include "editor/windows/tfpospanel.h"
#include "platform/msgbox.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <deque>
#include <gtest/gtest.h>

class BoxAnswers {
public:
    explicit BoxAnswers(std::deque<int> answers = {}, int otherwise = IDOK)
        : answers_(std::move(answers))
        , otherwise_(otherwise)
    {
        // The hook holds this object's address, so the object must not be copied or moved. Nested
        // ones have to end in reverse order, as each puts back the hook it found.
        previous_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            // Once the queue is used up every box gets the same answer.
            if (answers_.empty())
                return otherwise_;
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    ~BoxAnswers() { SetMessageBoxHook(previous_); }
    QStringList Texts() const
    {
        QStringList t;
        for (const MessageBoxRequest& b : boxes)
            t << b.text;
        return t;
    }
    QVector<MessageBoxRequest> boxes;

private:
    std::deque<int> answers_;
    int otherwise_;
    MessageBoxHook previous_;
};

class DialogAnswers {
public:
    explicit DialogAnswers(QStringList names = {})
        : names_(std::move(names))
    {
        // An empty name, given when the list runs out, stands for a cancelled dialog.
        TFKdxProg::DialogHook() = [this](TFKdxProg::FileDialogKind kind, const QString& title, const QString&) {
            kinds.push_back(kind);
            titles << title;
            return names_.isEmpty() ? QString() : names_.takeFirst();
        };
    }
    ~DialogAnswers() { TFKdxProg::DialogHook() = nullptr; }
    QVector<TFKdxProg::FileDialogKind> kinds;
    QStringList titles;

private:
    QStringList names_;
};

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so callers can't tell the two apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An empty, unchanged, hidden editor without a program file.
inline void ResetEditor()
{
    BoxAnswers boxes({}, IDNO);
    FKdxProg->hide();
    FKdxProg->View().SetTextReadOnly(false);
    FKdxProg->State().ProgramModified = false;
    Control<QAction>(FKdxProg, "Nowyprogram1")->trigger(); // no program file: its name leaves the caption
    FKdxProg->View().SetLines({});
    // Cleared again, because the text was set after the first time.
    FKdxProg->State().ProgramModified = false;
    FKdxProg->State().ProgramPath.clear();
}
