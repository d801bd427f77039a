#pragma once
// The window of one page of the view. It exists only while the page is shown; the page's
// data lives in its page object, and each window moves data to and from that object in
// one place (TransferData). Controls are laid out at their template rectangles and the
// view scales all of them by one factor when the page is fitted into the view.
#include <functional>
#include <map>

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "common/IHelpService.h"
#include "common/ui/CPagePlacement.h"

class QAbstractButton;

class CPageWindow : public QWidget {
    Q_OBJECT
public:
    // code: the page code sent with navigation requests; templateSize: the size the
    // controls' rectangles are laid out for.
    CPageWindow(int pageCode, QSize templateSize, QWidget *parent);
    ~CPageWindow() override;

    int PageCode() const { return m_nPageCode; }
    QSize TemplateSize() const { return m_TemplateSize; }

    // Moves data between the page object and the controls: save true takes the
    // controls' values into the object, false shows the object's values.
    virtual void TransferData(bool save) = 0;
    // Stores the page's data while the window stays (the view's commit of open pages).
    virtual void Commit() { TransferData(true); }
    // Captions from the string table, enabling and hiding. A page whose controls get their
    // captions and states when built has nothing to do here.
    virtual void Relabel() {}
    // Called once after the window is built, placed and filled; a page that needs nothing
    // more (no focus of its own, no timer) has nothing to do here.
    virtual void Initialise() {}
    // Called once as the page is left, after its data is stored and before the window goes;
    // a page that holds nothing beyond its data (no dialog open, no timer) has nothing to do.
    virtual void Closing() {}

    // Places every control by the scale and gives it the page font (a label then draws in
    // the largest size, up to it, that its text fits its box in: CLabelFit).
    void ApplyScale(double scale, const QFont &font);
    QWidget *Control(int id) const;
    QRect TemplateRect(int id) const;

    int FocusControlId() const { return m_nFocusControlId; }
    // Gives the focus to the control (when it exists and can take it); false otherwise.
    bool FocusControl(int id);
    // Moves the focus to the next of the page's input fields in tab order, wrapping.
    void FocusNextInput();

    // How the page asks the view for another page (set by the view).
    using Navigator = std::function<void(int code, int kind)>;
    void SetNavigator(Navigator navigator) { m_Navigator = std::move(navigator); }
    // Where the page's Help button goes (set by the view).
    void SetHelpService(IHelpService *help) { m_pHelp = help; }
    // Shows the page's help topic as its Help button does (F1, a context-help click on
    // the page); false when the page has no help.
    bool ShowPageHelp() const;

protected:
    // Registers a control at its template rectangle; the page owns it. A field takes the
    // one-line rule here (CEditFilters::KeepOneLine), as every field of every page does.
    template <class W> W *Add(int id, W *widget, const QRect &rect, PlacementOffsets offsets = {})
    {
        AddControl(id, widget, rect, offsets);
        return widget;
    }
    void AddControl(int id, QWidget *widget, const QRect &rect, PlacementOffsets offsets);
    // The fields Enter steps through.
    void SetInputIds(QList<int> ids) { m_InputIds = std::move(ids); }
    // Stores the data and asks the view for the page of this kind. codeOverride: the
    // code sent instead of the page's own (pages that share a class).
    void Navigate(int kind, int codeOverride = 0);
    void SetCaption(int id, const QString &text);
    void ShowHelp(zv::HelpTopic topic) const
    {
        if (m_pHelp)
            m_pHelp->ShowHelpTopic(topic);
    }
    // The page's Help button: a click, F1 and a context-help click anywhere on the page
    // show the topic that topic() gives at that moment.
    void SetHelpButton(QAbstractButton *button, std::function<zv::HelpTopic()> topic);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Enter inside a field (an editable list, a picker) steps on as well.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whether Esc leaves the page (kind 2) or is ignored.
    bool m_bEscLeaves = true;

private:
    void OnFocusChanged(QWidget *old, QWidget *now);

    struct ControlEntry {
        QPointer<QWidget> widget;
        QRect rect;
        PlacementOffsets offsets;
    };
    int m_nPageCode;
    QSize m_TemplateSize;
    std::map<int, ControlEntry> m_Controls;
    QList<int> m_InputIds;
    int m_nFocusControlId = 0;
    Navigator m_Navigator;
    IHelpService *m_pHelp = nullptr;
    std::function<zv::HelpTopic()> m_HelpTopic;
    QMetaObject::Connection m_FocusConnection;
};
