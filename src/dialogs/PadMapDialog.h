#pragma once
// What the two pad-map dialogs (the conversion pad map and Paste Special)
// share: their map list's cells are pop-ups that open on a press, and a
// press selects or edits nothing else; no key closes the dialog, only its
// buttons and the close box do. From the keyboard, Left and Right move the
// current cell among the choice columns (every column but the first), and
// the edit key (F2; Return on macOS), Space, Alt+Down or F4 opens the
// current cell's pop-up, under the cell (the row's first choice when the
// pad name is current), on the choice the cell shows or the nearest. Typed
// letters and digits do nothing: they never search the list for a pad.

#include <QDialog>
#include <QPoint>
#include <optional>

class QAbstractItemView;
class QKeyEvent;

class PadMapDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Presses on the cells of `list` go to cellPressed from now on.
    void watchMapList(QAbstractItemView* list);
    // A left press on the cell at `row`, `column` of the map list.
    virtual void cellPressed(int row, int column) = 0;
    // Whether the cell at `row`, `column` offers a choice.
    virtual bool cellChangeable(int row, int column) const = 0;
    // The map list, filled, takes the keyboard on its first cell that can
    // change, current and so framed: the pad names' column, where the list
    // would start by itself, shows no mark and opens nothing.
    void startOnFirstChangeableCell();
    // While cellPressed serves a key: where its pop-up goes (global
    // coordinates, under the cell); none for a press, whose pop-up goes to
    // the pointer.
    std::optional<QPoint> keyboardMenuAt() const { return m_keyMenuAt; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractItemView* m_mapList = nullptr;
    std::optional<QPoint> m_keyMenuAt;

    // A key in the map list; true when it moved or opened a cell.
    bool mapListKey(const QKeyEvent& key);
};
