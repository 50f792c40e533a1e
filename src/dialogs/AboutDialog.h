#pragma once
// The about box: the product picture with the version line. Closed by a
// click released inside it, by Escape or by its close box.

#include <QDialog>

class QLabel;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // `versionText` replaces "#version" in the version line when the box shows.
    explicit AboutDialog(const QString& versionText, QWidget* parent = nullptr);

    QLabel* verString = nullptr;

    // The initial text of the version line, with the platform's name.
    static QString initialVersionLine();
    static QString platformName();
    // Puts the box in the middle of the main screen's free area.
    void centreOnMainScreen();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPixmap m_picture;
    QString m_versionText;
};
