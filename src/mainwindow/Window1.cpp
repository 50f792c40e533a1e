// Building the main window: its settings, the 26 controls in their order of
// creation with their design geometry, and the resizing rule.

#include "mainwindow/Window1.h"

#include "widgets/ButtonFocus.h"
#include "widgets/CopyListboxes.h"
#include "widgets/ModalKeyboard.h"
#include "widgets/ResourcePictures.h"
#include "backup/Resources.h"
#include "formats/ModuleSettings.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Preferences.h"
#include "mainwindow/UndoHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolButton>

namespace {

QToolButton* bevel(QWidget* parent, const QString& name, const QString& caption, const QString& tooltip,
                   const QString& picture)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tooltip);
    ButtonFocus::reachByTab(b);
    if (!picture.isEmpty()) {
        // A picture that cannot be loaded leaves the button without an icon.
        const QPixmap pixmap = ResourcePictures::picture(picture, true);
        if (!pixmap.isNull()) {
            b->setIcon(QIcon(pixmap));
            b->setIconSize(QSize(24, 24));
            b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        } else {
            // Without its picture a button that has no caption shows its tooltip.
            if (caption.isEmpty())
                b->setText(tooltip);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

QFrame* separator(QWidget* parent, const QString& name, bool vertical)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The design's 12-point system font, in the design's pixels, on every
// control of the window.
void setDesignFont(QWidget* c, QLabel* lblKitNumber)
{
    QFont font = c->font();
    font.setPixelSize(12);
    for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setFont(font);
    // The label's 60 pixels hold its caption only a size smaller here.
    QFont small = font;
    small.setPixelSize(11);
    lblKitNumber->setFont(small);
}

} // namespace

Window1::Window1(ApplicationContext& app, UserPrompts& prompts, const QString& preferencesFolder, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_prompts(prompts), m_preferencesFolder(preferencesFolder)
{
    instrumentListSource = [](const QString& model) { return Resources::instrumentListXml(model); };
    blankKitSource = [](const QString& model) { return Resources::blankKit(model); };

    // Layout: the menu bar first, then the window's own settings.
    menu = new Menu(this);
    setMenuBar(menu);
    setWindowTitle(QStringLiteral("Pelorian"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setMinimumSize(kDesignWidth, kDesignHeight);
    m_content->setMaximumSize(32000, 32000);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);

    CreateControls();
    wireControls();
    wireListOps();
    AddMenuHandlers();
    wireHistory();

    connect(menu, &Menu::updateNeeded, this, &Window1::updateMenuEnabling);
    connect(menu, &Menu::itemChosen, this, &Window1::chooseMenuItem);
    // Shortcuts are matched against enabled items only, so the enabling is
    // brought up to date when a key press is about to be tried as a shortcut.
    qApp->installEventFilter(this);
    // A click on this window while a kit editor is open over it (or on the
    // editor while its question is up) leaves the keyboard with the window
    // in front.
    ModalKeyboard::keepWithModalWindow(this);

    // The status line below the lists says why a command did nothing.
    statusBar()->setObjectName(QStringLiteral("statusLine"));
    resize(kDesignWidth, kDesignHeight + menu->sizeHint().height() + statusBar()->sizeHint().height());
    layoutControls();
    updateMenuEnabling();
}

Window1::~Window1()
{
    qApp->removeEventFilter(this);
    // A field that still has the focus loses it while the window's base is
    // destroyed, when this object's own parts are gone already: its
    // end-of-typing handler must not run then.
    kitNumber->disconnect(this);
    if (drumUtilities::state().padMapChooser == m_convertKits.get())
        drumUtilities::state().padMapChooser = nullptr;
}

void Window1::setDialogs(ShellDialogs* dialogs) { m_dialogs = dialogs ? dialogs : &m_noDialogs; }

void Window1::setPasteSpecialChooser(PasteSpecialChooser* chooser)
{
    m_listControls->pasteSpecialChooser = chooser;
}

void Window1::setKitEditorLauncher(KitEditorLauncher* launcher)
{
    m_listControls->kitEditorLauncher = launcher ? launcher : this;
}

QString Window1::preferencesFolder() const
{
    return m_preferencesFolder.isEmpty() ? defaultPreferencesFolder() : m_preferencesFolder;
}

QSize Window1::contentSize() const { return m_content->size(); }

void Window1::place(QWidget* w, int x, int y, int width, int height, bool left, bool top, bool right, bool bottom)
{
    w->setGeometry(x, y, width, height);
    m_placements.append({w, QRect(x, y, width, height), left, top, right, bottom});
}

// The Source Library group: its list and, above it, Select All, "Add >>"
// and what it adds. Controls inside a group box are placed in window
// coordinates, like the group box itself; they are created after it and so
// stand above it.
void Window1::createSourceGroup()
{
    QWidget* c = m_content;
    OldLib = new QGroupBox(QStringLiteral("Source Library"), c);
    OldLib->setObjectName(QStringLiteral("OldLib"));
    place(OldLib, 10, 47, 385, 483, true, true, false, true);

    OldKitList = new CopySourceListbox(c);
    OldKitList->setObjectName(QStringLiteral("OldKitList"));
    place(OldKitList, 20, 100, 365, 420, true, true, false, true);

    CopyButton = bevel(c, QStringLiteral("CopyButton"), QStringLiteral("Add >>"), QString(), QString());
    place(CopyButton, 105, 71, 80, 22, true, true, false, false);

    whatToCopy = new PopupComboBox(c);
    whatToCopy->setObjectName(QStringLiteral("whatToCopy"));
    whatToCopy->addItems({QStringLiteral("Selected Items"), QStringLiteral("Selected Items w/Custom Pad Arrangement"),
                          QStringLiteral("Blank Kit"), QStringLiteral("Blank Kit w/Custom Pad Arrangement")});
    whatToCopy->setCurrentIndex(0);
    place(whatToCopy, kCopyChoiceX, 72, 195, 22, true, true, false, false);

    bvlSelectAllNewKits1 =
        bevel(c, QStringLiteral("bvlSelectAllNewKits1"), QStringLiteral("Select All"), QString(), QString());
    place(bvlSelectAllNewKits1, 20, 71, 80, 22, true, true, false, false);
}

// The New Library group: its list and, above it, the selection buttons,
// Delete and the first kit number.
void Window1::createNewLibraryGroup()
{
    QWidget* c = m_content;
    NewLib = new QGroupBox(QStringLiteral("New Library"), c);
    NewLib->setObjectName(QStringLiteral("NewLib"));
    place(NewLib, 405, 47, 385, 483, false, true, true, true);

    NewKitList = new CopyDestListbox(c);
    NewKitList->setObjectName(QStringLiteral("NewKitList"));
    NewKitList->setDragReorder(true);
    place(NewKitList, 415, 100, 365, 420, false, true, true, true);

    bvlSelectAllNewKits =
        bevel(c, QStringLiteral("bvlSelectAllNewKits"), QStringLiteral("Select All"), QString(), QString());
    place(bvlSelectAllNewKits, 415, 71, 80, 22, false, true, true, false);
    bvlSelectNoneNewKits =
        bevel(c, QStringLiteral("bvlSelectNoneNewKits"), QStringLiteral("Select None"), QString(), QString());
    place(bvlSelectNoneNewKits, 500, 71, 80, 22, false, true, true, false);
    DeleteButton = bevel(c, QStringLiteral("DeleteButton"), QStringLiteral("Delete"), QString(), QString());
    place(DeleteButton, 585, 71, 80, 22, false, true, true, false);

    lblKitNumber = new QLabel(QStringLiteral("First Kit #:"), c);
    lblKitNumber->setObjectName(QStringLiteral("lblKitNumber"));
    lblKitNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblKitNumber->setAutoFillBackground(true);
    place(lblKitNumber, 670, 71, 60, 22, false, true, true, false);

    kitNumber = new QLineEdit(QStringLiteral("01"), c);
    kitNumber->setObjectName(QStringLiteral("kitNumber"));
    kitNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kitNumber->setMaxLength(2);
    kitNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), kitNumber));
    place(kitNumber, 735, 71, 45, 22, false, true, true, false);
}

// The toolbar above both groups, with its separators.
void Window1::createToolbar()
{
    QWidget* c = m_content;
    bvlOpenFile = bevel(c, QStringLiteral("bvlOpenFile"), QStringLiteral("Open"), QString(),
                        QStringLiteral("open_document_24.gif"));
    place(bvlOpenFile, 10, 5, 84, 32, false, false, false, false);
    bvlSaveFile =
        bevel(c, QStringLiteral("bvlSaveFile"), QStringLiteral("Save"), QString(), QStringLiteral("save_24.gif"));
    place(bvlSaveFile, 99, 5, 84, 32, false, false, false, false);

    ModuleSelection = new PopupComboBox(c);
    ModuleSelection->setObjectName(QStringLiteral("ModuleSelection"));
    ModuleSelection->addItems(ModuleSettingsTable::moduleMenu());
    ModuleSelection->setCurrentIndex(0);
    place(ModuleSelection, 196, 10, 125, 22, false, false, false, false);

    bvlCut = bevel(c, QStringLiteral("bvlCut"), QString(), QStringLiteral("Cut"), QStringLiteral("cut_clipboard_24.gif"));
    place(bvlCut, 331, 5, 32, 32, false, false, false, false);
    bvlCopy =
        bevel(c, QStringLiteral("bvlCopy"), QString(), QStringLiteral("Copy"), QStringLiteral("copy_clipboard_24.gif"));
    place(bvlCopy, 365, 5, 32, 32, false, false, false, false);
    bvlPaste = bevel(c, QStringLiteral("bvlPaste"), QString(), QStringLiteral("Paste"),
                     QStringLiteral("paste_clipboard_24.gif"));
    place(bvlPaste, 399, 5, 32, 32, false, false, false, false);
    bvlDelete =
        bevel(c, QStringLiteral("bvlDelete"), QString(), QStringLiteral("Delete"), QStringLiteral("delete_x_24.gif"));
    bvlDelete->setMenu(new QMenu(bvlDelete));
    bvlDelete->setPopupMode(QToolButton::InstantPopup);
    place(bvlDelete, 433, 5, 42, 32, false, false, false, false);
    bvlEditCosm = bevel(c, QStringLiteral("bvlEditCosm"), QStringLiteral("Edit"), QString(),
                        QStringLiteral("print_preview_24.gif"));
    place(bvlEditCosm, 575, 5, 84, 32, false, false, false, false);

    Separator1 = separator(c, QStringLiteral("Separator1"), true);
    place(Separator1, 188, 5, 5, 32, false, false, false, false);
    Separator2 = separator(c, QStringLiteral("Separator2"), true);
    place(Separator2, 324, 5, 5, 32, false, false, false, false);
    Separator3 = separator(c, QStringLiteral("Separator3"), true);
    place(Separator3, 477, 5, 5, 32, false, false, false, false);
    Separator5 = separator(c, QStringLiteral("Separator5"), false);
    place(Separator5, 0, 40, 800, 4, true, true, true, false);

    bvlSendMidi = bevel(c, QStringLiteral("bvlSendMidi"), QStringLiteral("Send Via MIDI"), QString(),
                        QStringLiteral("Send_Midi_24.gif"));
    bvlSendMidi->setMenu(new QMenu(bvlSendMidi));
    bvlSendMidi->setPopupMode(QToolButton::InstantPopup);
    place(bvlSendMidi, 665, 5, 125, 32, false, false, false, false);
    bvlSwapRim = bevel(c, QStringLiteral("bvlSwapRim"), QStringLiteral("Swap"), QString(),
                       QStringLiteral("swap_rim_24.bmp"));
    place(bvlSwapRim, 485, 5, 84, 32, false, false, false, false);
}

void Window1::CreateControls()
{
    createSourceGroup();
    createNewLibraryGroup();
    createToolbar();
    setDesignFont(m_content, lblKitNumber);

    // Tab follows the window as it reads: the toolbar from left to right,
    // then each group, its row of buttons before its list ("Add >>" with its
    // choice beside it).
    ButtonFocus::tabOrder({bvlOpenFile, bvlSaveFile, ModuleSelection, bvlCut, bvlCopy, bvlPaste, bvlDelete,
                           bvlSwapRim, bvlEditCosm, bvlSendMidi, bvlSelectAllNewKits1, CopyButton, whatToCopy,
                           OldKitList, bvlSelectAllNewKits, bvlSelectNoneNewKits, DeleteButton, kitNumber,
                           NewKitList});
}

// Handlers are attached only now, after every control holds its initial
// value, so building the window runs none of them.
void Window1::wireControls()
{
    OldKitList->rows().setExpandHandler([this](KitRowModel&, int row) { OldKitList_ExpandRow(row); });
    OldKitList->cellClickHandler = [this](int r, int c, int x, int y) { return OldKitList_CellClick(r, c, x, y); };
    connect(OldKitList, &KitListView::collapseRow, this, &Window1::OldKitList_CollapseRow);
    connect(OldKitList, &KitListView::selectionChange, this, &Window1::OldKitList_Change);
    connect(CopyButton, &QToolButton::clicked, this, &Window1::CopyButton_Action);
    connect(bvlSelectAllNewKits1, &QToolButton::clicked, this, &Window1::bvlSelectAllNewKits1_Action);

    NewKitList->rows().setExpandHandler([this](KitRowModel&, int row) { NewKitList_ExpandRow(row); });
    connect(NewKitList, &KitListView::rowDoubleClicked, this, &Window1::NewKitList_DoubleClick);
    connect(NewKitList, &KitListView::selectionChange, this, &Window1::NewKitList_Change);
    NewKitList->dragReorderHandler = [this](int pos, int parent) { return NewKitList_DragReorderRows(pos, parent); };
    NewKitList->dragRowHandler = [this](int row) { return NewKitList_DragRow(row); };
    NewKitList->cellClickHandler = [this](int r, int c, int x, int y) { return NewKitList_CellClick(r, c, x, y); };
    connect(NewKitList, &KitListView::collapseRow, this, &Window1::NewKitList_CollapseRow);
    connect(NewKitList, &KitListView::cellAction, this, &Window1::NewKitList_CellAction);
    connect(bvlSelectAllNewKits, &QToolButton::clicked, this, &Window1::bvlSelectAllNewKits_Action);
    connect(bvlSelectNoneNewKits, &QToolButton::clicked, this, &Window1::bvlSelectNoneNewKits_Action);
    connect(DeleteButton, &QToolButton::clicked, this, &Window1::DeleteButton_Action);
    // The field is applied when its editing ends (Return, Tab, the focus
    // leaving it), never per keystroke: a digit typed on the way to another
    // number must not delete kits.
    connect(kitNumber, &QLineEdit::editingFinished, this, &Window1::kitNumber_TextChange);

    // A button with a menu rebuilds its rows as it is pressed; the chosen row
    // arrives in its action.
    connect(bvlOpenFile, &QToolButton::clicked, this, [this] {
        if (!bvlOpenFileHasMenu())
            bvlOpenFile_Action(-1);
    });
    connect(bvlSaveFile, &QToolButton::clicked, this, &Window1::bvlSaveFile_Action);
    // Save follows the New Library's rows as File > Save does.
    KitRowModel* newRows = &NewKitList->rows();
    connect(newRows, &KitRowModel::rowsInserted, this, &Window1::updateSaveButton);
    connect(newRows, &KitRowModel::rowsRemoved, this, &Window1::updateSaveButton);
    connect(newRows, &KitRowModel::modelReset, this, &Window1::updateSaveButton);
    updateSaveButton();
    // Every choice of the user runs the selection, also of the entry shown;
    // a selection made from code runs it through selectModuleEntry.
    connect(ModuleSelection, &QComboBox::activated, this, &Window1::ModuleSelection_Change);
    connect(bvlCut, &QToolButton::clicked, this, &Window1::bvlCut_Action);
    connect(bvlCopy, &QToolButton::clicked, this, &Window1::bvlCopy_Action);
    connect(bvlPaste, &QToolButton::clicked, this, &Window1::bvlPaste_Action);
    connect(bvlDelete->menu(), &QMenu::aboutToShow, this, &Window1::bvlDelete_MouseDown);
    connect(bvlDelete->menu(), &QMenu::triggered, this,
            [this](QAction* a) { bvlDelete_Action(static_cast<int>(bvlDelete->menu()->actions().indexOf(a))); });
    connect(bvlEditCosm, &QToolButton::clicked, this, &Window1::bvlEditCosm_Action);
    connect(bvlSendMidi->menu(), &QMenu::aboutToShow, this, &Window1::bvlSendMidi_MouseDown);
    connect(bvlSendMidi->menu(), &QMenu::triggered, this,
            [this](QAction* a) { bvlSendMidi_Action(static_cast<int>(bvlSendMidi->menu()->actions().indexOf(a))); });
    connect(bvlSwapRim, &QToolButton::clicked, this, &Window1::bvlSwapRim_Action);
}

void Window1::setOpenButtonMenu(bool on)
{
    if (on == bvlOpenFileHasMenu())
        return;
    if (on) {
        auto* m = new QMenu(bvlOpenFile);
        connect(m, &QMenu::aboutToShow, this, &Window1::bvlOpenFile_MouseDown);
        connect(m, &QMenu::triggered, this,
                [this, m](QAction* a) { bvlOpenFile_Action(static_cast<int>(m->actions().indexOf(a))); });
        bvlOpenFile->setMenu(m);
        bvlOpenFile->setPopupMode(QToolButton::InstantPopup);
    } else {
        QMenu* old = bvlOpenFile->menu();
        bvlOpenFile->setMenu(nullptr);
        bvlOpenFile->setPopupMode(QToolButton::DelayedPopup);
        delete old;
    }
}

bool Window1::bvlOpenFileHasMenu() const { return bvlOpenFile->menu() != nullptr; }

bool Window1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_content && e->type() == QEvent::Resize)
        layoutControls();
    else if (e->type() == QEvent::ShortcutOverride && isActiveWindow())
        updateMenuEnabling();
    else if (e->type() == QEvent::MouseButtonPress) {
        // A click leaves the keyboard where it was for the buttons that Tab
        // alone reaches: a press on one ends a list's typing first, as a
        // click anywhere else in the window would.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && !(button->focusPolicy() & Qt::ClickFocus) && button->window() == this)
            commitListEdits();
    }
    return QMainWindow::eventFilter(watched, e);
}

void Window1::layoutControls()
{
    // Anchors first: a control keeps its distance to each edge it is
    // anchored to; then the rule that shares the width between the groups.
    const int dw = m_content->width() - kDesignWidth;
    const int dh = m_content->height() - kDesignHeight;
    for (const Placement& p : m_placements) {
        QRect r = p.design;
        if (p.right) {
            if (p.left)
                r.setWidth(r.width() + dw);
            else
                r.moveLeft(r.left() + dw);
        }
        if (p.bottom) {
            if (p.top)
                r.setHeight(r.height() + dh);
            else
                r.moveTop(r.top() + dh);
        }
        p.widget->setGeometry(r);
    }
    changeWidth();
}

void Window1::changeWidth()
{
    const int W = m_content->width();
    const int b = static_cast<int>((W - 30) / 2.0);
    NewLib->move(b + 20, NewLib->y());
    NewLib->resize(b, NewLib->height());
    NewKitList->move(b + 30, NewKitList->y());
    NewKitList->resize(b - 20, NewKitList->height());
    OldLib->resize(b, OldLib->height());
    OldKitList->resize(b - 20, OldKitList->height());
    // The copy pop-up takes the source group's width beside its buttons.
    whatToCopy->resize(b - kCopyChoiceX, whatToCopy->height());
}
