// The closing page of the one-direction layout: the calculation method and the report
// information.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "calc/CTestResults.h"
#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CPageFlow.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/CTestReport.h"
#include "reports/ui/OneDirectionPages.h"
#include "reports/ui/ReportTextLayout.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CBuildingInfo.h"
#include "testrun/CTestSession.h"

using namespace OneDirectionPages;

// --- the closing page ----------------------------------------------------------------------------------

void CTestReport::DrawCalculationMethodPage(CReportCanvas &canvas, int y)
{
    // Draws the closing page from y down: a calculation method section ending at -3000, a report
    // information section fixed at -3200 to -5200 that prints the version text from m_Context, and
    // a black end-of-data bar at -5400.
    TwipsRect body = DrawSectionHeading(canvas, QStringLiteral("Measurement Calculations as Specified in the Test Standard"),
                                        kHeadingGrey, Qt::white, true, {800, y, 10800, -3000});
    // Each text is inset 200 twips from every side of its section body.
    canvas.DrawText({body.left + 200, body.top - 200, body.right - 200, body.bottom + 200}, TextFlag::Left,
                    QStringLiteral("The test calculation method can be found in the ATTMA test standards, which can be "
                                   "downloaded\nfrom www.attma.org."));
    // This section and the closing bar keep fixed heights whatever y is.
    body = DrawSectionHeading(canvas, QStringLiteral("Report Information"), kHeadingGrey, Qt::white, true,
                              {800, -3200, 10800, -5200});
    canvas.DrawText({body.left + 200, body.top - 200, body.right - 200, body.bottom + 200}, TextFlag::Left,
                    QStringLiteral("This report has been generated using ZELVORN Vovedor UK Version %1")
                        .arg(m_Context.versionText));
    // Forty dashes on each side of the words make up the bar's title.
    const QString dashes(40, u'-');
    DrawSectionHeading(canvas, dashes + QStringLiteral(" END OF DATA ") + dashes, Qt::black, Qt::white, false,
                       {800, -5400, 10800, -5820});
}
