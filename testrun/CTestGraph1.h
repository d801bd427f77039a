#pragma once
// The test screen: test data of both directions, the run state, and the steps the view's
// timer drives.
#include "app/CViewTimer.h"

class CTestGraph1 : public ITimerTestScreen {
public:
    CTestGraph1() = default;
    ~CTestGraph1() override = default;

    bool WindowExists() const override { return m_bWindowExists != 0; }
    bool MarkedForRecreation() const override { return m_bRecreateWindow != 0; }
    bool TestRunning() const override { return m_bTestRunning != 0; }
    bool StartingSequence() const override { return m_bStartingSequence != 0; }
    bool RingListOpen() const override { return m_bRingListOpen != 0; }
    bool ReconnectingWifi() const override { return m_bReconnectingWifi != 0; }
    int GaugeCount() const override { return m_nGaugeCount; }
    void UpdateReadings(int) override {}
    bool DevicesReady() override { return false; }
    bool AssignGaugeChannels() override { return false; }
    void SetStatusText(int, const QString &) override {}
    void UpdateChannelLabels() override {}
    void AutoTestStep() override {}
    void MonitorStep() override {}
    bool CreateTestWindow() override { return false; }
    void DestroyTestWindow() override { m_bWindowExists = 0; }

    int m_nCompletedTests[2] = {0, 0};

private:
    int m_bWindowExists = 0;
    int m_bRecreateWindow = 0;
    int m_bTestRunning = 0;
    int m_bStartingSequence = 0;
    int m_bRingListOpen = 0;
    int m_bReconnectingWifi = 0;
    int m_nGaugeCount = 0;
};
