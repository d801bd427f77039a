// The device information dialog and the single device selection, against simulated
// instruments; each dialog is also saved as a picture for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "common/CNumberText.h"
#include "devices/CZelCommunications.h"
#include "devices/ui/CDeviceDataDialog.h"
#include "devices/ui/CDeviceSelectionDialog.h"
#include "platform/CMessageService.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimDataBox.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/devices/ui/DialogPictures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/RigByteTimeout.h"

namespace {

QString Cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table ? table->item(row, column) : nullptr;
    return item ? item->text() : QStringLiteral("<none>");
}

// Connects a communications object on one simulated port only. The first and last port of its
// search are both set to the given number, and the byte timeout comes from the rig constant before
// connecting. The caller owns the returned object and disconnects it.
std::unique_ptr<CZelCommunications> ConnectOn(int port)
{
    auto d = std::make_unique<CZelCommunications>();
    d->m_nByteTimeout = kRigByteTimeoutMs;
    d->InitChannelTable();
    d->m_nFirstPort = d->m_nLastPort = static_cast<short>(port);
    d->m_nLastGoodPort = port - 1;
    d->Connect();
    return d;
}

TEST(DeviceDataDialog, ShowsATabPerDeviceReadsOnceAndKeepsTheIdentityOfASilentGauge)
{
    // The gauge is added first and the box second. The checks below expect the gauge as the
    // primary device on port 1 (serial 4321, "COM 1") and the box as the auxiliary one on port 2.
    CSimPorts ports;
    CSimGauge gauge(4321);
    CSimDataBox box(8);
    gauge.Start();
    box.Start();
    ports.Add(gauge);
    ports.Add(box);
    auto primary = ConnectOn(1);
    auto aux = ConnectOn(2);
    ASSERT_EQ(primary->m_bConnected, 1);
    ASSERT_EQ(aux->m_bConnected, 1);

    // There are four device slots, with null in the two unused ones. The count of two is expected
    // to give two tabs, one per connected device.
    CDeviceDataDialog dialog({primary.get(), aux.get(), nullptr, nullptr}, 2);
    dialog.show();
    ASSERT_EQ(dialog.TabWidget()->count(), 2);
    EXPECT_EQ(dialog.TabWidget()->tabText(1), QStringLiteral("Aux 1 Device"));
    // Opening the dialog reads each device once, so two devices give two reads. The same count
    // after painting shows that redraws reuse these readings.
    EXPECT_EQ(dialog.Reads(), 2);
    EXPECT_EQ(Cell(dialog.Table(0, 0), 0, 0), QStringLiteral("Serial Number"));
    EXPECT_EQ(Cell(dialog.Table(0, 0), 0, 1), QStringLiteral("KM410 - 4321"));
    // The date is compared through the display conversion, so the check holds whatever date format
    // the display uses.
    EXPECT_EQ(Cell(dialog.Table(0, 0), 1, 1), CNumberText::DateTextToDisplay(QStringLiteral("20210305")));
    EXPECT_EQ(Cell(dialog.Table(0, 1), 1, 1), QStringLiteral("5.0 Volts"));
    EXPECT_EQ(Cell(dialog.Table(0, 1), 2, 0), QStringLiteral("Serial Port"));
    EXPECT_EQ(Cell(dialog.Table(0, 1), 2, 1), QStringLiteral("COM 1"));
    EXPECT_EQ(Cell(dialog.Table(0, 2), 3, 0), QStringLiteral("Ch B Neg"));
    // The box's third table has nine rows under a "Lo Range" column header.
    EXPECT_EQ(dialog.Table(1, 2)->rowCount(), 9);
    EXPECT_EQ(dialog.Table(1, 2)->horizontalHeaderItem(1)->text(), QStringLiteral("Lo Range"));
    EXPECT_EQ(Cell(dialog.Table(1, 0), 0, 1), QStringLiteral("ZAR8 - 123"));
    SaveDialogPicture(dialog, QStringLiteral("device-data-gauge"));
    dialog.TabWidget()->setCurrentIndex(1);
    SaveDialogPicture(dialog, QStringLiteral("device-data-box"));
    // Painting and switching tabs talk to nobody.
    EXPECT_EQ(dialog.Reads(), 2);

    // A gauge that stops answering keeps what the test file will record.
    gauge.SetMode(CPtyInstrument::Mode::Silent);
    // With the gauge silent the refresh fails. The connection still keeps the serial number and
    // calibration date read earlier, and the table still shows them.
    EXPECT_FALSE(dialog.RefreshPage(0));
    EXPECT_EQ(primary->m_nSerialNumber, 4321);
    EXPECT_EQ(primary->m_strCalDateDigits, QStringLiteral("20210305"));
    EXPECT_EQ(Cell(dialog.Table(0, 0), 0, 1), QStringLiteral("KM410 - 4321"));
    gauge.SetMode(CPtyInstrument::Mode::Normal);
    // Back in normal mode the same page refreshes again, so a failed refresh leaves the dialog
    // usable.
    EXPECT_TRUE(dialog.RefreshPage(0));
    primary->Disconnect();
    aux->Disconnect();
}

TEST(DeviceSelectionDialog, OffersTheEntriesInOrderAndNeedsAChoice)
{
    // Scripted messages record each question and give the queued answer instead of waiting for a
    // user.
    CScriptedMessages messages;
    CDeviceSelectionDialog dialog;
    // Two entries are filled, and the list is expected to show them in index order.
    dialog.m_strDevices[0] = QStringLiteral("KM410 - 777");
    dialog.m_strDevices[1] = QStringLiteral("KM410 - 778");
    dialog.show();
    ASSERT_EQ(dialog.ListBox()->count(), 2);
    EXPECT_EQ(dialog.ListBox()->item(1)->text(), QStringLiteral("KM410 - 778"));
    SaveDialogPicture(dialog, QStringLiteral("device-selection"));
    // The answer is queued before accept() because accepting with nothing chosen asks exactly one
    // question.
    messages.Answer(zv::kIdOk);
    dialog.accept();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("A device must be selected."));
    // The refused accept leaves the dialog open with the selection still at -1.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_nSelection, -1);
    // Choosing the second row (index 1) lets the accept go through and stores 1.
    dialog.ListBox()->setCurrentRow(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSelection, 1);

    CDeviceSelectionDialog closed;
    closed.m_strDevices[0] = QStringLiteral("KM410 - 777");
    closed.show();
    // Closing without a choice leaves the selection at -1.
    closed.reject();
    EXPECT_EQ(closed.m_nSelection, -1);
}

} // namespace
