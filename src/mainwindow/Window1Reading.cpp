// Opening library files into the source list. The readers themselves come
// later; until then these entry points are bound and do nothing visible.

#include "mainwindow/Window1.h"

void Window1::loadFile(const QString& file)
{
    (void)file;
}

void Window1::OpenFromFile() {}

QString Window1::loadTD0(const QByteArray& data)
{
    (void)data;
    return QString();
}
