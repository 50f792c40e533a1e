#include "mainwindow/Window1.h"

Window1::Window1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Pelorian"));
    setMinimumSize(800, 540);
    resize(800, 540);
}
