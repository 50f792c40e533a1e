#pragma once
// The window every kit editor is: a window-modal dialog over the window it
// was opened from, working on the clones of one kit list (EditingCycle)
// through its kit selector and arrows (KitNavigation). What all editors do
// alike lives here, so that an editor gets it by being one:
// - its questions belong to it: they come up window-modal over the editor,
//   with the keyboard on their default button, and give the keyboard back
//   to the control of the editor that had it (UserPrompts::forWindow);
// - Cancel, Escape and the close box ask before edits are dropped
//   (reject()), and OK rebuilds the list from the clones (okAndClose());
// - Escape anywhere in the editor presses its Cancel button;
// - it opens with the keyboard on the current cell of the grid on show,
//   framed, and its controls draw their focus mark from the start; a page
//   brought to the front while the keyboard was on the page it hides puts
//   the keyboard on the new page's grid.

#include "editors/EditingCycle.h"
#include "editors/EditorContext.h"
#include "editors/KitNavigation.h"

#include <QDialog>
#include <memory>

class QPushButton;

class EditorWindow : public QDialog {
    Q_OBJECT
public:
    ~EditorWindow() override;

    EditingCycle& cycle() { return m_cycle; }

public slots:
    // Cancel, Escape and the close box alike: when a kit was changed the
    // user is asked first, and only "Discard" closes (KitNavigation::cancel).
    void reject() override;

protected:
    // `closeBox`: whether the title bar has a close box.
    EditorWindow(const EditorContext& context, EditingCycleOptions options, bool closeBox, QWidget* parent);

    // The button that Escape presses.
    virtual QPushButton* cancelButton() const = 0;
    // OK: the typing ends in its kit, the list is rebuilt from the clones
    // and the editor closes.
    void okAndClose();
    // Closes at once, asking nothing (nothing to edit).
    void closeUnasked() { QDialog::reject(); }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The context, its prompts those asking over this window when the
    // context's prompts show real boxes.
    EditorContext m_context;
    EditingCycle m_cycle;
    KitNavigation m_nav{m_cycle};

private:
    // The prompts asking over this window, when the context's prompts make
    // such; m_context.prompts points to them then.
    std::unique_ptr<UserPrompts> m_ownPrompts;
    bool m_shown = false;

    // Puts the keyboard on the grid on show, if there is one.
    void keyboardToGrid();
};
