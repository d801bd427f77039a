// The scan dialog and the WiFi link configuration as a user drives them, against an empty
// port folder, a simulated WiFi gauge and its announcements on loopback.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "CSimAnnouncer.h"
#include "CSimWifiGauge.h"
#include "devices/CScanForDevices.h"
#include "devices/ui/CScanForDevicesDialog.h"
#include "devices/ui/CZelWifiLinkConfigDialog.h"
#include "devices/ui/IDeviceDialogHost.h"
#include "platform/CMessageService.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/devices/ui/DialogPictures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/RigByteTimeout.h"

namespace {

// Dialog host with no devices and no pending settings. RunModal shows the dialog without a nested
// event loop, lets m_Inside drive it, then hides it and returns whatever result the driving left.
class CTestHost : public IDeviceDialogHost {
public:
    CZelCommunications *Device(int) override { return nullptr; }
    bool HasPendingPortSettings() const override { return false; }
    void StopAllDevices() override {}
    void ClearTestScreenStatus() override {}
    int RunModal(QDialog &dialog) override
    {
        // The result starts as Rejected, so a dialog that m_Inside never accepts, or an empty
        // m_Inside, reports Rejected.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (m_Inside)
            m_Inside(dialog);
        dialog.hide();
        return dialog.result();
    }
    // Counts holds minus releases: it is 1 while timers are held and back to 0 once each hold has
    // had its release.
    void HoldTimers(bool hold) override { m_nHeld += hold ? 1 : -1; }
    bool VerboseWifiErrors() const override { return false; }
    int ByteTimeoutMs() const override { return kRigByteTimeoutMs; }

    // A test sets this before it triggers a modal dialog, and it runs while that dialog is shown.
    std::function<void(QDialog &)> m_Inside;
    int m_nHeld = 0;
};

// Casts without a check, so the id must name a button control of the dialog.
QAbstractButton *Button(CFieldDialog &d, int id)
{
    return static_cast<QAbstractButton *>(d.Control(id));
}

struct WifiFixture : ::testing::Test {
    CScriptedMessages messages;
    CSimPorts ports; // no serial port at all
    CSimWifiGauge wifi{CSimWifiGauge::Model::KM410};
    // Members are built in declaration order, so udp is chosen before announcer is constructed on
    // it. Moving announcer above udp would give it an unset port.
    int udp = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer{udp};
    CTestHost host;
    WifiDeviceInfo record;

    void SetUp() override
    {
        ASSERT_TRUE(wifi.Start());
        // The configuration dialog in the scan test expects channel 6 and direct mode to be read
        // back from these settings.
        wifi.SetSettingsText("6,0,KM410 - 777,");
        // This record points at the simulated gauge on loopback, for the tests that open the
        // configuration dialog without scanning.
        record.m_strHost = QStringLiteral("127.0.0.1");
        record.m_nPort = wifi.Port();
        record.m_nSerial = 777;
        record.m_nModel = kWifiModelKM410;
    }
};

TEST_F(WifiFixture, ScanShowsTheReportStaysResponsiveAndConfiguresTheFirstGauge)
{
    // One fixed-form announcement for serial 777 at the simulated gauge's port, matching the
    // record and the settings text.
    announcer.Add(CSimAnnouncer::Fixed(777, wifi.Port(), 0, 0, '7'));
    announcer.Start(50, 2000);
    CScanForDevicesDialog dialog(host);
    dialog.SetDiscovery(udp, 1);
    // A settle time of zero keeps the configure step from waiting.
    dialog.SetWifiSettleMs(0);
    dialog.show();
    SaveDialogPicture(dialog, QStringLiteral("scan-before"));
    // Before a scan nothing has been found, so configuring is off.
    EXPECT_FALSE(dialog.Control(CScanForDevicesDialog::ConfigureWifi)->isEnabled());

    // While the scan waits, the window answers: a timer of its own fires, the buttons are
    // off, the close box waits and the view's timers are held.
    bool sawScanning = false;
    // The timer polls every 10 ms. The click below returns only once the scan has ended, so a tick
    // that sees Scanning() proves the event loop ran during the scan. The timer stops on its first
    // such tick, so the checks run once.
    QTimer whileScanning;
    whileScanning.setInterval(10);
    QObject::connect(&whileScanning, &QTimer::timeout, &dialog, [&] {
        if (!dialog.Scanning())
            return;
        whileScanning.stop();
        sawScanning = dialog.Scanning();
        EXPECT_FALSE(dialog.Control(CScanForDevicesDialog::Ok)->isEnabled());
        EXPECT_FALSE(dialog.Control(CScanForDevicesDialog::StartScan)->isEnabled());
        EXPECT_EQ(host.m_nHeld, 1);
        EXPECT_TRUE(dialog.ReportText().contains(QStringLiteral("Scanning in Process - Please Wait")));
        // A close request during the scan is held, so the dialog must still be visible right after
        // it.
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
    });
    whileScanning.start();
    Button(dialog, CScanForDevicesDialog::StartScan)->click();
    EXPECT_TRUE(sawScanning);
    // After the scan the hold has been released and the buttons are back on.
    EXPECT_EQ(host.m_nHeld, 0);
    EXPECT_TRUE(dialog.Control(CScanForDevicesDialog::Ok)->isEnabled());
    // No serial ports are simulated, so the COM section reads "None". The one wireless line
    // carries the simulated gauge's port.
    EXPECT_EQ(dialog.ReportText(),
              QStringLiteral("\n\n    COM Port Connections: \n          None\n\n    Wireless Connections:\n"
                             "          IP 127.0.0.1:%1:  KM410 - 777 is available for connection.\n")
                  .arg(wifi.Port()));
    ASSERT_TRUE(dialog.Control(CScanForDevicesDialog::ConfigureWifi)->isEnabled());
    SaveDialogPicture(dialog, QStringLiteral("scan-report"));

    // Drives the configuration dialog inside RunModal. It first checks the values read from the
    // gauge, where direct mode leaves the SSID field off. It then switches to router mode, fills
    // each entry and its confirmation with matching text, and clicks Ok.
    host.m_Inside = [&](QDialog &d) {
        auto &config = static_cast<CZelWifiLinkConfigDialog &>(d);
        EXPECT_EQ(config.Edit(CZelWifiLinkConfigDialog::Channel)->text(), QStringLiteral("6"));
        EXPECT_TRUE(static_cast<QRadioButton *>(config.Control(CZelWifiLinkConfigDialog::ApDirect))->isChecked());
        EXPECT_FALSE(config.Control(CZelWifiLinkConfigDialog::Ssid)->isEnabled());
        EXPECT_EQ(config.Edit(CZelWifiLinkConfigDialog::Password)->echoMode(), QLineEdit::Password);
        Button(config, CZelWifiLinkConfigDialog::Router)->click();
        config.Edit(CZelWifiLinkConfigDialog::Ssid)->setText(QStringLiteral("site"));
        config.Edit(CZelWifiLinkConfigDialog::ConfirmSsid)->setText(QStringLiteral("site"));
        config.Edit(CZelWifiLinkConfigDialog::Password)->setText(QStringLiteral("hunter2"));
        config.Edit(CZelWifiLinkConfigDialog::ConfirmPassword)->setText(QStringLiteral("hunter2"));
        SaveDialogPicture(config, QStringLiteral("wifi-link-router"));
        Button(config, CZelWifiLinkConfigDialog::Ok)->click();
    };
    // Queued for the one message shown after the change is written.
    messages.Answer(zv::kIdOk);
    Button(dialog, CScanForDevicesDialog::ConfigureWifi)->click();
    // Waits, with a limit of 30000, until the gauge has received an RS line, before the message is
    // checked.
    EXPECT_TRUE(wifi.WaitForLine("RS", 30000));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text,
              QStringLiteral("The Wifi Link has been changed to the site network.\n\nPlease connect to this network."));
    EXPECT_EQ(messages.Asked()[0].icon, zv::kIconCaution);
    // After a configuration the old report is cleared, and configuring stays off until a new scan.
    EXPECT_TRUE(dialog.ReportText().isEmpty());
    EXPECT_FALSE(dialog.Control(CScanForDevicesDialog::ConfigureWifi)->isEnabled());
}

// A port behind a /dev/serial/by-id link gives a line far wider than the report: it wraps,
// so the whole line can be read without scrolling sideways.
TEST_F(WifiFixture, ReportLinesWithLongDevicePathsWrap)
{
    // A gauge that never answers still has a device path. The link to it, made in a fresh folder
    // that is set as the enumeration root, is expected to appear as COM1.
    CSimGauge silent;
    silent.SetMode(CPtyInstrument::Mode::Silent);
    silent.Start();
    const QString byId = CTestEnvironment::NewFolder(QStringLiteral("by-id"));
    const QString link = byId + QStringLiteral("/usb-FTDI_FT232R_USB_UART_A50285BI_with_a_long_serial-if00-port0");
    ASSERT_TRUE(QFile::link(QString::fromStdString(silent.DevicePath()), link));
    CComPortMap::SetEnumerationRoots(byId, QString());

    CScanForDevicesDialog dialog(host);
    dialog.SetDiscovery(udp, 1);
    dialog.show();
    Button(dialog, CScanForDevicesDialog::StartScan)->click();
    // The port exists even though the gauge stays silent, so the report calls it available, with
    // the full link path in brackets.
    const QString line = QStringLiteral("COM1 (") + link + QStringLiteral("):  Port exists and is available for use.");
    ASSERT_TRUE(dialog.ReportText().contains(line)) << dialog.ReportText().toStdString();
    SaveDialogPicture(dialog, QStringLiteral("scan-report-long-path"));
    auto *report = static_cast<QPlainTextEdit *>(dialog.Control(CScanForDevicesDialog::Report));
    // Lets the report lay out its text before the scroll bar and line counts are read.
    QApplication::processEvents();
    // A horizontal scroll range of 0 means no line is wider than the view.
    EXPECT_EQ(report->horizontalScrollBar()->maximum(), 0) << "a line runs off the report";
    // More visual lines than text blocks means at least one block wrapped onto two or more lines.
    EXPECT_GT(report->document()->lineCount(), report->document()->blockCount()) << "the long line wrapped";
}

TEST_F(WifiFixture, AFailedWriteIsSaidAndNeverReportedAsAChange)
{
    // The gauge answers the next SS command once with an error reply, so writing the settings
    // fails.
    wifi.SetReplyOnce("SS", "SSER\r\n");
    CZelWifiLinkConfigDialog dialog(record);
    dialog.Settings().m_nSettleMs = 0;
    dialog.show();
    messages.Answer(zv::kIdOk);
    // Ok with the settings as read leads to the write, which the error reply refuses.
    Button(dialog, CZelWifiLinkConfigDialog::Ok)->click();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text,
              QStringLiteral("The Wifi Link settings could not be written.\n\nThe Wifi Link did not accept the SS command."));
    // The failure keeps the dialog open and not accepted, so no change reaches the caller.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(WifiFixture, RouterEntriesAreCheckedBeforeAnythingIsSent)
{
    CZelWifiLinkConfigDialog dialog(record);
    dialog.Settings().m_nSettleMs = 0;
    dialog.show();
    // The window is made active so that focus can move, which the focus check at the end depends
    // on.
    QApplication::setActiveWindow(&dialog);
    // Router mode with an emptied SSID gives the first message.
    Button(dialog, CZelWifiLinkConfigDialog::Router)->click();
    dialog.Edit(CZelWifiLinkConfigDialog::Ssid)->clear();
    // Both failed checks ask a question, and each one gets OK.
    messages.AnswerAllWith(zv::kIdOk);
    Button(dialog, CZelWifiLinkConfigDialog::Ok)->click();
    // This name has 27 characters, one over the 26 allowed, so it gives the second message.
    dialog.Edit(CZelWifiLinkConfigDialog::Ssid)->setText(QStringLiteral("a-network-name-far-too-long"));
    dialog.Edit(CZelWifiLinkConfigDialog::ConfirmSsid)->setText(QStringLiteral("a-network-name-far-too-long"));
    Button(dialog, CZelWifiLinkConfigDialog::Ok)->click();
    ASSERT_EQ(messages.Asked().size(), 2u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("The SSID must be entered."));
    EXPECT_EQ(messages.Asked()[1].text, QStringLiteral("The SSID can have at most 26 characters."));
    EXPECT_EQ(QApplication::focusWidget(), dialog.Edit(CZelWifiLinkConfigDialog::Ssid));
    // Only the lines sent while reading the settings at opening reached the gauge. Neither failed
    // check sent anything.
    EXPECT_EQ(wifi.Lines(), (std::vector<std::string>{"GW", "UD"})) << "nothing but the reading was sent";
}

TEST_F(WifiFixture, AModuleThatCannotBeReadOpensTheDialogEmpty)
{
    // The gauge is stopped before the dialog opens, so the reading at opening fails.
    wifi.Stop();
    CZelWifiLinkConfigDialog dialog(record);
    dialog.Settings().m_nSettleMs = 0;
    dialog.show();
    // Nothing was read, so the channel stays empty, neither mode is checked and the notice says
    // so.
    EXPECT_TRUE(dialog.Edit(CZelWifiLinkConfigDialog::Channel)->text().isEmpty());
    EXPECT_FALSE(static_cast<QRadioButton *>(dialog.Control(CZelWifiLinkConfigDialog::ApDirect))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton *>(dialog.Control(CZelWifiLinkConfigDialog::Router))->isChecked());
    EXPECT_EQ(static_cast<QLabel *>(dialog.Control(CZelWifiLinkConfigDialog::Notice))->text(),
              QStringLiteral("The settings of the Wifi Link could not be read."));
    SaveDialogPicture(dialog, QStringLiteral("wifi-link-unread"));
    messages.Answer(zv::kIdOk);
    // With no mode checked, Ok asks for one before anything else.
    Button(dialog, CZelWifiLinkConfigDialog::Ok)->click();
    EXPECT_EQ(messages.Asked().at(0).text, QStringLiteral("A Connection Mode must be chosen."));
}

} // namespace
