// The lodgement document built from a test session without any window: every element in
// its order and form, XML escaping, the parts taken from the results texts, the test
// date, the calibration texts, and results that follow from the data.
#include <gtest/gtest.h>

#include <QUrl>

#include "calc/CTestResults.h"
#include "common/OneLineText.h"
#include "reports/CLodgementUpload.h"
#include "reports/CLodgementXml.h"
#include "testinfo/CTestFile.h"
#include "tests/reports/LodgementFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

using namespace CLodgementXml;

namespace {

// A session filled with records, with the results texts set directly. The document takes its
// results from these texts without any computing.
struct LodgementXml : ::testing::Test {
    CTestSession session;
    void SetUp() override
    {
        FillLodgementRecords(session);
        // Index 0 gives "Pressurize" and index 1 "Depressurize" in the document.
        session.pages.m_TestSettings.m_nTestIndex = 0;
        // Method 1 gives "Automatic", as does 2; 0 gives "Manual".
        session.pages.m_TestSettings.m_nTestMethod = 1;
        session.fans.m_nFanIndex = 0;
        // Fan 0 and the ring code 2 at [0][1] select these texts: Cal_Coefficient becomes 330.0
        // and Cal_Exponent 0.49.
        session.fans.m_strCText[0][2] = QStringLiteral("330.0");
        session.fans.m_strNText[0][2] = QStringLiteral("0.49");
        // Only [0][1] is read for the calibration of index 0, so the -1 at [0][0] changes no
        // element.
        session.graph.m_nRingCode[0][0] = -1;
        session.graph.m_nRingCode[0][1] = 2;
        CTestResults &r = session.results;
        // Traced into the document: the first word "4.62" becomes AirPermeabilityRate, 0.99871
        // after the equals sign becomes CorrelationOfResults, all of "0.650 (Assumed)" becomes
        // FlowExponent, only the number 82.3 becomes AirFlowCoefficient, and "1016" becomes Q50.
        r.m_strAirPermeabilityText = QString::fromUtf8("4.62 m³.h⁻¹.m⁻² @ 50 Pa");
        r.m_strCorrelationText = QString::fromUtf8("Coefficient of Determination (r²) = 0.99871");
        r.m_strExponentText = QStringLiteral("Exponent (n) = 0.650 (Assumed)");
        r.m_strEnvelopeCoefficientText = QString::fromUtf8("Air Flow Coefficient (Cenv) = 82.3  m³.h⁻¹.Pa⁻ⁿ");
        r.m_strFlowText = QString::fromUtf8("1016 m³.h⁻¹ @ 50 Pa");
    }
    QString Build(bool upload = false)
    {
        // The password holds &, < and >, so the upload document shows how user details are
        // escaped.
        return BuildLodgementXml(LodgementSources(session), {QStringLiteral("C-55"), QStringLiteral("bob"),
                                                             QStringLiteral("p&ss<word>")},
                                 upload);
    }
};

// Does no escaping: the values passed are already written in their expected output form.
QString E(const char *name, const char *value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), QString::fromUtf8(value));
}

} // namespace

TEST_F(LodgementXml, DocumentHoldsTheFortyElementsInOrderWithNothingBetween)
{
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Lodgement><LodgementData>")
        + E("UserId", "U-1001") + E("CompanyId", "C-55") + E("TestDate", "5/3/2015")
        + E("BuildersPlotNumber", "Plot 7") + E("PropertyAddressLine1", "Mill Lane")
        + E("PropertyAddressLine2", "1 Mill Lane") + E("PropertyAddressLine3", "Upper Floor")
        + E("PropertyCity", "Leeds") + E("PropertyCounty", "West Yorkshire") + E("PropertyCountry", "UK")
        + E("PropertyPostcode", "LS1 4AB") + E("BuildingType", "Dwelling") + E("EnvelopeArea", "220")
        + E("FootprintArea", "80") + E("VentilationType", "Natural")
        + E("TemporarySealingCompliance", "Vents taped") + E("Deviations", "None")
        + E("AirPermeabilityRate", "4.62") + E("DesignAirPermeability", "5")
        + E("CorrelationOfResults", "0.99871") + E("FlowExponent", "0.650 (Assumed)")
        + E("AirFlowCoefficient", "82.3") + E("MasticSealingStatus", "Complete") + E("CustomerReferences", "REF-9")
        + E("TestType", "Final") + E("LodgementType", "Final") + E("UkasRegistered", "Yes") + E("Retest", "No")
        + E("Building_Type", "Detached") + E("Construction", "Masonry") + E("Heating", "Gas")
        + E("AirConditioning", "None") + E("NoOfStoreys", "2") + E("Warmroof", "Yes")
        + E("Pressurization", "Pressurize") + E("Method_Man_Or_Auto", "Automatic") + E("Q50", "1016")
        + E("Volume", "250") + E("Cal_Exponent", "0.49") + E("Cal_Coefficient", "330.0")
        + QStringLiteral("</LodgementData></Lodgement>");
    // Comparing std::strings makes a failure print both documents as readable text.
    EXPECT_EQ(Build().toStdString(), expected.toStdString());

    // The encoded bytes are exactly the UTF-8 of the text, with no byte order mark and no trailing
    // line break.
    const QByteArray bytes = EncodeDocument(Build());
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    EXPECT_TRUE(bytes.endsWith("</Lodgement>"));
    EXPECT_EQ(bytes, expected.toUtf8());
}

TEST_F(LodgementXml, UploadAddsTheUserDetailsEscapedLikeEveryValue)
{
    const QString xml = Build(true);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Lodgement><UserDetails><Username>bob</Username>"
                                            "<Password>p&amp;ss&lt;word&gt;</Password></UserDetails><LodgementData>")));
    EXPECT_FALSE(Build(false).contains(QStringLiteral("UserDetails")));
}

TEST_F(LodgementXml, ValuesAreEscapedAsXmlAndKeepTheirLineBreaks)
{
    // All five XML special characters, each replaced by its entity.
    session.pages.m_ClientInfo.m_strBuildingAddress = QStringLiteral("Smith & Sons <Unit 2> \"Old\" Mill's");
    // Control characters such as \x01 and \x1b are dropped, while tab and CR LF are kept:
    // "Line\ttwo\x01\x1b end" becomes "Line\ttwo end".
    session.pages.m_TestingConditions.m_strComments = QStringLiteral("Line one\r\nLine\ttwo\x01\x1b end");
    const QString xml = Build();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<PropertyAddressLine2>Smith &amp; Sons &lt;Unit 2&gt; &quot;Old&quot; Mill&apos;s</PropertyAddressLine2>")));
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<TemporarySealingCompliance>Line one\r\nLine\ttwo end</TemporarySealingCompliance>")));
    // An empty name gives nothing whatever the value. An empty value still gives the pair of tags.
    EXPECT_EQ(MakeXmlElement(QString(), QStringLiteral("x")), QString());
    EXPECT_EQ(MakeXmlElement(QStringLiteral("A"), QString()), QStringLiteral("<A></A>"));
}

// A test file from elsewhere whose every value the document takes holds characters no file
// of ours holds (U+FFFE, U+FFFF, U+FDD0 to U+FDEF, half a surrogate pair, controls), read by
// the program's own reader, and a login holding them too: the document saved and the one
// the upload's address carries both parse as XML 1.0, and each element keeps the rest of its
// value as it stands.
TEST(LodgementXmlOfAForeignFile, EveryDocumentParsesWhateverTheFileHolds)
{
    CScriptedMessages messages;
    // Any message the reader shows while opening the file is answered OK.
    messages.AnswerAllWith(zv::kIdOk);
    const QString path = WriteForeignLodgementFile(CTestEnvironment::NewFolder(QStringLiteral("foreign-xml")));
    ASSERT_FALSE(path.isEmpty());
    CTestSession session;
    ASSERT_EQ(session.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    // Each login text carries noncharacters or a lone low surrogate (0xDC00). They are removed and
    // the rest is kept: "C-55", "bob", "pw&<".
    const LodgementLogin login{QStringLiteral(u"C-55\uFFFF"), QStringLiteral(u"bob\uFDD0"),
                               QStringLiteral(u"p\uFFFEw&<") + QChar(0xDC00)};
    const LodgementSources sources(session);

    // The upload's address carries the document percent-encoded as UTF-8.
    const QUrl address = CLodgementUpload::RequestAddress(QUrl(QStringLiteral("https://lodge.example")),
                                                          BuildLodgementXml(sources, login, true));
    // RequestAddress puts the document in the query as "xml=". mid(4) below skips that name to
    // leave the encoded document.
    const QByteArray query = address.query(QUrl::FullyEncoded).toLatin1();
    ASSERT_TRUE(query.startsWith("xml=")) << query.left(40).toStdString();
    const std::pair<const char *, QByteArray> documents[] = {
        {"saved", EncodeDocument(BuildLodgementXml(sources, login, false))},
        {"sent", QByteArray::fromPercentEncoding(query.mid(4))},
    };
    const auto &names = ElementNames();
    for (const auto &[which, bytes] : documents) {
        SCOPED_TRACE(which);
        QString error;
        // A map from element name to text. The error stays empty only when the bytes parse as XML
        // 1.0.
        std::map<QString, QString> elements = ParseLodgementXml(bytes, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(elements[QStringLiteral("CompanyId")], QStringLiteral("C-55"));
        for (const ForeignLodgementValue &v : ForeignLodgementValues()) {
            QString kept = v.kept;
            // An XML 1.0 parser turns CR LF into LF, so the expected text is changed the same way.
            kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // as a parser reads a line end
            // v.field indexes ElementNames, which gives the element each foreign value should land
            // in.
            EXPECT_EQ(elements[QLatin1String(names[v.field])], kept) << v.key;
        }
    }
    QString error;
    std::map<QString, QString> sent = ParseLodgementXml(documents[1].second, &error);
    EXPECT_EQ(sent[QStringLiteral("Username")], QStringLiteral("bob"));
    EXPECT_EQ(sent[QStringLiteral("Password")], QStringLiteral("pw&<"));
}

// Each row gives the three functions' results for one text, including texts with no equals sign,
// no blank, a leading blank or nothing at all.
TEST(LodgementTexts, PartsOfTheResultsTexts)
{
    struct Case {
        const char *text, *firstWord, *afterEquals, *numberAfterEquals;
    } cases[] = {
        {"4.62 m3 @ 50 Pa", "4.62", ".62 m3 @ 50 Pa", ".62"}, // no equals sign
        {"Exponent (n) = 0.650 (Assumed)", "Exponent", "0.650 (Assumed)", "0.650"},
        {"Cenv = 82.3  m3/h", "Cenv", "82.3  m3/h", "82.3"},
        {"a = b = 7 u", "a", "7 u", "7"},
        {"1016", "", "016", "016"},  // no blank, no equals sign
        {" 12 x", "", "12 x", "12"}, // a leading blank
        {"", "", "", ""},
        {"x =", "x", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // FirstWord is empty when no blank follows the word, as "1016" shows. The fixture's "1016
        // m³" has a blank, so it gives 1016.
        EXPECT_EQ(FirstWord(QString::fromUtf8(c.text)), QString::fromUtf8(c.firstWord));
        EXPECT_EQ(PartAfterEquals(QString::fromUtf8(c.text)), QString::fromUtf8(c.afterEquals));
        EXPECT_EQ(NumberAfterEquals(QString::fromUtf8(c.text)), QString::fromUtf8(c.numberAfterEquals));
    }
}

TEST(LodgementTexts, TestDateIsDayMonthYearWithoutLeadingZeros)
{
    // The input is year, month and day as eight digits. The output is day/month/year without
    // leading zeros.
    EXPECT_EQ(TestDateText(QStringLiteral("20151231")), QStringLiteral("31/12/2015"));
    EXPECT_EQ(TestDateText(QStringLiteral("20150105")), QStringLiteral("5/1/2015"));
    EXPECT_EQ(TestDateText(QString()), QString());
    // A wrong length or a character that is not a digit gives an empty text.
    EXPECT_EQ(TestDateText(QStringLiteral("2015")), QString());
    EXPECT_EQ(TestDateText(QStringLiteral("2015x105")), QString());
}

// A record that holds a line break in a one-line value (a spreadsheet cell pasted with its line
// end, an address in two rows): every value but the two comments texts is one line, in the
// document and in the fields the CSV row is made of; the comments keep their lines.
TEST_F(LodgementXml, OneLineValuesCarryNoLineBreak)
{
    // Line breaks of every kind: CR LF, LF, U+2028 and a lone CR. Each break becomes one blank, so
    // "M14 6XQ\r\n" becomes "M14 6XQ ".
    session.pages.m_ClientInfo.m_strBuildingZip = QStringLiteral("M14 6XQ\r\n");
    session.pages.m_ClientInfo.m_strBuildingAddress = QStringLiteral("12 Oak Road\nFlat 2");
    session.pages.m_ClientInfo.m_strLodgementUserId = QStringLiteral("U-1\u2028");
    session.pages.m_DwellingInfo.m_strVentilation = QStringLiteral("System 1\r- extractors");
    session.pages.m_TestingConditions.m_strComments = QStringLiteral("Vents taped\r\nHatch sealed");
    const QString xml = BuildLodgementXml(
        LodgementSources(session), {QStringLiteral("C-55\n"), QStringLiteral("bob\r\n"), QStringLiteral("pw")}, true);
    // The login's company id and user name are made one line as well. The comments keep their CR
    // LF.
    for (const char *element : {"<PropertyPostcode>M14 6XQ </PropertyPostcode>",
                                "<PropertyAddressLine2>12 Oak Road Flat 2</PropertyAddressLine2>",
                                "<UserId>U-1 </UserId>", "<VentilationType>System 1 - extractors</VentilationType>",
                                "<CompanyId>C-55 </CompanyId>", "<Username>bob </Username>",
                                "<TemporarySealingCompliance>Vents taped\r\nHatch sealed</TemporarySealingCompliance>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(element))) << element << "\n" << xml.toStdString();
    // The only line-break characters left in the document are the CR and LF of the comments.
    EXPECT_EQ(xml.count(u'\n') + xml.count(u'\r') + xml.count(u'\u2028'), 2);
    const LodgementFields fields = CollectFields(LodgementSources(session), QStringLiteral("C-55\n"));
    // The two exempt fields are the two comments texts, which keep their lines.
    for (int i = 0; i < kLodgementFieldCount; ++i)
        if (i != LodgementField::TemporarySealingCompliance && i != LodgementField::Deviations)
            EXPECT_FALSE(HasLineBreak(fields[i])) << i << " " << fields[i].toStdString();
}

TEST_F(LodgementXml, DirectionMethodWarmRoofAndCalibrationFollowTheRecords)
{
    // Rebuilds the fields on each call, so every change made below is seen.
    auto field = [this](int i) { return CollectFields(LodgementSources(session), {})[i]; };
    session.pages.m_TestSettings.m_nTestMethod = 2; // semi-automatic
    // Index 35 is Method_Man_Or_Auto in the element order. Method 2 gives "Automatic", like method
    // 1.
    EXPECT_EQ(field(35), QStringLiteral("Automatic"));
    session.pages.m_TestSettings.m_nTestMethod = 0;
    EXPECT_EQ(field(35), QStringLiteral("Manual"));
    session.pages.m_DwellingInfo.m_bWarmRoof = false;
    // Index 33 is Warmroof.
    EXPECT_EQ(field(33), QStringLiteral("No"));

    // The calibration of the depressurisation test's ring once that direction is current.
    session.pages.m_TestSettings.m_nTestIndex = 1;
    // With test index 1, the ring code at [1][1] selects the calibration: fan 0, ring 3 gives the
    // exponent 0.51.
    session.graph.m_nRingCode[1][1] = 3;
    session.fans.m_strNText[0][3] = QStringLiteral("0.51");
    EXPECT_EQ(field(34), QStringLiteral("Depressurize"));
    EXPECT_EQ(field(38), QStringLiteral("0.51"));
    // A ring or fan outside the store gives no calibration text.
    session.graph.m_nRingCode[1][1] = -1;
    // A ring code of -1 gives no calibration text.
    EXPECT_EQ(field(38), QString());
    session.graph.m_nRingCode[1][1] = 9;
    // Ring 9 lies outside the store, so the coefficient (index 39) is empty. A fan index of -1
    // empties it the same way.
    EXPECT_EQ(field(39), QString());
    session.graph.m_nRingCode[1][1] = 3;
    session.fans.m_nFanIndex = -1;
    EXPECT_EQ(field(39), QString());
}

TEST(LodgementResults, ResultsFollowTheDataOfOneDirectionAndAreEmptyForTwo)
{
    CTestSession session;
    FillLodgementRecords(session);
    session.pages.m_TestSettings.m_nTestIndex = 0;
    const LodgementSources sources(session);
    // No test yet: the results elements are empty and the document is still whole.
    session.results.BuildResultTexts();
    // Results texts built with no data are empty. The document still holds every element, with an
    // empty Q50.
    EXPECT_TRUE(HasNoResults(CollectFields(sources, {})));
    EXPECT_TRUE(BuildLodgementXml(sources, {}, false).contains(QStringLiteral("<Q50></Q50>")));

    AddLodgementStation(session, 0);
    // Computes the results of direction 0 from the station just added.
    session.runLink.RecalculateResults(0);
    LodgementFields fields = CollectFields(sources, {});
    ASSERT_FALSE(HasNoResults(fields));
    const double q50 = session.results.Value(0, RQ_FlowAtReference);
    // Q50 is rounded to a whole number and the air permeability to two decimals.
    EXPECT_EQ(fields[36], QString::number(q50, 'f', 0));
    EXPECT_EQ(fields[17], QString::number(session.results.Value(0, RQ_AirPermeability), 'f', 2));
    EXPECT_TRUE(fields[20].startsWith(QStringLiteral("0.6"))) << fields[20].toStdString();
    EXPECT_EQ(fields[19], QStringLiteral("1.00000")); // the points lie on one power law
    EXPECT_FALSE(fields[21].isEmpty());
    // The coefficient is the number alone, with no unit.
    EXPECT_FALSE(fields[21].contains(QLatin1Char(' ')));

    // Tests in both directions: the results page builds no single-direction texts.
    AddLodgementStation(session, 1);
    // Once both directions have data, the single-direction texts are empty. Fields 17, 19, 20, 21
    // and 36 lose their values, and HasNoResults is true again.
    session.runLink.RecalculateResults(1);
    fields = CollectFields(sources, {});
    EXPECT_TRUE(HasNoResults(fields));
    for (int i : {17, 19, 20, 21, 36})
        EXPECT_TRUE(fields[i].isEmpty()) << i;
}
