#pragma once
// The marks every page of a report carries: the head's date and number line ("Date of Test:
// ...  Report N°: ..."), the foot's "Report Number:" with the number and "Page N of M", and
// the number's row of the one-direction summary page. The report number is the test file's
// name, as long as it was named. Each mark is laid out once, when the marks are made, wrapped
// in its room as every typed text is (never cut); the height a page plan gives it and what a
// page draws both come from that one layout.
#include <QFont>
#include <QString>

#include "reports/ui/CReportCanvas.h"
#include "reports/ui/ReportTextLayout.h"

class CPageMarks {
public:
    // A line of the head that holds the report number, across the content's width (720 to
    // 10800): further lines below its first when the number is long.
    class HeadLine {
    public:
        HeadLine() = default;
        HeadLine(const QString &text, const QFont &font);
        // Its lines beyond the first.
        int FurtherLines() const;
        // The height it takes from its top: step for its first line, a line of its font for
        // each further one. Without a step, its font's line step.
        int Height(int step) const;
        int Height() const { return Height(m_nStep); }
        // Drawn from top, left or centred (0, 1); returns Height().
        int Draw(CReportCanvas &canvas, int top, int align) const;

    private:
        LaidOutText m_Text;
        int m_nStep = 0;
    };

    CPageMarks() = default;
    // testDate: the date of the test as the client page shows it; reportNumber: the test
    // file's name. The head is laid out in the fonts' normal font, the foot in their bold.
    CPageMarks(const QString &testDate, const QString &reportNumber, const ReportFonts &fonts);

    // "Date of Test: ..." alone.
    const QString &TestDate() const { return m_strTestDate; }
    // The test date, two blanks and the number line.
    const HeadLine &DateLine() const { return m_DateLine; }
    // "Report N°: ..." alone (page 1 of the two-direction layout gives it a line of its own).
    const HeadLine &NumberLine() const { return m_NumberLine; }

    // The page count "Page N of M" gives, once the report's pages are worked out.
    void SetPageCount(int pages) { m_nPageCount = pages; }
    QString PageOf(int page) const;
    // The head of a two-direction page after the first: the report's title and "Page N of M"
    // centred on one line from (x, y) across the content, in the title font; its height.
    int DrawTitleLine(CReportCanvas &canvas, const QString &title, int x, int y, int page) const;
    // "Page N of M" in the foot's font in box (TextFlag placement).
    void DrawPageNumber(CReportCanvas &canvas, const TwipsRect &box, int page, int flags) const;

    // The foot of the one-direction layout's later pages: its rule at y = rule, below it the
    // number from the left and "Page N of M" at the right.
    void DrawLaterPageFoot(CReportCanvas &canvas, int rule, int page) const;
    // The foot of the zone data report's pages (and of a graph report of more pages than
    // one), at the page's bottom: lifted, with the end of the page's blocks, when the number
    // takes more lines than the page has below it.
    void DrawZonePageFoot(CReportCanvas &canvas, int page) const;
    int ZonePageEnd() const;

    // Page 1 of the one-direction layout: the number's row from top, "Report Number" and the
    // number in red wrapped in its cell, the row grown to hold it; its height, and drawn.
    int NumberRowHeight() const;
    int DrawNumberRow(CReportCanvas &canvas, int top) const; // the row's bottom

private:
    int ZoneFootLift() const;
    // The height the number's row is given, before its table draws it.
    int NumberRowGrown() const;
    // The foot's number beside "Page N of M" at box's top.
    void DrawFootTexts(CReportCanvas &canvas, const TwipsRect &box, const LaidOutText &number, int page) const;

    ReportFonts m_Fonts;
    QString m_strTestDate;
    QString m_strReportNumber;
    int m_nPageCount = 1;
    HeadLine m_DateLine;
    HeadLine m_NumberLine;
    LaidOutText m_LaterPageFoot;
    LaidOutText m_ZonePageFoot;
    LaidOutText m_NumberCell; // in the number row's cell
};
