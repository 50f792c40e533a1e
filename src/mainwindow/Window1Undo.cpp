// Undo and Redo in the main window. Every command that changes a kit, a row
// or the numbering of either list runs as one step of the history
// (UndoHistory), wrapped once where it is dispatched: the lists' Edit
// handlers (which the menu bar, the contextual menus and the toolbar all
// run), and the window's own commands (Add >>, a row dragged, a rename, the
// first kit number, an editor's OK). The Edit menu names the step Undo and
// Redo would take back or make again; the title names the file the New
// Library was last saved to and marks it when it changed since.

#include "mainwindow/Window1.h"

#include "mainwindow/UndoHistory.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The Edit items that change a kit, a row or the numbering, in whichever
// list or window binds them. Each is one step, named by its caption.
const char* const kStepItems[] = {
    "EditCut",           "EditPaste",          "EditPasteSpecial", "EditPasteHead",
    "EditPasteRim",      "EditPasteToAllKits", "EditDeleteAll",    "EditDeleteSelection",
    "EditSwapHeadandRim", "EditChangeRideBell", "EditChangeInstrument",
};

QString withoutMnemonic(QString caption)
{
    caption.remove(QLatin1Char('&'));
    return caption;
}

} // namespace

void Window1::wireHistory()
{
    m_history = std::make_unique<UndoHistory>(
        OldKitList->rows(), NewKitList->rows(), [this] { return firstKitText(); },
        [this](const QString& text) {
            // Put back from the history: no edit of the user's to apply.
            const QSignalBlocker block(kitNumber);
            kitNumber->setText(text);
            kitNumber->setModified(false);
            m_listOps->settings.kitNumberText = text;
        });
    m_handlers.bind(QStringLiteral("EditUndo"), [this] {
        undoStep();
        return true;
    });
    m_handlers.bind(QStringLiteral("EditRedo"), [this] {
        redoStep();
        return true;
    });
    // A name or comment typed into the New Library: the text and the kit
    // it names change together.
    NewKitList->adapter().setEditScope([this](const std::function<void()>& edit) {
        asStep(QStringLiteral("Rename"), [&edit] {
            edit();
            return true;
        });
    });
    for (MenuCommandTarget* target : {static_cast<MenuCommandTarget*>(OldKitList),
                                      static_cast<MenuCommandTarget*>(NewKitList),
                                      static_cast<MenuCommandTarget*>(this)}) {
        for (const char* item : kStepItems) {
            const QString name = QLatin1String(item);
            target->menuHandlers().wrap(name, [this, name](const MenuHandlers::Handler& run) {
                // The caption as it reads now: the layer captions follow the model.
                const QAction* a = menu->item(name);
                return asStep(withoutMnemonic(a ? a->text() : name), run);
            });
        }
    }
    // Roads that read files, receive kits or change the model replace rows
    // outside any step: the captions follow once the window is idle again.
    for (KitRowModel* rows : {&OldKitList->rows(), &NewKitList->rows()}) {
        const auto due = [this] {
            if (m_historyDue)
                return;
            m_historyDue = true;
            QMetaObject::invokeMethod(this, [this] {
                m_historyDue = false;
                showHistory();
            }, Qt::QueuedConnection);
        };
        connect(rows, &KitRowModel::modelReset, this, due);
        connect(rows, &KitRowModel::rowsInserted, this, due);
        connect(rows, &KitRowModel::rowsRemoved, this, due);
        connect(rows, &KitRowModel::rowChanged, this, due);
    }
    showHistory();
}

bool Window1::asStep(const QString& name, const std::function<bool()>& command)
{
    UndoHistory& h = *m_history;
    h.begin();
    bool result = false;
    try {
        result = command();
    } catch (...) {
        h.end(name);
        showHistory();
        throw;
    }
    h.end(name);
    if (!h.recording())
        showHistory();
    return result;
}

bool Window1::undoStep() { return moveInHistory(true); }
bool Window1::redoStep() { return moveInHistory(false); }

bool Window1::moveInHistory(bool back)
{
    if (isBusy())
        return false;
    // Typing still open ends first, as the step it makes (the step Undo
    // names then); typing that ends in no step was all there was to take.
    const bool typing = !typingStep().isEmpty();
    const quint64 made = m_history->stepsMade();
    commitListEdits();
    if (typing && m_history->stepsMade() == made) {
        showHistory();
        return false;
    }
    const bool moved = back ? m_history->undo() : m_history->redo();
    if (moved) {
        UpdateNewGroup();
        if (m_history->moved(UndoHistory::List::Source))
            OldKitList->currentToSelection();
        if (m_history->moved(UndoHistory::List::New))
            NewKitList->currentToSelection();
    }
    showHistory();
    return moved;
}

QString Window1::typingStep() const
{
    if (NewKitList->openEditChanged())
        return QStringLiteral("Rename");
    if (kitNumber->isModified() && kitNumber->text() != firstKitText())
        return QStringLiteral("Renumber");
    return QString();
}

bool Window1::historyKey(QObject* watched, QEvent* e)
{
    // A text field takes Undo's and Redo's keys for its own text; in the
    // fields of the lists and of the first kit number they take the steps
    // the Edit menu names, as everywhere else in the window.
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || (field != kitNumber && !OldKitList->isAncestorOf(field) && !NewKitList->isAncestorOf(field)))
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(e)->keyCombination());
    for (const char* item : {"EditUndo", "EditRedo"}) {
        QAction* a = menu->item(QLatin1String(item));
        if (!a || !a->shortcuts().contains(pressed))
            continue;
        if (e->type() == QEvent::ShortcutOverride) {
            // Kept from the shortcut: the key press itself comes here next.
            updateMenuEnabling();
            e->accept();
        } else if (a->isEnabled()) {
            chooseMenuItem(QLatin1String(item));
        }
        return true;
    }
    return false;
}

bool Window1::newLibraryChanged() const { return m_history->newLibraryChanged(); }

void Window1::newLibrarySaved(const QString& file)
{
    m_history->markSaved();
    if (!file.isEmpty())
        m_savedFile = file;
    showHistory();
}

void Window1::showHistory()
{
    // A read in progress may yet be stopped and its list put back: the
    // history takes the list in once the read is over.
    if (isBusy())
        return;
    m_history->takeInChanges();
    // A name or first kit number being typed is the step Undo takes (it
    // ends the typing, then takes that back); it leaves nothing to redo.
    const QString typing = typingStep();
    const struct {
        const char* item;
        const char* caption;
        QString step;
        bool can;
    } moves[] = {
        {"EditUndo", "&Undo", typing.isEmpty() ? m_history->undoName() : typing,
         !typing.isEmpty() || m_history->canUndo()},
        {"EditRedo", "Red&o", typing.isEmpty() ? m_history->redoName() : QString(),
         typing.isEmpty() && m_history->canRedo()},
    };
    for (const auto& m : moves) {
        QAction* a = menu->item(QLatin1String(m.item));
        if (!a)
            continue;
        const QString caption = QLatin1String(m.caption);
        a->setText(m.step.isEmpty() ? caption : caption + QLatin1Char(' ') + m.step);
        a->setEnabled(m.can);
    }
    QString title = QStringLiteral("Pelorian");
    if (!m_savedFile.isEmpty())
        title += QStringLiteral(" - ") + QFileInfo(m_savedFile).fileName();
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(newLibraryChanged());
}
