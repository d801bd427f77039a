/*
 * Builds the WiFi link form for one gauge and moves the module's settings between a
 * CWifiModuleSettings object and the form's fields. The first show reads the module and fills the
 * fields through TransferData(false). The radio buttons set m_nMode and enable either the channel
 * field or the router name and password fields. Apply and Exit copies the fields back with
 * TransferData(true), checks the mode and the settings' own validation, writes the module under a
 * wait cursor, and closes only when the write succeeded. Each failure is told to the user and
 * leaves the dialog open.
 */
#include "devices/ui/CZelWifiLinkConfigDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

#include "common/ui/CDrawPushButton.h"
#include "common/ui/CEditFilters.h"
#include "platform/CMessageService.h"

namespace {

// The plain message box of this dialog, with OK.
void Tell(const QString &text)
{
    zv::MessageRequest request;
    request.text = text;
    request.standardBox = true;
    zv::CMessageService::Ask(request);
}

// Maps the field named in a validation refusal to the id of its edit. Any other field gives 0,
// which is none of this dialog's ids.
int FieldId(CWifiModuleSettings::Field field)
{
    switch (field) {
    case CWifiModuleSettings::kChannel:
        return CZelWifiLinkConfigDialog::Channel;
    case CWifiModuleSettings::kSsid:
        return CZelWifiLinkConfigDialog::Ssid;
    case CWifiModuleSettings::kConfirmSsid:
        return CZelWifiLinkConfigDialog::ConfirmSsid;
    case CWifiModuleSettings::kPassword:
        return CZelWifiLinkConfigDialog::Password;
    case CWifiModuleSettings::kConfirmPassword:
        return CZelWifiLinkConfigDialog::ConfirmPassword;
    default:
        return 0;
    }
}

} // namespace

CZelWifiLinkConfigDialog::CZelWifiLinkConfigDialog(const WifiDeviceInfo &device, QWidget *parent)
    : CFieldDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_WifiDevice(device)
{
    setWindowTitle(QStringLiteral("Configure ZEL Wifi Link"));
    setFixedSize(460, 392);
    // The access point name comes from the serial number, so serial 1234 gives "KM410 - 1234". The
    // scan dialog reports this name after a write in AP mode.
    m_strApName = QStringLiteral("KM410 - %1").arg(device.m_nSerial);
    AddControl(ModeGroup, new QGroupBox(QStringLiteral("Connection Mode")), QRect(14, 10, 432, 282));
    auto *ap = AddControl(ApDirect, new QRadioButton(QStringLiteral("AP Direct Connection")), QRect(28, 34, 200, 24));
    auto *router = AddControl(Router, new QRadioButton(QStringLiteral("Router Connection")), QRect(28, 116, 200, 24));
    AddControl(ApName, new QLabel(m_strApName), QRect(240, 34, 190, 24));
    auto label = [&](int id, const QString &text, int y) {
        AddControl(id, new QLabel(text), QRect(48, y, 140, 24))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    auto edit = [&](int id, int y, bool secret) {
        auto *e = AddControl(id, new QLineEdit, QRect(200, y, 230, 24));
        // Every entry is limited to 64 characters; the channel is cut to 3 just below.
        e->setMaxLength(64);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    label(ChannelLabel, QStringLiteral("AP Channel"), 66);
    auto *channel = edit(Channel, 66, false);
    channel->setMaxLength(3);
    // Digits only, at most three, so 0 to 999 can be typed; any narrower range is left to the
    // settings' Validate.
    channel->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), channel));
    CEditFilters::TakeFirstCell(channel);
    label(SsidLabel, QStringLiteral("SSID"), 146);
    edit(Ssid, 146, false);
    label(ConfirmSsidLabel, QStringLiteral("Confirm SSID"), 176);
    edit(ConfirmSsid, 176, false);
    label(PasswordLabel, QStringLiteral("Password"), 226);
    edit(Password, 226, true);
    label(ConfirmPasswordLabel, QStringLiteral("Confirm Password"), 256);
    edit(ConfirmPassword, 256, true);
    auto *notice = AddControl(Notice, new QLabel, QRect(14, 296, 432, 40));
    notice->setWordWrap(true);
    QPushButton *noAction = MakeNoActionButton(this);
    auto *ok = AddControl(Ok, new CDrawPushButton(QStringLiteral("Apply and Exit")), QRect(216, 342, 130, 34));
    auto *cancel = AddControl(Cancel, new CDrawPushButton(QStringLiteral("Cancel")), QRect(356, 342, 90, 34));
    ok->SetNoActionButton(noAction);
    cancel->SetNoActionButton(noAction);
    connect(ap, &QRadioButton::clicked, this, &CZelWifiLinkConfigDialog::OnApDirect);
    connect(router, &QRadioButton::clicked, this, &CZelWifiLinkConfigDialog::OnRouter);
    connect(ok, &QPushButton::clicked, this, &CZelWifiLinkConfigDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CZelWifiLinkConfigDialog::reject);
}

QLineEdit *CZelWifiLinkConfigDialog::Edit(int id) const
{
    return qobject_cast<QLineEdit *>(Control(id));
}

void CZelWifiLinkConfigDialog::showEvent(QShowEvent *event)
{
    // The module is read on the first show rather than in the constructor, so the caller can still
    // change Settings(), such as the settle time, after constructing the dialog.
    if (!m_bInitialised)
        OnInitDialog();
    CFieldDialog::showEvent(event);
}

void CZelWifiLinkConfigDialog::OnInitDialog()
{
    m_bInitialised = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The read may wait on the gauge. The wait cursor covers only the read and is restored before
    // any message appears.
    const bool read = m_Settings.ReadModuleSettings(m_WifiDevice);
    QApplication::restoreOverrideCursor();
    if (!read) {
        // The entries stay empty and no mode is chosen; the user may still enter them.
        static_cast<QLabel *>(Control(Notice))->setText(QStringLiteral("The settings of the Wifi Link could not be read."));
        return;
    }
    // The mode read from the module is copied first because TransferData checks the radio buttons
    // from m_nMode.
    m_nMode = m_Settings.m_nMode;
    TransferData(false);
    UpdateFieldsForMode(m_nMode);
}

// With save true, each edit's text and the dialog's mode go into the settings. With save false,
// the settings fill the edits and the radio button of the current mode is checked; for kNoMode,
// neither button is checked.
void CZelWifiLinkConfigDialog::TransferData(bool save)
{
    struct Pair {
        int id;
        QString *value;
    } pairs[] = {{Channel, &m_Settings.m_strChannel},         {Ssid, &m_Settings.m_strSsid},
                 {ConfirmSsid, &m_Settings.m_strConfirmSsid}, {Password, &m_Settings.m_strPassword},
                 {ConfirmPassword, &m_Settings.m_strConfirmPassword}};
    for (const Pair &p : pairs) {
        if (save)
            *p.value = Edit(p.id)->text();
        else
            Edit(p.id)->setText(*p.value);
    }
    if (save) {
        m_Settings.m_nMode = m_nMode;
    } else {
        static_cast<QRadioButton *>(Control(ApDirect))->setChecked(m_nMode == CWifiModuleSettings::kAccessPoint);
        static_cast<QRadioButton *>(Control(Router))->setChecked(m_nMode == CWifiModuleSettings::kRouter);
    }
}

void CZelWifiLinkConfigDialog::UpdateFieldsForMode(int mode)
{
    const bool ap = mode == CWifiModuleSettings::kAccessPoint;
    for (int id : {Channel, ChannelLabel})
        Control(id)->setEnabled(ap);
    // Router mode needs a name and a password, each with its confirmation; AP mode needs only the
    // channel. Each set of fields is disabled while the other mode is chosen.
    for (int id : {Ssid, Password, ConfirmSsid, ConfirmPassword, SsidLabel, PasswordLabel, ConfirmSsidLabel, ConfirmPasswordLabel})
        Control(id)->setEnabled(!ap);
}

void CZelWifiLinkConfigDialog::OnApDirect()
{
    m_nMode = CWifiModuleSettings::kAccessPoint;
    UpdateFieldsForMode(m_nMode);
}

void CZelWifiLinkConfigDialog::OnRouter()
{
    m_nMode = CWifiModuleSettings::kRouter;
    UpdateFieldsForMode(m_nMode);
}

void CZelWifiLinkConfigDialog::accept()
{
    // The fields are saved before any check, so Validate sees what the user typed; a refusal keeps
    // those edits in the settings.
    TransferData(true);
    // After a failed read, the mode stays kNoMode until a radio button is clicked.
    if (m_nMode == CWifiModuleSettings::kNoMode) {
        Tell(QStringLiteral("A Connection Mode must be chosen."));
        return;
    }
    const CWifiModuleSettings::Refusal refusal = m_Settings.Validate();
    if (!refusal.text.isEmpty()) {
        Tell(refusal.text);
        // Focus moves to the field the refusal names, so the user can correct it at once.
        if (QWidget *field = Control(FieldId(refusal.field)))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No write is attempted while any check above refuses; the wait cursor covers only the write.
    const bool written = m_Settings.WriteModuleSettings(m_WifiDevice);
    QApplication::restoreOverrideCursor();
    if (!written) {
        // m_strError holds the settings' own detail and is put below the general message.
        Tell(QStringLiteral("The Wifi Link settings could not be written.\n\n") + m_Settings.m_strError);
        return;
    }
    // Only a successful write reaches the base accept; the scan dialog shows its message only for
    // an accepted dialog.
    CFieldDialog::accept();
}
