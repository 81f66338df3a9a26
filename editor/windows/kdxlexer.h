#pragma once
#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>

// The highlighting of program text in the editor's view (the rules are in kdxhighlight).
// A "/*" comment open at the end of a line is kept as that line's state, so that a change
// restyles from the changed line on with the right state.
class CKdxLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit CKdxLexer(QObject* parent = nullptr);

    const char* language() const override { return "KDL"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;

    // The background of every style: white, or the read-only grey.
    void SetBackground(const QColor& paper);

private:
    QFont base_;
    QColor paper_;
};
