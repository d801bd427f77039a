/*
 * Keeps the view's pages as slots keyed by page code and shows, hides, commits, refocuses and
 * rebuilds them in fixed orders. Page windows are fitted to the view area, filled, labelled and
 * shown by PresentWindow, then committed, hidden and handed to Retire by DismissWindow, which
 * deletes them only once the event loop is free. A page's next or previous request is queued and
 * later turned into a hide of the sender and a show of the page NextPageCode picks. The relabel
 * flag is a reference shared with the view and is set on each navigation, goto, close and rebuild,
 * and cleared once a window is relabelled.
 */
#include "app/ui/CPageHost.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include "common/ui/CFieldText.h"
#include "common/ui/CommandIds.h"

namespace {
// The orders in which the view visits its pages.
constexpr int kHideOrder[] = {PageCode::ClientInfo,   PageCode::TestResults, PageCode::TestSettings,
                              PageCode::TestingConditions, PageCode::TestGraph, PageCode::BuildingInfo,
                              PageCode::Observations, PageCode::Deviations};
// Deviations is not in this list, so CommitOpenPages never commits an open Deviations page.
constexpr int kCommitOrder[] = {PageCode::ClientInfo,        PageCode::TestResults,  PageCode::BuildingInfo,
                                PageCode::Observations,      PageCode::TestingConditions, PageCode::TestSettings,
                                PageCode::TestGraph};
constexpr int kRecreateOrder[] = {PageCode::ClientInfo,   PageCode::TestResults, PageCode::BuildingInfo,
                                  PageCode::Observations, PageCode::Deviations,  PageCode::TestingConditions,
                                  PageCode::TestSettings, PageCode::TestGraph};
// Observations and Deviations are absent, so FocusOpenPage gives them no focus.
constexpr int kFocusOrder[] = {PageCode::ClientInfo,        PageCode::TestResults, PageCode::BuildingInfo,
                               PageCode::TestingConditions, PageCode::TestSettings, PageCode::TestGraph};
} // namespace

// The navigator routes the page's moves through PostNavigate, so a page never hides itself while
// its own handler is still running. Cut texts are reported only when data was transferred into the
// controls.
void CPageHost::PresentWindow(CPageWindow *window, bool transfer)
{
    window->SetNavigator([this](int code, int kind) { PostNavigate(code, kind); });
    window->SetHelpService(m_pHelp);
    // Fonts and sizes first: a control then lays its text out once, not again for each
    // change of font (a long answer in a line takes a while to lay out).
    FitPageToView(window);
    if (transfer)
        window->TransferData(false);
    window->Relabel();
    m_bRelabelPages = false;
    window->show();
    window->Initialise();
    if (transfer)
        TellCutTexts(window);
}

void CPageHost::TellCutTexts(CPageWindow *window)
{
    // Each field is keyed by page code and object name, e.g. page 5 with a field named txtName
    // gives "5/txtName".
    FieldText::TellNewCutTexts(
        this, window, m_ToldCutTexts,
        [window](const QWidget *field) { return QString::number(window->PageCode()) + u'/' + field->objectName(); },
        FieldText::CutPlace::Page);
}

void CPageHost::DismissWindow(std::unique_ptr<CPageWindow> window, int *focusControlId)
{
    // Commit comes before Closing so that the page's data is kept before it shuts down.
    window->Commit();
    window->Closing();
    if (focusControlId)
        *focusControlId = window->FocusControlId();
    // This is read before hide(), since hiding moves the focus away and the check would then fail.
    const bool hadFocus = window->isAncestorOf(QApplication::focusWidget());
    window->hide();
    window->SetNavigator(nullptr);
    if (hadFocus && m_pArea)
        m_pArea->setFocus(Qt::OtherFocusReason); // a page shown next takes it on

    // The key press or click that led here may still be under way in the window.
    Retire(std::move(window));
}

// --- host -------------------------------------------------------------------------------

CPageHost::CPageHost(QWidget *area, bool &relabelFlag) : QObject(area), m_bRelabelPages(relabelFlag), m_pArea(area)
{
    if (area) {
        area->installEventFilter(this);
        // With no page open the view holds the keyboard, so that its own keys reach it.
        area->setFocusPolicy(Qt::StrongFocus);
    }
}

// Never consumes an event: the base filter is always returned, so the area still gets its own
// keys.
bool CPageHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pArea) {
        auto *key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                        ? static_cast<QKeyEvent *>(event)
                        : nullptr;
        // Esc or Alt let go in the view: the focus goes back to the open page.
        if (key && event->type() == QEvent::KeyRelease && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Alt))
            FocusOpenPage();
        // V opens the verbose Wi-Fi prompt only with no page open and not on key repeat, so
        // holding V asks once.
        if (key && event->type() == QEvent::KeyPress && key->key() == Qt::Key_V && !key->isAutoRepeat()
            && m_AskVerboseWifi && OpenPageCode() == 0)
            m_AskVerboseWifi();
    }
    return QObject::eventFilter(watched, event);
}

CPageHost::~CPageHost()
{
    // Windows go before the page objects they show, which the view destroys after us.
    m_Slots.clear();
    for (QPointer<CPageWindow> &window : m_Retired)
        delete window.data();
}

void CPageHost::Retire(std::unique_ptr<CPageWindow> window)
{
    // Entries whose window is gone are dropped first, so the list holds only windows still waiting
    // for deleteLater.
    std::erase_if(m_Retired, [](const QPointer<CPageWindow> &w) { return w.isNull(); });
    m_Retired.emplace_back(window.get());
    window.release()->deleteLater();
}

void CPageHost::AddSlot(int code, std::unique_ptr<IPageSlot> slot)
{
    // A second slot with the same code replaces the first.
    m_Slots[code] = std::move(slot);
}

void CPageHost::AddWindowPage(int code, CWindowPageSlot::Factory factory)
{
    AddSlot(code, std::make_unique<CWindowPageSlot>(*this, std::move(factory)));
}

IPageSlot *CPageHost::Slot(int code) const
{
    const auto it = m_Slots.find(code);
    return it == m_Slots.end() ? nullptr : it->second.get();
}

CPageWindow *CPageHost::Window(int code) const
{
    // A slot that does not hold a window gives null here.
    auto *slot = dynamic_cast<CWindowPageSlot *>(Slot(code));
    return slot ? slot->Window() : nullptr;
}

bool CPageHost::ShowPage(int code)
{
    IPageSlot *slot = Slot(code);
    return slot && slot->ShowPage();
}

void CPageHost::PostNavigate(int code, int kind)
{
    // Queued, so the hide and show run after the page's own key or click handler has returned.
    QMetaObject::invokeMethod(this, [this, code, kind] { OnPageNavigate(code, kind); }, Qt::QueuedConnection);
}

// Gives 0 when the move has no target. E.g. TestGraph with Next gives TestResults, TestResults
// with any kind but Next goes back to TestGraph, and ClientInfo with Previous gives 0.
int CPageHost::NextPageCode(int code, int kind)
{
    using namespace PageCode;
    const bool next = kind == NavKind::Next;
    const bool previous = kind == NavKind::Previous;
    switch (code) {
    case ClientInfo: return next ? BuildingInfo : 0;
    case BuildingInfo: return next ? TestingConditions : previous ? ClientInfo : 0;
    case TestingConditions: return next ? Observations : previous ? BuildingInfo : 0;
    case Observations: return next ? TestSettings : previous ? TestingConditions : 0;
    case TestSettings: return next ? TestGraph : previous ? Observations : 0;
    case TestGraph:
        if (previous)
            return TestSettings;
        return kind == NavKind::ToTestingConditions ? TestingConditions : TestResults;
    case TestResults: return next ? Deviations : TestGraph;
    case Deviations: return TestResults;
    default: return 0;
    }
}

void CPageHost::OnPageNavigate(int code, int kind)
{
    m_bRelabelPages = true;
    // The sender is hidden even when no next page follows.
    if (IPageSlot *sender = Slot(code))
        sender->HidePage();
    if (const int next = NextPageCode(code, kind))
        ShowPage(next);
    m_bReshowRequest = false;
}

void CPageHost::GotoPage(int code)
{
    CommitOpenPages();
    HideAllPages();
    m_bReshowRequest = false;
    m_bRelabelPages = true;
    // If the graph page cannot be shown, the settings page opens in its place.
    if (code == PageCode::TestGraph) {
        if (m_PrepareTestGraph)
            m_PrepareTestGraph();
        if (!ShowPage(PageCode::TestGraph))
            ShowPage(PageCode::TestSettings); // so that the user can correct the settings
        return;
    }
    ShowPage(code);
}

void CPageHost::ClosePages()
{
    CommitOpenPages();
    HideAllPages();
    m_bReshowRequest = false;
    m_bRelabelPages = true;
}

void CPageHost::HideAllPages()
{
    for (int code : kHideOrder)
        if (IPageSlot *slot = Slot(code); slot && slot->IsPageOpen())
            slot->HidePage();
}

void CPageHost::CommitOpenPages()
{
    for (int code : kCommitOrder) {
        IPageSlot *slot = Slot(code);
        if (!slot || !slot->IsPageOpen())
            continue;
        slot->CommitPage();
        // With reshow set, each committed page is hidden and shown again so it redraws from the
        // committed data.
        if (m_bReshowPages) {
            slot->HidePage();
            slot->ShowPage();
        }
    }
    if (m_AfterCommit)
        m_AfterCommit();
}

void CPageHost::RecreateOpenPage(bool minimized)
{
    // Nothing is rebuilt while a report preview is up. When the frame is minimised, open pages are
    // hidden and marked pending; on restore the pending ones are shown again and a reshow is
    // requested.
    if (m_bPreviewReport)
        return;
    m_bRelabelPages = true;
    for (int code : kRecreateOrder) {
        IPageSlot *slot = Slot(code);
        if (!slot)
            continue;
        if (slot->m_bRecreatePending && !minimized) {
            slot->ShowPage();
            slot->m_bRecreatePending = false;
            m_bReshowRequest = true;
        } else if (slot->IsPageOpen()) {
            slot->HidePage();
            if (minimized)
                slot->m_bRecreatePending = true;
            else
                slot->ShowPage();
        }
    }
    m_bPreviewEnded = false;
}

void CPageHost::FocusOpenPage()
{
    for (int code : kFocusOrder)
        if (IPageSlot *slot = Slot(code); slot && slot->IsPageOpen())
            slot->RestoreFocus();
}

int CPageHost::OpenPageCode() const
{
    // Returns the first open page found in the map's own order, or 0 if none is open.
    for (const auto &[code, slot] : m_Slots)
        if (slot->IsPageOpen())
            return code;
    return 0;
}

// --- placement ------------------------------------------------------------------------

double CPageHost::GetPageFontScale() const
{
    return CPagePlacement::PageFontScale(m_PageAreaSize);
}

QFont CPageHost::ScaleFontToDevice(double factor)
{
    // With no area, 96 dpi is assumed.
    const double dpi = m_pArea ? m_pArea->logicalDpiX() : 96.0;
    const int height = CPagePlacement::PageFontPixelHeight(m_PageAreaSize, dpi, factor);
    QFont font = QGuiApplication::font();
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, height));
    m_PageFont = font;
    return font;
}

void CPageHost::FitPageToView(CPageWindow *page)
{
    if (!page)
        return;
    // An empty area size is never adopted; with no size yet, the template plus an 8 by 5 margin is
    // used, e.g. 600x400 gives 608x405.
    if (m_pArea && m_pArea->size() != m_PageAreaSize && !m_pArea->size().isEmpty())
        m_PageAreaSize = m_pArea->size();
    if (m_PageAreaSize.isEmpty())
        m_PageAreaSize = page->TemplateSize() + QSize(8, 5);
    // A minimised frame shows nothing; the page keeps its size until it is restored.
    if (m_bFrameMinimized)
        return;
    // The page is a child of the area, so it is placed from the area's own origin.
    const PageFit fit = CPagePlacement::FitPage(page->TemplateSize(), QPoint(0, 0), m_PageAreaSize);
    m_dPageScale = fit.scale;
    page->setGeometry(fit.rect);
    page->ApplyScale(fit.scale, ScaleFontToDevice(1.0));
}

void CPageHost::OnAreaMoved(QPoint origin)
{
    m_PageAreaOrigin = origin;
}

void CPageHost::OnAreaResized(QSize size, bool minimized)
{
    // A rebuild happens only when the size or the minimised state really changed and no preview is
    // running.
    const bool changed = size != m_PageAreaSize || (minimized ? 1 : 0) != m_bFrameMinimized;
    m_PageAreaSize = size;
    m_bFrameMinimized = minimized;
    if (changed && !m_bPreviewReport)
        RecreateOpenPage(minimized);
}
