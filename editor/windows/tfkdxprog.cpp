/*
 * Builds the program editor window and connects its text, compiler, console, position table and
 * settings file. The constructor makes the controls, FormCreate restores the settings and FormShow
 * loads the last program; the text view comes later through View() and brings its document and
 * search objects with it. A change of text sets ProgramModified, which decides whether closing,
 * opening or starting anew asks to save. A compile fills the tables that the variable list and the
 * line lookups read. The main window, position panel and online side are optional pointers, tested
 * before use.
 */
#include "editor/windows/tfkdxprog.h"

#include "common/win1250.h"
#include "editor/core/kdxconfig.h"
#include "editor/windows/editorcontrols.h"
#include "editor/windows/editoronline.h"
#include "editor/windows/kdxlexer.h"
#include "editor/wizards/inserthelp.h"
#include "editor/windows/reftexts.h"
#include "editor/windows/searchdialog.h"
#include "language/compiler.h"
#include "language/kdxfile.h"
#include "editor/windows/editorhost.h"
#include "editor/windows/positionpanel.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/stringgrid.h"
#include "platform/styleicon.h"
#include "platform/timers.h"
#include "controller/device/programcheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

TFKdxProg* FKdxProg = nullptr;

namespace {
// The console's text in a fixed-pitch font, set when the console is first shown: setting it
// lays the document out at once, which would load the font while the editor is still hidden.
class ConsoleEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show && !fontSet_) {
            fontSet_ = true;
            QFont mono(QStringLiteral("Courier New"));
            mono.setStyleHint(QFont::Monospace);
            mono.setPixelSize(13);
            setFont(mono);
        }
        return QTextEdit::event(e);
    }

private:
    bool fontSet_ = false;
};

const char* const kVersion = "1.25";
// The side panel slides between these widths in steps of 20 pixels: (300 - 20) / 20 = 14 steps.
// SliderTimerTimer stops at an exact match, so the difference must stay a multiple of the step.
constexpr int kPanelOpen = 300;
constexpr int kPanelClosed = 20;
// Limits for SetConsoleHeight. The folded console height of 50 and the reopening height of 160
// both have to lie between them, or they would be clamped to something else.
constexpr int kConsoleMin = 40;
constexpr int kConsoleMax = 250;


QGroupBox* Group(QWidget* parent, const char* name)
{
    auto* g = new QGroupBox(parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// Puts the controls that Tab reaches in `block` (the widget and its children, in their own
// order) right after `after`, as if the block had been made there.
void TabAfter(QWidget* after, QWidget* block)
{
    // The stops are gathered before the order is changed, because setTabOrder rearranges the same
    // chain that nextInFocusChain walks.
    QList<QWidget*> stops;
    for (QWidget* w = block; w == block || block->isAncestorOf(w); w = w->nextInFocusChain()) {
        // A widget inside one already taken, such as the line edit in a spin box, is passed over:
        // its outer control stands for it in the order.
        const bool inStop = std::any_of(stops.begin(), stops.end(), [w](QWidget* s) { return s->isAncestorOf(w); });
        if (w->focusPolicy() != Qt::NoFocus && !inStop)
            stops << w;
        if (w->nextInFocusChain() == block)
            break;
    }
    for (QWidget* w : stops) {
        // after moves along with the loop: with stops A and B the order becomes after, A, B.
        // Leaving it fixed would give after, B, A.
        QWidget::setTabOrder(after, w);
        after = w;
    }
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

InsertHelp& Generators()
{
    static InsertHelp generators;
    return generators;
}

// The 5-pixel bar above the console: dragging it sizes the console panel.
class ConsoleSplitter : public QFrame {
public:
    // The bar knows nothing of the panel it sizes: it reads the height through one callback and
    // sets it through the other, and the limits are applied by the receiver.
    ConsoleSplitter(QWidget* parent, std::function<int()> height, std::function<void(int)> setHeight)
        : QFrame(parent)
        , height_(std::move(height))
        , setHeight_(std::move(setHeight))
    {
        setFixedHeight(5);
        setCursor(Qt::SizeVerCursor);
        setFrameShape(QFrame::NoFrame);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Screen coordinates, because the bar itself moves as the panel grows; a position relative
        // to the bar would shift under the pointer.
        startY_ = e->globalPosition().toPoint().y();
        startHeight_ = height_();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Upward is taller: pressed at y 700 with a height of 150 and dragged to 660 gives 150 +
        // 700 - 660 = 190. Each move counts from the start of the drag, so clamped heights add up
        // no error.
        if (e->buttons() & Qt::LeftButton)
            setHeight_(startHeight_ + startY_ - e->globalPosition().toPoint().y());
    }

private:
    std::function<int()> height_;
    std::function<void(int)> setHeight_;
    int startY_ = 0;
    int startHeight_ = 0;
};
} // namespace

TFKdxProg::FileDialogHook& TFKdxProg::DialogHook()
{
    // While this function object is empty, FileDialog shows a real dialog. One that is set answers
    // in its place for every window, since the object is static.
    static FileDialogHook hook;
    return hook;
}

TFKdxProg::TFKdxProg(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFKdxProg"), parent)
    , compiler_(std::make_unique<CKdlCompiler>())
{
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The menu comes before the top bar: BuildTopBar connects to the Zapisz1 action made here.
    BuildMenu();
    root->setMenuBar(MainMenu1);
    root->addWidget(BuildTopBar());

    middle_ = new QHBoxLayout;
    middle_->setSpacing(0);
    middle_->addWidget(BuildCommandPanel());
    Btn_PanelCommandsHide = new QPushButton(this);
    Btn_PanelCommandsHide->setObjectName(QStringLiteral("Btn_PanelCommandsHide"));
    Btn_PanelCommandsHide->setFixedWidth(25);
    Btn_PanelCommandsHide->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    middle_->addWidget(Btn_PanelCommandsHide);
    connect(Btn_PanelCommandsHide, &QPushButton::clicked, this, &TFKdxProg::Btn_PanelCommandsHideClick);
    // The text view takes the rest of this row; it is made when first needed (MakeView).
    root->addLayout(middle_, 1);

    // The console panel does not exist yet. That is allowed since the callbacks reach for it at a
    // drag, not when the bar is made.
    Splitter_Console = new ConsoleSplitter(
        this, [this] { return ConsoleHeight(); }, [this](int h) { SetConsoleHeight(h); });
    Splitter_Console->setObjectName(QStringLiteral("Splitter_Console"));
    root->addWidget(Splitter_Console);
    root->addWidget(BuildConsole());
    root->addWidget(BuildStatusBar());

    // The text's popup menu; the online side's breakpoint items go before its first separator.
    PopupMenuHelp = new QMenu(this);
    PopupMenuHelp->setObjectName(QStringLiteral("PopupMenuHelp"));
    // This leading separator is the anchor that SetOnline looks up as the first action; breakpoint
    // items are inserted above it.
    PopupMenuHelp->addSeparator();
    // A null entry stands for a separator. The other strings become object names, and
    // MenuHelpClick chooses the command by that name, so a renamed entry needs its receiver
    // changed too.
    const char* const helpItems[] = {"LineCUT", "LineCOPY", "LinePASTE", nullptr,   "ENABLE", "RAMP",
                                     "SETVEL",  "SETPOS",   "MOVEPTP",   "MOVELIN", "CIRC",   "HOME",
                                     "BRAKE",   "STOP",     "WAITPOS",   "ZEROPOS", nullptr,  "DELAY",
                                     "SETOUT",  "SETREG",   "IFIN",      "IFVAR",   "LABEL",  "JUMP"};
    for (const char* name : helpItems) {
        if (!name) {
            PopupMenuHelp->addSeparator();
            continue;
        }
        QAction* a = PopupMenuHelp->addAction(QString());
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, a] { MenuHelpClick(a); });
    }

    // 40 ms makes 25 status ticks a second. This timer starts at the first FormShow; the slider
    // timer below is started when the side panel may have to move and is stopped by its own
    // handler.
    MainTimer.setObjectName(QStringLiteral("MainTimer"));
    MainTimer.setInterval(40);
    connect(&MainTimer, &QTimer::timeout, this, &TFKdxProg::MainTimerTimer);
    SliderTimer.setObjectName(QStringLiteral("SliderTimer"));
    SliderTimer.setInterval(10);
    connect(&SliderTimer, &QTimer::timeout, this, &TFKdxProg::SliderTimerTimer);

    // Enter belongs to the control that has the focus: no button is pressed by it (the open
    // button would offer to load another program over the typed lines).
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setMinimumSize(870, 600);
    resize(1065, 864);
}

// The silent compiler registered in FormCreate captures this window; it is taken out here so that
// a later call cannot reach a destroyed object.
TFKdxProg::~TFKdxProg() { SetSilentCompiler(nullptr); }

void TFKdxProg::SetOnline(IEditorOnline* online)
{
    online_ = online;
    watchList_ = nullptr;
    if (!online)
        return;
    const EditorOnlineControls c = online->Controls();
    // Each goes where it stands in the window's design, in the order Tab takes.
    if (c.ProgramControl) {
        topBar_->insertWidget(topBar_->indexOf(GroupBox1), c.ProgramControl);
        TabAfter(ComboBox_PosBank, c.ProgramControl);
    }
    estowanieprogramu1->addActions(c.ProgramMenu);
    // Looked up once, before the loop. Each item goes in front of the same action, so A and B end
    // up as A, B, separator.
    QAction* const firstHelpItem = PopupMenuHelp->actions().value(0);
    for (QAction* a : c.BreakpointItems) {
        a->setParent(PopupMenuHelp);
        PopupMenuHelp->insertAction(firstHelpItem, a);
    }
    if (c.WatchList) {
        // Shares the place of Memo_CmdInfo with an equal stretch of 2; PageControl_HelpChange
        // shows one of the two and hides the other.
        watchList_ = c.WatchList;
        commandPanel_->addWidget(c.WatchList, 2);
        TabAfter(Memo_CmdInfo, c.WatchList);
    }
    if (c.LinkState) {
        statusBar_->insertWidget(statusBar_->indexOf(Label_Fps), c.LinkState);
        TabAfter(Edit_StatusBarText, c.LinkState);
    }
    // Their texts in the active language, and no button of theirs taken by Enter.
    siLang1.Apply(this);
    NoDefaultButtons(this);
}

// Filters the viewports of the register and variable lists. The event is passed on to the base
// class, so the list still handles the press, and the item is current before the popup menu is
// asked for.
bool TFKdxProg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The right button selects the item under the pointer, whichever was selected before.
        for (QListWidget* list : {ListBox_Regs, ListBox_Var}) {
            if (watched != list->viewport())
                continue;
            // Empty space below the last item yields no item; the selection then stays, but the
            // online side is told of the list all the same.
            if (QListWidgetItem* item = list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                list->setCurrentItem(item);
                item->setSelected(true);
            }
            if (online_)
                online_->WatchSource(list, list == ListBox_Regs);
        }
    }
    return TForm<QDialog>::eventFilter(watched, event);
}

// The view costs more of the studio's start than the rest of the window, and a hidden
// editor has nothing to show in it, so it is made here on first need. It holds no settings of
// its own: the look is the view's, the marks and the read-only state come with later calls.
void TFKdxProg::MakeView()
{
    // View, document and search objects are made together, and the latter two work on the view, so
    // once this method is done a non-null view_ means that all three are ready. Other methods
    // reach them through View(), EditDocument() or Search().
    view_ = new TKdxEditView(this);
    view_->setObjectName(QStringLiteral("LMDEditView1"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    siLang1.ApplyTo(this, view_);
    document_ = std::make_unique<CEditDocument>(view_);
    search_ = std::make_unique<CTextSearch>(view_);
    middle_->addWidget(view_, 1);
    // Tab reaches the text where it sits in the window, not after the console and status line.
    setTabOrder(Btn_PanelCommandsHide, view_);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuHelp->popup(view_->mapToGlobal(p)); });
    connect(view_, &QsciScintilla::textChanged, this, &TFKdxProg::DocumentChanged);
    connect(view_, &TKdxEditView::KeyDown, this, &TFKdxProg::LMDEditView1KeyDown);
    connect(view_, &TKdxEditView::Clicked, this, &TFKdxProg::LMDEditView1Click);
    // Qt does not show a child added to a window that is already visible, so it has to be shown
    // here.
    if (isVisible())
        view_->show();
}

// The view is created on demand even from a const method, hence the const_cast. Code that must not
// create it tests view_ directly, as the silent compile in FormCreate does.
TKdxEditView& TFKdxProg::View() const
{
    if (!view_)
        const_cast<TFKdxProg*>(this)->MakeView();
    return *view_;
}

CEditDocument& TFKdxProg::EditDocument()
{
    View();
    return *document_;
}

const CEditDocument& TFKdxProg::EditDocument() const
{
    View();
    return *document_;
}

CTextSearch& TFKdxProg::Search()
{
    View();
    return *search_;
}

void TFKdxProg::setVisible(bool visible)
{
    // Made before the window is laid out and shown, so that its first frame is whole.
    if (visible && !view_)
        MakeView();
    TForm<QDialog>::setVisible(visible);
}

void TFKdxProg::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(name));
        MainMenu1->addMenu(m);
        return m;
    };
    auto item = [this](QMenu* m, const char* name, auto handler, const QKeySequence& key = QKeySequence()) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        m->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    ProgramOpen = menu("ProgramOpen");
    Nowyprogram1 = item(ProgramOpen, "Nowyprogram1", [this] { Nowyprogram1Click(); });
    Otwrz1 = item(ProgramOpen, "Otwrz1", [this] { Otwrz1Click(); });
    Zapisz1 = item(
        ProgramOpen, "Zapisz1", [this] { actSaveProgramExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    Zapiszjako2 = item(ProgramOpen, "Zapiszjako2", [this] { actSaveProgramAsExecute(); });
    ProgramOpen->addSeparator();
    Kompiluj2 = item(
        ProgramOpen, "Kompiluj2", [this] { Btn_CompileClick(); }, QKeySequence(Qt::Key_F7));
    Wylijdosterownika1 = item(
        ProgramOpen, "Wylijdosterownika1", [this] { actProgSendExecute(); }, QKeySequence(Qt::Key_F8));
    ProgramOpen->addSeparator();
    Wczytajtablicpozycji1 = item(ProgramOpen, "Wczytajtablicpozycji1", [this] { actLoadPosTableExecute(); });
    Zapisztablicpozycji1 = item(ProgramOpen, "Zapisztablicpozycji1", [this] { actSavePosTableExecute(); });

    Edycja2 = menu("Edycja2");
    Kopiuj1 = item(
        Edycja2, "Kopiuj1", [this] { actCopyExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    Wytnij1 = item(
        Edycja2, "Wytnij1", [this] { actCutExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_X));
    Wklej1 = item(
        Edycja2, "Wklej1", [this] { actPasteExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_V));
    Edycja2->addSeparator();
    Cofnij1 = item(Edycja2, "Cofnij1", [this] { actUndoExecute(); });
    Powtrz1 = item(Edycja2, "Powtrz1", [this] { actRedoExecute(); });
    Szukaj1 = item(
        Edycja2, "Szukaj1", [this] { actSearchExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    Zamie1 = item(Edycja2, "Zamie1", [this] { actReplaceExecute(); });
    Szukajnastpne1 = item(
        Edycja2, "Szukajnastpne1", [this] { actSearchNextExecute(); }, QKeySequence(Qt::Key_F3));

    // The online side's program control items.
    estowanieprogramu1 = menu("estowanieprogramu1");

    Dofatki1 = menu("Dofatki1");
    Action_PositionTable = item(Dofatki1, "Action_PositionTable", [this] { Action_PositionTableExecute(); });
    Action_PanelDiag = item(Dofatki1, "Action_PanelDiag", [this] { Action_PanelDiagExecute(); });
    Action_PanelXY = item(Dofatki1, "Action_PanelXY", [this] { Action_PanelXYExecute(); });
    Action_ManualControll = item(Dofatki1, "Action_ManualControll", [this] { Action_ManualControllExecute(); });

    Zapiszjako1 = menu("Zapiszjako1");
    Pomoc1 = item(Zapiszjako1, "Pomoc1", [this] { Pomoc1Click(); });

    // Out of the user's reach: the menu is not shown and has no shortcuts.
    Debug1 = menu("Debug1");
    Debug1->menuAction()->setVisible(false);
    ColorEdit1 = item(Debug1, "ColorEdit1", [this] { ColorEdit1Click(); });
    SyntaxEdit1 = item(Debug1, "SyntaxEdit1", [this] { SyntaxEdit1Click(); });
    Kompilacja1 = item(Debug1, "Kompilacja1", [this] { Kompilacja1Click(); });
}

QWidget* TFKdxProg::BuildTopBar()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(81);
    auto* h = new QHBoxLayout(Panel1);
    topBar_ = h;
    h->setContentsMargins(4, 2, 4, 2);

    GroupBox19 = Group(Panel1, "GroupBox19");
    auto* g19 = new QHBoxLayout(GroupBox19);
    Btn_ProgramOpen = EditorPictureButton(GroupBox19, "Btn_ProgramOpen", QStyle::SP_DialogOpenButton);
    Btn_Save = EditorPictureButton(GroupBox19, "Btn_Save", QStyle::SP_DialogSaveButton);
    Btn_ProgramSaveAs = EditorPictureButton(GroupBox19, "Btn_ProgramSaveAs", QStyle::SP_DriveFDIcon);
    Btn_Compile = EditorPictureButton(GroupBox19, "Btn_Compile", QStyle::SP_BrowserReload);
    Bt_UploadProgram = EditorPictureButton(GroupBox19, "Bt_UploadProgram", QStyle::SP_ArrowUp);
    for (QPushButton* b : {Btn_ProgramOpen, Btn_Save, Btn_ProgramSaveAs, Btn_Compile, Bt_UploadProgram})
        g19->addWidget(b);
    // The save button has no hint: it is announced as the menu's Save.
    connect(Zapisz1, &QAction::changed, Btn_Save,
            [this] { Btn_Save->setAccessibleName(Zapisz1->text().remove(QLatin1Char('&'))); });
    connect(Btn_ProgramOpen, &QPushButton::clicked, this, [this] { Btn_ProgramOpenClick(); });
    connect(Btn_Save, &QPushButton::clicked, this, [this] { actSaveProgramExecute(); });
    connect(Btn_ProgramSaveAs, &QPushButton::clicked, this, [this] { actSaveProgramAsExecute(); });
    connect(Btn_Compile, &QPushButton::clicked, this, [this] { Btn_CompileClick(); });
    connect(Bt_UploadProgram, &QPushButton::clicked, this, [this] { Bt_UploadProgramClick(); });
    h->addWidget(GroupBox19);

    GroupBox2 = Group(Panel1, "GroupBox2");
    auto* g2 = new QGridLayout(GroupBox2);
    Label1 = EditorLabel(GroupBox2, "Label1");
    Label4 = EditorLabel(GroupBox2, "Label4");
    ComboBox_ProgBank = new QComboBox(GroupBox2);
    ComboBox_ProgBank->setObjectName(QStringLiteral("ComboBox_ProgBank"));
    ComboBox_PosBank = new QComboBox(GroupBox2);
    ComboBox_PosBank->setObjectName(QStringLiteral("ComboBox_PosBank"));
    g2->addWidget(Label1, 0, 0);
    g2->addWidget(ComboBox_ProgBank, 0, 1);
    g2->addWidget(Label4, 1, 0);
    g2->addWidget(ComboBox_PosBank, 1, 1);
    h->addWidget(GroupBox2);

    // The online side's program control goes here, after the memory banks.
    GroupBox1 = Group(Panel1, "GroupBox1");
    auto* g1 = new QHBoxLayout(GroupBox1);
    Btn_PosPanel = EditorPictureButton(GroupBox1, "Btn_PosPanel", QStyle::SP_FileDialogDetailedView);
    g1->addWidget(Btn_PosPanel);
    connect(Btn_PosPanel, &QPushButton::clicked, this, &TFKdxProg::Btn_PosPanelClick);
    h->addWidget(GroupBox1);

    GroupBox3 = Group(Panel1, "GroupBox3");
    auto* g3 = new QHBoxLayout(GroupBox3);
    Btn_PreviewPanel = new QPushButton(GroupBox3);
    Btn_PreviewPanel->setObjectName(QStringLiteral("Btn_PreviewPanel"));
    Btn_Visualisation = new QPushButton(GroupBox3);
    Btn_Visualisation->setObjectName(QStringLiteral("Btn_Visualisation"));
    for (QPushButton* b : {Btn_PreviewPanel, Btn_Visualisation}) {
        b->setFixedSize(36, 36);
        g3->addWidget(b);
    }
    connect(Btn_PreviewPanel, &QPushButton::clicked, this, &TFKdxProg::Btn_PreviewPanelClick);
    connect(Btn_Visualisation, &QPushButton::clicked, this, &TFKdxProg::Btn_VisualisationClick);
    h->addWidget(GroupBox3);
    h->addStretch(1);
    return Panel1;
}

QWidget* TFKdxProg::BuildCommandPanel()
{
    Panel_Commands = new QWidget(this);
    Panel_Commands->setObjectName(QStringLiteral("Panel_Commands"));
    Panel_Commands->setFixedWidth(kPanelOpen);
    auto* v = new QVBoxLayout(Panel_Commands);
    v->setContentsMargins(2, 2, 0, 2);
    commandPanel_ = v;
    Panel4 = EditorLabel(Panel_Commands, "Panel4");
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setAutoFillBackground(true);
    {
        QPalette p = Panel4->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, Qt::white);
        Panel4->setPalette(p);
        QFont f = Panel4->font();
        f.setBold(true);
        f.setPixelSize(15);
        Panel4->setFont(f);
    }
    v->addWidget(Panel4);

    PageControl_Help = new QTabWidget(Panel_Commands);
    PageControl_Help->setObjectName(QStringLiteral("PageControl_Help"));
    // Makes one page and hands its label and list back through the reference parameters, which are
    // the members named at the call. addTab takes over the parentless page widget.
    auto page = [this](const char* name, const char* label, const char* list, QLabel*& l, QListWidget*& lw) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        auto* pv = new QVBoxLayout(w);
        l = EditorLabel(w, label);
        lw = new QListWidget(w);
        lw->setObjectName(QLatin1String(list));
        pv->addWidget(l);
        pv->addWidget(lw, 1);
        PageControl_Help->addTab(w, QString());
        return w;
    };
    TabSheet_CMD = page("TabSheet_CMD", "Label5", "ListBox_Cmd", Label5, ListBox_Cmd);
    TabSheet_Regs = page("TabSheet_Regs", "Label6", "ListBox_Regs", Label6, ListBox_Regs);
    TabSheet_Var = page("TabSheet_Var", "Label8", "ListBox_Var", Label8, ListBox_Var);
    TabSheet_Labels = page("TabSheet_Labels", "Label7", "ListBox_Labels", Label7, ListBox_Labels);
    // Connected after the pages are added: the first addTab already changes the current page, and
    // the handler would then use Memo_CmdInfo, which is made further down.
    connect(PageControl_Help, &QTabWidget::currentChanged, this, [this] { PageControl_HelpChange(); });
    // The reference text follows the current item, however it became current (mouse, keys,
    // a screen reader); a click on the current item shows it again.
    connect(ListBox_Cmd, &QListWidget::itemClicked, this, [this] { ListBox_CmdClick(); });
    connect(ListBox_Regs, &QListWidget::itemClicked, this, [this] { ListBox_RegsClick(); });
    connect(ListBox_Cmd, &QListWidget::currentRowChanged, this, [this] { ListBox_CmdClick(); });
    connect(ListBox_Regs, &QListWidget::currentRowChanged, this, [this] { ListBox_RegsClick(); });
    connect(ListBox_Labels, &QListWidget::itemClicked, this, [this] { ListBox_LabelsClick(); });
    v->addWidget(PageControl_Help, 3);

    Memo_CmdInfo = new QTextEdit(Panel_Commands);
    Memo_CmdInfo->setObjectName(QStringLiteral("Memo_CmdInfo"));
    Memo_CmdInfo->setReadOnly(true);
    Memo_CmdInfo->setFont(QFont(QStringLiteral("Arial")));
    v->addWidget(Memo_CmdInfo, 2);
    Panel4->setBuddy(Memo_CmdInfo);

    // The online side's watch list goes last, shown in place of the reference text.
    // The right button on these lists offers their item for the watch list.
    for (QListWidget* l : {ListBox_Regs, ListBox_Var}) {
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& p) {
            if (online_)
                online_->WatchAddMenu(l, l == ListBox_Regs, l->viewport()->mapToGlobal(p));
        });
        // Mouse presses arrive at the viewport, not at the list itself, so the filter has to sit
        // there; eventFilter compares against the same viewport.
        l->viewport()->installEventFilter(this);
    }
    return Panel_Commands;
}

QWidget* TFKdxProg::BuildConsole()
{
    Panel_Console = new QWidget(this);
    Panel_Console->setObjectName(QStringLiteral("Panel_Console"));
    auto* v = new QVBoxLayout(Panel_Console);
    v->setContentsMargins(4, 0, 4, 0);
    v->setSpacing(2);
    auto* h = new QHBoxLayout;
    Label3 = EditorLabel(Panel_Console, "Label3");
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Btn_ConsoleHide = new QPushButton(Panel_Console);
    Btn_ConsoleHide->setObjectName(QStringLiteral("Btn_ConsoleHide"));
    CheckBox_ConsoleAutoClear = new QCheckBox(Panel_Console);
    CheckBox_ConsoleAutoClear->setObjectName(QStringLiteral("CheckBox_ConsoleAutoClear"));
    CheckBox_ConsoleAutoHide = new QCheckBox(Panel_Console);
    CheckBox_ConsoleAutoHide->setObjectName(QStringLiteral("CheckBox_ConsoleAutoHide"));
    // Both behaviours are always on; the boxes are not shown.
    for (QCheckBox* c : {CheckBox_ConsoleAutoClear, CheckBox_ConsoleAutoHide}) {
        c->setChecked(true);
        c->setVisible(false);
    }
    h->addWidget(Label3);
    h->addStretch(1);
    h->addWidget(CheckBox_ConsoleAutoClear);
    h->addWidget(CheckBox_ConsoleAutoHide);
    h->addWidget(Btn_ConsoleHide);
    v->addLayout(h);
    connect(Btn_ConsoleHide, &QPushButton::clicked, this, &TFKdxProg::Btn_ConsoleHideClick);
    RichEdit_Console = new ConsoleEdit(Panel_Console);
    RichEdit_Console->setObjectName(QStringLiteral("RichEdit_Console"));
    RichEdit_Console->setReadOnly(true);
    RichEdit_Console->setLineWrapMode(QTextEdit::NoWrap);
    Label3->setBuddy(RichEdit_Console);
    v->addWidget(RichEdit_Console, 1);
    SetConsoleHeight(150);
    return Panel_Console;
}

QWidget* TFKdxProg::BuildStatusBar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 1, 2, 1);
    Edit_StatusBarText = new QLineEdit(bar);
    Edit_StatusBarText->setObjectName(QStringLiteral("Edit_StatusBarText"));
    Edit_StatusBarText->setFrame(false);
    Edit_StatusBarText->setReadOnly(true);
    Edit_StatusBarText->setText(QStringLiteral("..."));
    Label_Fps = EditorLabel(bar, "Label_Fps");
    Label_Fps->setText(QStringLiteral("0"));
    h->addWidget(Edit_StatusBarText, 1);
    // The online side's link state goes here.
    h->addWidget(Label_Fps);
    statusBar_ = h;
    return bar;
}

// ---------------------------------------------------------------- life of the window

void TFKdxProg::FormCreate()
{
    programCaption_.clear();
    SetCaption(QString());
    // The text view shows with the window: it is made then (MakeView).

    state_.EditorIniPath = QDir(ProgramFolder()).filePath(KdxConfigFileName());
    const TIniFile ini(state_.EditorIniPath);
    const KdxEditorConfig cfg = ReadKdxEditorConfig(ini);
    // The first-start size (and one stored on a larger screen) is kept inside the screen;
    // the stored size goes back unchanged unless the user resizes the window.
    restoredSize_ = QSize(cfg.WindowWidth, cfg.WindowHeight);
    // Two sizes are remembered: the stored one and the one in use. With 1065 x 864 stored and 1024
    // x 768 available, the window is sized to 1024 x 728, as 40 pixels of height are held back.
    fittedSize_ = restoredSize_;
    if (const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen())
        fittedSize_ = fittedSize_.boundedTo(sc->availableGeometry().size() - QSize(0, 40));
    resize(fittedSize_);
    // A window saved minimised opens normal.
    if (cfg.WindowMaximize == 2)
        setWindowState(Qt::WindowMaximized);
    else
        setWindowState(Qt::WindowNoState);
    // A stored height out of range is clamped by the setter: 900 becomes 250.
    SetConsoleHeight(cfg.ConsoleHeight);
    state_.ProgramPath = cfg.LastProgramPath;

    SetPanelWidth(kPanelOpen);
    state_.CommandPanelCollapsed = false;
    Btn_PanelCommandsHide->setIcon(StyleIcon(this, QStyle::SP_ArrowLeft));

    compiler_->CreateAliasLists();

    // The entries count from 1, but ProgramBankIndex and PositionBankIndex return the index from
    // 0: the entry 3 gives 2.
    ComboBox_ProgBank->clear();
    for (int i = 1; i <= 6; ++i)
        ComboBox_ProgBank->addItem(QString::number(i));
    ComboBox_PosBank->clear();
    for (int i = 1; i <= 8; ++i)
        ComboBox_PosBank->addItem(QString::number(i));
    ComboBox_ProgBank->setCurrentIndex(0);
    ComboBox_PosBank->setCurrentIndex(0);

    // The panel already has its full width, so the first tick finds nothing to move and stops the
    // timer again.
    SwitchOn(SliderTimer);
    ShowStatus(QStringLiteral("..."), ButtonFace(), 0);

    // The program the controller reports as started is checked against this text.
    SetSilentCompiler([this] {
        SilentCompileResult r;
        // An empty editor holds no program to compare with.
        // An editor whose view was never made has never held a text.
        r.haveProgram = view_ && !view_->Lines().join(QLatin1Char('\n')).trimmed().isEmpty();
        if (!r.haveProgram)
            return r;
        const std::optional<uint16_t> crc = CompileChecksum(EditDocument(), PositionTable());
        r.clean = crc.has_value();
        // 0 stands in for a missing checksum but can also be a real one, so clean has to be read
        // first.
        r.crc = crc.value_or(0);
        return r;
    });
}

void TFKdxProg::FormShow()
{
    // CanClose may have set ending_ without the window going away for good; clearing it brings the
    // save question back for this showing.
    ending_ = false;
    // Unsaved text stays; only an unchanged text is read again from its file.
    if (!state_.ProgramModified) {
        // The path can come from the settings file, and its program may be gone since; LoadProgram
        // then returns without a message and the text stays as it is.
        if (!state_.ProgramPath.isEmpty())
            LoadProgram(state_.ProgramPath);
        state_.ProgramModified = false;
    }
    FillCommandLists(ListBox_Cmd, ListBox_Regs);
    ListBox_Var->clear();
    if (!shownOnce_) {
        // First showing only: the status timer keeps running from here on, and centring again
        // would undo a move made by the user.
        shownOnce_ = true;
        SwitchOn(MainTimer);
        // Without a host, or with an empty frame, the window keeps its place. Otherwise the
        // centres are matched: rect().center() is the offset from this window's corner to its
        // middle.
        if (const QRect main = host_ ? host_->MainWindowFrame() : QRect();
            !main.isEmpty() && !(windowState() & Qt::WindowMaximized))
            move(main.center() - rect().center());
    }
    if (online_)
        online_->EditorShown();
}

// True means that the caller may go on: nothing was changed, the user chose No, or the save
// succeeded. Cancel in the question, Cancel in the file dialog and a failed write all give false.
// withCancel adds the third button.
bool TFKdxProg::AskSaveChanges(bool withCancel)
{
    if (!state_.ProgramModified)
        return true;
    const int answer = AppMessageBox(Lang().GetText(QStringLiteral("IDS_12")), Lang().GetText(QStringLiteral("IDS_13")),
                                     (withCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONINFORMATION, this);
    if (answer == IDYES)
        return actSaveProgramAsExecute();
    return answer == IDNO;
}

// CanClose may have asked already; ending_ then keeps a second question away. A refused close ends
// with ignore, before any settings are written.
void TFKdxProg::closeEvent(QCloseEvent* e)
{
    // A save that was asked for and did not happen keeps the window open.
    if (!ending_ && !AskSaveChanges(false)) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

// Escape closes the window the same way, with the question and the settings file.
void TFKdxProg::reject() { close(); }

void TFKdxProg::FormClose() { WriteConfig(); }

// Asks with Cancel on offer. The answer is kept in ending_, so that after a yes or no closeEvent
// passes without asking again.
bool TFKdxProg::CanClose()
{
    ending_ = AskSaveChanges(true);
    return ending_;
}

int TFKdxProg::ProgramBankIndex() const { return ComboBox_ProgBank->currentIndex(); }

int TFKdxProg::PositionBankIndex() const { return ComboBox_PosBank->currentIndex(); }

void TFKdxProg::WriteConfig()
{
    TIniFile ini(state_.EditorIniPath);
    KdxEditorConfig cfg;
    // For a minimised window normalGeometry gives the size it would return to. If that is empty,
    // the two lines below fall back to the present size.
    const QSize client = (windowState() & Qt::WindowMaximized) ? size() : normalGeometry().size();
    cfg.WindowWidth = client.isValid() && !client.isEmpty() ? client.width() : width();
    cfg.WindowHeight = client.isValid() && !client.isEmpty() ? client.height() : height();
    if (windowState() & Qt::WindowMaximized) {
        cfg.WindowWidth = width();
        cfg.WindowHeight = height();
    } else if (QSize(cfg.WindowWidth, cfg.WindowHeight) == fittedSize_.expandedTo(minimumSize())) {
        // The size is still the one FormCreate chose, so the stored size goes back: a window
        // opened at 1024 x 728 for a stored 1065 x 864 writes 1065 x 864. expandedTo covers a
        // screen below the minimum size, where a fitted 800 x 560 is opened at 870 x 600.
        cfg.WindowWidth = restoredSize_.width();
        cfg.WindowHeight = restoredSize_.height();
    }
    // 0 is normal, 1 minimised, 2 maximised. A window can be both minimised and maximised;
    // minimised is tested first and wins. FormCreate acts on 2 and opens the rest as normal
    // windows.
    cfg.WindowMaximize = (windowState() & Qt::WindowMinimized) ? 1 : (windowState() & Qt::WindowMaximized) ? 2 : 0;
    cfg.ConsoleHeight = ConsoleHeight();
    cfg.LastProgramPath = state_.ProgramPath;
    WriteKdxEditorConfig(ini, cfg);
    ini.UpdateFile(); // a settings file that cannot be written costs only the window's settings
}

// setWindowTitle causes this same event again. The title then equals Caption(), which ends the
// recursion after one round.
void TFKdxProg::changeEvent(QEvent* e)
{
    TForm<QDialog>::changeEvent(e);
    // The language switch puts the design caption back; the window keeps its own.
    if (e->type() == QEvent::WindowTitleChange && windowTitle() != Caption())
        setWindowTitle(Caption());
}

QString TFKdxProg::Caption() const
{
    if (!programCaption_.isEmpty())
        return programCaption_;
    return siLang1.GetText(QStringLiteral("IDS_0")) + QLatin1String(kVersion);
}

void TFKdxProg::SetCaption(const QString& caption)
{
    programCaption_ = caption;
    setWindowTitle(Caption());
}

// ---------------------------------------------------------------- document changes

void TFKdxProg::DocumentChanged()
{
    // LoadProgram sets loading_ while it fills the view, so a freshly read text does not count as
    // changed.
    if (loading_)
        return;
    state_.ProgramModified = true;
    compiler_->ProgramCompiled = 0;
}

// The same object seen through two interfaces: the editing side and the compiler's source side.
// Either call creates the view if it is missing.
IEditorDocument& TFKdxProg::Document() { return EditDocument(); }
IProgramSource& TFKdxProg::Source() { return EditDocument(); }

// ---------------------------------------------------------------- program files

QString TFKdxProg::FileDialog(FileDialogKind kind)
{
    QString title, filter;
    switch (kind) {
    case OpenDialog1:
        title = Lang().GetText(QStringLiteral("OpenDialog1.Title"));
        filter = Lang().GetText(QStringLiteral("OpenDialog1.Filter"));
        break;
    case SaveDialog1:
        title = Lang().GetText(QStringLiteral("SaveDialog1.Title"));
        filter = Lang().GetText(QStringLiteral("SaveDialog1.Filter"));
        break;
    case SaveDialogPos:
        title = Lang().GetText(QStringLiteral("SaveDialogPos.Title"));
        filter = Lang().GetText(QStringLiteral("SaveDialogPos.Filter"));
        break;
    case OpenDialogPos:
        title = Lang().GetText(QStringLiteral("OpenDialogPos.Title"));
        filter = Lang().GetText(QStringLiteral("OpenDialogPos.Filter"));
        break;
    }
    // A hook gets the filter as it stands in the language texts, and its answer is returned
    // untouched: no filter conversion and no added extension.
    if (DialogHook())
        return DialogHook()(kind, title, filter);
    // "Name|*.ext" as the file dialog writes it: "Name (*.ext)".
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    // "Programs|*.prg" becomes "Programs (*.prg)"; a filter without a bar is used as it is. Qt
    // reads the patterns from the brackets.
    const QString qtFilter =
        bar < 0 ? filter
                : filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1) + QStringLiteral(")");
    const QString dir = QFileInfo(state_.ProgramPath.trimmed()).absolutePath();
    const bool save = kind == SaveDialog1 || kind == SaveDialogPos;
    QFileDialog dialog(this, title, dir, qtFilter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cancel gives an empty name, which the callers take as a wish to do nothing.
    QString name = ExecModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    const QString ext = save ? (kind == SaveDialog1 ? QStringLiteral(".prg") : QStringLiteral(".csv")) : QString();
    // A name typed without an extension gets one: part1 becomes part1.prg or part1.csv, while
    // part1.txt stays as typed.
    if (save && !name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += ext;
    return name;
}

void TFKdxProg::FileError(const QString& path, const QString& reason)
{
    AppMessageBox(path + QStringLiteral("\n") + reason, Lang().GetText(QStringLiteral("IDS_13")), MB_OK | MB_ICONERROR,
                  this);
}

void TFKdxProg::LoadProgram(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QStringList lines;
    ProgramFileFormat format;
    QString error;
    // Nothing has been changed up to here, so a file that cannot be read leaves the old text, path
    // and title in place.
    if (!ReadProgramFile(path, &lines, &format, &error)) {
        FileError(path, error);
        return;
    }
    loading_ = true;
    View().SetLines(lines);
    loading_ = false;
    // Kept for SaveProgram, which passes it to the writer, so that a load followed by a save can
    // hold on to the file's format.
    ProgramFormat = format;
    state_.ProgramPath = path;
    state_.ProgramModified = false;

    // A program saved under a .csv or .cfg name is not its own companion.
    const QString csv = CompanionPath(path, QStringLiteral("csv"));
    if (QFileInfo(csv).isFile() && !SameFile(csv, path)) {
        if (positionPanel_)
            positionPanel_->LoadFromCsv(csv);
    } else {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_69")), Lang().GetText(QStringLiteral("IDS_70")),
                      MB_OK | MB_ICONWARNING, this);
    }
    const QString cfg = CompanionPath(path, QStringLiteral("cfg"));
    if (QFileInfo(cfg).isFile() && !SameFile(cfg, path)) {
        if (AppMessageBox(Lang().GetText(QStringLiteral("IDS_72")), Lang().GetText(QStringLiteral("IDS_73")),
                          MB_OKCANCEL | MB_ICONINFORMATION, this)
                == IDOK
            && host_)
            host_->LoadSettingsFile(cfg);
    } else {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_75")), Lang().GetText(QStringLiteral("IDS_76")),
                      MB_OK | MB_ICONWARNING, this);
    }
    // A tick count of -1 keeps this text until another status replaces it.
    ShowStatus(Lang().GetText(QStringLiteral("IDS_77")) + path, ButtonFace(), -1);
    SetCaption(QStringLiteral("KDXProg") + QStringLiteral("  Program: ") + ProgramCaptionName(path));
}

bool TFKdxProg::SaveProgram(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString error;
    // A copy goes to the writer, which may change it. The member takes the new value after a
    // successful write, so a failed one leaves the old format.
    ProgramFileFormat format = ProgramFormat;
    if (!WriteProgramFile(path, View().Lines(), &format, &error)) {
        FileError(path, error);
        return false;
    }
    ProgramFormat = format;
    // From here on the editor belongs to the new file, which is how Save As moves to another name.
    state_.ProgramPath = path;
    SetCaption(QStringLiteral("KDXProg") + QStringLiteral("  Program: ") + ProgramCaptionName(path));
    ShowStatus(Lang().GetText(QStringLiteral("IDS_63")) + path, ButtonFace(), -1);
    state_.ProgramModified = false;
    // The text is on disk and unmodified by now; ok follows the companion files alone. False from
    // here still makes AskSaveChanges hold its caller back.
    bool ok = true;
    // A companion named like the program itself would overwrite the text just written.
    const QString csv = CompanionPath(path, QStringLiteral("csv"));
    const QString cfg = CompanionPath(path, QStringLiteral("cfg"));
    QString skipped;
    if (SameFile(csv, path))
        skipped = QStringLiteral("Position table not saved: its file name is the program's own.");
    else if (positionPanel_)
        ok = positionPanel_->SaveToCsv(csv);
    ShowStatus(Lang().GetText(QStringLiteral("IDS_65")) + path, ButtonFace(), -1);
    if (SameFile(cfg, path))
        skipped = QStringLiteral("Configuration not saved: its file name is the program's own.");
    // The main window reports a configuration file it cannot write.
    else if (host_ && !host_->SaveSettingsFile(cfg))
        ok = false;
    // A companion skipped for its name is reported but does not make the save fail.
    if (!skipped.isEmpty()) {
        ShowStatus(skipped, ButtonFace(), -1);
        AppendLine(skipped);
    }
    return ok;
}

void TFKdxProg::Nowyprogram1Click()
{
    if (!AskSaveChanges(false))
        return;
    const QStringList lines =
        NewProgramLines(UtcToday(), Lang().GetText(QStringLiteral("IDS_61")), Lang().GetText(QStringLiteral("IDS_62")));
    View().SetLines(lines);
    ProgramFormat = ProgramFileFormat{};
    // The new text belongs to no file yet: Save asks for a name instead of writing it over
    // the previous program and its companions.
    state_.ProgramPath.clear();
    SetCaption(QString());
    // SetLines can raise DocumentChanged, which sets this flag, so the reset has to come after it.
    state_.ProgramModified = false;
}

void TFKdxProg::Btn_ProgramOpenClick()
{
    if (!AskSaveChanges(false))
        return;
    const QString name = FileDialog(OpenDialog1);
    if (!name.isEmpty())
        LoadProgram(name);
}

bool TFKdxProg::actSaveProgramExecute()
{
    // Writes in place as long as the file still exists. A new program, or one whose file has been
    // moved or deleted, gets the file dialog instead.
    if (!state_.ProgramPath.isEmpty() && QFileInfo(state_.ProgramPath).isFile())
        return SaveProgram(state_.ProgramPath);
    const QString name = FileDialog(SaveDialog1);
    if (name.isEmpty())
        return false;
    return SaveProgram(name);
}

bool TFKdxProg::actSaveProgramAsExecute()
{
    const QString name = FileDialog(SaveDialog1);
    if (name.isEmpty())
        return false;
    return SaveProgram(name);
}

void TFKdxProg::actSavePosTableExecute()
{
    const QString name = FileDialog(SaveDialogPos);
    if (!name.isEmpty() && positionPanel_)
        positionPanel_->SaveToCsv(name);
}

void TFKdxProg::actLoadPosTableExecute()
{
    const QString name = FileDialog(OpenDialogPos);
    if (!name.isEmpty() && positionPanel_)
        positionPanel_->LoadFromCsv(name);
}

// ---------------------------------------------------------------- compile

void TFKdxProg::Btn_CompileClick()
{
    RichEdit_Console->clear();
    AppendLine(QString(52, QLatin1Char('-')));
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    AppendLine(Lang().GetText(QStringLiteral("IDS_52")) + locale.toString(now.date(), QLocale::ShortFormat)
               + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat));
    CompileOptions options;
    // The compiler reports through this window: AppendLine, ColorLastLine and the mark methods
    // further down are the console it writes to.
    options.Console = this;
    options.BreakpointLine = BreakpointLine;
    options.KdxPath = CompiledFilePath(state_.ProgramPath);
    const CompileResult result = Compiler().CompileProgram(EditDocument(), true, options);
    // A saved program named *.kdx gets no compiled file: it would replace the program text.
    if (result.Compiled && options.KdxPath.isEmpty() && QFileInfo(state_.ProgramPath).isFile())
        AppendLine(
            QStringLiteral("WARNING: The compiled program file was not written: its name is the program's own."));
    // The output should be seen, so a folded console is opened. isVisibleTo asks about the panel,
    // not the screen, and gives the right answer in a hidden window too.
    if (!RichEdit_Console->isVisibleTo(Panel_Console))
        Btn_ConsoleHideClick();
    if (online_)
        online_->BuildWatchList();
    // Run after the compile so that an open variable or label page is filled from the new tables.
    PageControl_HelpChange();
}

void TFKdxProg::Bt_UploadProgramClick()
{
    Btn_CompileClick();
    if (host_)
        host_->ShowModalStudioWindow("FormUpload");
}

const TCompilerTables& TFKdxProg::Compiled() const { return compiler_->Tables(); }

const IPositionTable* TFKdxProg::PositionTable() const
{
    return positionPanel_ ? positionPanel_->PositionTable() : nullptr;
}

CKdlCompiler& TFKdxProg::Compiler()
{
    // Set again at each call, since the position panel can appear or change between two compiles.
    // Code that compiles or scans should take the compiler from here and not from compiler_.
    compiler_->SetPositionTable(positionPanel_ ? positionPanel_->PositionTable() : nullptr);
    return *compiler_;
}

// ---------------------------------------------------------------- the compiler's console

void TFKdxProg::AppendLine(const QString& text) { RichEdit_Console->append(text); }

// Colours the block appended last, so it has to follow its AppendLine directly; another line in
// between would get the colour.
void TFKdxProg::ColorLastLine(uint32_t bgr)
{
    QTextCursor c(RichEdit_Console->document()->lastBlock());
    QTextBlockFormat f = c.blockFormat();
    f.setBackground(ColorFromBGR(bgr));
    c.setBlockFormat(f);
}

void TFKdxProg::ClearMarks() { View().ClearBreakMarks(); }
void TFKdxProg::SetMarkStyle(MarkStyle style) { View().SetBreakMarkStyle(style); }
void TFKdxProg::AddMark(int line) { View().AddBreakMark(line); }
QString TFKdxProg::EditorText(const char* key) const { return siLang1.GetText(QLatin1String(key)); }

// ---------------------------------------------------------------- clicks and keys

void TFKdxProg::LMDEditView1Click()
{
    View().ClearBreakMarksOnLine(EditDocument().CaretLine());
    // Folds an open console and leaves a folded one alone; without the test the toggle would open
    // it again.
    if (RichEdit_Console->isVisibleTo(Panel_Console))
        Btn_ConsoleHideClick();
}

void TFKdxProg::LMDEditView1KeyDown(QKeyEvent*)
{
    if (View().isReadOnly())
        return;
    state_.ProgramModified = true;
    compiler_->ProgramCompiled = 0;
}

void TFKdxProg::actUndoExecute() { View().undo(); }
void TFKdxProg::actRedoExecute() { View().redo(); }
void TFKdxProg::actCopyExecute() { View().copy(); }
void TFKdxProg::actPasteExecute() { View().paste(); }
void TFKdxProg::actCutExecute() { View().cut(); }

// ---------------------------------------------------------------- find and replace

namespace {
// The answers are those RunReplace expects: Yes replaces, No skips, Cancel stops. Language 2 gives
// the English question, any other the Polish one. The function holds a plain pointer to the
// window, which is enough because the search does not store it.
CTextSearch::PromptFn ReplacePrompt(TFKdxProg* w)
{
    return [w] {
        const bool en = w->Lang().ActiveLanguage() == 2;
        return AppMessageBox(en ? QStringLiteral("Replace this occurrence?")
                                : QStringLiteral("Zamienić to wystąpienie?"),
                             w->Lang().GetText(QStringLiteral("IDS_54")), MB_YESNOCANCEL | MB_ICONQUESTION, w);
    };
}
} // namespace

void TFKdxProg::actSearchExecute()
{
    state_.SearchOptions.ResetForFind();
    TSearchDialog::Request r;
    r.title = Lang().GetText(QStringLiteral("IDS_53"));
    r.language = Lang().ActiveLanguage();
    r.options = &state_.SearchOptions;
    // Any other result leaves the last search as it was, so F3 still repeats the earlier one.
    if (TSearchDialog::Run(r, this) != TSearchDialog::FindAction)
        return;
    if (!Search().Find(r.text, state_.SearchOptions))
        ShowTextNotFound();
}

void TFKdxProg::actReplaceExecute()
{
    state_.SearchOptions.InSelection = View().hasSelectedText() ? 1 : 0;
    TSearchDialog::Request r;
    r.replace = true;
    r.title = Lang().GetText(QStringLiteral("IDS_54"));
    r.language = Lang().ActiveLanguage();
    r.options = &state_.SearchOptions;
    const TSearchDialog::Action action = TSearchDialog::Run(r, this);
    if (action != TSearchDialog::ReplaceAction && action != TSearchDialog::ReplaceAllAction)
        return;
    const bool all = action == TSearchDialog::ReplaceAllAction;
    // False stands for no match at all. Matches that were all skipped, or a Cancel at the prompt,
    // return true and bring no such message.
    if (!Search().Replace(r.text, r.with, state_.SearchOptions, all, ReplacePrompt(this))) {
        ShowTextNotFound();
        return;
    }
    // The count is reported for Replace All; a single replacement can be seen in the text, and a
    // count of 0 after skipping everything gives no message.
    if (state_.SearchOptions.ReplaceAll && state_.SearchOptions.Replacements > 0)
        AppMessageBox(Lang()
                          .GetText(QStringLiteral("IDS_55"))
                          .replace(QLatin1String("%d"), QString::number(state_.SearchOptions.Replacements)),
                      QApplication::applicationName(), MB_OK | MB_ICONINFORMATION, this);
}

void TFKdxProg::actSearchNextExecute()
{
    // Repeat returns false both for nothing to repeat and for nothing found, so the first case is
    // sorted out here with a beep.
    if (!Search().HasLast()) {
        QApplication::beep();
        return;
    }
    if (!Search().Repeat(state_.SearchOptions, ReplacePrompt(this)))
        ShowTextNotFound();
}

void TFKdxProg::ShowTextNotFound()
{
    // Find and Replace store their text before they search, so LastText is valid after a miss. It
    // takes the place of %s.
    AppMessageBox(Lang().GetText(QStringLiteral("IDS_56")).replace(QLatin1String("%s"), Search().LastText()),
                  QApplication::applicationName(), MB_OK | MB_ICONINFORMATION, this);
}

// The scheme editors of the former text component have no counterpart; the debug window
// shows the compile.
void TFKdxProg::ColorEdit1Click() {}
void TFKdxProg::SyntaxEdit1Click() {}
void TFKdxProg::Kompilacja1Click()
{
    if (host_)
        host_->ShowStudioWindow("FormSym");
}

// ---------------------------------------------------------------- panels and status line

void TFKdxProg::SetPanelWidth(int width)
{
    panelWidth_ = width;
    Panel_Commands->setFixedWidth(width);
}

void TFKdxProg::Btn_PanelCommandsHideClick()
{
    // Turns the wish round and leaves the movement to the timer. A click during the slide reverses
    // it from the width reached, which is still a multiple of 20 and so still meets an end
    // exactly.
    state_.CommandPanelCollapsed = !state_.CommandPanelCollapsed;
    SwitchOn(SliderTimer);
}

void TFKdxProg::SliderTimerTimer()
{
    // One step per tick: 300, 280, 260 and so on down to 20 takes 14 ticks, about 140 ms at an
    // interval of 10 ms.
    if (state_.CommandPanelCollapsed && panelWidth_ > kPanelClosed) {
        SetPanelWidth(panelWidth_ - 20);
        Btn_PanelCommandsHide->setIcon(StyleIcon(this, QStyle::SP_ArrowRight));
    } else if (!state_.CommandPanelCollapsed && panelWidth_ < kPanelOpen) {
        SetPanelWidth(panelWidth_ + 20);
        Btn_PanelCommandsHide->setIcon(StyleIcon(this, QStyle::SP_ArrowLeft));
    }
    // Exact equality is enough because the widths differ by whole steps. A step of 30 would go
    // from 30 to 0, miss 20 and leave the timer running.
    if (panelWidth_ == kPanelOpen || panelWidth_ == kPanelClosed)
        SwitchOff(SliderTimer);
}

// setFixedHeight sets minimum and maximum alike, so the minimum is the height asked for, valid
// even before the window is laid out.
int TFKdxProg::ConsoleHeight() const { return Panel_Console->minimumHeight(); }

void TFKdxProg::SetConsoleHeight(int height)
{
    // Drags, settings and toggles all pass through here: 30 becomes 40 and 400 becomes 250.
    Panel_Console->setFixedHeight(qBound(kConsoleMin, height, kConsoleMax));
}

void TFKdxProg::Btn_ConsoleHideClick()
{
    if (!consoleToggled_) {
        consoleToggled_ = true;
        state_.ConsoleSavedHeight = ConsoleHeight();
    }
    if (RichEdit_Console->isVisibleTo(Panel_Console)) {
        state_.ConsoleSavedHeight = ConsoleHeight();
        // 50 leaves room for the header row with its button. The height in use has to be saved
        // first, as this call replaces it.
        SetConsoleHeight(50);
        RichEdit_Console->setVisible(false);
        Btn_ConsoleHide->setText(Lang().GetText(QStringLiteral("IDS_31")));
        // A folded console must not be dragged by its bar, which would give a tall panel with its
        // text hidden.
        Splitter_Console->setEnabled(false);
    } else {
        RichEdit_Console->setVisible(true);
        // At least 160: a saved height of 100 opens at 160, one of 200 at 200.
        SetConsoleHeight(qMax(state_.ConsoleSavedHeight, 160));
        Btn_ConsoleHide->setText(Lang().GetText(QStringLiteral("IDS_30")));
        Splitter_Console->setEnabled(true);
    }
}

// ticks chooses how long the text stands: positive counts down in MainTimerTimer, negative stays
// until the next call, 0 shows the dots at once.
void TFKdxProg::ShowStatus(const QString& text, const QColor& color, int32_t ticks)
{
    SetWidgetColor(Edit_StatusBarText, color);
    state_.StatusText = text;
    state_.StatusTicks = ticks;
    Edit_StatusBarText->setText(ticks != 0 ? text : QStringLiteral("..."));
}

// A red report stays until EndStopReport or another status; a plain one goes by itself after 75 x
// 40 ms = 3 seconds.
void TFKdxProg::ShowStopReport(const QString& text, bool red)
{
    // 75 ticks of the 40 ms timer: the main window's status period.
    ShowStatus(text, red ? ColorFromBGR(clError) : ButtonFace(), red ? -1 : 75);
    // Kept as the mark by which EndStopReport knows its own text; a plain report clears the mark.
    redStopReport_ = red ? text : QString();
}

void TFKdxProg::EndStopReport()
{
    // Only the report itself goes: a text the editor has shown since stays.
    if (!redStopReport_.isEmpty() && state_.StatusTicks < 0 && state_.StatusText == redStopReport_)
        ShowStatus(QStringLiteral("..."), ButtonFace(), 0);
    // Forgotten in either case, so a later end cannot take away an equal text shown for another
    // reason.
    redStopReport_.clear();
}

void TFKdxProg::MainTimerTimer()
{
    // The same text set again would still reset the field's cursor and repaint it.
    const QString shown = state_.StatusTicks != 0 ? state_.StatusText : QStringLiteral("...");
    // shown is worked out before the countdown, so a count of 1 still shows its text in this tick.
    // The next tick finds 0, brings back the dots and resets the colour.
    if (state_.StatusTicks > 0)
        --state_.StatusTicks;
    else if (state_.StatusTicks == 0)
        SetWidgetColor(Edit_StatusBarText, ButtonFace());
    if (Edit_StatusBarText->text() != shown)
        Edit_StatusBarText->setText(shown);
}

void TFKdxProg::LanguageSwitched()
{
    if (online_)
        online_->LanguageSwitched();
}

// ---------------------------------------------------------------- window openers

void TFKdxProg::OpenStudioWindow(const char* name)
{
    if (host_)
        host_->ShowStudioWindow(name);
}
void TFKdxProg::Btn_PosPanelClick() { OpenStudioWindow("FPosPanel"); }
void TFKdxProg::Btn_PreviewPanelClick() { OpenStudioWindow("FPreview"); }
void TFKdxProg::Btn_VisualisationClick() { OpenStudioWindow("FVisualisation"); }
void TFKdxProg::Action_ManualControllExecute() { OpenStudioWindow("FJog"); }
void TFKdxProg::Pomoc1Click() { OpenStudioWindow("FKdxHelp"); }

int TFKdxProg::InstrLine(int instruction) const
{
    if (instruction < 0 || instruction >= kMaxRecords)
        return -1;
    const int line = compiler_->InstrToLine[size_t(instruction)];
    // The table dates from the last compile. If lines were deleted since, an entry of 40 in a text
    // of 30 lines gives -1 instead of a line that is gone.
    return line >= 0 && line < EditDocument().LineCount() ? line : -1;
}

int TFKdxProg::LineInstr(int line) const
{
    // Two limits apply: the size of the table and the present length of the text. Inside them the
    // result is the entry as the last compile left it.
    if (line < 0 || line >= kMaxSourceLines || line >= EditDocument().LineCount())
        return -1;
    return compiler_->LineToInstr[size_t(line)];
}

// ---------------------------------------------------------------- popup menu of the text

// The line commands and the generators; the breakpoint items are the online part's.
void TFKdxProg::MenuHelpClick(QAction* item)
{
    const QString name = item->objectName();
    const int line = EditDocument().CaretLine();

    // Line commands and generators change the text also while it is read-only (a program
    // runs). What they change is a change like any other: the text is modified and no
    // longer compiled, so that it is not lost without a question.
    const bool readOnly = View().isReadOnly();
    // Lifted for the change alone. Each branch has to run through to the end, because a return in
    // between would leave the text editable.
    View().setReadOnly(false);
    if (name == QLatin1String("LineCUT")) {
        // If the document does not count the caret's line, there is nothing to take, and the line
        // clipboard keeps its content.
        if (line < EditDocument().LineCount()) {
            state_.LineClipboard = EditDocument().Line(line);
            EditDocument().DeleteLine(line);
        }
    } else if (name == QLatin1String("LineCOPY")) {
        if (line < EditDocument().LineCount())
            state_.LineClipboard = EditDocument().Line(line);
    } else if (name == QLatin1String("LinePASTE")) {
        // The line clipboard belongs to the window and is apart from the system clipboard. It
        // holds Windows-1250 text, hence the conversion.
        EditDocument().InsertLine(line, Win1250ToQString(state_.LineClipboard));
    } else {
        Generators().Run(name, EditDocument(), line);
    }
    View().setReadOnly(readOnly);
}

bool TFKdxProg::TextMenuOpen() const { return PopupMenuHelp->isVisible(); }

// ---------------------------------------------------------------- help pages

void TFKdxProg::PageControl_HelpChange()
{
    Memo_CmdInfo->clear();
    QWidget* page = PageControl_Help->currentWidget();
    // watch decides what stands below the pages: the watch list for variables, and for registers
    // while a program is active, or else the reference text.
    bool watch = false;
    if (page == TabSheet_Var) {
        watch = true;
        ListBox_Var->clear();
        const TCompilerTables& compiled = Compiled();
        // Bounded by the table's size as well as by the count, so a count past the end cannot read
        // outside it.
        for (int i = 0; i < compiled.VariableCount && i < kMaxVariables; ++i)
            ListBox_Var->addItem(Win1250ToQString(compiled.VariableTable[size_t(i)].Name));
    } else if (page == TabSheet_Regs) {
        watch = online_ && online_->ProgramActive();
    } else if (page == TabSheet_Labels) {
        int lastLabelLine = 0;
        // Scans the text as it is now, without a compile. It has to come before the label count
        // and names are read.
        Compiler().ScanLabels(EditDocument(), &lastLabelLine);
        const TCompilerTables& compiled = Compiled();
        ListBox_Labels->clear();
        for (int i = 0; i < compiled.LabelCount && i < kMaxLabels; ++i)
            ListBox_Labels->addItem(Win1250ToQString(compiled.LabelTable[size_t(i)].Name));
    }
    if (watchList_)
        watchList_->setVisible(watch);
    Memo_CmdInfo->setVisible(!watch);
}

void TFKdxProg::ListBox_CmdClick()
{
    // Clearing the list can also report a changed row, with no current item; the help text then
    // stays as it is.
    if (const QListWidgetItem* item = ListBox_Cmd->currentItem())
        Memo_CmdInfo->setPlainText(GetCommandHelp(item->text()));
}

void TFKdxProg::ListBox_RegsClick()
{
    if (const QListWidgetItem* item = ListBox_Regs->currentItem())
        Memo_CmdInfo->setPlainText(GetRegisterHelp(item->text()));
}

void TFKdxProg::ListBox_LabelsClick()
{
    const QListWidgetItem* item = ListBox_Labels->currentItem();
    if (!item)
        return;
    // The label table holds Windows-1250 bytes, so the name is converted once here instead of each
    // entry in the loop.
    const std::string name = QStringToWin1250(item->text());
    int target = -1;
    const TCompilerTables& compiled = Compiled();
    for (int i = 0; i < compiled.LabelCount && i < kMaxLabels; ++i) {
        const sLabel& label = compiled.LabelTable[size_t(i)];
        // An address outside the program image has no instruction to lead to, so such a label is
        // passed over.
        if (label.Name != name || label.Address < 0 || label.Address >= compiled.ProgramImage.Count)
            continue;
        // The way is name, instruction, line: a label with address 12 goes to the line recorded
        // for instruction 12, or is skipped if the text has become too short for it.
        const int line = InstrLine(label.Address);
        if (line >= 0)
            target = line; // with duplicate names the last one wins
    }
    if (target < 0)
        return;
    int caretLine = 0, column = 0;
    View().getCursorPosition(&caretLine, &column);
    View().setCursorPosition(target, 0);
    View().ensureLineVisible(target);
}
