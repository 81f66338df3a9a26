// The main window's configuration page: the parameter tree and grid, copying a channel,
// the settings read and write chains with the controller, the program-start settings, the
// device configuration file and the drive configurator's button.
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/editfields.h"
#include "platform/msgbox.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/styleicon.h"
#include "controller/device/devconfigfile.h"
#include "controller/device/params.h"
#include "controller/device/paramview.h"
#include "controller/device/settings.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfaxisconfig.h"
#include "studio/windows/tfmain.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const int kValueCol = 3;

// The four pictures of the tree's groups: drives, inputs, analog inputs, serial ports.
QIcon TreeImage(int group)
{
    static const QColor colours[] = {QColor(0x2F, 0x6F, 0xB5), QColor(0x3C, 0x9A, 0x4A), QColor(0xD0, 0x7A, 0x1E),
                                     QColor(0x7A, 0x4F, 0xA8)};
    static const char* const marks[] = {"M", "IN", "A", "C"};
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[group]);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(group == 1 ? 10 : 13);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QLatin1String(marks[group]));
    return QIcon(pm);
}

// The parameter grid's header: flat sections in light blue, without borders, the text 3
// pixels in and 2 down. Drawn here: a style sheet would bring a style of its own to every start.
class FlatHeader : public QHeaderView {
public:
    explicit FlatHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override
    {
        p->fillRect(rect, QColor(0x99, 0xB4, 0xD1));
        p->setPen(palette().color(QPalette::ButtonText));
        p->drawText(rect.adjusted(3, 2, -3, -2), int(defaultAlignment()),
                    model()->headerData(logical, orientation(), Qt::DisplayRole).toString());
    }
    // The style's section with the padding around its text.
    QSize sectionSizeFromContents(int logical) const override
    {
        return QHeaderView::sectionSizeFromContents(logical) + QSize(6, 4);
    }
};

// The tree's nodes drawn by the page's own handler.
class TreeNodeDelegate : public QStyledItemDelegate {
public:
    TreeNodeDelegate(TFMain* form, QObject* parent)
        : QStyledItemDelegate(parent), form_(form)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        form_->TreeParamsCustomDrawItem(p, o);
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    TFMain* form_;
};

// The value cells: typed into with the parameter key filter, each keystroke reaching the
// grid's cell at once; option lists are chosen from the list laid over the cell instead.
// Rows are coloured by the current row and grow to fit their word-wrapped texts.
class ParamCellDelegate : public QStyledItemDelegate {
public:
    ParamCellDelegate(TFMain* form, TStringGrid* grid)
        : QStyledItemDelegate(grid), form_(form)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row() + 1;
        if (index.column() != kValueCol || !form_->ShownParams || row > form_->ShownParamCount
            || form_->ShownParams[row - 1].Kind == sDeviceParam::kOptions)
            return nullptr;
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            InstallCharFilter(edit, [form = form_](QChar c) { return form->ParamGridKeyPress(c); });
            auto* self = const_cast<ParamCellDelegate*>(this);
            QObject::connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
        }
        return w;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cell changed by a keystroke of this editor: leave the caret where it is.
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit && edit->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        form_->ParamGridDrawCell(p, index.column(), index.row() + 1, option.rect,
                                 option.state.testFlag(QStyle::State_Selected));
    }

private:
    TFMain* form_;
};
} // namespace

void TFMain::BuildPageConfig()
{
    auto* h = new QHBoxLayout(Page_Config);
    h->setContentsMargins(4, 4, 4, 4);

    TreeParams = Named<QTreeWidget>(Page_Config, "TreeParams");
    TreeParams->setHeaderHidden(true);
    TreeParams->setColumnCount(1);
    TreeParams->setIndentation(35);
    TreeParams->setIconSize(QSize(24, 24));
    TreeParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeParams->setMouseTracking(true); // hot tracking
    TreeParams->setItemDelegate(new TreeNodeDelegate(this, TreeParams));
    QPalette treePalette = TreeParams->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        treePalette.setColor(g, QPalette::Highlight, ColorFromBGR(0xFFD5AA));
        treePalette.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    TreeParams->setPalette(treePalette);
    TreeParams->setFixedWidth(165);
    for (int g = 0; g < 4; ++g)
        ImageListTree << DeferredIcon([g] { return TreeImage(g); });
    connect(TreeParams, &QTreeWidget::itemClicked, this, [this] { TreeParamsClick(); });
    connect(TreeParams, &QTreeWidget::currentItemChanged, this, [this] { TreeParamsClick(); });
    h->addWidget(TreeParams);

    auto* right = new QVBoxLayout;
    h->addLayout(right, 1);
    Edit_ParamGroupName = Named<QLineEdit>(Page_Config, "Edit_ParamGroupName");
    Edit_ParamGroupName->setReadOnly(true);
    Edit_ParamGroupName->setText(QStringLiteral("..."));
    QFont bold = Edit_ParamGroupName->font();
    bold.setBold(true);
    Edit_ParamGroupName->setFont(bold);
    right->addWidget(Edit_ParamGroupName);

    ParamGrid = Named<TStringGrid>(Page_Config, "ParamGrid");
    ParamGrid->setHorizontalHeader(new FlatHeader(ParamGrid));
    ParamGrid->horizontalHeader()->setHighlightSections(false);
    ParamGrid->SetColCount(4);
    ParamGrid->SetFixedCols(3);
    ParamGrid->SetRowCount(2);
    ParamGrid->setShowGrid(false);
    ParamGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ParamGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A cell is edited once chosen (the click that chooses it stores the row clicked before):
    // typing into it, clicking it again, or a double click.
    ParamGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    // A row of one text line at the default height; rows grow for word-wrapped texts.
    ParamGrid->verticalHeader()->setDefaultSectionSize(ParamGrid->fontMetrics().height() + 10);
    ParamGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ParamGrid->horizontalHeader()->setStretchLastSection(true);
    ParamGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Tab moves on to the page's next control; the arrows move between the cells.
    ParamGrid->setTabKeyNavigation(false);
    ParamGrid->setItemDelegate(new ParamCellDelegate(this, ParamGrid));
    InstallCharFilter(ParamGrid, [this](QChar c) { return ParamGridKeyPress(c); });
    connect(ParamGrid, &QTableWidget::currentCellChanged, this, [this] { ParamGridClick(); });
    connect(ParamGrid, &QTableWidget::cellClicked, this, [this] { ParamGridClick(); });
    right->addWidget(ParamGrid, 1);

    ComboBox1 = Named<QComboBox>(ParamGrid->viewport(), "ComboBox1");
    ComboBox1->hide();
    // Rows grow while they are drawn: the list follows its cell.
    auto followCell = [this] {
        if (ComboBox1->isVisible()) {
            const QRect cell = ParamGrid->visualRect(ParamGrid->currentIndex());
            ComboBox1->setGeometry(cell.left(), cell.top(), cell.width(), cell.height() + 1);
        }
    };
    connect(ParamGrid->verticalHeader(), &QHeaderView::sectionResized, this, followCell);
    connect(ParamGrid->horizontalHeader(), &QHeaderView::sectionResized, this, followCell);
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this] { ComboBox1Change(); });

    GroupBox5 = Named<QGroupBox>(Page_Config, "GroupBox5");
    auto* tips = new QVBoxLayout(GroupBox5);
    Label_ParamHelp = Named<QLabel>(GroupBox5, "Label_ParamHelp");
    Label_ParamHelp->setWordWrap(true);
    Label_ParamHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Long help texts (HOME, LIMIT, ERRCTR) scroll within the box.
    auto* scroll = new QScrollArea(GroupBox5);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(110);
    scroll->setWidget(Label_ParamHelp);
    tips->addWidget(scroll);
    right->addWidget(GroupBox5);

    auto* buttons = new QGridLayout;
    Btn_CopyParam = Named<QPushButton>(Page_Config, "Btn_CopyParam");
    ComboBox_CopyTo = Named<QComboBox>(Page_Config, "ComboBox_CopyTo");
    ComboBox_CopyTo->setMinimumWidth(70);
    FillCopyTargets(QStringLiteral("M"), 1, 4); // until a channel is chosen
    Btn_AxisConfig = Named<QPushButton>(Page_Config, "Btn_AxisConfig");
    Btn_ReadParamFromDevice = Named<QPushButton>(Page_Config, "Btn_ReadParamFromDevice");
    Btn_SaveParamToDevice = Named<QPushButton>(Page_Config, "Btn_SaveParamToDevice");
    Btn_RestoreFactory = Named<QPushButton>(Page_Config, "Btn_RestoreFactory");
    for (QPushButton* b : {Btn_ReadParamFromDevice, Btn_SaveParamToDevice, Btn_RestoreFactory})
        b->setMinimumHeight(30);
    buttons->addWidget(Btn_CopyParam, 0, 0);
    buttons->addWidget(ComboBox_CopyTo, 0, 1);
    buttons->addWidget(Btn_AxisConfig, 0, 3);
    buttons->setColumnStretch(2, 1);
    auto* transfer = new QHBoxLayout;
    transfer->addWidget(Btn_ReadParamFromDevice);
    transfer->addWidget(Btn_SaveParamToDevice);
    transfer->addWidget(Btn_RestoreFactory);
    buttons->addLayout(transfer, 1, 0, 1, 4);
    right->addLayout(buttons);
    Btn_AxisConfig->hide();

    connect(Btn_CopyParam, &QPushButton::clicked, this, &TFMain::Btn_CopyParamClick);
    connect(Btn_AxisConfig, &QPushButton::clicked, this, &TFMain::Btn_AxisConfigClick);
    connect(Btn_ReadParamFromDevice, &QPushButton::clicked, this, &TFMain::Btn_ReadParamFromDeviceClick);
    connect(Btn_SaveParamToDevice, &QPushButton::clicked, this, &TFMain::Btn_SaveParamToDeviceClick);
    connect(Btn_RestoreFactory, &QPushButton::clicked, this, &TFMain::Btn_RestoreFactoryClick);
}

QWidget* TFMain::BuildProgStartControls(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("Panel_ProgStart"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    Rb_RunProgramMode = Named<TRadioGroup>(box, "Rb_RunProgramMode");
    Rb_RunProgramMode->SetItems({QString(), QString(), QString()}); // texts from the table
    Rb_RunProgramMode->SetItemIndex(0);
    v->addWidget(Rb_RunProgramMode);

    auto* banks = Named<QGroupBox>(box, "GroupBox_RunProgBank");
    auto* grid = new QGridLayout(banks);
    ComboBox_RunProgBank = Named<QComboBox>(banks, "ComboBox_RunProgBank");
    ComboBox_RunPosBank = Named<QComboBox>(banks, "ComboBox_RunPosBank");
    grid->addWidget(Named<QLabel>(banks, "Label_RunProgBank"), 0, 0);
    grid->addWidget(ComboBox_RunProgBank, 0, 1);
    grid->addWidget(Named<QLabel>(banks, "Label_RunPosBank"), 1, 0);
    grid->addWidget(ComboBox_RunPosBank, 1, 1);
    grid->setColumnStretch(2, 1);
    Btn_SaveProgSettings = Named<QPushButton>(banks, "Btn_SaveProgSettings");
    grid->addWidget(Btn_SaveProgSettings, 0, 3, 2, 1);
    connect(Btn_SaveProgSettings, &QPushButton::clicked, this, &TFMain::Btn_SaveProgSettingsClick);
    v->addWidget(banks);
    return box;
}

namespace {
// The grid's header row in the main window's current language, and the column widths.
void SetParamGridHeader(TStringGrid* grid)
{
    const TsiLang& lang = FMain->siLang1;
    const struct {
        QString text;
        int width;
    } columns[] = {
        {QStringLiteral("Nr"), 25},
        {lang.GetText(QStringLiteral("IDS_2")), 75},
        {lang.GetText(QStringLiteral("IDS_3")), 230},
        {lang.GetText(QStringLiteral("IDS_4")), 90},
    };
    grid->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        grid->SetCell(c, 0, columns[c].text);
        grid->SetColWidth(c, columns[c].width);
    }
}
} // namespace

void InitParamGrid(TStringGrid* grid) { SetParamGridHeader(grid); }

void TFMain::ConfigPageLanguageChange()
{
    // Texts only: the values read or typed stay as they are.
    SetParamGridHeader(ParamGrid);
    if (const QTreeWidgetItem* item = TreeParams->currentItem()) {
        const ParamNodeView view = ParamNodeViewAt(item->data(0, Qt::UserRole).toInt());
        Edit_ParamGroupName->setText(ParamNodeTitle(view, [this](const QString& key) { return siLang1.GetText(key); }));
    }
}

void FillParamGrid(TStringGrid* grid, const sDeviceParam* table, int count)
{
    // A refill is no click on the grid.
    const QSignalBlocker block(grid);
    // An editor left open would hold a text of the channel shown before; the current cell stays.
    const QModelIndex current = grid->currentIndex();
    grid->setCurrentIndex(QModelIndex());
    if (count <= 0 || !table) {
        grid->SetRowCount(2);
        for (int c = 0; c < 4; ++c)
            grid->SetCell(c, 1, QString());
    } else {
        grid->SetRowCount(count + 1);
        for (int i = 0; i < count; ++i) {
            const sDeviceParam& p = table[i];
            grid->SetCell(0, i + 1, QString::number(p.Number));
            grid->SetCell(1, i + 1, p.Name);
            grid->SetCell(2, i + 1, p.Caption);
            grid->SetCell(3, i + 1, p.ShownValue());
        }
    }
    if (current.isValid())
        grid->setCurrentCell(std::min(current.row(), grid->rowCount() - 1), current.column());
    grid->viewport()->update();
}

void TFMain::BuildParamTree(QTreeWidget* tree)
{
    const QSignalBlocker block(tree);
    tree->clear();
    QTreeWidgetItem* groupItem = nullptr;
    for (int i = 0; i < kParamTreeNodes; ++i) {
        const ParamTreeNode node = ParamTreeNodeAt(i);
        auto* item = node.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(groupItem);
        if (node.parent < 0)
            groupItem = item;
        item->setText(0, node.textIsKey ? siLang1.GetText(node.text) : node.text);
        item->setIcon(0, ImageListTree.value(node.image));
        item->setData(0, Qt::UserRole, i);
    }
}

void TFMain::TreeParamsClick()
{
    StoreParamCell();
    ShownParamGroup = kGroupNone;
    Btn_AxisConfig->hide();

    const QTreeWidgetItem* item = TreeParams->currentItem();
    const ParamNodeView view = ParamNodeViewAt(item ? item->data(0, Qt::UserRole).toInt() : -1);
    ShownParams = core_->ParamTable(view.group, view.channel);
    ShownParamCount = ShownParams ? view.count : 0;
    if (view.group == kGroupAxis) {
        currentAxis_ = view.channel;
        Btn_AxisConfig->show();
    }
    Edit_ParamGroupName->setText(ParamNodeTitle(view, [this](const QString& key) { return siLang1.GetText(key); }));
    FillCopyTargets(view.copyPrefix, view.copyFirst, view.copyCount);
    ShownParamGroup = view.group;

    EditedParamRow = 0;
    FillParamGrid(ParamGrid, ShownParams, ShownParamCount);
    HideOptionList();
}

void TFMain::StoreParamCell()
{
    if (!ShownParams || EditedParamRow < 1 || EditedParamRow > ShownParamCount)
        return;
    if (!IsParamCellValid(EditedParamRow))
        return; // an invalid text stays in the cell, unstored
    ShownParams[EditedParamRow - 1].SetValue(ParamGrid->Cell(kValueCol, EditedParamRow));
}

bool TFMain::IsParamCellValid(int row)
{
    if (!ShownParams || row < 1 || row > ShownParamCount)
        return false;
    return IsParamCellText(ShownParams[row - 1], ParamGrid->Cell(kValueCol, row));
}

void TFMain::FillCopyTargets(const QString& prefix, int first, int count)
{
    ComboBox_CopyTo->clear();
    for (int i = 0; i < count; ++i)
        ComboBox_CopyTo->addItem(prefix + QString::number(first + i));
    ComboBox_CopyTo->setCurrentIndex(count > 0 ? 0 : -1);
}

void TFMain::Btn_CopyParamClick()
{
    StoreParamCell();
    const QTreeWidgetItem* item = TreeParams->currentItem();
    const int target = ComboBox_CopyTo->currentIndex();
    if (!item || !item->parent() || target < 0)
        return;
    const int shown = item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    core_->CopyParamTable(ShownParamGroup, shown, target); // the channel itself or no group: nothing
}

void TFMain::ParamGridClick()
{
    HideOptionList();
    const int col = ParamGrid->currentColumn();
    const int row = ParamGrid->currentRow() + 1;
    if (ShownParams && ShownParamCount > 0 && col == kValueCol && row >= 1 && row <= ShownParamCount) {
        const sDeviceParam& p = ShownParams[row - 1];
        if (p.Kind == sDeviceParam::kOptions) {
            ParamOptionList = p.Options.mid(0, p.OptionCount);
            ComboBox1->clear();
            ComboBox1->addItems(ParamOptionList);
            ComboBox1->setCurrentIndex(int(ParamOptionList.indexOf(ParamGrid->Cell(kValueCol, row))));
            const QRect cell = ParamGrid->visualRect(ParamGrid->model()->index(row - 1, kValueCol));
            ComboBox1->setGeometry(cell.left(), cell.top(), cell.width(), cell.height() + 1);
            optionListRow_ = row;
            ComboBox1->show();
            ComboBox1->raise();
        }
        StoreParamCell(); // the row clicked before
        Label_ParamHelp->setText(p.Caption + QStringLiteral(":\n") + p.Help);
        EditedParamRow = row;
    }
    ParamGrid->viewport()->update();
}

void TFMain::HideOptionList()
{
    // A hidden list would keep taking the keys and choosing options for a row no longer its own.
    const bool hadKeys = ComboBox1->isAncestorOf(focusWidget()) || focusWidget() == ComboBox1;
    ComboBox1->hide();
    optionListRow_ = 0;
    if (hadKeys)
        ParamGrid->setFocus(Qt::OtherFocusReason);
}

void TFMain::ParamGridDrawCell(QPainter* p, int col, int row, const QRect& cell, bool selected)
{
    Q_UNUSED(selected); // the cell editor covers the chosen cell's text
    const QPalette& pal = ParamGrid->palette();
    // The grid's current row light blue, the others in the window colour.
    const bool current = row == ParamGrid->currentRow() + 1;
    p->fillRect(cell, current ? QColor(0xD7, 0xE4, 0xF2) : pal.color(QPalette::Base));
    p->setPen(pal.color(QPalette::Text));
    p->setFont(ParamGrid->font());
    const QString text = ParamGrid->Cell(col, row);
    // One left inset for one-line and wrapped rows, and the wrap measured on the width the
    // one-line text is drawn in: a text that fits stays on one line, in line with the others.
    const QRect inner = cell.adjusted(3, 5, 0, -5);
    const int height = p->fontMetrics().boundingRect(inner, Qt::TextWordWrap, text).height() + 10;
    if (cell.height() < height) {
        // Rows only grow; the new height takes effect after this paint.
        QPointer<TStringGrid> grid(ParamGrid);
        const int r = row - 1;
        QTimer::singleShot(0, ParamGrid, [grid, r, height] {
            if (grid && r < grid->rowCount() && grid->rowHeight(r) < height)
                grid->setRowHeight(r, height);
        });
    }
    if (cell.height() <= ParamGrid->verticalHeader()->defaultSectionSize())
        p->drawText(cell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    else
        p->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void TFMain::TreeParamsCustomDrawItem(QPainter* p, QStyleOptionViewItem& option)
{
    // The chosen node light blue, also while the tree has no focus; the node under the mouse grey.
    if (option.state.testFlag(QStyle::State_Selected))
        p->fillRect(option.rect, ColorFromBGR(0xFFD5AA));
    else if (option.state.testFlag(QStyle::State_MouseOver))
        p->fillRect(option.rect, ColorFromBGR(0xE0E0E0));
    option.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.palette.setColor(QPalette::Text, Qt::black);
}

void TFMain::ComboBox1Change()
{
    if (ComboBox1->isVisible() && optionListRow_ >= 1 && optionListRow_ < ParamGrid->RowCount())
        ParamGrid->SetCell(kValueCol, optionListRow_, ComboBox1->currentText());
    HideOptionList();
}

QChar TFMain::ParamGridKeyPress(QChar key) { return ParamKeyFilter(key); }

void TFMain::Btn_ReadParamFromDeviceClick() { LoadSettingsExecute(); }
void TFMain::Btn_SaveParamToDeviceClick() { SaveSettingsExecute(); }

void TFMain::Btn_RestoreFactoryClick()
{
    if (AppMessageBox(siLang1.GetText(QStringLiteral("IDS_294")), siLang1.GetText(QStringLiteral("IDS_295")),
                      MB_OKCANCEL | MB_ICONWARNING, this)
        == IDOK)
        RestoreDefaultSettingsExecute();
}

sProgStartSettings TFMain::ProgStartSettings() const
{
    sProgStartSettings s;
    s.Mode = ProgStartItem(Rb_RunProgramMode->ItemIndex(), kProgStartModes);
    s.ProgBank = ProgStartItem(ComboBox_RunProgBank->currentIndex(), kProgramBanks);
    s.PosBank = ProgStartItem(ComboBox_RunPosBank->currentIndex(), kPositionBanks);
    return s;
}

void TFMain::SetProgStartSettings(const sProgStartSettings& s)
{
    Rb_RunProgramMode->SetItemIndex(ProgStartItem(s.Mode, kProgStartModes));
    ComboBox_RunProgBank->setCurrentIndex(ProgStartItem(s.ProgBank, kProgramBanks));
    ComboBox_RunPosBank->setCurrentIndex(ProgStartItem(s.PosBank, kPositionBanks));
}

void TFMain::Btn_SaveProgSettingsClick() { core_->WriteProgStartSettings(ProgStartSettings()); }

void TFMain::Btn_AxisConfigClick()
{
    StoreParamCell(); // an edit in progress is not lost when the dialog is cancelled
    ShowModalWindow(FAxisConfig);
    FillParamGrid(ParamGrid, core_->Records().AxisParams[currentAxis_ & 3], kAxisParamCount);
}

bool TFMain::SaveSettingsFile(const QString& fileName)
{
    core_->ParamsToSettings(); // a text that is no number stops here, before the file is touched
    QString error;
    if (SaveDeviceConfigFile(fileName, core_->Records(), ProgStartSettings(), &error))
        return true;
    AppMessageBox(siLang1.GetText(QStringLiteral("IDS_1080")) + fileName + QStringLiteral("\n") + error,
                  siLang1.GetText(QStringLiteral("SaveDialog1.Title")), MB_OK | MB_ICONERROR, this);
    return false;
}

void TFMain::LoadSettingsFile(const QString& fileName)
{
    SetProgStartSettings(core_->LoadConfigFile(fileName));
    core_->SettingsToParams();
    EditedParamRow = 0; // no cell text of the grid goes over the values loaded
    if (!TreeParams->currentItem())
        TreeParams->setCurrentItem(TreeParams->topLevelItem(0));
    EditedParamRow = 0;
    TreeParamsClick();
}

namespace {
QString RunFileDialog(TFMain* form, bool save)
{
    if (form->ConfigFileDialogHook)
        return form->ConfigFileDialogHook(save);
    const char* key = save ? "SaveDialog1.Title" : "OpenDialog1.Title";
    QFileDialog dialog(form, form->siLang1.GetText(QLatin1String(key)), QString(),
                       QStringLiteral("TQ5271 config (*.cfg)"));
    dialog.setObjectName(QLatin1String(save ? "SaveDialog1" : "OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets the one of the filter.
    dialog.setDefaultSuffix(QStringLiteral("cfg"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
} // namespace

void TFMain::SaveSettingsToFileExecute()
{
    const QString name = RunFileDialog(this, true);
    if (!name.isEmpty())
        SaveSettingsFile(name);
}

void TFMain::ReadSettingsFromFileExecute()
{
    const QString name = RunFileDialog(this, false);
    if (!name.isEmpty())
        LoadSettingsFile(name);
}

void TFMain::LoadSettingsExecute() { core_->StartSettingsRead(); }

void TFMain::SaveSettingsExecute()
{
    StoreParamCell(); // the value being edited is written too
    // A text that is no number or a value that does not fit stops here, before anything is sent.
    core_->ParamsToSettings();
    CheckCommRates(core_->Records());
    core_->StartSettingsWrite();
}

void TFMain::RestoreDefaultSettingsExecute() { core_->RestoreFactorySettings(); }

void TFMain::SettingsReadReply(const StudioReply& reply)
{
    // The core has stored the block and asked for the next; what is left here is the page.
    switch (reply.block) {
    case StudioReply::Block::Comm:
        core_->SettingsToParams();
        // The grid shows the values read; no cell text of the grid is stored over them.
        EditedParamRow = 0;
        if (!TreeParams->currentItem())
            TreeParams->setCurrentItem(TreeParams->topLevelItem(0));
        EditedParamRow = 0;
        TreeParamsClick();
        break;
    case StudioReply::Block::ProgStart: {
        SetProgStartSettings(reply.progStart); // an item outside its list selects the first
        SetStatus(siLang1.GetText(QStringLiteral("IDS_199")));
        UpdateUnitLabels(); // the manual page's unit captions follow the units read
        break;
    }
    default:
        break;
    }
}

void TFMain::SettingsWriteReply(const StudioReply& reply)
{
    switch (reply.block) {
    case StudioReply::Block::Comm: SetStatus(siLang1.GetText(QStringLiteral("IDS_190"))); return;
    case StudioReply::Block::ProgStart: SetStatus(siLang1.GetText(QStringLiteral("IDS_196"))); return;
    default:
        return;
    }
}

void TFMain::FactoryRestoredReply()
{
    // The core reads the restored values back.
    SetStatus(siLang1.GetText(QStringLiteral("IDS_193")));
}

void TFMain::SettingsReplyBox(const StudioReply& reply)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    const bool configShown = PageControl1->currentWidget() == Page_Config;
    using Kind = StudioReply::Kind;
    const bool progStart = reply.block == StudioReply::Block::ProgStart;
    if (reply.kind == Kind::SettingsRead && progStart) {
        if (configShown)
            PostMessageBox(text("IDS_200"), text("IDS_201"), MB_OK | MB_ICONINFORMATION, this);
    } else if (reply.kind == Kind::SettingsWrite && reply.block == StudioReply::Block::Comm) {
        PostMessageBox(text("IDS_191"), text("IDS_192"), MB_OK | MB_ICONINFORMATION, this);
    } else if (reply.kind == Kind::SettingsWrite && progStart) {
        if (configShown)
            PostMessageBox(text("IDS_197"), text("IDS_192"), MB_OK | MB_ICONINFORMATION, this);
    } else if (reply.kind == Kind::FactoryRestore) {
        PostMessageBox(text("IDS_194"), text("IDS_192"), MB_OK | MB_ICONINFORMATION, this);
    }
}
