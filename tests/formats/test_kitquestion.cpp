// A question about a faulty kit writes its texts only when it is asked: once
// the user has answered for all, the rest of a read of thousands of faulty
// kits writes none, and every later kit takes that answer.

#include "formats/KitQuestion.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

TEST(KitQuestion, WritesItsTextsOnlyWhenItAsks)
{
    const struct Case {
        int first;               // the answer to the first question
        QList<int> expected;     // what three questions return
        int asked;               // how many were shown
    } cases[] = {
        {BulkDump::Skip, {BulkDump::Skip, BulkDump::Ignore, BulkDump::Ignore}, 3},
        {BulkDump::Ignore, {BulkDump::Ignore, BulkDump::Ignore, BulkDump::Ignore}, 3},
        {BulkDump::SkipAll, {BulkDump::Skip, BulkDump::Skip, BulkDump::Skip}, 1},
        {BulkDump::IgnoreAll, {BulkDump::Ignore, BulkDump::Ignore, BulkDump::Ignore}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ScriptedPrompts prompts;
        prompts.answers << c.first << BulkDump::Ignore << BulkDump::Ignore;
        BulkDump::KitQuestion answer(prompts);
        int written = 0;
        const auto text = [&written](const char* t) {
            return [&written, t] {
                ++written;
                return QString::fromLatin1(t);
            };
        };
        QList<int> got;
        got << answer(text("first?"), text("why"));
        got << answer(QStringLiteral("second?"), text("why"));   // a text as it stands
        got << answer(text("third?"), text("why"));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(prompts.shown.size(), c.asked);
        EXPECT_EQ(prompts.shown.first(), QStringLiteral("first?\n\nwhy"));
        // Each question shown wrote its own two texts (the second's question
        // stood written); none that was not shown wrote any.
        EXPECT_EQ(written, c.asked == 3 ? 5 : 2);
    }
}
