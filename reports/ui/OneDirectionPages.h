#pragma once
// What the pages of the one-direction layout of the test report share: their colours and
// title, the report's bold figures and the body of a content section.
#include <QColor>
#include <QString>

#include "common/ReportMarkup.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CReportCanvas.h"

namespace OneDirectionPages {

inline const QColor kHeadingGrey(164, 164, 164);
inline const QColor kRed(255, 0, 0);
inline const QString kReportTitle = QStringLiteral("Building Airtightness Test Report");

// A typed text in bold, carried so that none of its backslashes is read as a tag.
inline QString Bold(const QString &user)
{
    return QStringLiteral("\\bold") + MarkupPlainText(user);
}

inline QString BoldNumber(const char *format, double value)
{
    return QStringLiteral("\\bold") + ReportNumbers::Fmt(format, value);
}

// The body of a content section whose top is top (its content decides the bottom).
inline TwipsRect ContentSectionBody(int top)
{
    return {864, top - 428, 10736, top - 428 - 400};
}

// Where the blocks of a page end: above its footer rule.
constexpr int kFixedPageEnd = -14100;
// Where the blocks of a page of the two-direction layout end: a line above the page's foot.
constexpr int kTwoDirectionPageEnd = -15700;
// The lowest top of page 1's footer: its logos and note still end on the page.
constexpr int kLowestSummaryFooter = -13300;

} // namespace OneDirectionPages
