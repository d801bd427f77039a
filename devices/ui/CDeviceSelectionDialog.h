#pragma once
// "AutoSelect Single Device Selection": when the automatic selection finds several WiFi
// gauges and no COM device, the user picks the one to use. m_nSelection indexes the
// entries (and so the caller's devices); -1 when the dialog was closed without a choice.
#include <array>

#include "common/ui/CFieldDialog.h"

class QListWidget;

class CDeviceSelectionDialog : public CFieldDialog {
    Q_OBJECT
public:
    enum Id { Text = 2536, List = 2535, Ok = 1, Cancel = 2 };
    static constexpr int kEntries = 10;

    explicit CDeviceSelectionDialog(QWidget *parent = nullptr);

    // Lists the non-empty entries in order; runs when the dialog is first shown.
    void OnInitDialog();
    QListWidget *ListBox() const;

    std::array<QString, kEntries> m_strDevices;
    int m_nSelection = -1;

public slots:
    void accept() override;

protected:
    void FocusNextInput() override {}
    void showEvent(QShowEvent *event) override;

private:
    bool m_bInitialised = false;
};
