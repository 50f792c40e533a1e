#include "editors/EditorWindow.h"

#include "editors/EditorLayout.h"
#include "editors/ParameterGridView.h"
#include "library/UserPrompts.h"
#include "widgets/KeyboardFocus.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

namespace {

Qt::WindowFlags editorFlags(bool closeBox)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

EditorWindow::EditorWindow(const EditorContext& context, EditingCycleOptions options, bool closeBox,
                           QWidget* parent)
    : QDialog(parent, editorFlags(closeBox)), m_context(context), m_cycle(std::move(options))
{
    // A question asked over the main window would stand behind the editor
    // that blocks it, and leave the keyboard there once answered.
    if (m_context.prompts) {
        m_ownPrompts = m_context.prompts->forWindow(this);
        if (m_ownPrompts)
            m_context.prompts = m_ownPrompts.get();
    }
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);
    // Fits the window to its widest texts when it is first shown, within a
    // small screen's width, and places it wholly on the screen it opens on.
    EditorLayout::prepare(this);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::reject()
{
    if (m_nav.cancel(m_context.prompts))
        QDialog::reject();
}

void EditorWindow::okAndClose()
{
    const auto ok = [this] { m_nav.ok(m_context.firstKitNumberText); };
    if (m_context.okAsOneStep)
        m_context.okAsOneStep(ok);
    else
        ok();
    accept();
}

void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (QPushButton* cancel = cancelButton())
            cancel->click();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeyboardFocus::showMarks(this);
    if (m_shown)
        return;
    m_shown = true;
    keyboardToGrid();
    // A page switch hides the control that had the keyboard when it was on
    // the page left: the keyboard goes on to the new page's grid, not to
    // whatever control the toolkit picks.
    for (QTabWidget* pages : findChildren<QTabWidget*>()) {
        connect(pages, &QTabWidget::currentChanged, this, [this] {
            QTimer::singleShot(0, this, [this] {
                QWidget* had = focusWidget();
                if (!had || !had->isVisible())
                    keyboardToGrid();
            });
        });
    }
}

void EditorWindow::keyboardToGrid()
{
    for (ParameterGridView* grid : findChildren<ParameterGridView*>()) {
        if (grid->isVisibleTo(this)) {
            grid->takeKeyboard();
            return;
        }
    }
}
