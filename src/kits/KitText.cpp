#include "kits/KitText.h"

namespace KitText {

QString field(const QByteArray& data, qsizetype offset, qsizetype length)
{
    if (offset < 0 || offset >= data.size() || length <= 0)
        return QString();
    return QString::fromLatin1(data.mid(offset, length));
}

QString trimmedField(const QByteArray& data, qsizetype offset, qsizetype length)
{
    return trimTrailing(field(data, offset, length));
}

QByteArray fixedWidth(const QString& text, qsizetype width)
{
    QByteArray b = text.toLatin1().left(width);
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

QString trimTrailing(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace KitText
