/*
 * Shows a fixed-size modal box: a picture painted as the background, with the version line as a
 * label on top of it. The constructor builds the label from a text that still holds a placeholder,
 * and the first show puts the real version in. A mouse press is accepted only so that the matching
 * release arrives here, and that release closes the box when it lies inside it.
 */
#include "dialogs/AboutDialog.h"

#include "widgets/ResourcePictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>

AboutDialog::AboutDialog(const QString& versionText, QWidget* parent)
    : QDialog(parent), m_versionText(versionText)
{
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(418, 172);
    m_picture = ResourcePictures::Pelorian();

    verString = new QLabel(initialVersionLine(), this);
    verString->setObjectName(QStringLiteral("verString"));
    verString->setGeometry(46, 113, 280, 39);
    QFont f = verString->font();
    f.setPointSize(12);
    f.setBold(false);
    f.setItalic(false);
    verString->setFont(f);
    verString->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verString->setWordWrap(true);
    verString->setTextInteractionFlags(Qt::NoTextInteraction);
    verString->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = verString->palette();
    pal.setColor(QPalette::WindowText, QColor(0xCC, 0xCC, 0xCC));
    verString->setPalette(pal);
    centreOnMainScreen();
}

QString AboutDialog::platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::productType();
#endif
}

QString AboutDialog::initialVersionLine()
{
    return QStringLiteral("Version #version for ") + platformName();
}

void AboutDialog::centreOnMainScreen()
{
    // Centred on the main screen, not over the window it belongs to.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void AboutDialog::showEvent(QShowEvent* e)
{
    QString text = verString->text();
    // The placeholder is gone after the first show, so a second show leaves the line as it is.
    // With version text "1.2" on Linux the line becomes "Version 1.2 for Linux".
    if (text.contains(QLatin1Char('#'))) {
        text.replace(QStringLiteral("#version"), m_versionText);
        verString->setText(text);
        // Draws the new text at once instead of waiting for the next pass of the event loop.
        verString->repaint();
    }
    QDialog::showEvent(e);
}

void AboutDialog::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(0, 0, m_picture);
    else
        p.fillRect(rect(), QColor(0x33, 0x33, 0x33));   // the light version line stays readable
    QDialog::paintEvent(e);
}

void AboutDialog::mousePressEvent(QMouseEvent* e)
{
    // Taken, so that the release comes here too.
    e->accept();
}

void AboutDialog::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A press inside that is dragged out before the release keeps the box open. At a width of 418,
    // x counts from 0 to 417.
    if (p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height())
        close();
    e->accept();
}

void AboutDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}
