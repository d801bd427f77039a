#pragma once
// The modal accreditation and scheme information dialog: the tester's competent person
// scheme, registration number and UKAS registration, and the lodgement credentials
// (CompanyId, web service user name and password). The caller hands it the six texts and
// takes them back after OK, each as it was handed in unless the user changed its field;
// Cancel and Esc put back what the dialog opened with.
#include <array>

#include <QString>

#include "common/ui/CFieldDialog.h"

class CAccreditationAndSchemeInfo : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        CpsScheme = 2521, RegistrationNumber = 1425, UkasRegistered = 2518, CompanyId = 2515, UserName = 2516,
        UserPassword = 2517, ShowPassword = 2529, Help = 2528, Ok = 1, Cancel = 2,
    };
    static constexpr zv::HelpTopic kHelpTopic = zv::kHelpAccreditation;

    explicit CAccreditationAndSchemeInfo(QWidget *parent = nullptr);

    // Fills the controls from the texts and keeps a copy of them (call before showing).
    void OnInitDialog();
    void DoDataExchange(bool save);

    QString m_strCpsScheme;
    QString m_strRegistrationNumber;
    QString m_strUkasRegistered;
    QString m_strCompanyId;
    QString m_strUserName;
    QString m_strUserPassword;
    std::array<QString, 6> m_strSaved;

public slots:
    void accept() override;
    void reject() override;

protected:
    void FocusNextInput() override;
    void OnEscape() override { reject(); }
    void showEvent(QShowEvent *event) override;

private:
    bool m_bInitialised = false;
};
