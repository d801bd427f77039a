#pragma once
// The modal business information dialog: the testing business's address block of the test,
// and the four report logo files of the user data folder (chosen, replaced and deleted here;
// JPEG and TIFF pictures are stored as ".bmp").
#include "common/ui/CFieldDialog.h"

class CBusinessInfo;
class QComboBox;
class QLineEdit;

class CBusinessInfoWindow : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        Name = 1122, NameLine2 = 1124, Address = 1117, AddressLine2 = 1399, Town = 1118, County = 1119,
        PostCode = 1120, Phone = 1121, Fax = 1448, Email = 1449, Website = 1450, LogoPosition = 2343,
        LogoLabel = 2342, HeaderLogoLabel = 2341, LoadLogo = 2339, DeleteLogo = 2340, Clear = 1123, Help = 1229,
        Ok = 1, Cancel = 2,
    };

    // userFolder: where the logo files live; documentsFolder: where the first pick starts.
    CBusinessInfoWindow(CBusinessInfo &page, QString userFolder, QString documentsFolder,
                        QWidget *parent = nullptr);

    void TransferData(bool save);
    // The logo file of a position (0 header .. 3 footer right): the ".bmp" file, else the
    // ".emf" file, else empty.
    QString FindLogo(int position) const;
    void Refresh();
    void OnLoadLogo();
    void OnDeleteLogo();
    void OnClear();
    void FocusNextInput() override;

public slots:
    void accept() override;

private:
    QString LogoBase(int position) const;
    int Position() const;

    CBusinessInfo &m_Page;
    QString m_strUserFolder;
    QString m_strDocumentsFolder;
};
