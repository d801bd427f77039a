/*
 * Runs the modal business information dialog: eleven edits for the testing business's name,
 * address and contacts, and the management of four report logo files in the user folder. kFields
 * ties each edit to its caption's string id and a CBusinessInfo member, and TransferData copies
 * between them; accept takes the edits into the record before closing. The position list selects
 * one of kLogoNames: FindLogo looks for that position's ".bmp" and then ".emf" file, OnLoadLogo
 * stores a chosen file through CLogoFile and removes the other form, and OnDeleteLogo removes the
 * found file. Refresh resets every caption and enables Delete only when the selected position has
 * a logo; it runs at construction and after each logo change.
 */
#include "testinfo/ui/CBusinessInfoWindow.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/CFieldText.h"
#include "common/ui/CFileDialogService.h"
#include "platform/AtomicFile.h"
#include "platform/CMessageService.h"
#include "platform/StandardFolders.h"
#include "resources/StringIds.h"
#include "testinfo/CBusinessInfo.h"
#include "testinfo/ui/CLogoFile.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpBusinessInfo;

// The label's control id is labelId + 100000, which keeps it apart from the edit ids of the enum;
// Refresh uses the same sum to set the caption.
struct FieldRow {
    int id;
    int labelId;
    QString CBusinessInfo::*field;
};
// Top to bottom as the dialog shows them.
const FieldRow kFields[] = {
    {CBusinessInfoWindow::Name, Str::Name, &CBusinessInfo::m_strBusinessName},
    {CBusinessInfoWindow::NameLine2, Str::NameLine2, &CBusinessInfo::m_strBusinessNameLine2},
    {CBusinessInfoWindow::Address, Str::Address, &CBusinessInfo::m_strBusinessAddress},
    {CBusinessInfoWindow::AddressLine2, Str::AddressLine2, &CBusinessInfo::m_strBusinessAddressLine2},
    {CBusinessInfoWindow::Town, Str::Town, &CBusinessInfo::m_strBusinessCity},
    {CBusinessInfoWindow::County, Str::County, &CBusinessInfo::m_strBusinessState},
    {CBusinessInfoWindow::PostCode, Str::PostCode, &CBusinessInfo::m_strBusinessZip},
    {CBusinessInfoWindow::Phone, Str::Phone, &CBusinessInfo::m_strBusinessPhone},
    {CBusinessInfoWindow::Fax, Str::Fax, &CBusinessInfo::m_strBusinessFax},
    {CBusinessInfoWindow::Email, Str::Email, &CBusinessInfo::m_strBusinessEmail},
    {CBusinessInfoWindow::Website, Str::Website, &CBusinessInfo::m_strBusinessWebsite},
};
// Base file names indexed by position 0 to 3, in the same order as the items of the position list.
const char *const kLogoNames[] = {"ReportLogo-Header", "ReportLogo-FooterLeft", "ReportLogo-FooterCenter",
                                  "ReportLogo-FooterRight"};

// A logo read but not stored: where, why, and what became of the position's logo, as a
// failed save says them. An old logo of the other form (".emf" for ".bmp") is named: it
// stays the position's logo.
QString LogoNotStoredText(const QString &target, const zv::FileWrite &write, bool existed, const QString &before)
{
    // The reason and details come from the file write result, told whether the target already
    // existed.
    QString text = QStringLiteral("The logo file could not be stored.\r\n\r\n") +
                   zv::WriteFailureDetails(target, zv::WriteFailureReason(write), existed);
    // Added only when the target did not exist but FindLogo had found a file, i.e. the position's
    // logo is of the other form; for a new ".emf" over an old ".bmp", the ".bmp" is named as kept.
    if (!existed && !before.isEmpty())
        text += QStringLiteral("\r\n\r\nThe logo loaded before (\"%1\") is kept.").arg(QFileInfo(before).fileName());
    return text;
}
} // namespace

CBusinessInfoWindow::CBusinessInfoWindow(CBusinessInfo &page, QString userFolder, QString documentsFolder,
                                         QWidget *parent)
    : CFieldDialog(parent), m_Page(page), m_strUserFolder(std::move(userFolder)),
      m_strDocumentsFolder(std::move(documentsFolder))
{
    using namespace PageUi;
    // Fixed size, since every control is placed at absolute coordinates.
    setFixedSize(480, 420);
    // One row every 30 pixels from y = 12; the tab order is chained in kFields order, so Tab
    // follows the table top to bottom.
    for (int row = 0; row < static_cast<int>(std::size(kFields)); ++row) {
        const int y = 12 + row * 30;
        AddControl(kFields[row].labelId + 100000, MakeLabel(QString(), Qt::AlignRight | Qt::AlignVCenter), QRect(10, y, 100, 24));
        AddControl(kFields[row].id, MakeEdit(), QRect(118, y, 220, 24));
        if (row > 0)
            setTabOrder(Control(kFields[row - 1].id), Control(kFields[row].id));
    }
    // Placed at the same spot as LogoLabel but hidden; Refresh still sets its caption.
    AddControl(HeaderLogoLabel, MakeLabel(QString()), QRect(352, 12, 118, 20))->setVisible(false);
    AddControl(LogoLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(352, 12, 118, 20));
    auto *positions = AddControl(LogoPosition, MakeDropList({}), QRect(352, 36, 118, 26));
    auto *load = AddControl(LoadLogo, MakeButton(QString()), QRect(352, 70, 118, 30));
    auto *remove = AddControl(DeleteLogo, MakeButton(QString()), QRect(352, 106, 118, 30));
    auto *help = AddControl(Help, MakeButton(QString()), QRect(10, 376, 80, 30));
    auto *clear = AddControl(Clear, MakeButton(QString()), QRect(100, 376, 80, 30));
    auto *cancel = AddControl(Cancel, MakeButton(QString()), QRect(300, 376, 80, 30));
    auto *ok = AddControl(Ok, MakeButton(QString()), QRect(390, 376, 80, 30));
    // Every button is auto-default and none is the fixed default, so Enter does not press OK from
    // an edit.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true), button->setDefault(false);
    connect(ok, &QPushButton::clicked, this, &CBusinessInfoWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &CBusinessInfoWindow::reject);
    connect(clear, &QPushButton::clicked, this, &CBusinessInfoWindow::OnClear);
    connect(load, &QPushButton::clicked, this, &CBusinessInfoWindow::OnLoadLogo);
    connect(remove, &QPushButton::clicked, this, &CBusinessInfoWindow::OnDeleteLogo);
    SetHelpButton(help, [] { return kHelpTopic; });

    // The item index is the position passed to LogoBase and FindLogo; a change of index runs
    // Refresh to re-check Delete.
    positions->addItems({QStringLiteral("Header"), QStringLiteral("Footer Left"), QStringLiteral("Footer Center"),
                         QStringLiteral("Footer Right")});
    positions->setCurrentIndex(0);
    connect(positions, &QComboBox::currentIndexChanged, this, &CBusinessInfoWindow::Refresh);
    // Emptied so that the first logo pick of this dialog starts in the documents folder (see
    // OnLoadLogo).
    m_Page.m_strLogoFolder.clear();
    // The edits are filled before Refresh sets the captions and the Delete state.
    TransferData(false);
    Refresh();
    TellCutTextsWhenShown();
}

void CBusinessInfoWindow::TransferData(bool save)
{
    for (const FieldRow &row : kFields) {
        auto *edit = static_cast<QLineEdit *>(Control(row.id));
        if (save)
            m_Page.*row.field = FieldText::Taken(edit);
        else
            FieldText::Show(edit, m_Page.*row.field);
    }
}

// Captions come from the string table on each call, so a refresh also picks up new texts.
void CBusinessInfoWindow::Refresh()
{
    using PageUi::Text;
    setWindowTitle(Text(Str::BusinessInfo));
    for (const FieldRow &row : kFields)
        Control(row.labelId + 100000)->setProperty("text", Text(row.labelId));
    static_cast<QPushButton *>(Control(Help))->setText(Text(Str::Help));
    static_cast<QPushButton *>(Control(Clear))->setText(Text(Str::Clear));
    static_cast<QPushButton *>(Control(LoadLogo))->setText(Text(Str::LoadNewLogo));
    static_cast<QPushButton *>(Control(DeleteLogo))->setText(Text(Str::DeleteLogo));
    static_cast<QPushButton *>(Control(Cancel))->setText(Text(Str::Cancel));
    static_cast<QPushButton *>(Control(Ok))->setText(Text(Str::Ok));
    Control(LogoLabel)->setProperty("text", Text(Str::ReportLogo));
    Control(HeaderLogoLabel)->setProperty("text", Text(Str::ReportHeaderLogo));
    Control(DeleteLogo)->setEnabled(!FindLogo(Position()).isEmpty());
}

// currentIndex is -1 when nothing is selected; that is read as position 0, the header.
int CBusinessInfoWindow::Position() const
{
    return std::max(0, static_cast<QComboBox *>(Control(LogoPosition))->currentIndex());
}

// The path without an extension; positions outside 0 to 3 are clamped, so 7 gives the footer right
// name.
QString CBusinessInfoWindow::LogoBase(int position) const
{
    return zv::JoinPath(m_strUserFolder, QString::fromLatin1(kLogoNames[std::clamp(position, 0, 3)]));
}

// ".bmp" is checked first, so when both forms exist the ".bmp" is returned.
QString CBusinessInfoWindow::FindLogo(int position) const
{
    for (const char *extension : {".bmp", ".emf"}) {
        const QString path = LogoBase(position) + QString::fromLatin1(extension);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Asks before replacing an existing logo, picks a file, stores it through CLogoFile, and reports a
// refusal or a failed write; the position's logo is changed only on success.
void CBusinessInfoWindow::OnLoadLogo()
{
    const int position = Position();
    // The question is asked only when the position already has a logo; any answer but Yes stops
    // here.
    if (!FindLogo(position).isEmpty()
        && PageUi::Ask(Str::AskReplaceLogo, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    if (m_Page.m_strLogoFolder.isEmpty())
        m_Page.m_strLogoFolder = m_strDocumentsFolder;
    FileDialogRequest request;
    request.title = QStringLiteral("Select Logo File");
    request.folder = m_Page.m_strLogoFolder;
    request.filter = QStringLiteral("All (*.bmp *.jpg *.tif *.emf);;Windows Bitmap (*.bmp);;TIFF (*.tif);;"
                                    "JPEG (*.jpg);;Extended MetaFile (*.emf)");
    const QString chosen = CFileDialogService::Choose(request);
    if (chosen.isEmpty())
        return;
    // The folder of the chosen file, the text before its last '/', becomes the start folder of the
    // next pick.
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        m_Page.m_strLogoFolder = chosen.left(slash);
    // The extension counts only if its dot follows the last slash, so "/a.b/logo" has none; it is
    // lower-cased, so ".JPG" matches ".jpg".
    const int dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > slash ? chosen.mid(dot).toLower() : QString();
    const bool picture = extension == QLatin1String(".jpg") || extension == QLatin1String(".tif");
    // Any other extension returns without a message.
    if (!picture && extension != QLatin1String(".bmp") && extension != QLatin1String(".emf"))
        return;

    // The new logo replaces the old one whole or not at all, so a file that cannot be read
    // or written leaves the position's logo as it was.
    const bool bitmap = picture || extension == QLatin1String(".bmp");
    // JPEG, TIFF and ".bmp" files are stored as ".bmp"; ".emf" files stay ".emf".
    const QString target = LogoBase(position) + (bitmap ? QStringLiteral(".bmp") : QStringLiteral(".emf"));
    // Both are read before StoreLogo writes, so the failure text describes the state the write
    // started from.
    const QString before = FindLogo(position);
    const bool existed = zv::SomethingAt(target);
    const CLogoFile::StoreResult stored = CLogoFile::StoreLogo(chosen, extension, LogoBase(position));
    if (stored.result == CLogoFile::Result::Refused) {
        PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsOkOnly, zv::kNoHelpTopic,
                    QStringLiteral("The logo file could not be loaded."));
        return;
    }
    if (stored.result == CLogoFile::Result::NotWritten) {
        PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsOkOnly, zv::kNoHelpTopic,
                    LogoNotStoredText(target, stored.write, existed, before));
        return;
    }
    // The other form goes, so a left-over ".bmp" never hides a new ".emf".
    QFile::remove(LogoBase(position) + (bitmap ? QStringLiteral(".emf") : QStringLiteral(".bmp")));
    // Re-checks the position, enabling Delete now that a logo exists.
    Refresh();
}

// Removes only the file FindLogo returns, after a Yes; a failed removal is reported and Refresh
// runs either way.
void CBusinessInfoWindow::OnDeleteLogo()
{
    const QString logo = FindLogo(Position());
    if (logo.isEmpty())
        return;
    if (PageUi::Ask(Str::AskDeleteLogo, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    if (!QFile::remove(logo))
        PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsOkOnly, zv::kNoHelpTopic,
                    QStringLiteral("The logo file could not be deleted."));
    Refresh();
}

// Only a Yes answer clears the record and shows the emptied fields.
void CBusinessInfoWindow::OnClear()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    m_Page.ClearBusinessInfo();
    TransferData(false);
}

// The edits are taken into the record before the dialog closes.
void CBusinessInfoWindow::accept()
{
    TransferData(true);
    QDialog::accept();
}

// Enter moves through the eleven edits in kFields order; the logo controls are not in the list.
void CBusinessInfoWindow::FocusNextInput()
{
    QList<QWidget *> order;
    for (const FieldRow &row : kFields)
        order.append(Control(row.id));
    PageUi::FocusNextEnabled(order);
}

