// The raw appender must leave the string exactly as QString's own appends would, whatever
// the string held, shared or not, and however far it has to grow.
#include <gtest/gtest.h>

#include <charconv>
#include <limits>

#include "common/CTextAppender.h"

TEST(TextAppender, AppendsAfterWhatTheStringHeldAndGrows)
{
    QString text = QStringLiteral("start:");
    const QString shared = text; // a copy holds the same data: the appender must not write into it
    QString expected = text;
    {
        CTextAppender out(text, 1);
        for (int i = 0; i < 5000; ++i) {
            out << QStringView(u" key_") << QLatin1StringView("x") << QChar(u'é');
            out.Number(i - 2500);
            out.Fixed(i / 7.0, i % 10);
            expected += QStringLiteral(" key_xé") + QString::number(i - 2500);
            char buffer[64] = " ";
            const auto [end, ec] = std::to_chars(buffer + 1, buffer + sizeof buffer, i / 7.0, std::chars_format::fixed, i % 10);
            expected += QString::fromLatin1(buffer, end - buffer);
        }
        out << QStringView() << QString() << u"";
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(shared, QStringLiteral("start:"));
}

TEST(TextAppender, NumbersAtTheirLimitsAndValuesBeyondTheShortWay)
{
    QString text;
    {
        CTextAppender out(text);
        out.Number(std::numeric_limits<qint64>::min());
        out.Fixed(-0.0);
        out.Fixed(1e300, 2);
        out.Fixed(0.5, 0);
        out.Fixed(123456789012.5, 0);
    }
    char big[400] = " ";
    const auto [end, ec] = std::to_chars(big + 1, big + sizeof big, 1e300, std::chars_format::fixed, 2);
    EXPECT_EQ(text, QStringLiteral("-9223372036854775808 0.000000") + QString::fromLatin1(big, end - big)
                        + QStringLiteral(" 0 123456789012"));
}
