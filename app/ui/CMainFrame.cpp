/*
 * The main window. Construction sets the global data folders. Create then shows the welcome panel,
 * makes the view, registers the frame's commands in the view's table and builds the menus. The
 * first ActivateFrame restores the stored placement, made to fit the current screens.
 * StorePlacement writes the placement back once, on close or on destruction. Closing stops the
 * devices and asks to save first, and a cancelled save keeps the window open. State changes are
 * tracked so that a minimised window records whether it restores maximised.
 */
#include "app/ui/CMainFrame.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QMenuBar>
#include <QSettings>
#include <QWhatsThis>

#include "app/CHelpPdfs.h"
#include "app/CPreferences.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CMenuBuilder.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "app/ui/CWelcomePanel.h"
#include "common/Globals.h"
#include "common/ui/CommandIds.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFailure.h"

bool CMainFrame::s_bShowStartupPanel = true;

CMainFrame::CMainFrame(ViewServices viewServices) : m_ViewServices(std::move(viewServices))
{
    const zv::StandardFolders folders = zv::FindStandardFolders();
    // The common data folder is set only when the platform reports one: it is joined with the
    // registry key and created.
    if (!folders.commonData.isEmpty()) {
        g_CommonDataFolder = zv::JoinPath(folders.commonData, RegistryKey());
        QDir().mkpath(g_CommonDataFolder);
    }
    g_AppDataFolder = folders.appData;
    g_DocumentsFolder = folders.documents;
}

CMainFrame::~CMainFrame()
{
    StorePlacement();
}

bool CMainFrame::Create()
{
    ShowStartupPanel();
    m_pView = new COstrun1View(std::move(m_ViewServices), this);
    setCentralWidget(m_pView);
    BuildMenus();
    m_pView->OnInitialUpdate();
    return true;
}

void CMainFrame::ShowStartupPanel()
{
    // The panel is made even when it is not shown, so that the version text is always read from
    // it.
    CWelcomePanel panel(nullptr);
    if (s_bShowStartupPanel)
        panel.exec();
    g_VersionText = panel.VersionText();
}

void CMainFrame::BuildMenus()
{
    // Exit and About are the frame's; every other command is the view's.
    CCommandTable &commands = m_pView->Commands();
    // Register replaces earlier entries, so these ids run the frame's handlers.
    commands.Register(Cmd::Exit, [this] { close(); });
    commands.Register(Cmd::About, [this] { OnAppAbout(); });
    commands.Register(Cmd::Help, [this] { OnHelp(); });
    commands.Register(Cmd::ContextHelp, [] { QWhatsThis::enterWhatsThisMode(); });
    // Both pane commands only move the focus to the open page.
    commands.Register(Cmd::NextPane, [this] { m_pView->FocusOpenPage(); });
    commands.Register(Cmd::PreviousPane, [this] { m_pView->FocusOpenPage(); });
    m_Actions = CMenuBuilder::Build(menuBar(), this, commands);
    // The help PDFs beside the program join the Help menu.
    QStringList titles;
    // Cleared first, so that the paths match the titles index for index as the Help menu items are
    // added.
    m_pView->m_strHelpPdfPath.clear();
    for (const CHelpPdfs::Entry &entry : CHelpPdfs::Find(m_pView->ProgramFolder())) {
        titles << entry.menuText;
        m_pView->m_strHelpPdfPath << entry.path;
    }
    CMenuBuilder::AddHelpPdfItems(menuBar(), titles, m_pView->m_strHelpPdfPath, commands, m_Actions);
}

void CMainFrame::OnHelp()
{
    // The help of what is in front: the open page's topic. Without a page there is
    // nothing to explain and nothing is shown.
    const CPageHost &pages = m_pView->Pages();
    if (CPageWindow *page = pages.Window(pages.OpenPageCode()))
        page->ShowPageHelp();
}

void CMainFrame::ActivateFrame()
{
    // Only the first call places the window. Later calls just show it.
    if (!m_bFirstActivation) {
        show();
        return;
    }
    m_bFirstActivation = false;
    QSettings settings;
    std::vector<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    const WindowPlacement placement = CWindowPlacement::KeepOnScreen(CWindowPlacement::Load(settings), screens);
    const WinRect &r = placement.normal;
    // Converts the stored right and bottom edges to a width and height.
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    switch (CWindowPlacement::InitialShowState(placement)) {
    case ShowState::Minimised:
        // Kept so that a window closed while still minimised stores that it restores maximised.
        m_bWasMaximisedBeforeMinimise = placement.max;
        showMinimized();
        break;
    case ShowState::Maximised: showMaximized(); break;
    case ShowState::Normal: showNormal(); break;
    }
}

void CMainFrame::StorePlacement()
{
    // Skipped before the first activation, so a window that was never placed leaves the stored
    // placement as it is. The flag makes the destructor's call after closeEvent do nothing.
    if (m_bPlacementStored || m_bFirstActivation)
        return;
    m_bPlacementStored = true;
    // The normal geometry is stored so that a maximised or minimised window keeps its restore
    // rectangle. Where that geometry is invalid, the current geometry is used.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Right is left plus width, the inverse of ActivateFrame: QRect(100, 50, 800, 600) is stored
    // as 100, 50, 900, 650.
    const WinRect rect{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    ShowState state = ShowState::Normal;
    if (isMinimized())
        state = ShowState::Minimised;
    else if (isMaximized())
        state = ShowState::Maximised;
    QSettings settings;
    CWindowPlacement::Store(settings, CWindowPlacement::PlacementOnClose(rect, state, m_bWasMaximisedBeforeMinimise));
    const QString failure = zv::SyncSettings(settings);
    if (!failure.isEmpty())
        zv::TellStoreFailureOnce(settings.fileName(), failure, CPreferences::SettingsProfileLost());
}

void CMainFrame::OnAppAbout()
{
    // The test screen is made inactive while About is open, then given its earlier state back.
    const bool active = m_pView && m_pView->SetTestScreenActive(false);
    CWelcomePanel panel(this);
    panel.SetAboutMode(true);
    panel.exec();
    if (m_pView)
        m_pView->SetTestScreenActive(active);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (m_pView) {
        // Devices are stopped and open pages committed before the save prompt, so that the prompt
        // sees the pages' latest values.
        m_pView->StopDevicesForClose();
        m_pView->CommitOpenPages();
        if (!m_pView->PromptSaveChanges()) {
            // The user asked to save and then cancelled the save: keep the test and
            // stay open rather than drop it, with the devices working again.
            m_pView->ResumeDevicesAfterCancelledClose();
            event->ignore();
            return;
        }
        m_pView->HideAllPages();
        m_pView->KeepLodgementPassword();
    }
    StorePlacement();
    event->accept();
}

void CMainFrame::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_pView)
        m_pView->OnFrameMove(x(), y());
}

void CMainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_pView)
        m_pView->OnFrameSize(isMinimized() ? 1 : (isMaximized() ? 2 : 0), width(), height());
}

void CMainFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // Read from the state just left, each time the window becomes minimised. StorePlacement
        // uses it when the window closes minimised.
        if (isMinimized())
            m_bWasMaximisedBeforeMinimise = (change->oldState() & Qt::WindowMaximized) != 0;
    }
    QMainWindow::changeEvent(event);
}
