#pragma once
// The application object: settings profile, command line, the one frame and view, and
// the order of start-up and shut-down.
#include <memory>

#include <QApplication>
#include <QStringList>

class CMainFrame;

class COstrun1App : public QApplication {
    Q_OBJECT
public:
    COstrun1App(int &argc, char **argv);
    ~COstrun1App() override;

    bool InitInstance();
    int Run();
    int ExitInstance(int code);

    CMainFrame *Frame() const { return m_pFrame.get(); }

private:
    std::unique_ptr<CMainFrame> m_pFrame;
};
