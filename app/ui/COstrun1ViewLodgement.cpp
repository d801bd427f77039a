// The view's lodgement commands: the accreditation and scheme information, the XML
// lodgement document saved as a file or sent to the lodgement service, and the CSV
// lodgement file of many saved tests.
#include <QApplication>
#include <QProgressDialog>
#include <QSettings>

#include "app/ui/CCommandTable.h"
#include "app/ui/COstrun1View.h"
#include "calc/CTestResults.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/AtomicFile.h"
#include "platform/CMessageService.h"
#include "reports/CLodgementCsv.h"
#include "reports/CLodgementUpload.h"
#include "reports/CLodgementXml.h"
#include "reports/LodgementTexts.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "reports/ui/CUploadProgress.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/TestInfoStrings.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestSession.h"

namespace {

const QString kHostSetting = QStringLiteral("Preferences/LodgementHost");

// Shows the text with the caution icon and returns the id of the button pressed. With the default
// Ok-only set, the callers in this file do not look at the result.
int Caution(const QString &text, zv::MessageButtonSet buttonSet = zv::kButtonSetOk)
{
    return zv::CMessageService::Show(text, zv::kIconCaution, buttonSet);
}

// Pauses the test screen's stepping for one lodgement command. The earlier state comes back when
// the object goes out of scope, so each early return after a refused check restores it.
class CScreenPause {
public:
    // SetTestScreenActive returns the value it had, so this one call both pauses the screen and
    // records whether it was active before.
    explicit CScreenPause(COstrun1View &view) : m_View(view), m_bWasActive(view.SetTestScreenActive(false)) {}
    ~CScreenPause() { m_View.SetTestScreenActive(m_bWasActive); }

private:
    COstrun1View &m_View;
    bool m_bWasActive;
};

constexpr zv::MessageButtonSet kYesNo = zv::kButtonSetYesNo;

// A lodgement file is written whole or not at all; a failure is told as a failed save tells it.
void WriteLodgementFile(const QString &path, const QByteArray &bytes)
{
    // Whether something was at the path is read before the write. UnableToSaveText then gets it,
    // with the write's result, to word the failure.
    const bool existed = zv::SomethingAt(path);
    if (const zv::FileWrite write = zv::WriteFile(path, bytes); !write)
        Caution(UnableToSaveText(path, write, existed));
}

} // namespace

// The XML export and the upload need an open test with the engine idle. The CSV export reads saved
// files the user picks, and the accreditation dialog edits settings, so both are registered
// without an enabling rule.
void COstrun1View::RegisterLodgementCommands()
{
    CCommandTable &c = *m_pCommands;
    auto open = [this] { return IsTestOpenAndIdle(); };
    c.Register(Cmd::ExportXml, [this] { OnExportXmlFile(); }, open);
    c.Register(Cmd::UploadTest, [this] { OnUploadToLodgementService(); }, open);
    c.Register(Cmd::ExportCsv, [this] { OnExportCsvFile(); });
    c.Register(Cmd::AccreditationInfo, [this] { OnAccreditationInfo(); });
}

// The dialog starts from the client info, the test info's UKAS text and the view's credentials.
// Nothing is copied back unless the dialog is accepted, so Cancel leaves every field as it was.
void COstrun1View::OnAccreditationInfo()
{
    CClientInfo &client = m_pTestInfo->m_ClientInfo;
    CAccreditationAndSchemeInfo dialog(this);
    dialog.m_strCpsScheme = client.m_strAccreditationBody;
    dialog.m_strRegistrationNumber = client.m_strRegistrationNumber;
    dialog.m_strUkasRegistered = m_pTestInfo->m_strUkasRegistered;
    dialog.m_strCompanyId = m_LodgementCredentials.companyId;
    dialog.m_strUserName = m_LodgementCredentials.userName;
    dialog.m_strUserPassword = m_LodgementCredentials.userPassword;
    dialog.OnInitDialog();
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    client.m_strAccreditationBody = dialog.m_strCpsScheme;
    client.m_strRegistrationNumber = dialog.m_strRegistrationNumber;
    // The UKAS text travels with the test file; the view keeps the same text.
    m_pTestInfo->m_strUkasRegistered = dialog.m_strUkasRegistered;
    m_LodgementCredentials.ukasRegistered = dialog.m_strUkasRegistered;
    m_LodgementCredentials.companyId = dialog.m_strCompanyId;
    m_LodgementCredentials.userName = dialog.m_strUserName;
    // A new password goes into the keyring at once; a refusal is told now, not at close.
    if (dialog.m_strUserPassword != m_LodgementCredentials.userPassword)
        StoreLodgementPassword(dialog.m_strUserPassword);
}

// Loops until the needed fields are filled or the user answers anything but Yes. With userDetails
// false, only the company id is needed. With true, the user name and password are needed too.
// Example: company id set, password empty, userDetails true: the question is asked, the dialog
// opens on Yes, and the fields are checked again.
bool COstrun1View::EnsureCredentials(bool userDetails, const QString &question)
{
    auto missing = [this, userDetails] {
        const LodgementCredentials &c = m_LodgementCredentials;
        return c.companyId.isEmpty() || (userDetails && (c.userName.isEmpty() || c.userPassword.isEmpty()));
    };
    while (missing()) {
        if (Caution(question, kYesNo) != zv::kIdYes)
            return false;
        OnAccreditationInfo();
    }
    return true;
}

// Returns true, after telling the user, when the dwelling info holds numbers the lodgement cannot
// carry. nothingDone is appended to say what was skipped.
bool COstrun1View::RefuseUnlodgeableNumbers(const QString &nothingDone)
{
    const QStringList numbers = CLodgementXml::UnlodgeableNumbers(m_pTestInfo->m_DwellingInfo);
    if (numbers.isEmpty())
        return false;
    Caution(LodgementText::kNumbersNotLodged.arg(numbers.join(u'\n')) + nothingDone);
    return true;
}

// Directions 0 and 1 are both checked: one completed test in either direction is enough to build
// the texts.
void COstrun1View::RefreshResultTexts()
{
    // Texts left from an earlier test must not go out with this one.
    if (m_pTestRunLink->CompletedTests(0) > 0 || m_pTestRunLink->CompletedTests(1) > 0)
        m_pTestResults->BuildResultTexts();
    else
        m_pTestResults->ClearResultTexts();
}

QString COstrun1View::BuildLodgementXml(bool withUserDetails)
{
    // The password is asked for only where the document carries it.
    const LodgementLogin login{m_LodgementCredentials.companyId, m_LodgementCredentials.userName,
                               withUserDetails ? LodgementPassword() : m_LodgementCredentials.userPassword};
    // The sources are read from the whole session, so the document reflects the records as they
    // stand at this call.
    return CLodgementXml::BuildLodgementXml(LodgementSources(*m_pSession), login, withUserDetails);
}

void COstrun1View::OnExportXmlFile()
{
    // The pause is first and the commit second, so the open page's edits are in the records before
    // any check reads them.
    CScreenPause pause(*this);
    CommitOpenPages();
    if (m_pTestInfo->m_ClientInfo.m_strLodgementUserId.isEmpty()) {
        Caution(LodgementText::kXmlNeedsUserId);
        return;
    }
    if (RefuseUnlodgeableNumbers(LodgementText::kNothingWritten))
        return;
    if (!EnsureCredentials(false, LodgementText::kAskCompanyId))
        return;
    RefreshResultTexts();
    // The document is built and encoded before the save dialog opens, so the bytes written are
    // those of the records when the checks passed.
    const QByteArray bytes = CLodgementXml::EncodeDocument(BuildLodgementXml(false));
    FileDialogRequest request;
    request.save = true;
    request.title = LodgementText::kSaveXmlTitle;
    request.filter = LodgementText::kXmlFilter;
    request.defaultSuffix = QStringLiteral("xml");
    request.fileName = m_strFileTitle;
    request.folder = m_strOpenSaveFolder;
    const QString path = CFileDialogService::Choose(request);
    if (path.isEmpty())
        return;
    WriteLodgementFile(path, bytes);
}

// Each check ends the command with its own message, in this order: user id, unlodgeable numbers,
// credentials with password, service host, then results. Only then is the document built and sent.
void COstrun1View::OnUploadToLodgementService()
{
    CScreenPause pause(*this);
    CommitOpenPages();
    if (m_pTestInfo->m_ClientInfo.m_strLodgementUserId.isEmpty()) {
        Caution(LodgementText::kUploadNeedsUserId);
        return;
    }
    if (RefuseUnlodgeableNumbers(LodgementText::kNothingSent))
        return;
    if (!EnsureCredentials(true, LodgementText::kAskCredentials))
        return;
    // The host is read from the default settings at each upload, so a changed preference is used
    // at the next upload. An entry of only spaces counts as none.
    const QString host = QSettings().value(kHostSetting).toString();
    if (host.trimmed().isEmpty()) {
        Caution(LodgementText::kNoService);
        return;
    }
    // ServiceAddress gives an empty URL for a host it cannot use, and that is told apart from a
    // host that was never set.
    const QUrl service = CLodgementUpload::ServiceAddress(host);
    if (service.isEmpty()) {
        Caution(LodgementText::kBadHost);
        return;
    }
    RefreshResultTexts();
    // The password is read once here. The same login is used for the empty-results check and for
    // the document.
    const LodgementLogin login{m_LodgementCredentials.companyId, m_LodgementCredentials.userName, LodgementPassword()};
    const LodgementSources sources(*m_pSession);
    if (CLodgementXml::HasNoResults(CLodgementXml::CollectFields(sources, login.companyId))) {
        Caution(LodgementText::kNoResults);
        return;
    }
    const QString document = CLodgementXml::BuildLodgementXml(sources, login, true);
    CLodgementUpload upload;
    // prepareUpload is an optional hook from the view's services. When it is unset, the upload
    // runs as constructed.
    if (m_Services.prepareUpload)
        m_Services.prepareUpload(upload);
    const CLodgementUpload::Result result =
        RunUploadWithProgress(upload, CLodgementUpload::RequestAddress(service, document), this);
    // A success and a failure both show the result's message. Only a cancel ends without one.
    if (result.kind != CLodgementUpload::Result::Cancelled)
        Caution(result.message);
}

void COstrun1View::OnExportCsvFile()
{
    CScreenPause pause(*this);
    CommitOpenPages();
    FileDialogRequest choose;
    choose.title = LodgementText::kSelectFilesTitle;
    choose.filter = LodgementText::kBldFilter;
    choose.defaultSuffix = QStringLiteral("bld");
    choose.folder = m_strOpenSaveFolder;
    choose.multiple = true;
    // Several saved test files can be chosen at once. An empty list means the dialog was
    // cancelled.
    const QStringList paths = CFileDialogService::ChooseMany(choose);
    if (paths.isEmpty())
        return;

    // The bar's range is the number of files: with three files, done = 2 shows two of three. The
    // 500 ms minimum keeps a quick collection from flashing the dialog.
    QProgressDialog progress(LodgementText::kCollecting, QStringLiteral("Cancel"), 0, static_cast<int>(paths.size()),
                             this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    CLodgementCsv::Services services;
    services.companyId = [this] { return m_LodgementCredentials.companyId; };
    // Collect asks for the company id through this only when it needs one. A No from
    // EnsureCredentials becomes its false.
    services.ensureCompanyId = [this] { return EnsureCredentials(false, LodgementText::kAskCompanyId); };
    // Events are processed on each step so the Cancel button is seen. Returning false tells
    // Collect to stop. The total is not used, because the range was fixed at construction.
    services.progress = [&progress](int done, int) {
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    const CLodgementCsv::Result result = CLodgementCsv::Collect(paths, services);
    // The progress dialog is hidden before any save dialog opens. Any outcome but Collected ends
    // the command with nothing saved.
    progress.reset();
    if (result.outcome != CLodgementCsv::Outcome::Collected)
        return;

    FileDialogRequest save;
    save.save = true;
    save.title = LodgementText::kSaveCsvTitle;
    save.filter = LodgementText::kCsvFilter;
    save.defaultSuffix = QStringLiteral("csv");
    save.fileName = QStringLiteral("Untitled");
    save.folder = m_strOpenSaveFolder;
    const QString path = CFileDialogService::Choose(save);
    if (path.isEmpty())
        return;
    // The collected text is written as UTF-8 bytes, whole or not at all, through
    // WriteLodgementFile.
    WriteLodgementFile(path, result.text.toUtf8());
}
