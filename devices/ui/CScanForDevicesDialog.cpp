/*
 * Runs a device scan from a dialog, shows its report, and enables the WiFi link configuration only
 * when the scan found a WiFi gauge that can be configured. Because the scan pumps the event loop
 * while it waits, a click can arrive during a scan. The m_bScanning flag, reject and the disabled
 * buttons keep a second scan from starting and keep the dialog open meanwhile. CScanGuard holds
 * the host's timers and a wait cursor for one scan. The scan object lives as long as the dialog,
 * so OnConfigureWifiLink reads the WiFi devices the last scan found.
 */
#include "devices/ui/CScanForDevicesDialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>

#include "common/ui/CDrawPushButton.h"
#include "devices/CScanForDevices.h"
#include "devices/ui/CZelWifiLinkConfigDialog.h"
#include "devices/ui/IDeviceDialogHost.h"
#include "platform/CMessageService.h"

namespace {

// Restores the view's timers and the cursor on every way out of a scan.
class CScanGuard {
public:
    // Timers are held before the cursor changes, and the destructor undoes both in the reverse
    // order, also when the scope is left by an exception.
    explicit CScanGuard(IDeviceDialogHost &host) : m_Host(host)
    {
        m_Host.HoldTimers(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CScanGuard()
    {
        QApplication::restoreOverrideCursor();
        m_Host.HoldTimers(false);
    }

private:
    IDeviceDialogHost &m_Host;
};

} // namespace

CScanForDevicesDialog::CScanForDevicesDialog(IDeviceDialogHost &host, QWidget *parent)
    : CFieldDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_Host(host), m_pScan(std::make_unique<CScanForDevices>())
{
    setWindowTitle(QStringLiteral("Scan for Ports and Devices"));
    setFixedSize(720, 470);
    auto *text = AddControl(Instructions,
                            new QLabel(QStringLiteral("Press 'Start Scan' to test COM1 through COM256 for connected COM ports and "
                                                      "devices\n\nand to test for Wifi connections and devices.  Note that "
                                                      "devices must be ON to be detected.")),
                            QRect(16, 10, 688, 60));
    static_cast<QLabel *>(text)->setWordWrap(true);
    m_pReport = AddControl(Report, new QPlainTextEdit, QRect(16, 78, 688, 320));
    m_pReport->setReadOnly(true);
    // A line names the device path behind its port (a /dev/serial/by-id link is long):
    // lines wrap, a path without blanks anywhere, so that all of each can be read.
    m_pReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pReport->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPushButton *noAction = MakeNoActionButton(this);
    auto button = [&](int id, const QString &caption, const QRect &rect) {
        auto *b = AddControl(id, new CDrawPushButton(caption), rect);
        b->SetNoActionButton(noAction);
        return b;
    };
    auto *start = button(StartScan, QStringLiteral("Start Scan"), QRect(16, 414, 150, 34));
    auto *wifi = button(ConfigureWifi, QStringLiteral("Configure ZEL Wifi Link"), QRect(186, 414, 220, 34));
    auto *ok = button(Ok, QStringLiteral("OK"), QRect(604, 414, 100, 34));
    // The button stays disabled until a scan reports a configurable gauge, because the
    // configuration opens on the first WiFi device the scan found.
    wifi->setEnabled(false);
    connect(start, &QPushButton::clicked, this, [this] { ScanForDevices(); });
    connect(wifi, &QPushButton::clicked, this, &CScanForDevicesDialog::OnConfigureWifiLink);
    connect(ok, &QPushButton::clicked, this, &CScanForDevicesDialog::accept);
}

CScanForDevicesDialog::~CScanForDevicesDialog() = default;

void CScanForDevicesDialog::SetDiscovery(int udpPort, int seconds)
{
    m_pScan->m_nUdpPort = udpPort;
    m_pScan->m_nDiscoverySeconds = seconds;
}

QString CScanForDevicesDialog::ReportText() const
{
    return m_pReport->toPlainText();
}

void CScanForDevicesDialog::EnableScanButtons(bool enable)
{
    Control(Ok)->setEnabled(enable);
    Control(StartScan)->setEnabled(enable);
}

void CScanForDevicesDialog::reject()
{
    // The close box waits for the scan to end; Esc never closes this dialog.
    if (!m_bScanning)
        CFieldDialog::reject();
}

int CScanForDevicesDialog::ScanForDevices()
{
    // A click that the event pump delivers during a scan returns 0 at once instead of starting a
    // scan inside the scan.
    if (m_bScanning)
        return 0;
    m_bScanning = true;
    EnableScanButtons(false);
    Control(ConfigureWifi)->setEnabled(false);
    m_pReport->setPlainText(QStringLiteral("\n    Scanning in Process - Please Wait"));
    // repaint draws the message now; an update would wait for the event loop, which the scan
    // reaches only through its pump.
    m_pReport->repaint();
    {
        // The block ends the guard before the report is shown, so the timers run again and the
        // normal cursor is back as soon as the scan returns.
        CScanGuard guard(m_Host);
        m_pScan->m_bHasWindow = true;
        m_pScan->m_bVerboseWifiErrors = m_Host.VerboseWifiErrors();
        m_pScan->m_nByteTimeout = m_Host.ByteTimeoutMs();
        // The window keeps answering while the scan waits; the view's timers are held.
        m_pScan->m_Pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
        m_pScan->ScanForDevices();
    }
    QString report = m_pScan->m_strReport;
    // The scan's report ends its lines with CR LF; each pair becomes a single line break in the
    // plain text view.
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pReport->setPlainText(report);
    m_pReport->repaint();
    Control(ConfigureWifi)->setEnabled(m_pScan->m_bWifiConfigurable);
    EnableScanButtons(true);
    m_bScanning = false;
    return m_pScan->m_nComDeviceCount;
}

void CScanForDevicesDialog::OnConfigureWifiLink()
{
    // Element 0 is the first WiFi gauge found; this slot is reachable only after a scan enabled
    // the button.
    CZelWifiLinkConfigDialog dialog(m_pScan->m_WifiDevices[0], this);
    // The default of -1 leaves the settle time the dialog's settings chose; a test can set a
    // shorter one.
    if (m_nWifiSettleMs >= 0)
        dialog.Settings().m_nSettleMs = m_nWifiSettleMs;
    if (m_Host.RunModal(dialog) != QDialog::Accepted)
        return;
    // Only a write that went through all its steps reaches here.
    const QString network = dialog.m_nMode == CWifiModuleSettings::kAccessPoint ? dialog.m_strApName : dialog.Settings().m_strSsid;
    zv::CMessageService::Show(
        QStringLiteral("The Wifi Link has been changed to the %1 network.\n\nPlease connect to this network.").arg(network),
        zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
    // The report describes the links as they were before the change, so it is cleared and the
    // button disabled until a new scan.
    m_pReport->clear();
    Control(ConfigureWifi)->setEnabled(false);
}
