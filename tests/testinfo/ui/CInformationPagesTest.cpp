// The windows of the client, building, testing conditions, observations and test settings
// pages: what they store, their limits and questions, and how they look.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "common/CNumberText.h"
#include "common/IHelpService.h"
#include "common/Globals.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CComments.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/CBuildingInfo.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/CTestSettings.h"
#include "testinfo/ui/CBuildingInfoWindow.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CCommentsWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/TextInput.h"
#include "tests/testinfo/ui/PageTestSupport.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {

// static_cast does no runtime check, so W must be the control's real class or the pointer is
// unusable; a null from Control stays null.
template <class W> W *Find(CPageWindow *page, int id)
{
    return static_cast<W *>(page->Control(id));
}

// Each test builds its own Pages, so every record starts empty and no page window outlives the
// test. The factories capture `this` and hand the windows references to these members, so a page
// edits these records directly.
struct Pages : PageArea {
    CClientInfo client;
    CBuildingInfo building;
    // Both comment records are the same class, built with different arguments; one window class
    // shows both, and the bool given in the factories tells the two pages apart.
    CComments conditions{0};
    CComments observations{1};
    CTestSettings settings;
    CDeviationsFromStandard deviations;
    // Tests set m_nCompletedTests on this stub to make the settings page see tests already run.
    CTestRunLinkStub testRun;
    // The settings window gets this folder through its links, and the set-as-defaults test looks
    // for the defaults file in it.
    QString userFolder = CTestEnvironment::NewFolder(QStringLiteral("user"));

    // Only factories are registered here, so the host can build a window again when it needs one:
    // after a resize, the test settings page is a new window with the same record.
    Pages()
    {
        // Set before the settings page can be shown, because method and mode changes ask about
        // clearing data only when this link reports completed tests.
        settings.m_pTestGraph = &testRun;
        host.AddWindowPage(PageCode::ClientInfo, [this](QWidget *p) { return std::make_unique<CClientInfoWindow>(client, p); });
        host.AddWindowPage(PageCode::BuildingInfo,
                           [this](QWidget *p) { return std::make_unique<CBuildingInfoWindow>(building, &deviations, p); });
        host.AddWindowPage(PageCode::TestingConditions,
                           [this](QWidget *p) { return std::make_unique<CCommentsWindow>(conditions, false, p); });
        // With true, the observations page hides the deviations and mastic boxes and shows one
        // tall comments box.
        host.AddWindowPage(PageCode::Observations,
                           [this](QWidget *p) { return std::make_unique<CCommentsWindow>(observations, true, p); });
        // The links are filled on each creation, so a window built again after a resize gets the
        // same user folder.
        host.AddWindowPage(PageCode::TestSettings, [this](QWidget *p) {
            CTestSettingsWindow::Links links;
            links.userFolder = userFolder;
            return std::make_unique<CTestSettingsWindow>(settings, links, p);
        });
    }
};

// --- help -----------------------------------------------------------------------------

struct HelpRecorder : IHelpService {
    // Every call is kept in order, so comparing the whole vector catches a missing call, a second
    // call and a wrong topic alike.
    std::vector<int> topics;
    void ShowHelpTopic(zv::HelpTopic topic) override { topics.push_back(topic); }
};

// Help reaches the help service that the host gives each page, with the page's own topic.
TEST(InformationPages, HelpGoesToTheServiceTheHostGives)
{
    struct HelpCase {
        int page;
        int helpButton;
        int topic;
    };
    // The two comments pages share one Help button id yet expect different topics, so the topic
    // must come from the window's page flag, not from the button.
    const HelpCase cases[] = {
        {PageCode::ClientInfo, CClientInfoWindow::Help, 200},   {PageCode::BuildingInfo, CBuildingInfoWindow::Help, 201},
        {PageCode::TestingConditions, CCommentsWindow::Help, 4}, {PageCode::Observations, CCommentsWindow::Help, 43},
        {PageCode::TestSettings, CTestSettingsWindow::Help, 5},
    };
    for (const HelpCase &c : cases) {
        // A fresh Pages and recorder per case, so a click on one page cannot leave a topic in
        // another case's vector.
        Pages p;
        HelpRecorder help;
        // The service is set on the host before the page is shown.
        p.host.m_pHelp = &help;
        auto *page = p.Show<CPageWindow>(c.page);
        ASSERT_NE(page, nullptr) << c.page;
        Find<QPushButton>(page, c.helpButton)->click();
        EXPECT_EQ(help.topics, std::vector<int>{c.topic}) << "page " << c.page;
    }
    // With no service given, the click must neither crash nor call anything; reaching the end of
    // the test is the whole check.
    Pages p; // no service: Help does nothing
    Find<QPushButton>(p.Show<CPageWindow>(PageCode::ClientInfo), CClientInfoWindow::Help)->click();
}

// A text longer than its field holds (a line edit's 32,767 characters, a reference's 64, an
// editable list's 32,767): the page shows its start and tells it once, however often the
// page is shown; left as it is, the record keeps the whole text; changed by the user, the
// field's text is taken.
TEST(InformationPages, TextsLongerThanTheirFieldsStayWholeUntilChanged)
{
    // Every notice is answered OK at once, so showing a page never blocks, and Asked() keeps each
    // notice for counting.
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    Pages p;
    // The text is length-1 marks and a period, so it is exactly length long and its last character
    // differs from its start; text('r', 65) is 64 r's and a period, one over the 64 a reference
    // holds.
    const auto text = [](QChar mark, int length) { return QString(length - 1, mark) + QLatin1Char('.'); };
    const struct {
        int page;
        int id;
        QString *stored;
        QString value;
    } cases[] = {
        {PageCode::ClientInfo, CClientInfoWindow::BuildingAddress, &p.client.m_strBuildingAddress, text(u'a', 40000)},
        {PageCode::ClientInfo, CClientInfoWindow::CustomerReferences, &p.client.m_strCustomerReferences,
         text(u'r', 65)},
        {PageCode::BuildingInfo, CBuildingInfoWindow::DesignPermeability, &p.building.m_strDesignAirPermeability,
         text(u'd', 40000)},
        {PageCode::BuildingInfo, CBuildingInfoWindow::Ventilation, &p.building.m_strVentilation, text(u'v', 32768)},
        {PageCode::TestingConditions, CCommentsWindow::FanLocation, &p.conditions.m_strFanAssemblyLocation,
         text(u'f', 40000)},
    };
    // The records are filled before any page is shown, so each page meets its long texts on its
    // first showing.
    for (const auto &c : cases)
        *c.stored = c.value;
    // Pending events run before counting, so notices queued by showing a page are counted too;
    // only notices with the long-text phrase count.
    const auto told = [&messages] {
        QCoreApplication::processEvents();
        int n = 0;
        for (const auto &r : messages.Asked())
            n += r.text.contains(QStringLiteral("longer than their fields")) ? 1 : 0;
        return n;
    };
    const int pages[] = {PageCode::ClientInfo, PageCode::BuildingInfo, PageCode::TestingConditions};
    // Round 0 counts 1, 2, 3 as the client, building and conditions pages are shown in turn; in
    // round 1 the count stays 3 because every page has told already.
    for (int round = 0; round < 2; ++round)
        for (int shown = 0; shown < 3; ++shown) {
            const int page = pages[shown];
            p.Show<CPageWindow>(page);
            // Each page tells its own texts once, the first time it shows them.
            EXPECT_EQ(told(), round == 0 ? shown + 1 : 3) << page;
            // Both commit and hide run after every showing, and all five records are checked each
            // time, so neither step may cut a text to its field.
            p.host.CommitOpenPages();
            p.host.HideAllPages();
            for (const auto &c : cases)
                EXPECT_EQ(*c.stored, c.value) << c.id;
        }
    // The message quotes each text's start and says what its field holds.
    const QString message = messages.Asked()[1].text; // the building page's
    EXPECT_TRUE(message.contains(QStringLiteral("\"dddd")));
    // The ventilation text is text('v', 32768), so its notice gives that length and the list's
    // 32767.
    EXPECT_TRUE(message.contains(QStringLiteral("(32768 characters), the field holds 32767")));
    EXPECT_TRUE(messages.Asked()[2].text.contains(QStringLiteral("\"ffff")));

    // Typed into: the field's text is the record's.
    auto *page = p.Show<CBuildingInfoWindow>(PageCode::BuildingInfo);
    auto *design = Find<QLineEdit>(page, CBuildingInfoWindow::DesignPermeability);
    design->setFocus();
    // end(false) puts the caret after the last character without selecting, so Backspace deletes
    // exactly one.
    design->end(false);
    PressKey(design, Qt::Key_Backspace);
    p.host.HideAllPages();
    EXPECT_EQ(p.building.m_strDesignAirPermeability, QString(32766, u'd'));
    // The ventilation list was not touched, so its record keeps all 32768 characters, period
    // included.
    EXPECT_EQ(p.building.m_strVentilation, cases[3].value);
}

// --- client information ---------------------------------------------------------------

TEST(ClientInfoWindow, LodgementUserIdCanBeEnteredAndIsKept)
{
    // The stored id must be shown in a visible, enabled, writable field, and a new entry must
    // reach the record when the page is hidden.
    Pages p;
    p.client.m_strLodgementUserId = QStringLiteral("from-file");
    auto *page = p.Show<CClientInfoWindow>(PageCode::ClientInfo);
    auto *edit = Find<QLineEdit>(page, CClientInfoWindow::LodgementUserId);
    ASSERT_TRUE(edit->isVisibleTo(page));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QStringLiteral("from-file"));
    edit->setText(QStringLiteral("ENG-4711"));
    p.host.HideAllPages();
    EXPECT_EQ(p.client.m_strLodgementUserId, QStringLiteral("ENG-4711"));
    // Hiding the page leaves the record's window-open flag at 0.
    EXPECT_EQ(p.client.m_bWindowOpen, 0);
}

// Dates are stored as eight digits, year, month, day, and shown day/month/year; the time keeps its
// seconds through showing and hiding.
TEST(ClientInfoWindow, FieldsRoundTripAndReferencesStopAt64)
{
    Pages p;
    p.client.m_strTestDate = QStringLiteral("20240315");
    p.client.m_strTestTime = QStringLiteral("09:30:05");
    p.client.m_strClientName = QStringLiteral("A. Client");
    p.client.m_strBuildingZip = QStringLiteral("AB1 2CD");
    auto *page = p.Show<CClientInfoWindow>(PageCode::ClientInfo);
    EXPECT_EQ(Find<QDateEdit>(page, CClientInfoWindow::TestDate)->text(), QStringLiteral("15/03/2024"));
    EXPECT_TRUE(Find<QDateEdit>(page, CClientInfoWindow::IssueDate)->text().trimmed().isEmpty()) << "no issue date: blank";
    // Seventy characters are typed, but the field takes only 64, and the record gets those 64.
    auto *refs = Find<QLineEdit>(page, CClientInfoWindow::CustomerReferences);
    refs->setFocus();
    TypeText(refs, QString(70, QLatin1Char('x')));
    EXPECT_EQ(refs->text().size(), 64);
    p.host.HideAllPages();
    EXPECT_EQ(p.client.m_strTestDate, QStringLiteral("20240315"));
    EXPECT_EQ(p.client.m_strTestTime, QStringLiteral("09:30:05"));
    // An empty stored issue date must come back empty, not as the date the picker would otherwise
    // hold.
    EXPECT_EQ(p.client.m_strIssueDate, QString()) << "a blank picker stays without a date";
    EXPECT_EQ(p.client.m_strClientName, QStringLiteral("A. Client"));
    EXPECT_EQ(p.client.m_strBuildingZip, QStringLiteral("AB1 2CD"));
    EXPECT_EQ(p.client.m_strCustomerReferences.size(), 64);
}

TEST(ClientInfoWindow, AStoredMidnightIsKeptAndNoTimeStaysEmpty)
{
    // Midnight and no time must not be confused: each comes back exactly as stored, "00:00:00" as
    // midnight and "" as empty.
    for (const char *stored : {"00:00:00", ""}) {
        Pages p;
        p.client.m_strTestTime = QString::fromLatin1(stored);
        p.Show<CClientInfoWindow>(PageCode::ClientInfo);
        p.host.HideAllPages();
        EXPECT_EQ(p.client.m_strTestTime, QString::fromLatin1(stored));
    }
}

// Tab passes an empty test time on to the next field and back, and leaves it empty.
TEST(ClientInfoWindow, TabPassesAnEmptyTestTime)
{
    Pages p;
    auto *page = p.Show<CClientInfoWindow>(PageCode::ClientInfo);
    QWidget *time = Find<QTimeEdit>(page, CClientInfoWindow::TestTime);
    for (int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
        time->setFocus(Qt::TabFocusReason);
        // Focus changes go through the window system, so the test waits up to 5000 ms for the time
        // field to hold focus before pressing the key.
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == time; }, 5000));
        PressKey(time, key);
        EXPECT_NE(QApplication::focusWidget(), time) << key;
    }
    p.host.HideAllPages();
    // Neither Tab nor Backtab may put a time into the empty field on the way out.
    EXPECT_EQ(p.client.m_strTestTime, QString());
}

TEST(ClientInfoWindow, EnteringAnEmptyDateFillsTodayAndSyncFillsTheTime)
{
    Pages p;
    auto *page = p.Show<CClientInfoWindow>(PageCode::ClientInfo);
    // Focusing the empty issue date fills today's date into the record at once, in both the stored
    // and the display form, before the page is hidden.
    Find<QDateEdit>(page, CClientInfoWindow::IssueDate)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.client.m_strIssueDate, CNumberText::DateToStoredText(QDate::currentDate()));
    EXPECT_EQ(p.client.m_strIssueDateDisplay, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    // Sync fills a valid test time and today's test date, and keeps the display form of that date
    // in m_strSyncedTestDate.
    Find<QPushButton>(page, CClientInfoWindow::Sync)->click();
    EXPECT_TRUE(CNumberText::TimeFromStoredText(p.client.m_strTestTime).isValid()) << p.client.m_strTestTime.toStdString();
    EXPECT_EQ(p.client.m_strTestDate, CNumberText::DateToStoredText(QDate::currentDate()));
    EXPECT_EQ(p.client.m_strSyncedTestDate, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// The test date typed as engineers write it: a two-digit year is this century's, and the
// digits of a whole date without slashes are taken, wherever the field was clicked (its
// day, its month, its year); the field is left with Tab. Less than a date keeps the parts
// not typed once the field is left.
TEST(ClientInfoWindow, ATestDateTypedWithAShortYearOrNoSlashesIsTaken)
{
    const struct {
        const char *keys;
        int rights; // Right pressed after Tab: the cursor in the day, month or year
        QDate date;
    } cases[] = {
        {"1/2/26", 0, QDate(2026, 2, 1)},   {"01022026", 0, QDate(2026, 2, 1)},
        {"01022026", 3, QDate(2026, 2, 1)},  {"01022026", 6, QDate(2026, 2, 1)},
        {"1/2/26", 6, QDate(2026, 2, 1)},    {"31/12/99", 0, QDate(2099, 12, 31)},
        {"010226", 0, QDate(2026, 2, 1)},   {"5.3.27", 0, QDate(2027, 3, 5)},
        {"17", 0, QDate(2024, 3, 17)},         {"31022026", 3, QDate()}, // no such day: told
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.keys).toStdString() + " rights " + std::to_string(c.rights));
        Pages p;
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        p.client.m_strTestDate = QStringLiteral("20240315");
        auto *page = p.Show<CClientInfoWindow>(PageCode::ClientInfo);
        auto *date = Find<QDateEdit>(page, CClientInfoWindow::TestDate);
        // Focus given with the Tab reason puts the cursor in the day part; each Right press moves
        // it on through the text, so 3 reaches the month and 6 the year.
        date->setFocus(Qt::TabFocusReason);
        for (int k = 0; k < c.rights; ++k)
            PressKey(date, Qt::Key_Right);
        TypeText(date, QString::fromLatin1(c.keys));
        // Tab moves on part by part, and out of the field from the year.
        for (int k = 0; k < 3 && QApplication::focusWidget() == date; ++k)
            PressKey(date, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), date);
        if (!c.date.isValid()) {
            // A refused date leaves the field at the stored date and gives exactly one notice
            // naming the typed date.
            EXPECT_EQ(date->date(), QDate(2024, 3, 15));
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("31/02/2026 is not a valid date."));
            continue;
        }
        EXPECT_EQ(date->date(), c.date) << date->text().toStdString();
        // The streamed front() is read only when the check fails, that is when the list is not
        // empty.
        EXPECT_TRUE(messages.Asked().empty()) << messages.Asked().front().text.toStdString();
        p.host.HideAllPages();
        EXPECT_EQ(p.client.m_strTestDate, CNumberText::DateToStoredText(c.date));
    }
}

TEST(ClientInfoWindow, ClearAsksFirst)
{
    Pages p;
    CScriptedMessages messages;
    p.client.m_strTechnician = QStringLiteral("J. Smith");
    p.client.m_strAccreditationBody = QStringLiteral("Scheme");
    auto *page = p.Show<CClientInfoWindow>(PageCode::ClientInfo);
    // Answering No must leave every field as it was; the next Yes must empty them.
    messages.Answer(zv::kIdNo);
    Find<QPushButton>(page, CClientInfoWindow::Clear)->click();
    EXPECT_TRUE(messages.AskedId(4024));
    EXPECT_EQ(Find<QLineEdit>(page, CClientInfoWindow::Technician)->text(), QStringLiteral("J. Smith"));
    messages.Answer(zv::kIdYes);
    Find<QPushButton>(page, CClientInfoWindow::Clear)->click();
    EXPECT_EQ(Find<QLineEdit>(page, CClientInfoWindow::Technician)->text(), QString());
    // Clearing reaches the record at once, without hiding the page, and takes the accreditation
    // body along with the fields on screen.
    EXPECT_EQ(p.client.m_strAccreditationBody, QString()) << "the scheme goes with the page's other entries";
}

// --- building information ----------------------------------------------------------------

TEST(BuildingInfoWindow, NumbersFollowTheTextsAndCommasAreRemoved)
{
    Pages p;
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    auto *page = p.Show<CBuildingInfoWindow>(PageCode::BuildingInfo);
    auto *volume = Find<QLineEdit>(page, CBuildingInfoWindow::Volume);
    volume->setFocus();
    // "1,250.555": the comma is dropped with a warning and the third decimal is refused, leaving
    // "1250.55".
    TypeText(volume, QStringLiteral("1,250.555"));
    EXPECT_EQ(volume->text(), QStringLiteral("1250.55")) << "comma removed, two decimals kept";
    EXPECT_TRUE(messages.AskedId(Str::WarnCommaInNumericField));
    auto *storeys = Find<QLineEdit>(page, CBuildingInfoWindow::Storeys);
    storeys->setFocus();
    // The storeys field takes whole numbers, so the '.' is refused and "2.5" becomes "25".
    TypeText(storeys, QStringLiteral("2.5"));
    EXPECT_EQ(storeys->text(), QStringLiteral("25")) << "whole numbers only";
    p.host.CommitOpenPages();
    // One typed volume fills both slots of the record.
    EXPECT_DOUBLE_EQ(p.building.m_dVolume[0], 1250.55);
    EXPECT_DOUBLE_EQ(p.building.m_dVolume[1], 1250.55);
}

// A text pasted whole into a number field loses every character the field does not take,
// not only the first: what stays is a number the page takes, and the page uses it.
TEST(BuildingInfoWindow, APastedTextKeepsOnlyWhatTheFieldTakes)
{
    Pages p;
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    auto *page = p.Show<CBuildingInfoWindow>(PageCode::BuildingInfo);
    const struct {
        int id;
        const char *pasted;
        const char *kept;
    } cases[] = {
        {CBuildingInfoWindow::EnvelopeArea, "1e3e8", "138"},
        {CBuildingInfoWindow::Volume, "-2 5 0.5 cu. m", "250.5"},
        {CBuildingInfoWindow::Storeys, "two 2.5 x", "25"},
        {CBuildingInfoWindow::Penetrations, "0x1,0", "010"},
    };
    for (const auto &c : cases) {
        auto *edit = Find<QLineEdit>(page, c.id);
        edit->setFocus();
        edit->clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit->paste();
        EXPECT_EQ(edit->text(), QLatin1String(c.kept)) << c.pasted;
    }
    p.host.CommitOpenPages();
    EXPECT_DOUBLE_EQ(p.building.m_dEnvelopeArea[0], 138.0);
    EXPECT_DOUBLE_EQ(p.building.m_dVolume[1], 250.5);
    // After the commit the storeys field no longer counts as unread: the pasted "25" was taken.
    EXPECT_FALSE(p.building.IsUnread(CBuildingInfo::NumberField::Storeys));
}

TEST(BuildingInfoWindow, EnvelopeVerifiedBoxKeepsTheDeviationInStep)
{
    Pages p;
    auto *page = p.Show<CBuildingInfoWindow>(PageCode::BuildingInfo);
    auto *box = Find<QCheckBox>(page, CBuildingInfoWindow::EnvelopeVerified);
    // Two clicks run the handler twice and end on unticked, so the deviation text is written by
    // the handler, not left over from the page's first state.
    box->click();
    box->click();
    EXPECT_EQ(p.deviations.GetDeviation(DeviationSlot::EnvelopeAreaNotVerified, 0, 0), QStringLiteral("Envelope area not verified."));
    box->click();
    EXPECT_EQ(p.deviations.GetDeviation(DeviationSlot::EnvelopeAreaNotVerified, 0, 0), QString());
    // The third click ticks the box, clears the deviation and marks the area verified.
    EXPECT_EQ(p.building.m_bEnvelopeAreaVerified, 1);
    // Showing the page again does not count as a click.
    p.host.HideAllPages();
    p.Show<CBuildingInfoWindow>(PageCode::BuildingInfo);
    EXPECT_EQ(p.building.m_bEnvelopeAreaVerified, 1);
}

TEST(BuildingInfoWindow, TypedListTextsAreKeptAndEnterSkipsToEnvelopeArea)
{
    Pages p;
    p.building.m_strVentilation = QStringLiteral("Natural, typed by hand");
    auto *page = p.Show<CBuildingInfoWindow>(PageCode::BuildingInfo);
    auto *ventilation = Find<QComboBox>(page, CBuildingInfoWindow::Ventilation);
    // A stored text that is not one of the list's choices is still shown as the list's text.
    EXPECT_EQ(ventilation->currentText(), QStringLiteral("Natural, typed by hand"));
    page->FocusControl(CBuildingInfoWindow::Ventilation);
    // The key goes to whichever widget holds focus after FocusControl, and Return moves on to the
    // envelope area, not to the next list.
    PressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(page->FocusControlId(), CBuildingInfoWindow::EnvelopeArea);
    // A text set in an editable list reaches the record when the page is hidden.
    Find<QComboBox>(page, CBuildingInfoWindow::Heating)->setCurrentText(QStringLiteral("GSHP"));
    p.host.HideAllPages();
    EXPECT_EQ(p.building.m_strHeating, QStringLiteral("GSHP"));
    EXPECT_EQ(p.building.m_strVentilation, QStringLiteral("Natural, typed by hand"));
}

// --- testing conditions and observations ------------------------------------------------

TEST(CommentsWindow, WrappedLinesBecomeLineBreaksOrSoftBreaks)
{
    Pages p;
    auto *page = p.Show<CCommentsWindow>(PageCode::TestingConditions);
    auto *comments = Find<QTextEdit>(page, CCommentsWindow::Comments);
    auto *deviations = Find<QTextEdit>(page, CCommentsWindow::Deviations);
    const QString words = QStringLiteral("Windows closed and taped, trickle vents sealed, extract fans masked, "
                                         "chimney blocked with a balloon, loft hatch closed.");
    comments->setPlainText(words);
    deviations->setPlainText(words + QStringLiteral(" Boiler flue left open."));
    // Without a wrap no break would be added, and the break checks below would say nothing, so the
    // wrap is made a precondition.
    ASSERT_GT(CCommentsWindow::DisplayedLineCount(comments), 1) << "the text must wrap for this test";
    p.host.CommitOpenPages();
    EXPECT_TRUE(p.conditions.m_strComments.contains(QStringLiteral("\r\n")));
    // "\r\r\n" also contains "\r\n", so the check before cannot tell the kinds apart; this one
    // rules out soft breaks in the comments.
    EXPECT_FALSE(p.conditions.m_strComments.contains(QStringLiteral("\r\r\n"))) << "hard breaks in the first box";
    EXPECT_TRUE(p.conditions.m_strDeviations.contains(QStringLiteral("\r\r\n"))) << "soft breaks in the second";
    QString rejoined = p.conditions.m_strComments;
    rejoined.remove(QStringLiteral("\r\n"));
    // Removing every hard break gives back the typed words exactly, so wrapping adds breaks but
    // never drops or changes a character.
    EXPECT_EQ(rejoined, words) << "wrapping only adds breaks";
    // Shown again, the deviations text reads as typed.
    EXPECT_EQ(deviations->toPlainText(), words + QStringLiteral(" Boiler flue left open."));
}

// The message that tells what did not fit of a text put into a box.
QString DidNotFit(const char *leftOut)
{
    // The expected notice; leftOut fills %1 with the count and start of what was dropped.
    return QStringLiteral("WARNING! This box holds at most 5 lines\r\nand 200 characters (a line break counts as "
                          "two).\r\n\r\nThe end of the text put into it did not fit\r\nand was left out: %1.")
        .arg(QString::fromUtf8(leftOut));
}

// A sixth line or a 201st character typed into a box is refused, and told once the key has been
// handled: nothing typed disappears without a word.
TEST(CommentsWindow, BoxesRefuseASixthLineAndThe201stCharacterAndTellIt)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    Pages p;
    auto *page = p.Show<CCommentsWindow>(PageCode::TestingConditions);
    auto *box = Find<QTextEdit>(page, CCommentsWindow::Deviations);
    box->setFocus();
    // Five lines fill the box; the caret goes to the end of the fifth.
    box->setPlainText(QStringLiteral("line 1\nline 2\nline 3\nline 4\nline 5"));
    EXPECT_EQ(CCommentsWindow::DisplayedLineCount(box), 5);
    box->moveCursor(QTextCursor::End);
    // Return is pressed with "\r" as its text, as a real key press carries.
    PressKey(box, Qt::Key_Return, QStringLiteral("\r"));
    TypeText(box, QStringLiteral("sixth"));
    EXPECT_EQ(CCommentsWindow::DisplayedLineCount(box), 5);
    // The refused Return adds no line, so the following letters join the fifth line.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("line 1\nline 2\nline 3\nline 4\nline 5sixth"));
    // The notice waits until the key has been handled, so it is absent until pending events run.
    EXPECT_TRUE(messages.Asked().empty()) << "told inside the key";
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].stringId, Str::BoxTextDidNotFit);
    EXPECT_EQ(messages.Asked()[0].text, DidNotFit("a line break"));

    messages.Clear();
    // 200 characters fill the box; one more letter is refused and named in the notice.
    box->setPlainText(QString(200, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    TypeText(box, QStringLiteral("b"));
    EXPECT_EQ(box->toPlainText(), QString(200, QLatin1Char('a')));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, DidNotFit("1 character, \"b\""));
}

// A paste that does not fit a box keeps what fits, where the caret was, and tells what it left
// out: the rows that fit whole where the lines run out, the characters up to the limit where the
// characters do; rows copied with their line end fill the box exactly.
TEST(CommentsWindow, APasteThatDoesNotFitKeepsWhatFitsAndTellsTheRest)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    QString words;
    // The repeated phrase is cut to 250 characters, 50 over the box's 200; the notice quotes the
    // start of the 50 left out.
    while (words.size() < 250)
        words += QStringLiteral("Loft hatch taped ");
    words.truncate(250);
    struct Case {
        QString before;
        int caret;
        QString pasted;
        QString after;
        const char *leftOut; // nullptr: nothing told
    };
    // A final line end does not make a sixth row: five rows with a trailing "\n" fill the box
    // exactly and nothing is told.
    const Case cases[] = {
        {{}, 0, QStringLiteral("L1\nL2\nL3\nL4\nL5\n"), QStringLiteral("L1\nL2\nL3\nL4\nL5"), nullptr},
        {{},
         0,
         QStringLiteral("L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\n"),
         QStringLiteral("L1\nL2\nL3\nL4\nL5"),
         "2 rows, \"L6 L7\""},
        {QStringLiteral("Vents\nHatch"), 5, QStringLiteral("\nA\nB\nC\nD"), QStringLiteral("Vents\nA\nB\nC\nHatch"),
         "1 row, \"D\""},
        {QStringLiteral("L1\nL2\nL3\nL4\nL5"), 14, QStringLiteral("L6\n"), QStringLiteral("L1\nL2\nL3\nL4\nL5L6"),
         nullptr},
        {QStringLiteral("L1\nL2\nL3\nL4\nL5"), 14, QStringLiteral("\nL6\n"), QStringLiteral("L1\nL2\nL3\nL4\nL5"),
         "1 row, \"L6\""},
        {{}, 0, words, words.left(200), "50 characters, \"ped Loft hatch taped Loft hatch taped Lo...\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        messages.Clear();
        Pages p;
        auto *page = p.Show<CCommentsWindow>(PageCode::TestingConditions);
        auto *box = Find<QTextEdit>(page, CCommentsWindow::Deviations);
        box->setFocus();
        box->setPlainText(c.before);
        // textCursor() gives a copy, so the moved copy must be set back for the caret to change.
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(c.caret);
        box->setTextCursor(cursor);
        TextInput::PasteWithKeys(box, c.pasted);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->toPlainText(), c.after);
        EXPECT_LE(CCommentsWindow::DisplayedLineCount(box), 5);
        if (c.leftOut) {
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_EQ(messages.Asked()[0].text, DidNotFit(c.leftOut));
        } else {
            EXPECT_TRUE(messages.Asked().empty()) << messages.Asked()[0].text.toStdString();
        }
        // The page keeps what the box shows (with the box's soft breaks where it wraps).
        p.host.CommitOpenPages();
        // Removing the soft breaks from the record and turning each "\n" of the box into "\r\n"
        // must give the same text.
        EXPECT_EQ(QString(p.conditions.m_strDeviations).remove(QStringLiteral("\r\r\n")),
                  QString(c.after).replace(u'\n', QStringLiteral("\r\n")));
    }
}

TEST(CommentsWindow, ObservationsPageShowsOneTallBox)
{
    Pages p;
    p.observations.m_strComments = QStringLiteral("First\r\nSecond");
    auto *page = p.Show<CCommentsWindow>(PageCode::Observations);
    // The observations page has no deviations or mastic box on show.
    EXPECT_FALSE(Find<QWidget>(page, CCommentsWindow::Deviations)->isVisibleTo(page));
    EXPECT_FALSE(Find<QWidget>(page, CCommentsWindow::Mastic)->isVisibleTo(page));
    auto *box = Find<QTextEdit>(page, CCommentsWindow::Comments);
    // Each stored "\r\n" shows as a single row break.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("First\nSecond"));
    // The comments box is taller than twice the hidden deviations box.
    EXPECT_GT(box->height(), 2 * Find<QWidget>(page, CCommentsWindow::Deviations)->height());
    // Next on the observations page sends its own code, which leads to the test settings.
    Find<QPushButton>(page, CCommentsWindow::Next)->click();
    // The page change is checked only after pending events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::TestSettings);
    // Leaving the page does not change stored line ends.
    EXPECT_EQ(p.observations.m_strComments, QStringLiteral("First\r\nSecond"));
}

// Soft breaks a file holds (carriage return, carriage return, line feed) stay as they are
// when a page is only shown and left; the words on either side of a break never run
// together on the screen.
TEST(CommentsWindow, ShowingAPageKeepsItsSoftBreaks)
{
    Pages p;
    const QString deviations = QStringLiteral("Loft hatch taped\r\r\nbefore the test");
    // A soft break after a space joins its rows on screen ("taped and sealed"); one with no space
    // on either side shows as a row break, as the deviations text does, so the words stay apart.
    const QString comments = QStringLiteral("Trickle vents taped \r\r\nand sealed\r\nFlue capped\r\n");
    const QString observations = QStringLiteral("Gusty\r\r\nwind");
    p.conditions.m_strDeviations = deviations;
    p.conditions.m_strComments = comments;
    p.observations.m_strComments = observations;
    auto *page = p.Show<CCommentsWindow>(PageCode::TestingConditions);
    EXPECT_EQ(Find<QTextEdit>(page, CCommentsWindow::Deviations)->toPlainText(),
              QStringLiteral("Loft hatch taped\nbefore the test"));
    EXPECT_EQ(Find<QTextEdit>(page, CCommentsWindow::Comments)->toPlainText(),
              QStringLiteral("Trickle vents taped and sealed\nFlue capped\n"));
    SaveScreenshot(page, QStringLiteral("page-testing-conditions-soft-breaks"));
    p.host.CommitOpenPages();
    // The commit after only showing writes nothing, so every "\r\r\n" and trailing "\r\n" stays
    // byte for byte.
    EXPECT_EQ(p.conditions.m_strDeviations, deviations);
    EXPECT_EQ(p.conditions.m_strComments, comments);
    // Moving to the observations page leaves the conditions page without changing its texts;
    // moving back does the same for observations.
    p.host.GotoPage(PageCode::Observations);
    EXPECT_EQ(p.conditions.m_strDeviations, deviations);
    EXPECT_EQ(p.conditions.m_strComments, comments);
    p.host.GotoPage(PageCode::TestingConditions);
    EXPECT_EQ(p.observations.m_strComments, observations);

    // An edit commits that box alone, with the box's own wrapping.
    page = static_cast<CCommentsWindow *>(p.host.Window(PageCode::TestingConditions));
    auto *box = Find<QTextEdit>(page, CCommentsWindow::Comments);
    box->moveCursor(QTextCursor::End);
    // The copy from textCursor() is at the end because moveCursor ran first, and inserting through
    // it still edits the document.
    box->textCursor().insertText(QStringLiteral("Door shut"));
    p.host.CommitOpenPages();
    // The edited box is committed from what it shows: the stored soft break is gone ("taped and
    // sealed"), the text is short enough to add none, and hard breaks are "\r\n".
    EXPECT_EQ(p.conditions.m_strComments, QStringLiteral("Trickle vents taped and sealed\r\nFlue capped\r\nDoor shut"));
    // The deviations box was not edited, so its soft break stays.
    EXPECT_EQ(p.conditions.m_strDeviations, deviations);
}

// A text from an older file whose rows are ended by a lone carriage return, a NEL or a line
// separator shows each row as a row of the box; a break the box holds inside a row (an input
// method's line separator) is committed as the line end it is.
TEST(CommentsWindow, EveryKindOfBreakIsARowOfTheBox)
{
    Pages p;
    // A lone "\r", U+0085 and U+2028 each end a row here.
    p.conditions.m_strDeviations = QStringLiteral("Vents\rFlues\u0085Hatch\u2028Door");
    auto *page = p.Show<CCommentsWindow>(PageCode::TestingConditions);
    auto *box = Find<QTextEdit>(page, CCommentsWindow::Deviations);
    // Four blocks: each of the three breaks starts a new row of the box.
    EXPECT_EQ(box->document()->blockCount(), 4);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Vents\nFlues\nHatch\nDoor"));
    box->moveCursor(QTextCursor::End);
    // U+2028 inserted inside a block is a line separator within that block; the commit still
    // writes it as "\r\n", like every other break.
    box->textCursor().insertText(QStringLiteral("\u2028Shut"));
    p.host.CommitOpenPages();
    EXPECT_EQ(p.conditions.m_strDeviations, QStringLiteral("Vents\r\nFlues\r\nHatch\r\nDoor\r\nShut"));
}

// The same through the test file: a test opened, its pages shown and left, counts as
// unchanged, and saving it keeps the soft breaks of the deviations text.
TEST(CommentsWindow, ShownPagesLeaveAnOpenedTestUnchanged)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("softbreaks"));
    const QString deviations = QStringLiteral("Loft hatch taped\r\r\nbefore the test");
    {
        CTestInfoPages pages;
        CTestRunLinkStub run;
        CTestFile file(pages, run);
        file.NewTest(folder);
        pages.m_TestingConditions.m_strDeviations = deviations;
        pages.m_TestingConditions.m_strComments = QStringLiteral("Vents taped\r\nFlue capped");
        pages.m_Observations.m_strComments = QStringLiteral("Gusty\r\nwind");
        ASSERT_TRUE(file.SaveFile(folder + QStringLiteral("/soft.bld"), 1));
    }
    CTestInfoPages pages;
    CTestRunLinkStub run;
    CTestFile file(pages, run);
    ASSERT_EQ(file.OpenTestFile(folder + QStringLiteral("/soft.bld")), CTestFile::OpenResult::Loaded);
    // A bare area with only the two comments pages, wired to the opened records.
    PageArea area;
    area.host.AddWindowPage(PageCode::TestingConditions, [&pages](QWidget *parent) {
        return std::make_unique<CCommentsWindow>(pages.m_TestingConditions, false, parent);
    });
    area.host.AddWindowPage(PageCode::Observations, [&pages](QWidget *parent) {
        return std::make_unique<CCommentsWindow>(pages.m_Observations, true, parent);
    });
    area.host.GotoPage(PageCode::TestingConditions);
    area.host.GotoPage(PageCode::Observations);
    area.host.CommitOpenPages();
    EXPECT_EQ(pages.m_TestingConditions.m_strDeviations, deviations);
    // Showing, leaving and committing both pages must not mark the opened test as changed.
    EXPECT_FALSE(file.IsTestChanged());
    ASSERT_TRUE(file.SaveFile(folder + QStringLiteral("/again.bld"), 1));
    QFile saved(folder + QStringLiteral("/again.bld"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved entry keeps the soft break inside it and ends with a form feed and "\r\n".
    EXPECT_TRUE(CTestFile::DecodeFileBytes(saved.readAll())
                    .contains(QStringLiteral("Deviations_from_Standard: ") + deviations + QStringLiteral("\f\r\n")));
}

// --- test settings -------------------------------------------------------------------------

struct SettingsPage : Pages {
    // page is assigned in the constructor body, after messages is built, so any notice the page
    // gives while being shown goes to the scripted messages.
    CTestSettingsWindow *page = nullptr;
    CScriptedMessages messages;
    SettingsPage(QChar method, QChar pressureSet)
    {
        // Settings are reset, then method and pressure set are given for both directions,
        // pressurize at index 0 and depressurize at index 1, before the page is shown, so the page
        // reads them on its first showing.
        settings.ResetTestSettings();
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = method;
        settings.m_chPressureSet = pressureSet;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.SyncSettingsIndices(0);
        settings.SetCurrentDirection(0);
        // The text and number of each limit are set together; the checks below expect a refused
        // entry to return to this "90" and "0.0".
        settings.m_strHighPressureLimit = QStringLiteral("90");
        settings.m_dHighPressureLimit = 90;
        settings.m_strFanStartPercent = QStringLiteral("0.0");
        settings.m_dFanStartPercent = 0;
        page = Show<CTestSettingsWindow>(PageCode::TestSettings);
    }
    bool Enabled(int id) const { return page->Control(id)->isEnabled(); }
};

TEST(TestSettingsWindow, EnablingFollowsMethodAndPressureSet)
{
    struct Case {
        char method, set;
        bool parameters, editCustom;
    } cases[] = {{'M', 'U', false, false}, {'A', 'K', true, false}, {'A', 'U', true, true}, {'S', 'U', true, true}};
    for (const Case &c : cases) {
        SettingsPage s(QLatin1Char(c.method), QLatin1Char(c.set));
        for (int id : {CTestSettingsWindow::Samples, CTestSettingsWindow::FanAdjust, CTestSettingsWindow::Tolerance,
                       CTestSettingsWindow::HighLimit, CTestSettingsWindow::FanStart, CTestSettingsWindow::RestoreFactory,
                       CTestSettingsWindow::DefaultSet, CTestSettingsWindow::CustomSet})
            EXPECT_EQ(s.Enabled(id), c.parameters) << c.method << c.set << " control " << id;
        EXPECT_EQ(s.Enabled(CTestSettingsWindow::EditCustom), c.editCustom) << c.method << c.set;
    }
}

TEST(TestSettingsWindow, HighPressureLimitAndFanStartChecks)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    auto *limit = Find<QLineEdit>(s.page, CTestSettingsWindow::HighLimit);
    struct Case {
        const char *typed;
        int message;
        const char *kept;
    } cases[] = {// in order: each starts from what the one before left (4046: range, 4045: warning)
                 {"200", 4046, "90"},     {"150.1", 4046, "90"}, {"-0.1", 4046, "90"}, {"150", 4045, "150"},
                 {"120", 4045, "120"},    {"90.1", 4045, "90.1"}, {"90", 0, "90"},     {"0", 0, "0"}};
    for (const Case &c : cases) {
        s.messages.Clear();
        s.messages.AnswerAllWith(zv::kIdOk);
        limit->setText(QString::fromLatin1(c.typed));
        // The handler is called directly rather than by moving focus, so the check does not depend
        // on focus events.
        s.page->OnHighLimitLeft();
        EXPECT_EQ(limit->text(), QString::fromLatin1(c.kept)) << c.typed;
        if (c.message) {
            EXPECT_TRUE(s.messages.AskedId(c.message)) << c.typed;
        } else {
            EXPECT_TRUE(s.messages.Asked().empty()) << c.typed;
        }
    }
    auto *fanStart = Find<QLineEdit>(s.page, CTestSettingsWindow::FanStart);
    const Case fanCases[] = {// 4638: "between 0 and 50 %"
                             {"60", 4638, "0.0"}, {"50.1", 4638, "0.0"}, {"-0.1", 4638, "0.0"}, {"50", 0, "50"}, {"0", 0, "0"}};
    for (const Case &c : fanCases) {
        s.messages.Clear();
        s.messages.AnswerAllWith(zv::kIdOk);
        fanStart->setText(QString::fromLatin1(c.typed));
        s.page->OnFanStartLeft();
        EXPECT_EQ(fanStart->text(), QString::fromLatin1(c.kept)) << c.typed;
        if (c.message) {
            EXPECT_TRUE(s.messages.AskedId(c.message)) << c.typed;
        } else {
            EXPECT_TRUE(s.messages.Asked().empty()) << c.typed;
        }
    }
}

// Data samples of 0 or none could never be counted to: refused where they are typed.
TEST(TestSettingsWindow, DataSamplesMustBeACount)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    auto *samples = Find<QLineEdit>(s.page, CTestSettingsWindow::Samples);
    s.settings.m_strDataSamples = QStringLiteral("50");
    for (const char *typed : {"0", ""}) {
        s.messages.Clear();
        s.messages.AnswerAllWith(zv::kIdOk);
        samples->setText(QString::fromLatin1(typed));
        s.page->OnSamplesLeft();
        // Each refused entry gives exactly one notice, and the field returns to the record's 50.
        EXPECT_EQ(s.messages.Asked().size(), 1u) << typed;
        EXPECT_EQ(samples->text(), QStringLiteral("50")) << typed;
    }
    s.messages.Clear();
    samples->setText(QStringLiteral("20"));
    s.page->OnSamplesLeft();
    // A positive count is taken without a notice.
    EXPECT_TRUE(s.messages.Asked().empty());
}

TEST(TestSettingsWindow, MethodChangeAsksOnlyToOrFromManualWithTests)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    // Completed tests in direction 0 make the settings page ask before clearing data, but only for
    // a change to or from manual.
    s.testRun.m_nCompletedTests = {2, 0};
    Find<QRadioButton>(s.page, CTestSettingsWindow::SemiAuto)->click();
    // Auto to semi-automatic keeps the data and asks nothing.
    EXPECT_TRUE(s.messages.Asked().empty());
    EXPECT_EQ(s.settings.m_chTestMethod[0], QLatin1Char('S'));
    EXPECT_EQ(s.testRun.m_nCompletedTests[0], 2) << "data kept";

    s.messages.Answer(zv::kIdNo);
    Find<QRadioButton>(s.page, CTestSettingsWindow::Manual)->click();
    EXPECT_TRUE(s.messages.AskedId(4342));
    EXPECT_TRUE(s.messages.Asked().back().text.contains(QStringLiteral("test method")));
    // No leaves the method index at 2, the one semi-automatic set, with that button still ticked
    // and the data kept.
    EXPECT_EQ(s.settings.m_nTestMethod, 2);
    EXPECT_TRUE(Find<QRadioButton>(s.page, CTestSettingsWindow::SemiAuto)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(s.page, CTestSettingsWindow::Manual)->isChecked());
    EXPECT_EQ(s.testRun.m_nCompletedTests[0], 2);

    s.messages.Answer(zv::kIdYes);
    Find<QRadioButton>(s.page, CTestSettingsWindow::Manual)->click();
    // Yes sets manual for both directions, clears the completed tests and disables the parameter
    // controls.
    EXPECT_EQ(s.settings.m_chTestMethod[0], QLatin1Char('M'));
    EXPECT_EQ(s.settings.m_chTestMethod[1], QLatin1Char('M'));
    EXPECT_EQ(s.testRun.m_nCompletedTests[0], 0) << "test data cleared";
    EXPECT_FALSE(s.Enabled(CTestSettingsWindow::Samples));
}

// While the question about clearing the test data is open, each group shows one choice:
// the one in force, not the one clicked as well.
TEST(TestSettingsWindow, WhileAChangeIsAskedEachGroupShowsOneChoice)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    s.testRun.m_nCompletedTests = {1, 0};
    // Counts the ticked buttons among the given ids.
    const auto ticked = [&s](std::initializer_list<int> ids) {
        int n = 0;
        for (int id : ids)
            n += Find<QRadioButton>(s.page, id)->isChecked() ? 1 : 0;
        return n;
    };
    using W = CTestSettingsWindow;
    std::vector<int> shown; // ticked buttons of the mode group and of the method group
    // For the two clicks the presenter is replaced by one that samples both groups while the
    // question is open and answers No; the previous presenter is put back afterwards.
    const auto previous = zv::CMessageService::SetPresenter([&](const zv::MessageRequest &) {
        shown.push_back(ticked({W::Pressurize, W::Depressurize}));
        shown.push_back(ticked({W::Manual, W::Auto, W::SemiAuto}));
        return zv::MessageAnswer{zv::kIdNo};
    });
    Find<QRadioButton>(s.page, W::Depressurize)->click();
    Find<QRadioButton>(s.page, W::Manual)->click();
    zv::CMessageService::SetPresenter(previous);
    // One ticked button in each group for each of the two questions: four entries, all 1.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1}));
}

TEST(TestSettingsWindow, ModeChangeWithTestsAsksAndNoKeepsTheDirection)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    ASSERT_EQ(s.settings.m_nTestIndex, 0);
    s.testRun.m_nCompletedTests = {1, 0};
    s.messages.Answer(zv::kIdNo);
    Find<QRadioButton>(s.page, CTestSettingsWindow::Depressurize)->click();
    EXPECT_TRUE(s.messages.AskedId(4342));
    // No keeps direction 0 with pressurize still ticked.
    EXPECT_EQ(s.settings.CurrentDirection(), 0);
    EXPECT_TRUE(Find<QRadioButton>(s.page, CTestSettingsWindow::Pressurize)->isChecked());
    s.testRun.m_nCompletedTests = {0, 0};
    // With no completed tests the change is made without a question, and the direction becomes 1
    // with its mode still 'D'.
    Find<QRadioButton>(s.page, CTestSettingsWindow::Depressurize)->click();
    EXPECT_EQ(s.settings.CurrentDirection(), 1);
    EXPECT_EQ(s.settings.m_chTestMode[1], QLatin1Char('D'));
}

TEST(TestSettingsWindow, TypedListTextsSurviveARescale)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    Find<QComboBox>(s.page, CTestSettingsWindow::Standard)->setEditText(QStringLiteral("TSL2"));
    Find<QComboBox>(s.page, CTestSettingsWindow::Regulation)->setEditText(QStringLiteral("Local rule 7"));
    Find<QComboBox>(s.page, CTestSettingsWindow::MethodType)->setEditText(QStringLiteral("B"));
    // The resize makes the host build the settings window again; the texts typed into the old
    // lists must still show in the new window.
    s.area.resize(700, 500);
    s.host.OnAreaResized(QSize(700, 500), false);
    auto *again = static_cast<CTestSettingsWindow *>(s.host.Window(PageCode::TestSettings));
    ASSERT_TRUE(again);
    // A different pointer shows the window was built again, so the texts really crossed from the
    // old window to the new one.
    EXPECT_NE(again, s.page);
    EXPECT_EQ(Find<QComboBox>(again, CTestSettingsWindow::Standard)->currentText(), QStringLiteral("TSL2"));
    EXPECT_EQ(Find<QComboBox>(again, CTestSettingsWindow::Regulation)->currentText(), QStringLiteral("Local rule 7"));
    EXPECT_EQ(Find<QComboBox>(again, CTestSettingsWindow::MethodType)->currentText(), QStringLiteral("B"));
}

TEST(TestSettingsWindow, SetAsDefaultsWritesTheDefaultFileOnLeaving)
{
    SettingsPage s(QLatin1Char('A'), QLatin1Char('K'));
    // The box is ticked, then the page is left through Previous.
    Find<QCheckBox>(s.page, CTestSettingsWindow::SetAsDefaults)->setChecked(true);
    Find<QPushButton>(s.page, CTestSettingsWindow::Previous)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.host.OpenPageCode(), PageCode::Observations);
    // Leaving writes the defaults file into the links' user folder and unticks the record's flag.
    EXPECT_TRUE(QFile::exists(s.userFolder + QStringLiteral("/DefaultSettings.dat")));
    EXPECT_EQ(s.settings.m_bSetAsDefaults, 0);
}

// --- how the pages look ------------------------------------------------------------------

// Every choice of every list of the building page shows whole in its field, at the page's
// own size and fitted into a larger view.
TEST(PageScreens, BuildingPageListsShowTheirWholeTexts)
{
    // The first size is the page's own; the larger two are the page fitted into a larger view.
    for (QSize area : {QSize(598, 385), QSize(885, 570), QSize(1180, 760)}) {
        Pages p;
        p.area.resize(area);
        auto *page = p.Show<CPageWindow>(PageCode::BuildingInfo);
        ASSERT_NE(page, nullptr);
        const auto combos = page->findChildren<QComboBox *>();
        // The building page has eight lists.
        ASSERT_EQ(combos.size(), 8);
        for (QComboBox *combo : combos) {
            // The size a list needs for its widest entry, its frame and its arrow.
            QComboBox probe;
            probe.setEditable(true);
            probe.setFont(combo->font());
            for (int i = 0; i < combo->count(); ++i)
                probe.addItem(combo->itemText(i));
            probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
            EXPECT_GE(combo->width(), probe.sizeHint().width())
                << area.width() << " " << combo->objectName().toStdString();
            // Every list must also lie wholly inside the page.
            EXPECT_TRUE(page->rect().contains(combo->geometry())) << combo->objectName().toStdString();
        }
    }
}

TEST(PageScreens, EveryPageFitsItsWindow)
{
    Pages p;
    p.area.resize(885, 570);
    // Long texts are filled in so that a field too narrow for them shows on the saved screens.
    p.client.m_strClientName = QStringLiteral("Northfield Homes Ltd");
    p.client.m_strTestDate = QStringLiteral("20240315");
    p.building.m_strVentilation = QStringLiteral("System 4 - Continuous Mechanical Ventilation with Heat Recovery");
    p.conditions.m_strComments = QStringLiteral("Windows and doors closed, trickle vents taped.");
    p.settings.ResetTestSettings();
    const struct {
        int code;
        const char *name;
    } pages[] = {{PageCode::ClientInfo, "page-client-information"},
                 {PageCode::BuildingInfo, "page-building-information"},
                 {PageCode::TestingConditions, "page-testing-conditions"},
                 {PageCode::Observations, "page-observations"},
                 {PageCode::TestSettings, "page-test-settings"}};
    for (const auto &entry : pages) {
        p.host.GotoPage(entry.code);
        CPageWindow *page = p.host.Window(entry.code);
        ASSERT_TRUE(page) << entry.name;
        // Every visible control lies inside the page.
        for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(page))
                continue;
            EXPECT_TRUE(page->rect().contains(child->geometry())) << entry.name << " " << child->objectName().toStdString();
        }
        // A screenshot of each page is saved under its name for looking over.
        SaveScreenshot(page, QString::fromLatin1(entry.name));
    }
}

} // namespace
