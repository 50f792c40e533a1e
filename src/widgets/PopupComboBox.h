#pragma once
// The program's pop-up menu: a closed pop-up changes its selection only by a
// pick from its open menu. The mouse wheel over it, the arrow, page and
// Home/End keys, and typed letters (the keyboard search) leave it as it is,
// so a stray turn of the wheel or key press can never switch the module or
// anything else a pop-up chooses. Space, F4 and Alt+Up/Down still open the
// menu, where the arrows pick as usual. Holding a value its list does not
// offer (nothing current), the menu opens on the nearest entry instead of on
// nothing, so that Down, Return moves one step from where it stood.

#include <QComboBox>

class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PopupComboBox(QWidget* parent = nullptr);

    // The entry the menu opens on while no entry is current (-1: none).
    void setNearest(int index) { m_nearest = index; }
    // For a menu of very many entries (a kit selector over a list of
    // thousands of kits), each of one line and none wider than the pop-up
    // (it is fitted to the widest entry there can be): the menu opens as a
    // list under the pop-up, as wide as it, laid out from its first line.
    // Opening it then reads only the entries it draws, where a menu laid
    // over the pop-up would read and measure every entry first to find its
    // width and height.
    void setManyEntries();
    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_nearest = -1;
};
