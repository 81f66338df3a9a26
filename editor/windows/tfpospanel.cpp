/*
 * Lets the user edit a table of named positions in a grid, and hands that same grid to other code
 * through CPosGridTable. Row numbers here count the header as row 0, so data starts at row 1,
 * while Qt's own rows leave the header out; the + 1 and - 1 in the code convert between the two.
 * Enter and mouse presses come in through eventFilter and lead to CheckRow, whose result
 * ShowPositionError keeps in ErrorCol and ErrorRow for PosDelegate to paint. FormCreate writes the
 * headings and the first data row, so it has to run before the grid is used.
 */
#include "editor/windows/tfpospanel.h"

#include "common/numtext.h"
#include "common/userlocale.h"
#include "common/win1250.h"
#include "editor/windows/kdxview.h"
#include "editor/windows/programeditor.h"
#include "language/compiler.h"
#include "platform/msgbox.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

TFPosPanel* FPosPanel = nullptr;

namespace {
constexpr int kColumns = IPositionTable::kColumns;

// Cell editors hand every keystroke to the grid, so that the table holds what is being
// typed; the red error frame and the outline of the selected row are drawn over the cells.
class PosDelegate : public QStyledItemDelegate {
public:
    explicit PosDelegate(TFPosPanel* panel)
        : QStyledItemDelegate(panel)
        , panel_(panel)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // textEdited fires for the user's typing but not for setText, so filling the editor
            // from the cell commits nothing. The const_cast is needed because createEditor is
            // const and the signal is not.
            connect(e, &QLineEdit::textEdited, this, [this, e] { emit const_cast<PosDelegate*>(this)->commitData(e); });
        }
        return w;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints the cell first; the lines below would otherwise be covered by its
        // background.
        QStyledItemDelegate::paint(p, option, index);
        const int col = index.column();
        const int row = index.row() + 1;
        const QRect r = option.rect;
        p->save();
        // Each cell draws its own top and bottom edge, which join into two lines along the row;
        // the last column adds the right end.
        if (row == panel_->SelectedRow) {
            p->setPen(QPen(Qt::blue, 1));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.bottomLeft(), r.bottomRight());
            if (col == kColumns - 1)
                p->drawLine(r.topRight(), r.bottomRight());
        }
        if (col == panel_->ErrorCol && row == panel_->ErrorRow) {
            p->setBrush(Qt::NoBrush);
            // A pen 2 wide straddles its path, so the rectangle is pulled in by one pixel to keep
            // the frame inside its cell.
            p->setPen(QPen(Qt::red, 2));
            p->drawRect(r.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    TFPosPanel* panel_;
};

// No button of the window is a default button: Enter belongs to the grid (it checks the
// row) and must never insert a position into the program.
QPushButton* Button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Notes, while it lives, an Enter pressed in a message box of `owner`.
class EnterInBox : public QObject {
public:
    explicit EnterInBox(const QWidget* owner)
        : owner_(owner)
    {
        // The filter sits on the application because the key goes to the box or a button in it,
        // not to the panel. Keep an instance as a local around the call that opens the box.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EnterInBox() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const auto* w = qobject_cast<QWidget*>(watched);
            // The watched object may be a button, so its window is what gets tested; the parent
            // test leaves out the boxes of other windows.
            const auto* box = w ? qobject_cast<QMessageBox*>(w->window()) : nullptr;
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && box && box->parentWidget() == owner_)
                seen = true;
        }
        // False lets the key travel on, so that Enter still closes the box.
        return false;
    }

private:
    const QWidget* owner_;
};

QLabel* Label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}
} // namespace

// ---------------------------------------------------------------- the grid as the table

int CPosGridTable::RowCount() const { return grid_->RowCount(); }

std::string CPosGridTable::Cell(int col, int row) const { return QStringToWin1250(grid_->Cell(col, row)); }

void CPosGridTable::SetRowCount(int rows) { grid_->SetRowCount(rows); }

void CPosGridTable::SetCell(int col, int row, const std::string& text)
{
    grid_->SetCell(col, row, Win1250ToQString(text));
}

void CPosGridTable::ShowPositionError(int code, int row) { panel_->ShowPositionError(code, row); }

void CPosGridTable::ShowPositionFileError()
{
    AppMessageBox(panel_->Lang().GetText(QStringLiteral("IDS_23")), panel_->Lang().GetText(QStringLiteral("IDS_24")),
                  MB_OK | MB_ICONWARNING, panel_);
}

// ---------------------------------------------------------------- window

TFPosPanel::TFPosPanel(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFPosPanel"), parent)
{
    // A window of its own kind, not a tool window: a window manager gives the keyboard back to
    // the window it came from when a box closes, and passes over tool windows doing so.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    outer->addWidget(GroupBox1);
    auto* v = new QVBoxLayout(GroupBox1);
    Btn_AddPosToEditor = Button(GroupBox1, "Btn_AddPosToEditor");
    v->addWidget(Btn_AddPosToEditor);
    auto* row = new QHBoxLayout;
    Bit_AddPos = Button(GroupBox1, "Bit_AddPos");
    Btn_DeletePos = Button(GroupBox1, "Btn_DeletePos");
    Btn_ClearPosTable = Button(GroupBox1, "Btn_ClearPosTable");
    row->addWidget(Bit_AddPos);
    row->addWidget(Btn_DeletePos);
    row->addWidget(Btn_ClearPosTable);
    v->addLayout(row);

    StringGrid_Pos = new TStringGrid(GroupBox1);
    StringGrid_Pos->setObjectName(QStringLiteral("StringGrid_Pos"));
    StringGrid_Pos->SetColCount(kColumns);
    StringGrid_Pos->SetFixedCols(1);
    StringGrid_Pos->SetRowCount(2);
    StringGrid_Pos->verticalHeader()->setDefaultSectionSize(24);
    StringGrid_Pos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid_Pos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid_Pos->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid_Pos->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // A view does not take ownership of its delegate, so the panel is made its parent and frees
    // it.
    StringGrid_Pos->setItemDelegate(new PosDelegate(this));
    // Both filters are needed: key presses arrive at the grid itself, mouse presses at its
    // viewport.
    StringGrid_Pos->installEventFilter(this);
    StringGrid_Pos->viewport()->installEventFilter(this);
    v->addWidget(StringGrid_Pos, 1);

    Label1 = Label(GroupBox1, "Label1");
    Label2 = Label(GroupBox1, "Label2");
    Label3 = Label(GroupBox1, "Label3");
    Label4 = Label(GroupBox1, "Label4");
    for (QLabel* l : {Label1, Label2, Label3, Label4})
        v->addWidget(l);
    auto* bottom = new QHBoxLayout;
    Btn_LoadPos = Button(GroupBox1, "Btn_LoadPos");
    BitBtn1 = Button(GroupBox1, "BitBtn1");
    bottom->addWidget(Btn_LoadPos);
    bottom->addWidget(BitBtn1);
    v->addLayout(bottom);

    connect(Bit_AddPos, &QPushButton::clicked, this, &TFPosPanel::Bit_AddPosClick);
    connect(Btn_DeletePos, &QPushButton::clicked, this, &TFPosPanel::Btn_DeletePosClick);
    connect(Btn_ClearPosTable, &QPushButton::clicked, this, &TFPosPanel::Btn_ClearPosTableClick);
    connect(Btn_AddPosToEditor, &QPushButton::clicked, this, &TFPosPanel::Btn_AddPosToEditorClick);
    // editor_ is tested at each click because it is still null while this constructor runs.
    connect(Btn_LoadPos, &QPushButton::clicked, this, [this] {
        if (editor_)
            editor_->actLoadPosTableExecute();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (editor_)
            editor_->actSavePosTableExecute();
    });

    // The table holds plain pointers, so the grid must exist by now. It is destroyed before the
    // panel's child widgets, so the grid outlives it.
    table_ = std::make_unique<CPosGridTable>(StringGrid_Pos, this);
    resize(395, 595);
}

TFPosPanel::~TFPosPanel() = default;

void TFPosPanel::FormCreate()
{
    const QString headers[kColumns] = {QStringLiteral("Nr"),       Lang().GetText(QStringLiteral("IDS_1")),
                                       QStringLiteral("M1/X"),     QStringLiteral("M2/Y"),
                                       QStringLiteral("M3/Vel/R"), QStringLiteral("M4/A")};
    // The widths add up to 320, inside the window's initial 395; with the horizontal scroll bar
    // off, columns that do not fit have no bar to reach them.
    const int widths[kColumns] = {25, 75, 55, 55, 55, 55};
    for (int c = 0; c < kColumns; ++c) {
        StringGrid_Pos->SetCell(c, 0, headers[c]);
        StringGrid_Pos->SetColWidth(c, widths[c]);
    }
    DefaultPosition = POS{};
    DefaultPosition.Name = "POS";
    DefaultPosition.Flags = 0x0F;
    StringGrid_Pos->SetRowCount(2);
    StringGrid_Pos->SetCell(0, 1, QStringLiteral("0"));
    // NameCounter starts at 0, so this row is POS0 with number 0. Setting the counter to 1 below
    // makes the first added row POS1 with number 1.
    StringGrid_Pos->SetCell(1, 1, QStringLiteral("POS") + QString::number(NameCounter));
    for (int c = 2; c < kColumns; ++c)
        StringGrid_Pos->SetCell(c, 1, QStringLiteral("x"));
    NameCounter = 1;
}

// Appends a row filled from templ, which must not be null. The old row count is the index of the
// new row: with 3 rows (the header and numbers 0 and 1) the new row is 3 and its number is 2.
void TFPosPanel::AddPosition(const POS* templ)
{
    // The header row does not count towards kMaxPositions.
    const int dataRows = StringGrid_Pos->RowCount() - 1;
    if (dataRows >= kMaxPositions) {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_17")), Lang().GetText(QStringLiteral("IDS_18")),
                      MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    const int row = StringGrid_Pos->RowCount();
    StringGrid_Pos->SetRowCount(row + 1);
    StringGrid_Pos->SetCell(0, row, QString::number(row - 1));
    StringGrid_Pos->SetCell(1, row, Win1250ToQString(templ->Name) + QString::number(NameCounter));
    for (int k = 0; k < 4; ++k)
        StringGrid_Pos->SetCell(2 + k, row, FormatFixed(templ->Value[k], 1, UserDecimalPoint()));
    // Deleting a row does not lower the counter, so a name's suffix can run ahead of the row
    // number: after POS1 is deleted, the next row added is still POS2.
    ++NameCounter;
    StringGrid_Pos->scrollToItem(StringGrid_Pos->item(row - 1, 0), QAbstractItemView::PositionAtBottom);
}

void TFPosPanel::DeleteGridRow(TStringGrid* grid, int row, bool confirm)
{
    if (row < 1) {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_13")), Lang().GetText(QStringLiteral("IDS_14")),
                      MB_OK | MB_ICONERROR, this);
        return;
    }
    // The last data row is kept, without a message, so the grid does not fall below a header and
    // one row.
    if (grid->RowCount() <= 2 || row >= grid->RowCount())
        return;
    if (!confirm
        || AppMessageBox(Lang().GetText(QStringLiteral("IDS_15")), Lang().GetText(QStringLiteral("IDS_14")),
                         MB_YESNO | MB_ICONQUESTION, this)
               == IDYES) {
        const int cols = grid->ColCount();
        // Rows below move up one by one, top first, so each is read before it is overwritten. With
        // 5 rows, deleting row 2 copies 3 to 2 and 4 to 3, blanks 4 and leaves 4 rows. Column 0
        // moves along, so numbers 0, 1, 2, 3 become 0, 2, 3 until the caller runs Renumber.
        for (int r = row; r < grid->RowCount() - 1; ++r)
            for (int c = 0; c < cols; ++c)
                grid->SetCell(c, r, grid->Cell(c, r + 1));
        for (int c = 0; c < cols; ++c)
            grid->SetCell(c, grid->RowCount() - 1, QString());
        grid->SetRowCount(grid->RowCount() - 1);
    }
    // Reached after a refusal as well, so the keyboard returns to the grid either way.
    grid->setFocus();
}

// Numbers start at 0 in row 1. DeleteGridRow leaves this to its callers because it also serves
// grids other than this one.
void TFPosPanel::Renumber()
{
    for (int r = 1; r < StringGrid_Pos->RowCount(); ++r)
        StringGrid_Pos->SetCell(0, r, QString::number(r - 1));
}

// Both boxes must be agreed to before anything changes. Row 1 stays with its contents; only the
// rows after it go.
void TFPosPanel::ClearPositions()
{
    if (AppMessageBox(Lang().GetText(QStringLiteral("IDS_19")), Lang().GetText(QStringLiteral("IDS_18")),
                      MB_YESNO | MB_ICONWARNING, this)
        != IDYES)
        return;
    if (AppMessageBox(Lang().GetText(QStringLiteral("IDS_21")), Lang().GetText(QStringLiteral("IDS_22")),
                      MB_OKCANCEL | MB_ICONWARNING, this)
        != IDOK)
        return;
    // Row 2 exists whenever the count is above 2, so each pass removes exactly one row and the
    // loop ends: 5, 4, 3, 2.
    while (StringGrid_Pos->RowCount() > 2)
        DeleteGridRow(StringGrid_Pos, 2, false);
    NameCounter = 1;
}

void TFPosPanel::ShowPositionError(int code, int row)
{
    if (code == 0) {
        // 255 lies outside the grid's columns, and the delegate needs column and row to match, so
        // no cell is framed.
        ErrorCol = ErrorRow = 255;
        return;
    }
    // Four consecutive codes starting at kPosBadValueX pick a column by their value; other
    // non-zero codes mark column 1, the name.
    ErrorCol = (code >= kPosBadValueX && code <= kPosBadValueX + 3) ? code - 33 : 1;
    ErrorRow = row;
    const QString text =
        PositionErrorText(code, row, Lang().GetText(QStringLiteral("IDS_6")), Lang().GetText(QStringLiteral("IDS_11")));
    if (isVisible())
        StringGrid_Pos->setFocus();
    // Requested before the box opens, so that the red frame can be painted while the box is still
    // up.
    StringGrid_Pos->viewport()->update();
    AppMessageBox(text, Lang().GetText(QStringLiteral("IDS_12")), MB_OK | MB_ICONWARNING, this);
}

void TFPosPanel::Bit_AddPosClick() { AddPosition(&DefaultPosition); }

void TFPosPanel::Btn_DeletePosClick()
{
    // With no current cell currentRow is -1, which gives row 0 here and brings up the error box of
    // DeleteGridRow.
    DeleteGridRow(StringGrid_Pos, StringGrid_Pos->currentRow() + 1, true);
    Renumber();
}

void TFPosPanel::Btn_ClearPosTableClick() { ClearPositions(); }

void TFPosPanel::Btn_AddPosToEditorClick()
{
    if (!editor_)
        return;
    const QString name = StringGrid_Pos->Cell(1, StringGrid_Pos->currentRow() + 1);
    CEditDocument& doc = editor_->EditDocument();
    const int line = doc.CaretLine();
    const QString text = QStringLiteral("MOVEPTP @") + name;
    // An empty document has no line to set, so one is inserted. For a row named POS3 the text is
    // MOVEPTP @POS3.
    if (doc.LineCount() == 0)
        doc.InsertLine(0, text);
    else
        doc.SetLineText(line, text);
}

void TFPosPanel::StringGrid_PosKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    // No current cell gives row 0, the header, which is not checked.
    const int row = StringGrid_Pos->currentRow() + 1;
    if (row < 1 || row >= StringGrid_Pos->RowCount())
        return;
    CheckRow(row);
}

// An Enter that answers the report's box is an Enter in the grid as well: it checks the current
// row once more, which the failed check just before answers as valid. So every Enter checks
// once, and pressed again and again on a bad row, Enter brings the box and answers it in turn.
void TFPosPanel::CheckRow(int row)
{
    // The parsed position is thrown away; only the code matters here.
    POS scratch;
    const int code = ParseRow(*table_, row, &scratch);
    // Has to exist before ShowPositionError, since the box opens and closes inside that call. For
    // code 0 no box opens, seen stays false, and the chain of repeated checks ends.
    EnterInBox enter(this);
    ShowPositionError(code, row);
    if (enter.seen)
        StringGrid_PosKeyPress(QChar(13));
}

// Runs from the event filter, before the grid handles the press itself. Row and column -1 mean a
// press outside the cells and clear the outline.
void TFPosPanel::StringGrid_PosMouseDown(int col, int row)
{
    if (row >= 1) {
        SelectedCol = col;
        SelectedRow = row;
        StringGrid_Pos->setCurrentCell(row - 1, qMax(col, StringGrid_Pos->currentColumn()));
    } else {
        SelectedCol = SelectedRow = -1;
    }
    // Moving to another cell checks the row of the cell clicked before, not the new one. Starting
    // from 1, 1, a click on column 3 of row 4 checks row 1; a click on column 4 of row 4 then
    // checks row 4.
    if ((col != CheckedCol || row != CheckedRow) && col >= 1 && row >= 1) {
        // The remembered row may have been deleted since, so it is compared with the present row
        // count.
        if (CheckedRow >= 1 && CheckedRow < StringGrid_Pos->RowCount())
            CheckRow(CheckedRow);
        CheckedCol = col;
        CheckedRow = row;
    }
    StringGrid_Pos->viewport()->update();
}

bool TFPosPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a cell's editor goes on to the grid: the row is checked there, once a key.
    if (event->type() == QEvent::KeyPress && watched == StringGrid_Pos) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            StringGrid_PosKeyPress(QChar(13));
    } else if (event->type() == QEvent::MouseButtonPress && watched == StringGrid_Pos->viewport()) {
        // The press was caught on the viewport, so its position is already in the coordinates
        // indexAt expects.
        const QModelIndex i = StringGrid_Pos->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (i.isValid())
            StringGrid_PosMouseDown(i.column(), i.row() + 1);
        else
            StringGrid_PosMouseDown(-1, -1);
    }
    // The events are only observed here; the base class decides whether they go on to the grid.
    return TForm<QDialog>::eventFilter(watched, event);
}

bool TFPosPanel::SaveToCsv(const QString& path)
{
    QString error;
    // The :: selects the free function; without it the name would find this method, which takes
    // only a path.
    if (::SaveToCsv(path, *table_, CsvFormatFor(path), &error))
        return true;
    AppMessageBox(path + QStringLiteral("\n") + error, Lang().GetText(QStringLiteral("IDS_24")), MB_OK | MB_ICONERROR,
                  this);
    return false;
}

bool TFPosPanel::LoadFromCsv(const QString& path)
{
    QString error;
    if (::LoadFromCsv(path, *table_, nullptr, &error)) {
        // The number column is rewritten from the row order, whatever the load put there.
        Renumber();
        StringGrid_Pos->viewport()->update();
        return true;
    }
    AppMessageBox(path + QStringLiteral("\n") + error, Lang().GetText(QStringLiteral("IDS_24")), MB_OK | MB_ICONERROR,
                  this);
    return false;
}
