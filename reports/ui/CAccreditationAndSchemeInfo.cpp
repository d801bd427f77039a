/*
 * Builds a fixed-layout dialog for scheme details and lodgement credentials, and moves six texts
 * between its controls and public members. OnInitDialog fills the controls and snapshots the
 * texts; it runs on first show, or on accept if the caller has not run it. accept writes the
 * controls back to the members, and reject puts the snapshot back, so after closing the members
 * hold either the accepted values or the ones the dialog opened with.
 */
#include "reports/ui/CAccreditationAndSchemeInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/CFieldText.h"

namespace {

// Captions are right-aligned so that they sit against the controls placed just to their right.
QLabel *Label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

CAccreditationAndSchemeInfo::CAccreditationAndSchemeInfo(QWidget *parent) : CFieldDialog(parent)
{
    setWindowTitle(QStringLiteral("Accreditation and Scheme Information"));
    setFixedSize(420, 330);
    // Captions and group boxes use id 0; only controls with an enum id are looked up later through
    // Control().
    AddControl(0, Label(QStringLiteral("CPS Scheme")), QRect(10, 14, 150, 24));
    auto *scheme = new QComboBox;
    scheme->setEditable(true); // before it is added: its field takes the one-line rule there
    AddControl(CpsScheme, scheme, QRect(168, 14, 232, 26));
    scheme->addItems({QStringLiteral("None"), QStringLiteral("ATTMA"), QStringLiteral("IATS")});
    AddControl(0, Label(QStringLiteral("Registration Number")), QRect(10, 46, 150, 24));
    AddControl(RegistrationNumber, new QLineEdit, QRect(168, 46, 232, 24));
    AddControl(0, Label(QStringLiteral("UKAS Registered")), QRect(10, 78, 150, 24));
    // AddControl hands back the control with its own type, so that items and the echo mode can be
    // set on it here.
    auto *ukas = AddControl(UkasRegistered, new QComboBox, QRect(168, 78, 100, 26));
    ukas->addItems({QStringLiteral("Yes"), QStringLiteral("No")});

    AddControl(0, new QGroupBox(QStringLiteral("Lodgement Credential")), QRect(10, 112, 400, 54));
    AddControl(0, Label(QStringLiteral("Company Id")), QRect(20, 132, 140, 24));
    AddControl(CompanyId, new QLineEdit, QRect(168, 132, 222, 24));

    AddControl(0, new QGroupBox(QStringLiteral("Web Service Credentials")), QRect(10, 174, 400, 108));
    AddControl(0, Label(QStringLiteral("Username")), QRect(20, 194, 140, 24));
    AddControl(UserName, new QLineEdit, QRect(168, 194, 222, 24));
    AddControl(0, Label(QStringLiteral("User Password")), QRect(20, 224, 140, 24));
    auto *password = AddControl(UserPassword, new QLineEdit, QRect(168, 224, 222, 24));
    password->setEchoMode(QLineEdit::Password);
    auto *reveal = AddControl(ShowPassword, new QCheckBox(QStringLiteral("Show password")), QRect(168, 252, 222, 22));
    connect(reveal, &QCheckBox::toggled, password,
            [password](bool shown) { password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });

    auto *help = AddControl(Help, new QPushButton(QStringLiteral("Help")), QRect(10, 292, 80, 28));
    auto *cancel = AddControl(Cancel, new QPushButton(QStringLiteral("Cancel")), QRect(230, 292, 80, 28));
    auto *ok = AddControl(Ok, new QPushButton(QStringLiteral("OK")), QRect(320, 292, 80, 28));
    // Turns off autoDefault on every button, so that focusing one does not make it the default
    // button that Enter would press.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // OK and Cancel go through the overrides below, so the texts are saved or restored before the
    // dialog closes.
    connect(ok, &QPushButton::clicked, this, &CAccreditationAndSchemeInfo::accept);
    connect(cancel, &QPushButton::clicked, this, &CAccreditationAndSchemeInfo::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(kHelpTopic); });
    setTabOrder(scheme, Control(RegistrationNumber));
    setTabOrder(Control(RegistrationNumber), ukas);
    setTabOrder(ukas, Control(CompanyId));
    setTabOrder(Control(CompanyId), Control(UserName));
    setTabOrder(Control(UserName), password);
    TellCutTextsWhenShown();
}

void CAccreditationAndSchemeInfo::DoDataExchange(bool save)
{
    // The casts rely on these ids having been given combo boxes in the constructor.
    auto *scheme = static_cast<QComboBox *>(Control(CpsScheme));
    auto *ukas = static_cast<QComboBox *>(Control(UkasRegistered));
    auto edit = [this](int id) { return static_cast<QLineEdit *>(Control(id)); };
    if (save) {
        // A field left as it was shown gives back the text it was given, whole and as it
        // was (a text longer than the field, a UKAS text the list does not offer); a field the
        // user changed gives what it shows.
        m_strCpsScheme = FieldText::Taken(scheme);
        m_strRegistrationNumber = FieldText::Taken(edit(RegistrationNumber));
        m_strUkasRegistered = FieldText::Taken(ukas);
        m_strCompanyId = FieldText::Taken(edit(CompanyId));
        m_strUserName = FieldText::Taken(edit(UserName));
        m_strUserPassword = FieldText::Taken(edit(UserPassword));
        return;
    }
    // A scheme not in the list stands in the edit as typed.
    FieldText::Show(scheme, m_strCpsScheme);
    FieldText::Show(edit(RegistrationNumber), m_strRegistrationNumber);
    FieldText::Show(ukas, m_strUkasRegistered);
    FieldText::Show(edit(CompanyId), m_strCompanyId);
    FieldText::Show(edit(UserName), m_strUserName);
    FieldText::Show(edit(UserPassword), m_strUserPassword);
}

void CAccreditationAndSchemeInfo::OnInitDialog()
{
    DoDataExchange(false);
    // The order here must match the indices that reject reads back.
    m_strSaved = {m_strCpsScheme, m_strRegistrationNumber, m_strUkasRegistered,
                  m_strCompanyId, m_strUserName,           m_strUserPassword};
    m_bInitialised = true;
}

void CAccreditationAndSchemeInfo::showEvent(QShowEvent *event)
{
    // Runs once, so a caller that already called OnInitDialog keeps its snapshot and controls.
    if (!m_bInitialised)
        OnInitDialog();
    CFieldDialog::showEvent(event);
}

void CAccreditationAndSchemeInfo::accept()
{
    // An accept before any show first fills the controls, so the members are not read back from
    // empty fields.
    if (!m_bInitialised)
        OnInitDialog();
    DoDataExchange(true);
    CFieldDialog::accept();
}

void CAccreditationAndSchemeInfo::reject()
{
    // Without a snapshot there is nothing to restore, and the members stay as the caller set them.
    if (m_bInitialised) {
        m_strCpsScheme = m_strSaved[0];
        m_strRegistrationNumber = m_strSaved[1];
        m_strUkasRegistered = m_strSaved[2];
        m_strCompanyId = m_strSaved[3];
        m_strUserName = m_strSaved[4];
        m_strUserPassword = m_strSaved[5];
    }
    CFieldDialog::reject();
}

void CAccreditationAndSchemeInfo::FocusNextInput()
{
    focusNextChild();
}
