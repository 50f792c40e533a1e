#include "formats/KitQuestion.h"

#include "library/UserPrompts.h"

namespace BulkDump {

QStringList checksumAnswers()
{
    return {QStringLiteral("Skip"), QStringLiteral("Ignore"), QStringLiteral("Skip All"),
            QStringLiteral("Ignore All")};
}

int KitQuestion::operator()(const QString& question, const QString& explanation)
{
    int a = m_standing;
    if (a < 0) {
        a = m_prompts.askWithExplanation(question, explanation, checksumAnswers());
        if (a == SkipAll || a == IgnoreAll) {
            a -= SkipAll;
            m_standing = a;
        }
    }
    return a;
}

} // namespace BulkDump
