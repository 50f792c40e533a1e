// Building the main window: its settings, the wiring of its controls, and
// the resizing rule.

#include "mainwindow/Window1.h"

#include "widgets/ModalKeyboard.h"
#include "widgets/TypingField.h"
#include "backup/Resources.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Preferences.h"
#include "mainwindow/UndoHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolButton>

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

// Handlers are attached only now, after every control holds its initial
// value, so building the window runs none of them.
void Window1::wireControls()
{
    OldKitList->rows().setExpandHandler([this](KitRowModel&, int row) { OldKitList_ExpandRow(row); });
    OldKitList->cellClickHandler = [this](int r, int c, int x, int y) { return OldKitList_CellClick(r, c, x, y); };
    connect(OldKitList, &KitListView::collapseRow, this, &Window1::OldKitList_CollapseRow);
    connect(OldKitList, &KitListView::selectionChange, this, &Window1::OldKitList_Change);
    onClick(CopyButton, [this] { CopyButton_Action(); });
    onClick(bvlSelectAllNewKits1, [this] { bvlSelectAllNewKits1_Action(); });
    connect(OldKitList, &KitListView::widthToFitChanged, this, &Window1::fitWindowToLists);
    connect(NewKitList, &KitListView::widthToFitChanged, this, &Window1::fitWindowToLists);

    NewKitList->rows().setExpandHandler([this](KitRowModel&, int row) { NewKitList_ExpandRow(row); });
    connect(NewKitList, &KitListView::rowDoubleClicked, this, [this] {
        // A double-click that took the keyboard from "First Kit #:" ends
        // its typing first; the rename then opens on the library as
        // answered, as a clicked button's command runs.
        endTypingLeftByPress();
        NewKitList_DoubleClick();
    });
    connect(NewKitList, &KitListView::selectionChange, this, &Window1::NewKitList_Change);
    NewKitList->dragReorderHandler = [this](int pos, int parent) { return NewKitList_DragReorderRows(pos, parent); };
    NewKitList->dragRowHandler = [this](int row) { return NewKitList_DragRow(row); };
    NewKitList->cellClickHandler = [this](int r, int c, int x, int y) { return NewKitList_CellClick(r, c, x, y); };
    connect(NewKitList, &KitListView::collapseRow, this, &Window1::NewKitList_CollapseRow);
    connect(NewKitList, &KitListView::cellAction, this, &Window1::NewKitList_CellAction);
    onClick(bvlSelectAllNewKits, [this] { bvlSelectAllNewKits_Action(); });
    onClick(bvlSelectNoneNewKits, [this] { bvlSelectNoneNewKits_Action(); });
    onClick(DeleteButton, [this] { DeleteButton_Action(); });
    // The field is applied when its typing ends (Return, Tab, the focus
    // going to another control), never per keystroke: a digit typed on the
    // way to another number must not delete kits. A menu or another window
    // taking the keyboard leaves the typing open (see TypingField).
    connect(kitNumber, &TypingField::typingEnded, this, &Window1::kitNumberTypingEnded);
    m_typingAfterPress = new QTimer(this);
    m_typingAfterPress->setSingleShot(true);
    connect(m_typingAfterPress, &QTimer::timeout, this, [this] {
        // Not inside a drag, a menu or another question: after it.
        if (QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget()
            || QApplication::activeModalWidget())
            m_typingAfterPress->start();
        else
            endTypingLeftByPress();
    });

    // A button with a menu rebuilds its rows as it is pressed; the chosen row
    // arrives in its action.
    onClick(bvlOpenFile, [this] {
        if (!bvlOpenFileHasMenu())
            bvlOpenFile_Action(-1);
    });
    onClick(bvlSaveFile, [this] { bvlSaveFile_Action(); });
    // Save follows the New Library's rows as File > Save does.
    KitRowModel* newRows = &NewKitList->rows();
    connect(newRows, &KitRowModel::rowsInserted, this, &Window1::updateSaveButton);
    connect(newRows, &KitRowModel::rowsRemoved, this, &Window1::updateSaveButton);
    connect(newRows, &KitRowModel::modelReset, this, &Window1::updateSaveButton);
    updateSaveButton();
    // Every choice of the user runs the selection, also of the entry shown;
    // a selection made from code runs it through selectModuleEntry.
    connect(ModuleSelection, &QComboBox::activated, this, &Window1::ModuleSelection_Change);
    onClick(bvlCut, [this] { bvlCut_Action(); });
    onClick(bvlCopy, [this] { bvlCopy_Action(); });
    onClick(bvlPaste, [this] { bvlPaste_Action(); });
    connect(bvlDelete->menu(), &QMenu::aboutToShow, this, &Window1::bvlDelete_MouseDown);
    connect(bvlDelete->menu(), &QMenu::triggered, this,
            [this](QAction* a) { bvlDelete_Action(static_cast<int>(bvlDelete->menu()->actions().indexOf(a))); });
    onClick(bvlEditCosm, [this] { bvlEditCosm_Action(); });
    connect(bvlSendMidi->menu(), &QMenu::aboutToShow, this, &Window1::bvlSendMidi_MouseDown);
    connect(bvlSendMidi->menu(), &QMenu::triggered, this,
            [this](QAction* a) { bvlSendMidi_Action(static_cast<int>(bvlSendMidi->menu()->actions().indexOf(a))); });
    onClick(bvlSwapRim, [this] { bvlSwapRim_Action(); });
}

void Window1::onClick(QAbstractButton* button, const std::function<void()>& command)
{
    // The typing ends at the click, not at the press: a question asked
    // inside the press runs its own event loop while the mouse is still
    // down, the release then goes to the question, and the button would
    // never see its click. Asked here, the command runs after the answer,
    // on the number as answered.
    connect(button, &QAbstractButton::clicked, this, [this, button, command] {
        commitListEdits();
        if (button->isEnabled())
            command();
    });
}

void Window1::kitNumberTypingEnded()
{
    // A question asked inside the press that took the keyboard would run
    // its own event loop while the mouse is down: the rest of a double-click
    // would go to the question, and the rename it opens would never open.
    // The press's double-click ends the typing itself; when none can come
    // any more, the typing ends here.
    QWidget* now = QApplication::focusWidget();
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && now
        && (now == NewKitList || NewKitList->isAncestorOf(now))) {
        m_typingAfterPress->start(QApplication::doubleClickInterval() + 50);
        return;
    }
    kitNumber_TextChange();
}

void Window1::endTypingLeftByPress()
{
    m_typingAfterPress->stop();
    if (kitNumber->isModified() && !kitNumber->hasFocus())
        kitNumber_TextChange();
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
    if (historyKey(watched, e))
        return true;
    if (watched == m_content && e->type() == QEvent::Resize)
        layoutControls();
    else if (e->type() == QEvent::ShortcutOverride && isActiveWindow())
        updateMenuEnabling();
    else if (e->type() == QEvent::MouseButtonPress) {
        // A click leaves the keyboard where it was for the buttons that Tab
        // alone reaches. A button that opens its menu at the press ends a
        // list's typing first, as a click anywhere else in the window would;
        // the others end it at their click (see onClick).
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && !(button->focusPolicy() & Qt::ClickFocus) && button->window() == this && button->menu()
            && button->popupMode() == QToolButton::InstantPopup)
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
