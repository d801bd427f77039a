#pragma once
// The test screen's window is built by the shell (it belongs to testrun/ui and is placed
// in the view's page area); the screen object only asks for it to be made or dropped.

class ITestScreenWindowMaker {
public:
    virtual ~ITestScreenWindowMaker() = default;
    // Builds and shows the window; false when it could not be made.
    virtual bool MakeTestWindow() = 0;
    // Destroys the window (its data stays in the screen object).
    virtual void DropTestWindow() = 0;
};
