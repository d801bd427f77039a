#pragma once
// The pages of the view: at most one shown at a time, walked in a fixed order with Next
// and Previous or reached from the Goto menu. Each page code has a slot that can show
// the page's window, store its data and destroy the window again; the page objects
// themselves (and their data) live in the view for its whole life.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>

#include "app/ui/CWindowPageSlot.h"
#include "app/ui/IPageSlot.h"
#include "common/ui/CPageWindow.h"

class QWidget;

class CPageHost : public QObject {
    Q_OBJECT
public:
    // area: the widget the pages are shown in; relabelFlag: the view's flag that makes
    // the next page shown re-read its captions and rescale.
    CPageHost(QWidget *area, bool &relabelFlag);
    ~CPageHost() override;

    QWidget *Area() const { return m_pArea; }
    // A left page's window, destroyed once the event loop runs again (it may be the
    // window whose key press led here), and at the latest with the host.
    void Retire(std::unique_ptr<CPageWindow> window);
    // A new page window gets what every page gets from the host (navigation, help), is
    // filled from its page object when transfer is set, fitted into the area and shown.
    void PresentWindow(CPageWindow *window, bool transfer);
    // A page window being left: its data stored, its focused control noted, and retired.
    void DismissWindow(std::unique_ptr<CPageWindow> window, int *focusControlId);
    void AddSlot(int code, std::unique_ptr<IPageSlot> slot);
    void AddWindowPage(int code, CWindowPageSlot::Factory factory);
    IPageSlot *Slot(int code) const;
    bool HasPage(int code) const { return Slot(code) != nullptr; }
    // The window of a page built by AddWindowPage, when it is shown.
    CPageWindow *Window(int code) const;

    // Shows the page of the code; false when there is none or it refused.
    bool ShowPage(int code);
    // A page's request, handled once the event loop dispatches it.
    void PostNavigate(int code, int kind);
    // Destroys the sender's window and shows the page that follows by the walking table.
    void OnPageNavigate(int code, int kind);
    // The page that follows code for kind; 0 for none.
    static int NextPageCode(int code, int kind);
    // Goto menu: store, hide all, show the page. Test Graph falls back on Test Settings.
    void GotoPage(int code);
    void ClosePages();
    void HideAllPages();
    void CommitOpenPages();
    void RecreateOpenPage(bool minimized);
    void FocusOpenPage();
    // The code of the open page, 0 when none is open.
    int OpenPageCode() const;

    // Placement of a page window into the area.
    void FitPageToView(CPageWindow *page);
    QFont ScaleFontToDevice(double factor);
    double GetPageFontScale() const;
    void OnAreaMoved(QPoint origin);
    void OnAreaResized(QSize size, bool minimized);

    // Hooks the view sets: run before the test screen is shown from Goto when the
    // current direction has no completed test; run at the end of a commit of all pages.
    std::function<void()> m_PrepareTestGraph;
    std::function<void()> m_AfterCommit;
    // The V key pressed in the view itself (not in a page): the verbose WiFi question.
    std::function<void()> m_AskVerboseWifi;
    // Given to every page window shown (the view's help panel).
    IHelpService *m_pHelp = nullptr;

    bool &m_bRelabelPages;
    bool m_bReshowRequest = false;
    bool m_bReshowPages = false;
    bool m_bPreviewReport = false;
    bool m_bPreviewEnded = false;
    bool m_bFrameMinimized = false;
    double m_dPageScale = 1.0;
    QPoint m_PageAreaOrigin;
    QSize m_PageAreaSize;
    QFont m_PageFont;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Tells the texts of the window that its fields cannot hold whole, each once.
    void TellCutTexts(CPageWindow *window);

    QWidget *m_pArea;
    std::vector<QPointer<CPageWindow>> m_Retired;
    // The texts told by TellCutTexts (page, field and text): a page shown again, or made
    // again for a new size, does not tell them again.
    QSet<QString> m_ToldCutTexts;
    std::map<int, std::unique_ptr<IPageSlot>> m_Slots;
};
