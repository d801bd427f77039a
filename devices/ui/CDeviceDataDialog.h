#pragma once
// "Data Box Info": one tab per connected device with its identity, battery, link and
// calibration in three tables. Each device is read once when the dialog opens and again
// on Refresh; a device that does not answer keeps the identity read before.
#include <array>

#include "common/ui/CFieldDialog.h"

class CZelCommunications;
class QLabel;
class QTabWidget;
class QTableWidget;

class CDeviceDataDialog : public CFieldDialog {
    Q_OBJECT
public:
    enum Id { Tabs = 2302, Ok = 1, Refresh = 2004 };
    static constexpr int kPages = 4;

    // devices: the view's four device objects; pageCount: how many of them get a tab.
    CDeviceDataDialog(const std::array<CZelCommunications *, kPages> &devices, int pageCount, QWidget *parent = nullptr);

    QTabWidget *TabWidget() const;
    // The cells of one table of a page, row by row (for tests and the eye).
    QTableWidget *Table(int page, int table) const;
    // Reads the device of the page again and shows it; false when it did not answer.
    bool RefreshPage(int page);
    int Reads() const { return m_nReads; }

protected:
    void FocusNextInput() override {}
    void showEvent(QShowEvent *event) override;

private:
    void FillPage(int page);

    std::array<CZelCommunications *, kPages> m_pDevices;
    int m_nPageCount;
    bool m_bRead = false;
    int m_nReads = 0;
    std::array<QLabel *, kPages> m_pNotice{};
};
