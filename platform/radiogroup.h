#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of radio buttons, one per item, of which at most one is chosen. The items
// are direct children of the group box, so the text tables name them "<group>.Items.<i>".
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    int Count() const;
    QRadioButton* Item(int index) const;
    // The chosen item, -1 for none.
    int ItemIndex() const;
    // An index outside the items clears the choice.
    void SetItemIndex(int index);

signals:
    // The user chose an item (not emitted by SetItemIndex).
    void Clicked(int index);

private:
    QButtonGroup* group_;
};
