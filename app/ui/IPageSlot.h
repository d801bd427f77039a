#pragma once
// One page of the view as its host walks the pages: it shows the page's window, stores the
// page's data and destroys the window again.

class IPageSlot {
public:
    virtual ~IPageSlot() = default;
    // Creates and shows the window; false when the page refuses to open.
    virtual bool ShowPage() = 0;
    // Stores the page's data and destroys the window.
    virtual void HidePage() = 0;
    virtual bool IsPageOpen() const = 0;
    // Stores the page's data; the window stays.
    virtual void CommitPage() = 0;
    // Gives the focus back to the control that had it last.
    virtual void RestoreFocus() = 0;
    bool m_bRecreatePending = false;
};
