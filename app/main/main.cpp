/*
 * Runs start-up, the event loop, then shutdown with the loop's code.
 */
#include "app/ui/COstrun1App.h"

int main(int argc, char **argv)
{
    COstrun1App app(argc, argv);
    if (!app.InitInstance())
        return 1;
    const int code = app.Run();
    return app.ExitInstance(code);
}
