#pragma once
// The program's main frame made and shown as a user sees it, without the start-up panel,
// for tests that drive the view through its commands.
#include <memory>

#include <QSize>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/ViewServices.h"
#include "testinfo/CEquipmentInfo.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/ui/CTestScreenWindow.h"

// Makes frame with the view's services, shows it at the size and returns its view; null when it
// cannot be made.
inline COstrun1View *ShowMainFrame(std::unique_ptr<CMainFrame> &frame, QSize size = QSize(1000, 700),
                                   ViewServices services = {})
{
    CMainFrame::s_bShowStartupPanel = false;
    frame = std::make_unique<CMainFrame>(std::move(services));
    if (!frame->Create())
        return nullptr;
    frame->resize(size);
    frame->show();
    return frame->View();
}

// The test screen the view shows; null when none. A left page's window lingers hidden until
// the event loop deletes it.
inline CTestScreenWindow *ShownTestScreen(const COstrun1View *view)
{
    for (CTestScreenWindow *window : view->findChildren<CTestScreenWindow *>())
        if (window->isVisible())
            return window;
    return nullptr;
}

// Whether the view lets the engine step its test screen now (the value is left as it is).
inline bool TestScreenActive(COstrun1View &view)
{
    const bool active = view.SetTestScreenActive(false);
    view.SetTestScreenActive(active);
    return active;
}

// The preparation a test needs before its screen runs it: testing conditions and every
// equipment field (each only needing a text).
inline void CompletePreparation(CTestInfoPages &pages)
{
    pages.m_TestingConditions.m_strComments = QStringLiteral("Vents sealed");
    pages.m_TestingConditions.m_strDeviations = QStringLiteral("None");
    CEquipmentInfo &e = pages.m_EquipmentInfo;
    for (QString *field :
         {&e.m_strFanSerial, &e.m_strFanCalibrationIdentifier, &e.m_strFanExpiryUniv,
          &e.m_strMicromanometerManufacturer, &e.m_strMicromanometerModel, &e.m_strMicromanometerIdentifier,
          &e.m_strMicromanometerCalibrationIdentifier, &e.m_strMicromanometerExpiryUniv,
          &e.m_strBarometerManufacturer, &e.m_strBarometerModel, &e.m_strBarometerIdentifier,
          &e.m_strBarometerCalibrationIdentifier, &e.m_strBarometerExpiryUniv, &e.m_strThermometerManufacturer,
          &e.m_strThermometerModel, &e.m_strThermometerIdentifier, &e.m_strThermometerCalibrationIdentifier,
          &e.m_strThermometerExpiryUniv, &e.m_strAnemometerManufacturer, &e.m_strAnemometerModel,
          &e.m_strAnemometerIdentifier})
        *field = QStringLiteral("1");
}
