#pragma once
// The slot of a page whose window the host makes, shows and destroys.
#include <functional>
#include <memory>

#include "app/ui/IPageSlot.h"
#include "common/ui/CPageWindow.h"

class CPageHost;
class QWidget;

// A slot whose window is a CPageWindow made by a factory.
class CWindowPageSlot : public IPageSlot {
public:
    using Factory = std::function<std::unique_ptr<CPageWindow>(QWidget *parent)>;
    CWindowPageSlot(CPageHost &host, Factory factory) : m_Host(host), m_Factory(std::move(factory)) {}
    ~CWindowPageSlot() override;

    bool ShowPage() override;
    void HidePage() override;
    bool IsPageOpen() const override { return m_pWindow != nullptr; }
    void CommitPage() override;
    void RestoreFocus() override;
    CPageWindow *Window() const { return m_pWindow.get(); }

private:
    CPageHost &m_Host;
    Factory m_Factory;
    std::unique_ptr<CPageWindow> m_pWindow;
    int m_nFocusControlId = 0;
};
