#include "widgets/NameValidator.h"

#include "kits/KitText.h"

#include <QLineEdit>
#include <QToolTip>

NameValidator::NameValidator(QObject* parent) : QValidator(parent) {}

QString NameValidator::hintFor(const QString& refused)
{
    return QStringLiteral("A name cannot hold \"") + refused
        + QStringLiteral("\": letters without accents, digits and ASCII signs only.");
}

QValidator::State NameValidator::validate(QString& input, int& pos) const
{
    QString refusedChars;
    const QString folded = KitText::toNameText(input, &refusedChars);
    // The cursor stays after what was typed before it.
    int newPos = static_cast<int>(KitText::toNameText(input.left(pos)).size());
    input = folded;
    auto* field = qobject_cast<QLineEdit*>(parent());
    // A letter may spell as two ("ß" ss): the field's length still holds.
    if (field && input.size() > field->maxLength())
        input.truncate(field->maxLength());
    pos = qBound(0, newPos, static_cast<int>(input.size()));
    if (!refusedChars.isEmpty()) {
        emit refused(refusedChars);
        if (field && field->isVisible())
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), hintFor(refusedChars), field);
    }
    return Acceptable;
}
