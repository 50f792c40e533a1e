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
    // What was typed stands just before the cursor.
    QString before = KitText::toNameText(input.left(pos), &refusedChars);
    const QString after = KitText::toNameText(input.mid(pos), &refusedChars);
    auto* field = qobject_cast<QLineEdit*>(parent());
    // A letter may spell as two ("ß" ss): the field's length still holds,
    // and what was typed gives way rather than the letters after it.
    if (field && before.size() + after.size() > field->maxLength())
        before.truncate(qMax(0, field->maxLength() - static_cast<int>(after.size())));
    input = before + after;
    if (field && input.size() > field->maxLength())
        input.truncate(field->maxLength());
    pos = qBound(0, static_cast<int>(before.size()), static_cast<int>(input.size()));
    if (!refusedChars.isEmpty()) {
        emit refused(refusedChars);
        // Only typing gets the hint: a kit shown with such a name is no
        // refusal of anything the user did.
        if (field && field->isVisible() && field->hasFocus())
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), hintFor(refusedChars), field);
    }
    return Acceptable;
}
