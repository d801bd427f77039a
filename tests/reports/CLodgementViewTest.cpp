// The lodgement commands as a user drives them through the main view: their enabling,
// the accreditation dialog (Cancel and Esc restore, the password masked), the XML export
// with its questions and its atomic write, and the upload's refusals before sending.
#include <gtest/gtest.h>

#include <deque>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

#include "app/CPreferences.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "reports/CLodgementXml.h"
#include "reports/LodgementTexts.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "reports/CLodgementUpload.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestSession.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/reports/CTestHttpsServer.h"
#include "tests/reports/LodgementFixtures.h"
#include "tests/support/CMemoryKeyring.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using Dialog = CAccreditationAndSchemeInfo;

// A fixture that creates the main frame with every outside effect scripted by its own members:
// message boxes, modal dialogs, file choosers, the keyring and the upload's setup. SetUp installs
// the choosers and keeps the previous ones, and TearDown puts them back, so other tests see the
// choosers they had before.
struct LodgementView : ::testing::Test {
    // Answers message boxes and records each text asked. AskedText counts from this record, and
    // messages.Clear empties it.
    CScriptedMessages messages;
    // Its answer function decides the result of every modal the frame shows. SetUp sends the
    // accreditation dialog to onAccreditation and accepts every other dialog.
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    // The view belongs to frame. It is valid only between SetUp and the frame's reset in TearDown.
    COstrun1View *view = nullptr;
    QString folder = CTestEnvironment::NewFolder(QStringLiteral("lodgement"));
    // Answers to single-file dialogs, taken from the front one at a time. Once the queue is empty
    // the chooser returns an empty string, which the commands take as a cancelled dialog.
    std::deque<QString> fileAnswers;
    // Each request to either chooser, in the order made. Tests count these to learn which file
    // dialogs a command opened.
    std::vector<FileDialogRequest> fileRequests;
    CFileDialogService::Chooser previousChooser;
    // What the accreditation dialog does when it is shown: edits, then OK or Cancel.
    std::function<int(Dialog &)> onAccreditation;
    // Counts showings of the accreditation dialog. EnterCredentials and ShownCredentials put the
    // count back, so only the command under test adds to it.
    int accreditationShown = 0;

    // Answers to multi-file dialogs, one list of paths per showing, taken from the front. With
    // none left, the chooser returns an empty list.
    std::vector<QStringList> manyAnswers;
    CFileDialogService::ManyChooser previousMany;
    // A working keyring of the test's own: what the machine has (a session bus with a
    // Secret Service, or none) changes no question asked.
    CMemoryKeyring::Secrets secrets;
    // What an upload is told before it starts (a test's own server is trusted there).
    std::function<void(CLodgementUpload &)> prepareUpload;

    void SetUp() override
    {
        // A static flag, set before Create, so that creating the frame shows no startup panel.
        CMainFrame::s_bShowStartupPanel = false;
        // Records the request before answering, so a cancelled choice (an empty list) still shows
        // in fileRequests.
        previousMany = CFileDialogService::SetManyChooser([this](const FileDialogRequest &r) {
            fileRequests.push_back(r);
            if (manyAnswers.empty())
                return QStringList();
            const QStringList answer = manyAnswers.front();
            manyAnswers.erase(manyAnswers.begin());
            return answer;
        });
        // The default answer for any message box that has no answer queued with messages.Answer.
        messages.AnswerAllWith(zv::kIdOk);
        previousChooser = CFileDialogService::SetChooser([this](const FileDialogRequest &r) {
            fileRequests.push_back(r);
            if (fileAnswers.empty())
                return QString();
            const QString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        // The lodgement user details of an earlier start are not this test's.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                      + QStringLiteral("/Brimwold/ZELVORN Vovedor UK 4.0/") + CPreferences::kLodgementFile);
        // Each secret store the view asks for is a CMemoryKeyring made from this fixture's
        // secrets, so no test depends on the machine's keyring.
        ViewServices services;
        services.makeSecretStore = [this] { return std::unique_ptr<zv::ISecretStore>(new CMemoryKeyring(secrets)); };
        // Calls the test's hook only when one is set, because calling an empty std::function
        // throws.
        services.prepareUpload = [this](CLodgementUpload &upload) {
            if (prepareUpload)
                prepareUpload(upload);
        };
        frame = std::make_unique<CMainFrame>(modals.Services(std::move(services)));
        // A fatal assertion in SetUp stops the test before its body runs.
        ASSERT_TRUE(frame->Create());
        view = frame->View();
        // An accreditation dialog with no script is rejected, as Cancel would do. Any other dialog
        // is accepted.
        modals.answer = [this](QDialog &dialog) {
            if (auto *accreditation = qobject_cast<Dialog *>(&dialog)) {
                ++accreditationShown;
                return onAccreditation ? onAccreditation(*accreditation) : int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        // The choosers are restored only after the frame is destroyed, so any file request the
        // frame makes while closing is still answered by this fixture.
        view->TestFile().m_bTestOpen = false;
        frame.reset();
        CFileDialogService::SetChooser(previousChooser);
        CFileDialogService::SetManyChooser(previousMany);
    }
    // A new test whose user id came with it (it is never typed: the page holds it hidden).
    void NewTestWithUserId(const QString &id = QStringLiteral("U-1"))
    {
        // ASSERT inside a void helper returns only from the helper; the calling test goes on.
        // Passing an empty id gives an open test with no user id.
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        SetUserId(id);
    }
    void SetUserId(const QString &id)
    {
        // Sets both the record and the page's line edit, so the id is there whichever one a
        // command reads. If the client page has no window, only the record is set.
        view->TestInfo().m_ClientInfo.m_strLodgementUserId = id;
        if (CPageWindow *page = view->Pages().Window(PageCode::ClientInfo))
            static_cast<QLineEdit *>(page->Control(CClientInfoWindow::LodgementUserId))->setText(id);
    }
    // The cast assumes that the control with this id is a QLineEdit.
    static QLineEdit *Edit(Dialog &d, int id) { return static_cast<QLineEdit *>(d.Control(id)); }
    // The lodgement user details typed into the accreditation dialog and confirmed.
    void EnterCredentials(const QString &companyId, const QString &userName = {}, const QString &password = {})
    {
        // std::exchange puts in a script that fills the three texts and presses OK, and keeps the
        // test's own script so it can be restored afterwards. The lambda captures the arguments by
        // reference, which works only because Execute runs the dialog before returning. Arguments
        // left out clear their fields.
        const auto kept = std::exchange(onAccreditation, [&](Dialog &d) {
            Edit(d, Dialog::CompanyId)->setText(companyId);
            Edit(d, Dialog::UserName)->setText(userName);
            Edit(d, Dialog::UserPassword)->setText(password);
            d.accept();
            return d.result();
        });
        const int shown = accreditationShown;
        EXPECT_TRUE(view->Commands().Execute(Cmd::AccreditationInfo));
        accreditationShown = shown;
        onAccreditation = kept;
    }
    // The lodgement user details as the accreditation dialog opens with them (then cancelled).
    LodgementCredentials ShownCredentials()
    {
        // Reads the dialog's members as it opens and then rejects it. The credentials live in the
        // dialog's stored state and not in TestInfo, so reopening the dialog is the way to see
        // what was kept.
        LodgementCredentials shown;
        const auto kept = std::exchange(onAccreditation, [&shown](Dialog &d) {
            shown.companyId = d.m_strCompanyId;
            shown.userName = d.m_strUserName;
            shown.userPassword = d.m_strUserPassword;
            return int(QDialog::Rejected);
        });
        const int count = accreditationShown;
        EXPECT_TRUE(view->Commands().Execute(Cmd::AccreditationInfo));
        accreditationShown = count;
        onAccreditation = kept;
        return shown;
    }
    int AskedText(const QString &text) const
    {
        // Counts only texts that match exactly, across everything asked since the last
        // messages.Clear.
        int n = 0;
        for (const auto &r : messages.Asked())
            n += r.text == text ? 1 : 0;
        return n;
    }
};

CComments &CommentsOf(COstrun1View *view)
{
    // Returns a reference, so a test that writes the comments changes the view's own record.
    return view->TestInfo().m_TestingConditions;
}

} // namespace

TEST_F(LodgementView, CommandsFollowTheEnablingRules)
{
    // Before any test is open, only CSV export and accreditation are enabled. XML export and
    // upload need an open test.
    CCommandTable &c = view->Commands();
    EXPECT_FALSE(c.IsEnabled(Cmd::ExportXml));
    EXPECT_FALSE(c.IsEnabled(Cmd::UploadTest));
    EXPECT_TRUE(c.IsEnabled(Cmd::ExportCsv));
    EXPECT_TRUE(c.IsEnabled(Cmd::AccreditationInfo));
    NewTestWithUserId();
    EXPECT_TRUE(c.IsEnabled(Cmd::ExportXml));
    EXPECT_TRUE(c.IsEnabled(Cmd::UploadTest));
}

TEST_F(LodgementView, AccreditationOkTakesTheTextsAndCancelLeavesThem)
{
    NewTestWithUserId();
    // C-1 is replaced below by C-2, so the later checks show that OK overwrites stored
    // credentials.
    EnterCredentials(QStringLiteral("C-1"));
    onAccreditation = [](Dialog &d) {
        auto *scheme = static_cast<QComboBox *>(d.Control(Dialog::CpsScheme));
        // The combo box is editable: a scheme that is not in its list is taken exactly as typed.
        scheme->setEditText(QStringLiteral("Own Scheme Ltd")); // not in the list
        Edit(d, Dialog::RegistrationNumber)->setText(QStringLiteral("R-42"));
        // Index 0 is stored as "Yes", as the check of m_strUkasRegistered below shows.
        static_cast<QComboBox *>(d.Control(Dialog::UkasRegistered))->setCurrentIndex(0);
        Edit(d, Dialog::CompanyId)->setText(QStringLiteral("C-2"));
        Edit(d, Dialog::UserName)->setText(QStringLiteral("bob"));
        // The & and < characters check that the stored password comes back as typed, with no
        // escaping.
        Edit(d, Dialog::UserPassword)->setText(QStringLiteral("s&cret<1>"));
        d.accept();
        return d.result();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::AccreditationInfo));
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strAccreditationBody, QStringLiteral("Own Scheme Ltd"));
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strRegistrationNumber, QStringLiteral("R-42"));
    EXPECT_EQ(view->TestInfo().m_strUkasRegistered, QStringLiteral("Yes"));
    const LodgementCredentials taken = ShownCredentials();
    EXPECT_EQ(taken.companyId, QStringLiteral("C-2"));
    EXPECT_EQ(taken.userName, QStringLiteral("bob"));
    EXPECT_EQ(taken.userPassword, QStringLiteral("s&cret<1>"));
    // The scheme goes into the test file exactly as typed.
    const QString text = view->TestFile().BuildTestFileText(false);
    // The line breaks around each key check for a whole line of the file, not text inside another
    // value.
    EXPECT_TRUE(text.contains(QStringLiteral("\nAccreditation_Body: Own Scheme Ltd\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nUKAS_Registered: Yes\n")));

    // Cancel, and Esc, after changes: nothing reaches the view, and the dialog's own texts
    // are those it opened with.
    for (bool escape : {false, true}) {
        // Each run changes two fields and then leaves by Cancel or by Esc. Both must reject the
        // dialog and leave the stored C-2 and password as they were.
        onAccreditation = [escape](Dialog &d) {
            Edit(d, Dialog::CompanyId)->setText(QStringLiteral("changed"));
            Edit(d, Dialog::UserPassword)->setText(QStringLiteral("changed"));
            if (escape) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // QDialog rejects itself when it gets an Escape key press, so sending the event
                // goes through the same path as a user pressing Esc.
                QCoreApplication::sendEvent(&d, &esc);
            } else {
                static_cast<QAbstractButton *>(d.Control(Dialog::Cancel))->click();
            }
            EXPECT_EQ(d.result(), QDialog::Rejected);
            // This check runs inside the script while the dialog is still open: after a rejection
            // the members still hold C-2, so they are written only on accept.
            EXPECT_EQ(d.m_strCompanyId, QStringLiteral("C-2"));
            return d.result();
        };
        ASSERT_TRUE(view->Commands().Execute(Cmd::AccreditationInfo));
        const LodgementCredentials kept = ShownCredentials();
        EXPECT_EQ(kept.companyId, QStringLiteral("C-2"));
        EXPECT_EQ(kept.userPassword, QStringLiteral("s&cret<1>"));
    }
}

TEST_F(LodgementView, PasswordIsMaskedUntilRevealedAndLineBreaksNeverEnter)
{
    // The dialog is built on its own, without the view. OnInitDialog fills its controls from the
    // members set before it.
    Dialog d;
    d.m_strUserPassword = QStringLiteral("hidden");
    d.OnInitDialog();
    auto *password = Edit(d, Dialog::UserPassword);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The checkbox switches the echo mode at once, without closing the dialog.
    static_cast<QCheckBox *>(d.Control(Dialog::ShowPassword))->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    Edit(d, Dialog::CompanyId)->setText(QStringLiteral("ACME\r\nUserName:x"));
    d.accept();
    // CR LF together becomes one blank: "ACME\r\nUserName:x" is stored as "ACME UserName:x", so
    // the typed text cannot start a line of its own.
    EXPECT_EQ(d.m_strCompanyId, QStringLiteral("ACME UserName:x")); // a line break in a one-line field is a blank
    EXPECT_EQ(d.m_strUkasRegistered, QString()) << "no choice made: stays empty";

    // Records each help topic the dialog asks for, so the Help button can be checked without a
    // help viewer.
    struct CHelpRecorder : IHelpService {
        std::vector<int> topics;
        void ShowHelpTopic(zv::HelpTopic topic) override { topics.push_back(topic); }
    } help;
    d.SetHelpService(&help);
    static_cast<QAbstractButton *>(d.Control(Dialog::Help))->click();
    // One click gives exactly one request for one topic.
    EXPECT_EQ(help.topics, std::vector<int>{44});

    // grab renders the dialog to an image without showing it. The image is saved only when the
    // environment variable names a folder.
    const QImage image = d.grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (const char *dir = std::getenv("ZV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/accreditation.png");
}

TEST_F(LodgementView, ExportXmlAsksForTheMissingCompanyIdAndWritesTheDocument)
{
    NewTestWithUserId();
    // The address holds &, < and >, which the written file must carry as entities (checked below).
    static_cast<QLineEdit *>(view->Pages().Window(PageCode::ClientInfo)->Control(CClientInfoWindow::BuildingAddress))
        ->setText(QStringLiteral("A & B <C>"));
    // Yes, but the dialog left it empty: asked again; Yes, and entered.
    messages.Clear();
    // Two Yes answers, one for each time the company id is asked. On round 1 the dialog is
    // accepted with an empty company id, so the question comes again. On round 2 it gets C-9. That
    // gives 2 questions and 2 showings.
    messages.Answer(zv::kIdYes);
    messages.Answer(zv::kIdYes);
    int round = 0;
    onAccreditation = [&round](Dialog &d) {
        if (++round == 2)
            Edit(d, Dialog::CompanyId)->setText(QStringLiteral("C-9"));
        d.accept();
        return d.result();
    };
    const QString path = folder + QStringLiteral("/Plot 1.xml");
    // The answer to the save dialog: the file is written at this path.
    fileAnswers.push_back(path);
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportXml));
    EXPECT_EQ(AskedText(LodgementText::kAskCompanyId), 2);
    EXPECT_EQ(accreditationShown, 2);
    // Exactly one file dialog, the save dialog, offered "Untitled" and the xml suffix.
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, QStringLiteral("Save ATTMA XML Lodgement file"));
    EXPECT_EQ(fileRequests[0].fileName, QStringLiteral("Untitled"));
    EXPECT_EQ(fileRequests[0].defaultSuffix, QStringLiteral("xml"));
    EXPECT_TRUE(fileRequests[0].save);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The document of the session, with the company entered and no user details.
    EXPECT_EQ(bytes, CLodgementXml::BuildLodgementXml(LodgementSources(view->Session()), {QStringLiteral("C-9"), {}, {}}, false)
                         .toUtf8());
    // The declaration is followed straight by the elements, with no whitespace or line break
    // between them.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Lodgement><LodgementData>"
                                 "<UserId>U-1</UserId><CompanyId>C-9</CompanyId>"));
    // The escaped form of the address typed into the client page above.
    EXPECT_TRUE(bytes.contains("<PropertyAddressLine2>A &amp; B &lt;C&gt;</PropertyAddressLine2>"));
    EXPECT_TRUE(bytes.endsWith("</Lodgement>"));
    // An exported file carries no login. Only an upload adds user details.
    EXPECT_FALSE(bytes.contains("UserDetails"));
}

TEST_F(LodgementView, ExportXmlRefusesWithoutUserIdAndKeepsAFileItCannotReplace)
{
    // An open test with an empty user id. The command still runs, but it refuses with a message
    // before any file dialog.
    NewTestWithUserId(QString());
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportXml));
    EXPECT_EQ(AskedText(LodgementText::kXmlNeedsUserId), 1);
    EXPECT_TRUE(fileRequests.empty());

    SetUserId(QStringLiteral("U-1"));
    // No to the company id question ends the export without the dialog or a file choice.
    messages.Answer(zv::kIdNo); // no CompanyId entered: nothing happens
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportXml));
    EXPECT_TRUE(fileRequests.empty());

    EnterCredentials(QStringLiteral("C-1"));
    // The chosen path lies in a folder that does not exist, so writing fails. No file appears and
    // exactly one message reports it.
    fileAnswers.push_back(folder + QStringLiteral("/missing-folder/test.xml"));
    messages.Clear();
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportXml));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/missing-folder/test.xml")));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.startsWith(QStringLiteral("Unable to save file")));
}

TEST_F(LodgementView, UploadRefusesBeforeSendingWhenItCannot)
{
    NewTestWithUserId();
    // QSettings keeps values beyond a single test, so the host is removed at the start and again
    // at the end.
    QSettings().remove(QStringLiteral("Preferences/LodgementHost"));
    // The credentials are asked for first.
    messages.Answer(zv::kIdNo);
    // With no credentials, the first refusal is the question asking for them. No ends the upload
    // there.
    ASSERT_TRUE(view->Commands().Execute(Cmd::UploadTest));
    EXPECT_EQ(AskedText(LodgementText::kAskCredentials), 1);

    EnterCredentials(QStringLiteral("C-1"), QStringLiteral("bob"), QStringLiteral("pw"));
    ASSERT_TRUE(view->Commands().Execute(Cmd::UploadTest));
    EXPECT_EQ(AskedText(LodgementText::kNoService), 1);

    // A host with a path and a query is refused before anything is sent.
    QSettings().setValue(QStringLiteral("Preferences/LodgementHost"), QStringLiteral("host/with/path?x=1"));
    ASSERT_TRUE(view->Commands().Execute(Cmd::UploadTest));
    EXPECT_EQ(AskedText(LodgementText::kBadHost), 1);

    // A new test has no results: nothing is sent.
    QSettings().setValue(QStringLiteral("Preferences/LodgementHost"), QStringLiteral("127.0.0.1:9"));
    // The host passes the form check. The next refusal, for a test with no results, comes before
    // any connection is made.
    ASSERT_TRUE(view->Commands().Execute(Cmd::UploadTest));
    EXPECT_EQ(AskedText(LodgementText::kNoResults), 1);
    QSettings().remove(QStringLiteral("Preferences/LodgementHost"));
}

TEST_F(LodgementView, CsvExportLeavesTheOpenTestAsItIs)
{
    // A saved test to gather, and a different test left open in the view.
    NewTestWithUserId(QStringLiteral("U-7"));
    // Comments with CR LF. The CSV row below shows each of CR and LF turned into a blank: "Saved
    // line one  line two", with two blanks.
    CommentsOf(view).m_strComments = QStringLiteral("Saved line one\r\nline two");
    view->TestInfo().m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    // Adds the data the results are computed from, so the saved test has results to lodge.
    AddLodgementStation(*view->TestGraph(), view->TestInfo().m_Environment, 0);
    const QString saved = folder + QStringLiteral("/saved.bld");
    fileAnswers.push_back(saved);
    // The save is answered with the path saved, taken from fileAnswers.
    ASSERT_TRUE(view->Commands().Execute(Cmd::SaveCurrentTestFile));
    ASSERT_TRUE(QFile::exists(saved));
    // A new test replaces the saved one in the view. Its id, its comments and the company id C-3
    // must all stay as they are after the export.
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    SetUserId(QStringLiteral("OPEN"));
    CommentsOf(view).m_strComments = QStringLiteral("Open test\r\ncomments");
    // The CSV row of the saved test takes this company id from the credentials, as "U-7,C-3" below
    // shows.
    EnterCredentials(QStringLiteral("C-3"));
    // Cleared so that only the CSV export's requests are counted.
    fileRequests.clear();

    // The files chosen for the CSV, then the save path, answer the two dialogs the export opens in
    // that order.
    manyAnswers.push_back({saved});
    const QString csv = folder + QStringLiteral("/lodgement.csv");
    fileAnswers.push_back(csv);
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportCsv));
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[0].title, QStringLiteral("Select file(s) for Inclusion in CSV lodgement file"));
    EXPECT_FALSE(fileRequests[0].save);
    EXPECT_EQ(fileRequests[1].title, QStringLiteral("Save ATTMA CSV Lodgement file"));
    EXPECT_EQ(fileRequests[1].fileName, QStringLiteral("Untitled"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A header row, then one row per chosen file. Every row, the last one included, ends in CR LF.
    EXPECT_TRUE(bytes.startsWith("UserId,CompanyId,TestDate,"));
    EXPECT_TRUE(bytes.contains("\r\nU-7,C-3,"));
    EXPECT_TRUE(bytes.contains(",Saved line one  line two,"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The open test is still open, with its own texts.
    EXPECT_EQ(view->TestFile().m_bTestOpen, 1);
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strLodgementUserId, QStringLiteral("OPEN"));
    EXPECT_EQ(CommentsOf(view).m_strComments, QStringLiteral("Open test\r\ncomments"));

    // Cancel of the file choice writes nothing.
    fileRequests.clear();
    // No multi-file answer is queued, so the choice returns an empty list and the export stops
    // after its first dialog.
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportCsv));
    EXPECT_EQ(fileRequests.size(), 1u);

    // A chosen file that cannot be read ends the export without asking where to save.
    fileRequests.clear();
    const QString missing = folder + QStringLiteral("/gone.bld");
    // The saved file first, then a file that was never created. The export reports the unreadable
    // one and stops, so the save dialog is never opened.
    manyAnswers.push_back({saved, missing});
    ASSERT_TRUE(view->Commands().Execute(Cmd::ExportCsv));
    EXPECT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(AskedText(QStringLiteral("Unable to open file\r\n\r\n") + missing
                        + QStringLiteral("\r\n\r\nPress OK to continue.")),
              1);
}

TEST_F(LodgementView, UploadSendsTheDocumentWithTheUserDetailsAndShowsTheReply)
{
    const QString certificates = CTestEnvironment::NewFolder(QStringLiteral("view-certificates"));
    const TestCertificate certificate =
        MakeTestCertificate(certificates, QStringLiteral("view"), QStringLiteral("IP:127.0.0.1"));
    ASSERT_TRUE(certificate.IsValid());
    CTestHttpsServer server(certificate);
    ASSERT_TRUE(server.Listen());
    // The reply body is what the user is shown after the response heading.
    server.ReplyWith(200, "OK", "Lodged as 991");
    prepareUpload = [&certificate](CLodgementUpload &upload) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({certificate.certificate});
        upload.SetSslConfiguration(configuration);
    };
    // Points the upload at the local server. The setting is removed right after the command,
    // because QSettings persists.
    QSettings().setValue(QStringLiteral("Preferences/LodgementHost"), server.Host());

    NewTestWithUserId(QStringLiteral("U-5"));
    // Test index 0, direction 0 and one station give the test the one-direction results that the
    // upload requires.
    view->TestInfo().m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    view->TestInfo().m_TestSettings.m_nTestIndex = 0;
    view->TestInfo().m_TestSettings.SetCurrentDirection(0);
    AddLodgementStation(*view->TestGraph(), view->TestInfo().m_Environment, 0);
    // The password holds & and <, which must arrive escaped inside UserDetails.
    EnterCredentials(QStringLiteral("C-5"), QStringLiteral("bob"), QStringLiteral("a&b<c"));
    messages.Clear();
    ASSERT_TRUE(view->Commands().Execute(Cmd::UploadTest));
    QSettings().remove(QStringLiteral("Preferences/LodgementHost"));

    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("ATTMA Web Service Lodgement Response:\n\nLodged as 991"));
    ASSERT_EQ(server.m_Requests.size(), 1);
    // The request line runs up to the first CR LF. The document travels percent-encoded in the
    // address, so decoding the line gives the XML text back.
    const QByteArray line = server.m_Requests[0].left(server.m_Requests[0].indexOf("\r\n"));
    const QString sent = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
    EXPECT_TRUE(sent.contains(QStringLiteral("<UserDetails><Username>bob</Username><Password>a&amp;b&lt;c</Password>"
                                             "</UserDetails>")));
    EXPECT_TRUE(sent.contains(QStringLiteral("<UserId>U-5</UserId><CompanyId>C-5</CompanyId>")));
    // An empty Q50 element would mean the results were missing.
    EXPECT_FALSE(sent.contains(QStringLiteral("<Q50></Q50>"))) << "the results went with it";
}

// A saved test whose building number the Building Information page would not take: the XML
// export, the upload and the CSV export each refuse it, naming the field and its text,
// before anything is written or sent. The same test with the number 200 is lodged. The
// penetrations are no part of the lodgement: their text refuses nothing.
TEST_F(LodgementView, ABuildingNumberThePageWouldNotTakeIsNeverLodged)
{
    // The same local server and trust setup as the upload test, with a plain reply body.
    const QString certificates = CTestEnvironment::NewFolder(QStringLiteral("number-certificates"));
    const TestCertificate certificate =
        MakeTestCertificate(certificates, QStringLiteral("numbers"), QStringLiteral("IP:127.0.0.1"));
    ASSERT_TRUE(certificate.IsValid());
    CTestHttpsServer server(certificate);
    ASSERT_TRUE(server.Listen());
    server.ReplyWith(200, "OK", "Lodged");
    prepareUpload = [&certificate](CLodgementUpload &upload) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({certificate.certificate});
        upload.SetSslConfiguration(configuration);
    };
    QSettings().setValue(QStringLiteral("Preferences/LodgementHost"), server.Host());
    // Credentials are entered before any test is open. They stay with the view across each test
    // retrieved below.
    EnterCredentials(QStringLiteral("C-5"), QStringLiteral("bob"), QStringLiteral("pw"));

    QString saved;
    {
        // A session without a window writes the base test file. Its text is decoded once and then
        // edited for each case.
        CTestSession s;
        s.file.NewTest(folder);
        FillLodgementRecords(s);
        AddLodgementStation(s, 0);
        s.pages.m_TestSettings.m_nTestIndex = 0;
        const QString path = folder + QStringLiteral("/base.bld");
        ASSERT_TRUE(s.file.SaveFile(path, 1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        saved = CTestFile::DecodeFileBytes(file.readAll());
    }
    const struct {
        // key is the line's label in the test file, name is the label the refusal message shows,
        // and element is the document element. A null element marks the penetrations, which the
        // document does not carry.
        const char *key, *name, *element;
    } cases[] = {
        {"Dwelling_Volume:", "Volume", "Volume"},
        {"Dwelling_Surface_Area:", "Envelope Area", "EnvelopeArea"},
        {"Dwelling_Gross_Floor_Area:", "Footprint", "FootprintArea"},
        {"Dwelling_Number_Of_Stories:", "No. Storeys", "NoOfStoreys"},
        {"Dwelling_Number_Of_Significant_Penetrations:", "No. Significant Penetrations", nullptr},
    };
    int sent = 0;
    for (const auto &c : cases)
        for (const char *value : {"two hundred", "200"}) {
            // The trace names the case in each failure message.
            const std::string trace = std::string(c.key) + " " + value;
            // The file names are built from the element and the first three characters of the
            // value, e.g. "Volume-two" and "Volume-200", or "Penetrations-two".
            const QString name = QStringLiteral("%1-%2")
                                     .arg(QLatin1String(c.element ? c.element : "Penetrations"))
                                     .arg(QLatin1String(value).left(3));
            QString text = saved;
            // Searching for the newline before the key matches only a line that starts with it.
            // The replacement covers from the key up to the next newline, so only that line's
            // content changes.
            const qsizetype at = text.indexOf(u'\n' + QLatin1String(c.key));
            ASSERT_GE(at, 0) << trace;
            const qsizetype end = text.indexOf(u'\n', at + 1);
            text.replace(at + 1, end - at - 1, QLatin1String(c.key) + u' ' + QLatin1String(value));
            const QString test = folder + u'/' + name + QStringLiteral(".bld");
            QFile file(test);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // EncodeFileText gives the bytes in the form the program's reader expects, so the
            // edited file opens like one that was saved.
            file.write(CTestFile::EncodeFileText(text));
            file.close();
            fileAnswers.push_back(test);
            ASSERT_TRUE(view->Commands().Execute(Cmd::RetrieveExistingTest)) << trace;
            ASSERT_TRUE(view->TestFile().m_bTestOpen) << trace;
            // The title the view shows must be part of the path, which proves this case's file was
            // retrieved.
            ASSERT_TRUE(test.contains(view->TestFile().m_strFileTitle)) << trace;

            messages.Clear();
            fileRequests.clear();
            const QString xml = folder + u'/' + name + QStringLiteral(".xml");
            const QString csv = folder + u'/' + name + QStringLiteral(".csv");
            fileAnswers.push_back(xml);
            // Three commands in turn on the same open test. Each refusal or reply is recorded in
            // messages, in order.
            ASSERT_TRUE(view->Commands().Execute(Cmd::ExportXml)) << trace;
            ASSERT_TRUE(view->Commands().Execute(Cmd::UploadTest)) << trace;
            manyAnswers.push_back({test});
            fileAnswers.push_back(csv);
            ASSERT_TRUE(view->Commands().Execute(Cmd::ExportCsv)) << trace;
            // When the XML export refuses, its path is never taken from the queue. Clearing it
            // keeps that path from answering the next case's retrieval.
            fileAnswers.clear();

            // Only words in a field the document carries are refused. "200", and any text for the
            // penetrations, are lodged.
            const bool refused = c.element && QLatin1String(value) == QLatin1String("two hundred");
            QStringList asked;
            for (const auto &r : messages.Asked())
                asked << r.text;
            if (refused) {
                // For example: Volume: "two hundred".
                const QString line = QLatin1String(c.name) + QStringLiteral(": \"two hundred\"");
                // The three refusals come in command order. The CSV message ends with a blank line
                // and the path of the file it refused.
                EXPECT_EQ(asked,
                          QStringList({LodgementText::kNumbersNotLodged.arg(line) + LodgementText::kNothingWritten,
                                       LodgementText::kNumbersNotLodged.arg(line) + LodgementText::kNothingSent,
                                       LodgementText::kCsvNumbersNotLodged.arg(line) + QStringLiteral("\n\n") + test}))
                    << trace;
                EXPECT_FALSE(QFile::exists(xml)) << trace;
                EXPECT_FALSE(QFile::exists(csv)) << trace;
                // The count of server requests is unchanged, so the upload sent nothing.
                EXPECT_EQ(server.m_Requests.size(), sent) << trace;
                // Only the CSV export's choice of files was asked for.
                EXPECT_EQ(fileRequests.size(), 1u) << trace;
                continue;
            }
            // A lodged test: the only message is the server's reply. The XML and CSV exports
            // finish without asking anything.
            EXPECT_EQ(asked, QStringList{QStringLiteral("ATTMA Web Service Lodgement Response:\n\nLodged")}) << trace;
            QFile written(xml);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << trace;
            const QString document = QString::fromUtf8(written.readAll());
            QFile rows(csv);
            ASSERT_TRUE(rows.open(QIODevice::ReadOnly)) << trace;
            // Section 1 of the CR LF split is the first data row, after the header.
            const QString row = QString::fromUtf8(rows.readAll()).section(QStringLiteral("\r\n"), 1, 1);
            // Each accepted case adds exactly one request.
            ASSERT_EQ(server.m_Requests.size(), ++sent) << trace;
            const QByteArray request = server.m_Requests.back();
            const QString upload =
                QString::fromUtf8(QByteArray::fromPercentEncoding(request.left(request.indexOf("\r\n"))));
            // The penetrations value appears nowhere in the document, neither as words nor as 200.
            if (!c.element) {
                EXPECT_FALSE(document.contains(QLatin1String(value))) << trace;
                continue;
            }
            const QString element = QStringLiteral("<%1>200</%1>").arg(QLatin1String(c.element));
            EXPECT_TRUE(document.contains(element)) << trace;
            EXPECT_TRUE(upload.contains(element)) << trace;
            // The CSV columns follow ElementNames, so the element's index there gives the column
            // to check.
            int column = 0;
            while (qstrcmp(CLodgementXml::ElementNames()[column], c.element) != 0)
                ++column;
            EXPECT_EQ(row.section(u',', column, column), QStringLiteral("200")) << trace;
        }
    QSettings().remove(QStringLiteral("Preferences/LodgementHost"));
}
