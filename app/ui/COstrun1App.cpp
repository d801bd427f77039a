#include "app/ui/COstrun1App.h"


#include "app/CCommandLine.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CMessagePresenter.h"
#include "common/Globals.h"
#include "common/ui/CLabelFit.h"
#include "platform/CNumericLocale.h"

COstrun1App::COstrun1App(int &argc, char **argv) : QApplication(argc, argv)
{
    // The settings profile lives under "Brimwold" and the application title.
    setOrganizationName(RegistryKey());
    setApplicationName(AppTitle());
    zv::ForceCNumeric();
    // Every label of the pages and dialogs is drawn whole at any window size.
    CLabelFit::Install(*this);
}

COstrun1App::~COstrun1App() = default;

bool COstrun1App::InitInstance()
{
    g_CommandLineFile = CCommandLine::FileFromArguments(arguments());
    CMessagePresenter::Install();
    m_pFrame = std::make_unique<CMainFrame>();
    if (!m_pFrame->Create())
        return false;
    // From now on the boxes are shown over the view.
    CMessagePresenter::Install(m_pFrame->View());
    // The view opens the command line's file at its first paint; once it has opened, the
    // file joins the four most recent files.
    m_pFrame->ActivateFrame();
    return true;
}

int COstrun1App::Run()
{
    return exec();
}

int COstrun1App::ExitInstance(int code)
{
    m_pFrame.reset();
    CMessagePresenter::Install();
    return code;
}
