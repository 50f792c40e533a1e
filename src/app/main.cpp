#include "mainwindow/Window1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorian"));
    QApplication::setApplicationVersion(QStringLiteral("1.3.2"));
    Window1 window;
    window.show();
    return app.exec();
}
