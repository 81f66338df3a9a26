/*
 * Builds a fixed-size dialog entirely in its constructor: two captioned text boxes side by side,
 * placed by pixel coordinates with no layout. The widgets are children of the dialog, so Qt
 * deletes them with it.
 */
#include "editor/windows/tformsym.h"

#include <QFont>
#include <QLabel>
#include <QTextEdit>

TFormSym* FormSym = nullptr;

TFormSym::TFormSym(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFormSym"), parent)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    // The right box ends at 328 + 857 = 1185, which leaves a margin of 10; widening a box means
    // changing this size too.
    setFixedSize(1195, 370);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 21);
    RichEdit2 = new QTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setGeometry(8, 40, 305, 305);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(352, 21);
    RichEdit_tab = new QTextEdit(this);
    RichEdit_tab->setObjectName(QStringLiteral("RichEdit_tab"));
    // Each caption names the text under it.
    Label1->setBuddy(RichEdit2);
    Label2->setBuddy(RichEdit_tab);
    RichEdit_tab->setGeometry(328, 40, 857, 305);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    RichEdit_tab->setFont(mono);
    for (QTextEdit* e : {RichEdit2, RichEdit_tab}) {
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setAcceptRichText(true);
    }
}
