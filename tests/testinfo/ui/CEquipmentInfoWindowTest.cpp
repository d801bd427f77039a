// The equipment information dialog: what it stores on OK and puts back on Cancel, the
// questions before test data are cleared, the calibration dates' deviations, Enter and Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "calc/CFanCoefficients.h"
#include "calc/CFanCalibrationService.h"
#include "common/CNumberText.h"
#include "common/Globals.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/WaitFor.h"
#include "tests/testinfo/ui/PageTestSupport.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {

// Tests CEquipmentInfoWindow over a CEquipmentInfo record that is tied to a deviations record. The
// fixture also holds a fan coefficients store wrapped in a CFanCalibrationService, and a test-run
// stub that counts ResetTest calls. SetUp clears the record and gives it serials and models. Open
// then builds the window with Links carrying the test run, the calibration service, a refresh
// counter and the direction, and opens it. Tests change controls fetched with Get and queue
// answers in CScriptedMessages. They then read back the record, the store, the reset and refresh
// counts and the questions asked.
struct CountingTestRun : CTestRunLinkStub {
    int resets = 0;
    void ResetTest() override
    {
        // The reset is counted before the stub's own reset runs, so tests can tell whether
        // clearing the test data was chosen.
        ++resets;
        CTestRunLinkStub::ResetTest();
    }
};

struct EquipmentFixture : ::testing::Test {
    CEquipmentInfo record;
    CDeviationsFromStandard deviations;
    CFanCoefficients store;
    CountingTestRun testRun;
    CScriptedMessages messages;
    // The service calls this hook through the lambda below, so a test that assigns it later still
    // gets its own version run; a Custom Calibration click leads to it.
    std::function<void()> calibrationEdit = [] {};
    // The service is declared after store and calibrationEdit, so both exist when it is built from
    // them.
    CFanCalibrationService fanCalibration{store, [this] { calibrationEdit(); }};
    int refreshes = 0;
    int direction = 0; // the current test the window is opened for

    void SetUp() override
    {
        record.ClearEquipmentInfo();
        record.m_pDeviations = &deviations;
        record.m_strModelV230VSerial = QStringLiteral("V-230");
        record.m_strSorvaneASerial = QStringLiteral("SA-1");
        record.m_strFanSerial = QStringLiteral("V-230");
        record.m_strMicromanometerModel = QStringLiteral("KM-410");
        record.m_strBarometerModel = QStringLiteral("B-7");
    }
    std::unique_ptr<CEquipmentInfoWindow> Open()
    {
        CEquipmentInfoWindow::Links links;
        links.testRun = &testRun;
        links.fanCalibration = &fanCalibration;
        // refreshDeviations only counts its calls; tests compare that count.
        links.refreshDeviations = [this] { ++refreshes; };
        links.direction = direction;
        auto window = std::make_unique<CEquipmentInfoWindow>(record, links);
        window->open();
        return window;
    }
    template <class W> static W *Get(CEquipmentInfoWindow &w, int id) { return static_cast<W *>(w.Control(id)); }
};

TEST_F(EquipmentFixture, OkStoresTheEditsAndCancelPutsBackWhatTheDialogOpenedWith)
{
    {
        auto window = Open();
        // In the cleared record, the fan sits at list index 2 and the field shows the V-230
        // serial.
        EXPECT_EQ(Get<QLineEdit>(*window, CEquipmentInfoWindow::FanSerial)->text(), QStringLiteral("V-230"));
        EXPECT_EQ(Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->currentIndex(), 2);
        EXPECT_TRUE(Get<QLineEdit>(*window, CEquipmentInfoWindow::MicroManufacturer)->isReadOnly());
        Get<QLineEdit>(*window, CEquipmentInfoWindow::BaroModel)->setText(QStringLiteral("B-8"));
        Get<QPushButton>(*window, CEquipmentInfoWindow::Ok)->click();
        EXPECT_EQ(window->result(), QDialog::Accepted);
    }
    EXPECT_EQ(record.m_strBarometerModel, QStringLiteral("B-8"));

    // The second window opens on the stored B-8 and a known micromanometer expiry date.
    record.m_strMicromanometerExpiryUniv = QStringLiteral("20300101");
    auto window = Open();
    Get<QLineEdit>(*window, CEquipmentInfoWindow::BaroModel)->setText(QStringLiteral("typed"));
    // Changes made while the dialog is open go straight into the record. Index 3 sets fan code 'A'
    // and shows the Sorvane A serial. Index 1 of the micromanometer list sets KM-6200. A new
    // expiry date is stored as yyyymmdd.
    Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->setCurrentIndex(3); // Sorvane A
    EXPECT_EQ(record.m_chFanCode, QLatin1Char('A'));
    EXPECT_EQ(Get<QLineEdit>(*window, CEquipmentInfoWindow::FanSerial)->text(), QStringLiteral("SA-1"));
    Get<QComboBox>(*window, CEquipmentInfoWindow::MicroModel)->setCurrentIndex(1);
    EXPECT_EQ(record.m_strMicromanometerModel, QStringLiteral("KM-6200"));
    Get<QDateEdit>(*window, CEquipmentInfoWindow::MicroExpiry)->setDate(QDate(2031, 5, 6));
    EXPECT_EQ(record.m_strMicromanometerExpiryUniv, QStringLiteral("20310506"));
    // Cancel puts back what the dialog opened with: code '4', index 2, the V-230 serial, KM-410
    // and the earlier expiry. The typed barometer model was never stored, so B-8 stays.
    Get<QPushButton>(*window, CEquipmentInfoWindow::Cancel)->click();

    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(record.m_chFanCode, QLatin1Char('4'));
    EXPECT_EQ(record.m_nFanIndex, 2);
    EXPECT_EQ(record.m_strFanSerial, QStringLiteral("V-230"));
    EXPECT_EQ(record.m_strBarometerModel, QStringLiteral("B-8"));
    EXPECT_EQ(record.m_strMicromanometerModel, QStringLiteral("KM-410"));
    EXPECT_EQ(record.m_strMicromanometerExpiryUniv, QStringLiteral("20300101"));
    EXPECT_TRUE(messages.Asked().empty());
}

// Texts longer than their fields hold (from a file): told as the dialog shows them, as the
// pages tell theirs (the serial of another fan when that fan is chosen), and kept whole on OK,
// also after another field is typed, until the field itself is changed.
TEST_F(EquipmentFixture, TextsLongerThanTheirFieldsAreToldAndKeptWholeUntilChanged)
{
    // Builds a 40000-character identifier that starts "b0 b1 b2 ", and a 33000-character serial.
    // Both are over the 32767 characters a QLineEdit holds by default.
    QString identifier;
    for (int i = 0; identifier.size() < 40000; ++i)
        identifier += QStringLiteral("b%1 ").arg(i);
    identifier.truncate(40000);
    const QString serial = QString(33000, u's');
    enum Change { Nothing, OtherField, OtherFan, TheField };
    struct Case {
        const char *name;
        Change change;
    };
    const Case cases[] = {{"nothing typed", Nothing},
                          {"another field typed", OtherField},
                          {"another fan chosen", OtherFan},
                          {"the field typed", TheField}};
    // Each case puts the long texts back and empties the thermometer model and the asked list, so
    // every case opens on the same record.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        record.m_strBarometerIdentifier = identifier;
        record.m_strSorvaneASerial = serial;
        record.m_strThermometerModel.clear();
        messages.Clear();
        // The first message comes as the dialog opens, and it gets OK.
        messages.Answer(zv::kIdOk);
        auto window = Open();
        ASSERT_TRUE(WaitFor([&] { return !messages.Asked().empty(); }));
        const QString told = messages.Asked().front().text;
        EXPECT_TRUE(told.contains(QStringLiteral("\"b0 b1 b2 "))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("(40000 characters), the field holds 32767")));
        switch (c.change) {
        case Nothing:
            break;
        case OtherField:
            Get<QLineEdit>(*window, CEquipmentInfoWindow::ThermoModel)->setText(QStringLiteral("T-1"));
            break;
        case OtherFan:
            // Choosing Sorvane A loads its long serial, which brings a second message giving the
            // 33000-character length.
            messages.Answer(zv::kIdOk);
            Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->setCurrentIndex(3); // Sorvane A
            ASSERT_TRUE(WaitFor([&] { return messages.Asked().size() == 2; }));
            EXPECT_TRUE(messages.Asked()[1].text.contains(QStringLiteral("(33000 characters), the field holds 32767")));
            break;
        case TheField:
            Get<QLineEdit>(*window, CEquipmentInfoWindow::BaroIdentifier)->setText(QStringLiteral("BI-2"));
            break;
        }
        Get<QPushButton>(*window, CEquipmentInfoWindow::Ok)->click();
        // The long identifier survives OK unless its own field was typed. The record's fan serial
        // becomes the long one only when that fan was chosen.
        EXPECT_EQ(record.m_strBarometerIdentifier, c.change == TheField ? QStringLiteral("BI-2") : identifier);
        EXPECT_EQ(record.m_strFanSerial, c.change == OtherFan ? serial : QStringLiteral("V-230"));
        EXPECT_EQ(record.m_strThermometerModel, c.change == OtherField ? QStringLiteral("T-1") : QString());
        EXPECT_EQ(messages.Asked().size(), c.change == OtherFan ? 2u : 1u) << "each text told once";
        // Back to the fan of the fixture for the next case.
        record.m_chFanCode = u'4';
        record.m_strFanSerial = record.m_strModelV230VSerial;
    }
}

TEST_F(EquipmentFixture, CancelOnAnUnknownFanCodeLeavesModelT)
{
    // The code '?' matches no list entry, so the list shows none.
    record.m_chFanCode = QLatin1Char('?');
    auto window = Open();
    EXPECT_EQ(Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->currentIndex(), -1);
    // Cancel on an unknown code stores code '3'.
    window->reject();
    EXPECT_EQ(record.m_chFanCode, QLatin1Char('3'));
}

TEST_F(EquipmentFixture, ChangingTheFanAsksOnlyWhenTheCurrentDirectionHasTests)
{
    testRun.m_nCompletedTests = {0, 2}; // tests only in the other direction: nothing to ask
    {
        auto window = Open();
        // Index 0 gives code '3' and also sets the store's fan index to 0.
        Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->setCurrentIndex(0);
        EXPECT_EQ(record.m_chFanCode, QLatin1Char('3'));
        EXPECT_EQ(store.m_nFanIndex, 0);
        EXPECT_TRUE(messages.Asked().empty());
        window->accept();
    }

    // With a completed test in the current direction, changing the fan asks first.
    testRun.m_nCompletedTests = {1, 0};
    auto window = Open();
    Get<QLineEdit>(*window, CEquipmentInfoWindow::BaroModel)->setText(QStringLiteral("typed"));
    messages.Answer(zv::kIdNo);
    // No leaves the code and the list as they were, puts the typed barometer model back to B-7 and
    // resets nothing.
    Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->setCurrentIndex(4);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text,
              QStringLiteral("WARNING! If you change fan type\r\nall current test data will be cleared\r\n\r\n"
                             "Do you wish to change fan type\r\nand clear test data? "));
    EXPECT_EQ(messages.Asked()[0].helpTopic, 105);
    EXPECT_EQ(record.m_chFanCode, QLatin1Char('3'));
    EXPECT_EQ(Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->currentIndex(), 0);
    EXPECT_EQ(Get<QLineEdit>(*window, CEquipmentInfoWindow::BaroModel)->text(), QStringLiteral("B-7"));
    EXPECT_EQ(testRun.resets, 0);

    // Yes sets code 'B' for index 4 and clears the test data once.
    messages.Answer(zv::kIdYes);
    Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->setCurrentIndex(4);
    EXPECT_EQ(record.m_chFanCode, QLatin1Char('B'));
    EXPECT_EQ(testRun.resets, 1);

    // The micromanometer model asks too; No puts the list back.
    testRun.m_nCompletedTests = {1, 0};
    messages.Answer(zv::kIdNo);
    Get<QComboBox>(*window, CEquipmentInfoWindow::MicroModel)->setCurrentIndex(1);
    EXPECT_EQ(Get<QComboBox>(*window, CEquipmentInfoWindow::MicroModel)->currentIndex(), 0);
    EXPECT_EQ(record.m_strMicromanometerModel, QStringLiteral("KM-410"));
}

TEST_F(EquipmentFixture, AnExpiryDateChangeSetsOrClearsItsDeviationAtOnce)
{
    record.m_strThermometerExpiryUniv = QStringLiteral("20300101");
    testRun.m_nCompletedTests = {0, 3};
    // The window is opened for direction 1, where three tests are complete.
    direction = 1;
    auto window = Open();
    auto *picker = Get<QDateEdit>(*window, CEquipmentInfoWindow::ThermoExpiry);
    // A date before today sets the thermometer deviation at once and asks for one deviation
    // refresh. A date 30 days ahead then clears the deviation again.
    picker->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(deviations.OwnDeviation(DeviationSlot::ThermometerCalibration, 0, 0),
              QStringLiteral("Thermometer calibration out of date."));
    EXPECT_EQ(refreshes, 1);
    picker->setDate(QDate::currentDate().addDays(30));
    EXPECT_TRUE(deviations.OwnDeviation(DeviationSlot::ThermometerCalibration, 0, 0).isEmpty());
    EXPECT_TRUE(messages.Asked().empty());
    direction = 0;
}

// An expiry date typed whole, key by key, is the date stored; one that does not exist is
// refused with a message and the stored date stays.
TEST_F(EquipmentFixture, AnExpiryDateTypedWholeIsStoredAndAnImpossibleOneRefused)
{
    record.m_strFanExpiryUniv = QStringLiteral("20300101");
    auto window = Open();
    QApplication::setActiveWindow(window.get());
    auto *picker = Get<QDateEdit>(*window, CEquipmentInfoWindow::FanExpiry);
    picker->setFocus(Qt::TabFocusReason);
    // Typed with its separators, the whole date is stored as 20270615 without a message.
    TypeText(picker, QStringLiteral("15/06/2027"));
    EXPECT_EQ(record.m_strFanExpiryUniv, QStringLiteral("20270615"));
    EXPECT_TRUE(messages.Asked().empty());

    // The refusal message gets OK, and Home puts the cursor back at the start of the field before
    // the second date.
    messages.AnswerAllWith(zv::kIdOk);
    PressKey(picker, Qt::Key_Home);
    TypeText(picker, QStringLiteral("31/02/2027"));
    // 31/02/2027 does not exist, so the stored date stays 20270615 and exactly one message names
    // the date.
    EXPECT_EQ(record.m_strFanExpiryUniv, QStringLiteral("20270615"));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("31/02/2027 is not a valid date."));
}

TEST_F(EquipmentFixture, SteppingIntoABlankExpiryPickerStoresTodayWithoutACheck)
{
    auto window = Open();
    auto *picker = Get<QDateEdit>(*window, CEquipmentInfoWindow::FanExpiry);
    // The picker is blank in the cleared record. Taking the focus stores today's date, and no fan
    // calibration deviation is set.
    picker->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(record.m_strFanExpiryUniv, CNumberText::DateToStoredText(QDate::currentDate()));
    EXPECT_TRUE(deviations.OwnDeviation(DeviationSlot::FanCalibration, 0, 0).isEmpty());
}

// The calibration of a file written with decimal commas loads as its numbers, and Cancel on
// the warning keeps exactly that calibration, as the warning promises.
TEST_F(EquipmentFixture, ACancelledCalibrationChangeRestoresTheCoefficients)
{
    testRun.m_nCompletedTests = {2, 0};
    // The file line gives ring 0 of the V-230 fan the values "80,5" and "0,55", which load as 80.5
    // and 0.55.
    store.LoadFanCalibrations(QStringLiteral("Fan_Calib_ModelV_230V_Ring0: 80,5 0,55\n"));
    ASSERT_EQ(store.m_dC[2][0], 80.5);
    ASSERT_EQ(store.m_dN[2][0], 0.55);
    const QString before = store.m_strCText[2][0];
    const double beforeC = store.m_dC[2][0];
    const int beforeCustom = store.m_bCustomC[2][0];
    // The hook overwrites the coefficient's text, value and custom flag, so the test can see
    // whether Cancel takes them back.
    calibrationEdit = [this] {
        store.m_strCText[2][0] = QStringLiteral("999.0");
        store.m_dC[2][0] = 999.0;
        store.m_bCustomC[2][0] = true;
    };
    auto window = Open();
    // Cancel on the warning restores the text, value and custom flag, leaves the change flag at 0
    // and resets nothing.
    messages.Answer(zv::kIdCancel);
    Get<QPushButton>(*window, CEquipmentInfoWindow::CustomCalibration)->click();
    ASSERT_TRUE(messages.AskedId(Str::WarnFanCalibrationChanged));
    EXPECT_EQ(store.m_strCText[2][0], before);
    EXPECT_EQ(store.m_dC[2][0], beforeC);
    EXPECT_EQ(store.m_dN[2][0], 0.55);
    EXPECT_EQ(store.m_bCustomC[2][0], beforeCustom);
    EXPECT_EQ(record.m_bFanCalibrationChanged, 0);
    EXPECT_EQ(testRun.resets, 0);

    // OK keeps the edited 999.0, sets the change flag and clears the test data once.
    messages.Answer(zv::kIdOk);
    Get<QPushButton>(*window, CEquipmentInfoWindow::CustomCalibration)->click();
    EXPECT_EQ(store.m_strCText[2][0], QStringLiteral("999.0"));
    EXPECT_EQ(record.m_bFanCalibrationChanged, 1);
    EXPECT_EQ(testRun.resets, 1);
}

TEST_F(EquipmentFixture, ClearDataEmptiesTheRecordAndTheListFollows)
{
    record.m_chFanCode = QLatin1Char('A');
    auto window = Open();
    // Clear Data asks nothing. It empties the record, refills the micromanometer defaults and
    // moves the fan list back to index 2, although the code was 'A'.
    Get<QPushButton>(*window, CEquipmentInfoWindow::ClearData)->click();
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(record.m_strFanSerial, QString());
    EXPECT_EQ(record.m_strMicromanometerManufacturer, QStringLiteral("Brimwold"));
    EXPECT_EQ(record.m_strMicromanometerModel, QStringLiteral("KM-410"));
    EXPECT_EQ(Get<QComboBox>(*window, CEquipmentInfoWindow::FanModel)->currentIndex(), 2);
    EXPECT_EQ(Get<QLineEdit>(*window, CEquipmentInfoWindow::MicroManufacturer)->text(), QStringLiteral("Brimwold"));
}

TEST_F(EquipmentFixture, EnterStepsThroughTheFieldsAndEscDoesNotClose)
{
    auto window = Open();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    auto *serial = Get<QLineEdit>(*window, CEquipmentInfoWindow::FanSerial);
    serial->setFocus();
    // Enter moves from the fan serial to the calibration identifier.
    PressKey(serial, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>(*window, CEquipmentInfoWindow::FanCalibrationId));
    auto *anemometer = Get<QLineEdit>(*window, CEquipmentInfoWindow::AnemoIdentifier);
    anemometer->setFocus();
    // The anemometer identifier is the last field in the Enter order.
    PressKey(anemometer, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), serial); // wraps past the buttons
    // Esc does not close the dialog.
    PressKey(serial, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(EquipmentFixture, Screenshot)
{
    record.m_strFanCalibrationIdentifier = QStringLiteral("UKAS-0042");
    record.m_strFanExpiryUniv = QStringLiteral("20301231");
    record.m_strMicromanometerIdentifier = QStringLiteral("KM-55012");
    record.m_strBarometerManufacturer = QStringLiteral("Druck Instruments");
    auto window = Open();
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("equipment-info")).isEmpty());
}

} // namespace
