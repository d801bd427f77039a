#pragma once
// The test screen's place among the view's pages: its window is built here (for the page
// walk and for the timer's re-creation alike) and placed in the view's page area; the
// screen object and its data belong to the test session.
#include <functional>
#include <memory>

#include "app/ui/CPageHost.h"
#include "app/ui/IPageSlot.h"
#include "testrun/ITestScreenWindowMaker.h"

class CTestGraph1;
class CTestScreenWindow;

class CTestScreenSlot : public IPageSlot, public ITestScreenWindowMaker {
public:
    using Factory = std::function<std::unique_ptr<CTestScreenWindow>(QWidget *parent)>;
    CTestScreenSlot(CPageHost &host, CTestGraph1 &graph, Factory factory);
    ~CTestScreenSlot() override;

    bool ShowPage() override;
    void HidePage() override;
    bool IsPageOpen() const override { return m_pWindow != nullptr; }
    void CommitPage() override;
    void RestoreFocus() override;

    bool MakeTestWindow() override;
    void DropTestWindow() override;

    void SetFactory(Factory factory) { m_Factory = std::move(factory); }
    CTestScreenWindow *Window() const { return m_pWindow.get(); }

private:
    CPageHost &m_Host;
    CTestGraph1 &m_Graph;
    Factory m_Factory;
    std::unique_ptr<CTestScreenWindow> m_pWindow;
    int m_nFocusControlId = 0;
};
