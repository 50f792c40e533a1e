#pragma once
// What the two pad-map dialogs (the conversion pad map and Paste Special)
// share: their map list's cells are pop-ups that open on a press, and a
// press selects or edits nothing else; no key closes the dialog, only its
// buttons and the close box do.

#include <QDialog>

class QAbstractItemView;

class PadMapDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Presses on the cells of `list` go to cellPressed from now on.
    void watchMapList(QAbstractItemView* list);
    // A left press on the cell at `row`, `column` of the map list.
    virtual void cellPressed(int row, int column) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractItemView* m_mapList = nullptr;
};
