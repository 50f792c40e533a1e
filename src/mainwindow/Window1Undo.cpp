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

bool Window1::undoStep() { return !isBusy() && afterHistoryMove(m_history->undo()); }
bool Window1::redoStep() { return !isBusy() && afterHistoryMove(m_history->redo()); }

bool Window1::afterHistoryMove(bool moved)
{
    if (moved) {
        UpdateNewGroup();
        showHistory();
    }
    return moved;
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
    const struct {
        const char* item;
        const char* caption;
        QString step;
        bool can;
    } moves[] = {
        {"EditUndo", "&Undo", m_history->undoName(), m_history->canUndo()},
        {"EditRedo", "Red&o", m_history->redoName(), m_history->canRedo()},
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
