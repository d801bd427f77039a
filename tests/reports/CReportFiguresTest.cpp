// What the reports' figures say, read back from the PDF: the zone data report's pages hold
// each direction's zone table with its own zones above the footer, say what their figures
// mean and mark a zone beyond the building's or the outside's pressure; the two-direction
// readings table's baseline; typed numbers printed whole; a building number a test file
// holds as text used in no result.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QDir>
#include <QRegularExpression>

#include "calc/CTestResults.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/OpenedTestFile.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace ReportFixture;

ReportContext Context(int type)
{
    ReportContext context;
    context.reportType = type;
    context.fileTitle = QStringLiteral("AT-2024-0512");
    context.versionText = QStringLiteral("4.0.60.2");
    return context;
}

// Writes the pages already prepared.
QString WritePrepared(CTestReport &report, const QString &name)
{
    const QString path = CTestEnvironment::NewFolder(name) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    return path;
}

QString Write(CTestReport &report, const QString &name)
{
    report.PreparePages();
    return WritePrepared(report, name);
}

QString AllText(const QString &path)
{
    QString text;
    for (int page = 1, pages = PdfPageCount(path); page <= pages; ++page)
        text += PdfPageText(path, page);
    return text;
}

// The printed lines of a page from its footer line ("Report Number: ... Page N of M") on,
// the footer's own text aside: what ran into the footer or below it.
QStringList TextOverTheFooter(const QString &path, int page)
{
    const QStringList lines = PdfPageText(path, page).split(u'\n');
    qsizetype footer = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("Report Number:")))
            footer = i;
    if (footer < 0)
        return {QStringLiteral("(no footer)")};
    static const QRegularExpression footerLine(QStringLiteral("^Report Number: \\S+ Page \\d+ of \\d+$"));
    QStringList over;
    for (qsizetype i = footer; i < lines.size(); ++i) {
        const QString line = lines[i].simplified().remove(u'\f');
        if (!line.isEmpty() && !(i == footer && footerLine.match(line).hasMatch()))
            over << line;
    }
    return over;
}

// A zonal test: zone z of direction d reads share × the building pressure (its gauge reads
// the building's pressure less its own, so the share is the building-to-zone part).
void SetZone(CTestSession &s, int d, int zone, double share, const QString &name)
{
    CTestSettings &settings = s.pages.m_TestSettings;
    settings.m_bZonalPressures = true;
    settings.m_bZoneActive[d][zone] = true;
    settings.m_strZoneName[d][zone] = name;
    for (int i = 0; i < s.graph.m_nPointCount[d]; ++i)
        s.graph.m_dZonePressure[d][zone][i] = share * s.graph.m_dBuildingPressure[d][i];
}

// Both directions, 15 readings each. The pressurisation test reads no zone, the
// depressurisation test six: each direction's table has its own zones, and every page says
// which it is and keeps above its footer.
TEST(ZoneDataReport, EachDirectionsTableIsCountedWithItsOwnZones)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    auto s = MakeSession(1, 1, 13);
    for (int zone = 3; zone <= 8; ++zone)
        SetZone(*s, 1, zone, 0.1 * (zone - 2), QStringLiteral("Flat %1").arg(zone));
    CTestReport report(*s, Context(ReportType::ZoneDataReport));
    const QString path = Write(report, QStringLiteral("zones-by-direction"));
    const int pages = PdfPageCount(path);
    ASSERT_EQ(pages, report.PageCount());
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(TextOverTheFooter(path, page), QStringList()) << "page " << page;
        EXPECT_TRUE(PdfPageText(path, page).contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    }
    const QString last = PdfPageText(path, pages);
    for (int zone = 3; zone <= 8; ++zone)
        EXPECT_TRUE(last.contains(QStringLiteral("Flat %1").arg(zone))) << zone;
    // Zone 8 of the depressurisation test: 0.6 of the building pressure, 30.0 and 20.0.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("8\\s+Flat 8\\s+30\\.0\\s+20\\.0\\s+0\\.0")).match(last).hasMatch())
        << last.toStdString();
}

// The zone tables say what their figures mean, and a share that puts a zone beyond the
// building's pressure (below 0) or the outside's (above 50 Pa), as a tube on the wrong
// port gives, is marked and explained, while a share inside is printed plain.
TEST(ZoneDataReport, StatesItsConventionAndMarksZonesBeyondTheBuildingOrTheOutside)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    auto s = MakeSession(1, 0);
    SetZone(*s, 0, 3, 0.6, QStringLiteral("Garage"));
    SetZone(*s, 0, 4, -0.2, QStringLiteral("Loft"));
    SetZone(*s, 0, 5, 1.3, QStringLiteral("Store"));
    CTestReport report(*s, Context(ReportType::ZoneDataReport));
    const QString path = Write(report, QStringLiteral("zones-marked"));
    const QString last = PdfPageText(path, PdfPageCount(path));
    const QString convention =
        QStringLiteral("A zone's gauge reads its reference's pressure less its own; reference 0 is the building.");
    EXPECT_TRUE(last.simplified().contains(convention)) << last.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("3\\s+Garage\\s+30\\.0\\s+20\\.0\\s")).match(last).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("4\\s+Loft\\s+-10\\.0\\*\\s+60\\.0\\*\\s")).match(last).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("5\\s+Store\\s+65\\.0\\*\\s+-15\\.0\\*\\s")).match(last).hasMatch());
    EXPECT_TRUE(last.simplified().contains(
        QStringLiteral("* Beyond the building's or the outside's pressure: check the zone's tube; not a result.")))
        << last.toStdString();
    for (int page = 1; page <= PdfPageCount(path); ++page)
        EXPECT_EQ(TextOverTheFooter(path, page), QStringList()) << "page " << page;

    // Without a zone beyond, no note.
    auto plain = MakeSession(1, 0);
    SetZone(*plain, 0, 3, 0.6, QStringLiteral("Garage"));
    CTestReport plainReport(*plain, Context(ReportType::ZoneDataReport));
    EXPECT_FALSE(AllText(Write(plainReport, QStringLiteral("zones-plain"))).contains(QStringLiteral("Beyond")));
}

// The pages show the test as it stood when they were worked out: a test that loses its
// closing reading afterwards (the engine's thread deletes it while the pages are drawn) still
// measures its readings from its opening and closing values, (-0.4 + 0.2) / 2 = -0.1 Pa, not
// from an opening value alone.
TEST(TwoDirectionReport, AReadingLostAfterThePagesWereWorkedOutDoesNotReachThem)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    auto s = MakeSession(1, 1);
    CTestGraph1 &g = s->graph;
    g.m_dBuildingPressure[0][0] = -0.4;
    CTestReport report(*s, Context(ReportType::TestReport));
    report.PreparePages();
    {
        const CRunDataLock::Guard held(g.DataLock());
        --g.m_nPointCount[0];
        --g.m_nStationLength[0][0];
    }
    const QString path = WritePrepared(report, QStringLiteral("reading-lost"));
    // Page 4 is the pressurisation test: its first reading 22.3 Pa reads 22.4 above the baseline.
    const QString page = PdfPageText(path, 4);
    EXPECT_TRUE(page.contains(QStringLiteral("Pressurization Test 1"))) << page.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n\\s*22\\.3\\s+22\\.4\\s")).match(page).hasMatch())
        << page.toStdString();
}

// Typed numbers are printed whole: a design air permeability of 1e308 as typed (no longer
// cut to "100000000"), an envelope area of 16 digits as typed (a double holds no more
// than 15, and "%f" would print digits nobody typed), and "1,250.5" as 1250.50, as the
// calculations read it.
TEST(ReportNumbers, TypedNumbersArePrintedWhole)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    for (const auto &[pressurisation, depressurisation] : {std::pair{1, 0}, std::pair{1, 1}}) {
        auto s = MakeSession(pressurisation, depressurisation);
        CBuildingInfo &b = s->pages.m_DwellingInfo;
        b.m_strDesignAirPermeability = QStringLiteral("1e308");
        b.m_strEnvelopeArea = QStringLiteral("1234567890123456");
        b.m_strFootprint = QStringLiteral("1,250.5");
        b.SavePage(true);
        CTestReport report(*s, Context(ReportType::TestReport));
        const QString text = AllText(Write(report, QStringLiteral("numbers-%1").arg(depressurisation)));
        const std::string layout = depressurisation ? "two directions" : "one direction";
        EXPECT_TRUE(text.contains(QStringLiteral("1e308"))) << layout;
        EXPECT_FALSE(text.contains(QStringLiteral("100000000"))) << layout;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b1234567890123456\\b(?!\\.)")).match(text).hasMatch())
            << layout << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1250.50"))) << layout;
    }
}

} // namespace

namespace {

QString ReadText(const QString &path)
{
    return CTestFile::DecodeFileBytes(ReadTestFile(path));
}

// The value of a key's line in a file's text; a null text when no line holds the key.
QString LineValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

} // namespace

// A building number that a test file holds as text and no number (its leading number is
// not what the text means: "1 250" is no volume of 1) is told once as the file opens,
// naming the results that wait on it; it is kept as read, on the page and in the saved
// file; and no result is computed from it: not on the results page, not in the saved file,
// and on the certificate "-" stands where such a result would. The same number written
// readably gives its results as the reader reads it.
TEST(ReportNumbers, ABuildingNumberTheFileHoldsAsTextIsUsedInNoResult)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString corpus = CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/");
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("unread-numbers"));
    const QString one = corpus + QStringLiteral("manual-test.bld");               // depressurisation
    const QString both = corpus + QStringLiteral("two-directions-automatic.bld"); // both directions
    // What a result left out leaves empty: its texts with one test and with both, its line of
    // the saved file.
    const auto textsOf = [](int quantity, bool bothTests) {
        const QString name =
            quantity == RQ_AirChangeRate ? QStringLiteral("m_strAirChange") : QStringLiteral("m_strAirPermeability");
        if (bothTests)
            return QStringList{name + u'D', name + u'P', name + QStringLiteral("Average")};
        return quantity == RQ_AirChangeRate ? QStringList{name + QStringLiteral("Text"), name + QStringLiteral("Value")}
                                            : QStringList{name + QStringLiteral("Text")};
    };
    const auto keyOf = [](int quantity) {
        return quantity == RQ_AirChangeRate ? QStringLiteral("ACH_at_Selected_Pressure:") : QStringLiteral("CLR:");
    };
    // What the certificate shows: "-" for the result, the text as read.
    const QString question = QStringLiteral("SAP calculations\\?\\s+-\\s");
    const QStringList areaInWords = {QStringLiteral("Measured Air Permeability \\([^)]*\\)@50Pa\\s+-\\s"),
                                     QStringLiteral("Envelope Area\\s+two hundred\\s")};
    const QStringList areaWithBlank = {
        QStringLiteral("Measured Air Permeability: \\(m³/\\(h\\.m²\\)\\)\\s+-\\s+-\\s+-\\s"), question,
        QStringLiteral("Envelope Area\\s+1 250\\s")};
    const QStringList footprint = {QStringLiteral("Footprint\\s+200 m2\\s")};
    const QStringList designInWords = {QStringLiteral("Design Air Permeability \\([^)]*\\)@50Pa\\s+to\\s+follow\\s")};
    const QStringList designNotApplicable = {question};
    const QStringList nothing;
    const QString changes = QStringLiteral("the air changes per hour are not computed");
    const QString notComputed = QStringLiteral("the air permeability is not computed");
    const QString notChecked = QStringLiteral("the measured air permeability is not checked against it");
    const QString keptOnly = QStringLiteral("it is kept as it stands in the file.");
    const struct {
        const char *name;
        QString file;
        QString key;
        QString text;                  // in place of the file's 200
        QString CBuildingInfo::*field; // where the page keeps it
        QString waiting;               // what the notice says waits on it ("" for a readable text)
        int leftOut;                   // the result not computed (-1 for none)
        const QStringList &printed;    // what the report's text shows (patterns)
    } cases[] = {
        {"a volume with a blank", one, QStringLiteral("Dwelling_Volume:"), QStringLiteral("1 250"),
         &CBuildingInfo::m_strVolume, changes, RQ_AirChangeRate, nothing},
        {"an envelope area in words", one, QStringLiteral("Dwelling_Surface_Area:"), QStringLiteral("two hundred"),
         &CBuildingInfo::m_strEnvelopeArea, notComputed, RQ_AirPermeability, areaInWords},
        {"an envelope area with a blank, both directions", both, QStringLiteral("Dwelling_Surface_Area:"),
         QStringLiteral("1 250"), &CBuildingInfo::m_strEnvelopeArea, notComputed, RQ_AirPermeability, areaWithBlank},
        {"a footprint with its unit", one, QStringLiteral("Dwelling_Gross_Floor_Area:"), QStringLiteral("200 m2"),
         &CBuildingInfo::m_strFootprint, keptOnly, -1, footprint},
        {"a design air permeability in words", one, QStringLiteral("Design_Air_Permeability:"),
         QStringLiteral("to follow"), &CBuildingInfo::m_strDesignAirPermeability, notChecked, -1, designInWords},
        {"a design air permeability in words, both directions", both, QStringLiteral("Design_Air_Permeability:"),
         QStringLiteral("n/a"), &CBuildingInfo::m_strDesignAirPermeability, notChecked, -1, designNotApplicable},
        {"a readable volume", one, QStringLiteral("Dwelling_Volume:"), QStringLiteral("1,250"),
         &CBuildingInfo::m_strVolume, QString(), -1, nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = ReadText(c.file);
        const QString line = c.key + QStringLiteral(" 200\n");
        ASSERT_TRUE(original.contains(line));
        QString damaged = original;
        damaged.replace(line, c.key + QLatin1Char(' ') + c.text + QLatin1Char('\n'));
        const QString input = WriteTestFile(folder + QStringLiteral("/input.bld"), CTestFile::EncodeFileText(damaged));
        const OpenedTestFile whole = OpenAndSaveTestFile(c.file, folder + QStringLiteral("/whole.bld"));
        ASSERT_TRUE(whole.told.isEmpty()) << whole.told.join(u'\n').toStdString();
        const OpenedTestFile opened = OpenAndSaveTestFile(input, folder + QStringLiteral("/saved.bld"));
        CTestSession &s = *opened.session;
        const bool readable = c.waiting.isEmpty();
        // The texts as the results page builds them when it opens.
        whole.session->results.BuildResultTexts();
        s.results.BuildResultTexts();

        // Told once, with what waits on it; kept as read.
        if (readable) {
            EXPECT_TRUE(opened.told.isEmpty()) << opened.told.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(opened.told.size(), 1) << opened.told.join(u'\n').toStdString();
            const QString notice = QStringLiteral("%1 \"%2\" is not a number; ").arg(c.key, c.text);
            EXPECT_EQ(opened.told[0].count(notice), 1) << opened.told[0].toStdString();
            EXPECT_TRUE(opened.told[0].contains(notice + QStringLiteral("it is kept as it stands in the file")));
            EXPECT_TRUE(opened.told[0].contains(c.waiting)) << opened.told[0].toStdString();
            EXPECT_EQ(s.pages.m_DwellingInfo.*c.field, c.text);
            EXPECT_EQ(LineValue(opened.saved, c.key), c.text);
        }

        // No result from it; every other result as the whole file gives it.
        for (int d = 0; d < kDirectionCount; ++d)
            for (int q = 0; q < RQ_SlotCount; ++q) {
                if (!whole.session->results.IsValid(d, q))
                    continue;
                EXPECT_EQ(s.results.IsValid(d, q), q != c.leftOut) << d << " " << q;
                if (!s.results.IsValid(d, q))
                    continue;
                const double factor = readable && q == RQ_AirChangeRate ? 200.0 / 1250.0 : 1.0;
                const double expected = whole.session->results.Value(d, q) * factor;
                EXPECT_NEAR(s.results.Value(d, q), expected, 1e-9 * std::fabs(expected)) << d << " " << q;
            }
        if (c.leftOut >= 0) {
            for (const QString &text : textsOf(c.leftOut, c.file == both)) {
                EXPECT_FALSE(whole.session->results.GetResultText(text).isEmpty()) << text.toStdString();
                EXPECT_TRUE(s.results.GetResultText(text).isEmpty()) << text.toStdString();
            }
            for (const char *prefix : {"D_", "P_"}) {
                const QString key = QLatin1String(prefix) + keyOf(c.leftOut);
                EXPECT_TRUE(LineValue(opened.saved, key).isNull()) << key.toStdString();
                EXPECT_EQ(LineValue(whole.saved, key).isNull(), c.file == one && *prefix == 'P') << key.toStdString();
            }
        }

        // The certificate.
        CTestReport report(*opened.session, Context(ReportType::TestReport));
        const QString printed = AllText(Write(report, QStringLiteral("unread")));
        for (const QString &pattern : c.printed)
            EXPECT_TRUE(QRegularExpression(pattern).match(printed).hasMatch()) << pattern.toStdString() << "\n"
                                                                               << printed.toStdString();

        // Saved as read, it is told again when the saved file opens.
        const OpenedTestFile again =
            OpenAndSaveTestFile(folder + QStringLiteral("/saved.bld"), folder + QStringLiteral("/again.bld"));
        EXPECT_EQ(again.told.size(), readable ? 0 : 1);
        EXPECT_EQ(again.saved, opened.saved);
    }
}

// Every building number field of a file holding what its page field would not let be typed,
// all in one file, in both layouts: one notice names each field once with its text as the
// file holds it; each text is kept and saved back byte for byte; no result comes of it (the
// results page, the saved file's derived values, the certificate, where "-" stands for a
// result waiting on it); the certificate prints each text as written, never as a number it
// does not hold, and the same texts entered on the page print the same. A readable
// "1,250" is a number in every field.
TEST(ReportNumbers, BuildingNumbersThePageWouldNotTakeFeedNoResultInEitherLayout)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString corpus = CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/");
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("page-numbers"));
    const QString one = corpus + QStringLiteral("manual-test.bld");               // depressurisation
    const QString both = corpus + QStringLiteral("two-directions-automatic.bld"); // both directions
    const struct {
        const char *key;
        QString CBuildingInfo::*text;
    } fields[] = {
        {"Dwelling_Volume:", &CBuildingInfo::m_strVolume},
        {"Dwelling_Surface_Area:", &CBuildingInfo::m_strEnvelopeArea},
        {"Dwelling_Gross_Floor_Area:", &CBuildingInfo::m_strFootprint},
        {"Dwelling_Number_Of_Stories:", &CBuildingInfo::m_strStoreys},
        {"Dwelling_Number_Of_Significant_Penetrations:", &CBuildingInfo::m_strPenetrations},
        {"Design_Air_Permeability:", &CBuildingInfo::m_strDesignAirPermeability},
    };
    QString words;
    while (words.size() < 200)
        words += QStringLiteral("awaiting the SAP calculation from the designer ");
    words = words.left(200).trimmed();
    const QString readable = QStringLiteral("1,250");
    const QString values[] = {QStringLiteral("1e308"), QStringLiteral("-5"),          QStringLiteral("0x10"),
                              QStringLiteral("1 250"), QStringLiteral("two hundred"), words,
                              readable};
    // A label, then the value as printed, on the certificate's text.
    const auto shows = [](const QString &printed, const QString &label, const QString &value) {
        return QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("\\s+") +
                                  QRegularExpression::escape(value) + QStringLiteral("(\\s|$)"))
            .match(printed)
            .hasMatch();
    };
    for (const QString &file : {one, both}) {
        const bool twoDirections = file == both;
        const OpenedTestFile whole =
            OpenAndSaveTestFile(file, folder + QStringLiteral("/whole.bld"));
        whole.session->results.BuildResultTexts();
        for (const QString &value : values) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(twoDirections ? "both directions" : "one direction", value)
                             .toStdString());
            const bool unreadable = value != readable;
            QString damaged = ReadText(file);
            for (const auto &f : fields) {
                const QString line = QLatin1String(f.key) + QStringLiteral(" 200\n");
                ASSERT_TRUE(damaged.contains(line)) << f.key;
                damaged.replace(line, QLatin1String(f.key) + u' ' + value + u'\n');
            }
            const QString input =
                WriteTestFile(folder + QStringLiteral("/input.bld"), CTestFile::EncodeFileText(damaged));
            const OpenedTestFile opened = OpenAndSaveTestFile(input, folder + QStringLiteral("/saved.bld"));
            const CBuildingInfo &b = opened.session->pages.m_DwellingInfo;

            // One notice naming each field once, with the file's text; the texts kept and
            // saved back as they stand (a readable one as the page keeps it).
            ASSERT_EQ(opened.told.size(), unreadable ? 1 : 0) << opened.told.join(u'\n').toStdString();
            const QString quoted = value.size() <= 40 ? value : value.left(40) + QStringLiteral("...");
            for (const auto &f : fields) {
                const QString key = QLatin1String(f.key);
                if (unreadable) {
                    EXPECT_EQ(opened.told[0].count(key), 1) << f.key << "\n" << opened.told[0].toStdString();
                    EXPECT_TRUE(opened.told[0].contains(key + QStringLiteral(" \"") + quoted + u'"')) << f.key;
                }
                const bool settled = !unreadable && f.text != &CBuildingInfo::m_strPenetrations &&
                                     f.text != &CBuildingInfo::m_strDesignAirPermeability;
                const QString kept = settled ? QStringLiteral("1250") : value;
                EXPECT_EQ(b.*f.text, kept) << f.key;
                EXPECT_TRUE(opened.saved.contains(u'\n' + key + u' ' + kept + u'\n')) << f.key;
            }

            // The results: none waiting on the volume or the envelope area, on the results
            // page or in the saved file; the rest as the whole file gives them.
            opened.session->results.BuildResultTexts();
            for (int d = 0; d < kDirectionCount; ++d)
                for (int q = 0; q < RQ_SlotCount; ++q) {
                    if (!whole.session->results.IsValid(d, q))
                        continue;
                    const bool waits = q == RQ_AirChangeRate || q == RQ_AirPermeability;
                    EXPECT_EQ(opened.session->results.IsValid(d, q), !(unreadable && waits)) << d << " " << q;
                    if (!opened.session->results.IsValid(d, q))
                        continue;
                    const double expected = whole.session->results.Value(d, q) * (waits ? 200.0 / 1250.0 : 1.0);
                    EXPECT_NEAR(opened.session->results.Value(d, q), expected, 1e-9 * std::fabs(expected));
                }
            for (const char *text : {"m_strAirChangeText", "m_strAirPermeabilityText", "m_strAirChangeD",
                                     "m_strAirPermeabilityD", "m_strAirPermeabilityAverage"}) {
                const QString name = QLatin1String(text);
                if (whole.session->results.GetResultText(name).isEmpty())
                    continue;
                EXPECT_EQ(opened.session->results.GetResultText(name).isEmpty(), unreadable) << text;
            }
            for (const char *key : {"D_ACH_at_Selected_Pressure:", "D_CLR:", "P_ACH_at_Selected_Pressure:", "P_CLR:"}) {
                if (!LineValue(whole.saved, QLatin1String(key)).isNull())
                    EXPECT_EQ(LineValue(opened.saved, QLatin1String(key)).isNull(), unreadable) << key;
            }

            // The certificate.
            CTestReport report(*opened.session, Context(ReportType::TestReport));
            const QString printed = AllText(Write(report, QStringLiteral("page-numbers")));
            const bool longText = value == words; // its words wrap in their cells
            if (unreadable && !longText) {
                EXPECT_TRUE(shows(printed, QStringLiteral("Envelope Area"), value)) << printed.toStdString();
                EXPECT_TRUE(shows(printed, QStringLiteral("Footprint"), value));
                if (twoDirections) {
                    EXPECT_TRUE(shows(printed, QStringLiteral("Storeys"), value));
                    EXPECT_TRUE(shows(printed, QStringLiteral("Design Air Permeability: (") +
                                                   CBuildingInfo::GetAirPermeabilityUnit() + u')',
                                      value));
                } else {
                    EXPECT_TRUE(shows(printed, QStringLiteral("No. Storeys"), value));
                    EXPECT_TRUE(shows(printed, QStringLiteral("No. Significant Penetrations"), value));
                    // (Words wrap in the narrow design cell of page 1.)
                    if (!value.contains(u' '))
                        EXPECT_TRUE(QRegularExpression(QStringLiteral("Design Air Permeability \\([^)]*\\)@50Pa\\s+") +
                                                       QRegularExpression::escape(value))
                                        .match(printed)
                                        .hasMatch());
                }
            }
            if (unreadable) {
                if (twoDirections) {
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("Measured Air Permeability: \\(m³/\\(h\\.m²\\)\\)"
                                                                  "\\s+-\\s+-\\s+-\\s"))
                                    .match(printed)
                                    .hasMatch());
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("SAP calculations\\?\\s+-\\s")).match(printed).hasMatch())
                        << printed.toStdString();
                } else {
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("Measured Air Permeability \\([^)]*\\)@50Pa\\s+-\\s"))
                                    .match(printed)
                                    .hasMatch());
                }
                if (longText)
                    for (const QString &word : words.split(u' '))
                        EXPECT_TRUE(printed.contains(word)) << word.toStdString();
            } else {
                EXPECT_TRUE(shows(printed, QStringLiteral("Envelope Area"), QStringLiteral("1250.00")));
                EXPECT_TRUE(shows(printed, twoDirections ? QStringLiteral("Storeys") : QStringLiteral("No. Storeys"),
                                  twoDirections ? QStringLiteral("1250.0") : QStringLiteral("1250")));
                if (twoDirections)
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("SAP calculations\\?\\s+YES\\s")).match(printed).hasMatch());
                else
                    EXPECT_TRUE(shows(printed, QStringLiteral("No. Significant Penetrations"), QStringLiteral("1250")));
            }

            // The same texts entered on the page print the same (the page takes the comma
            // out of a number field as it is typed).
            const OpenedTestFile typed = OpenAndSaveTestFile(file, folder + QStringLiteral("/typed.bld"));
            CBuildingInfo &page = typed.session->pages.m_DwellingInfo;
            for (const auto &f : fields)
                page.*f.text =
                    unreadable || f.text == &CBuildingInfo::m_strDesignAirPermeability ? value : QStringLiteral("1250");
            page.m_bVolumeChanged = page.m_bEnvelopeAreaChanged = true;
            page.SavePage(false);
            for (int d = 0; d < kDirectionCount; ++d)
                if (typed.session->runLink.CompletedTests(d) > 0)
                    typed.session->runLink.RecalculateResults(d);
            CTestReport typedReport(*typed.session, Context(ReportType::TestReport));
            const QString typedPrinted = AllText(Write(typedReport, QStringLiteral("page-numbers-typed")));
            EXPECT_EQ(typedPrinted.split(u'\n'), printed.split(u'\n'));
        }
    }
}
