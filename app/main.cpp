#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "core/Settings.h"
#include "engine/backends/DocumentAutomation.h"
#include "engine/office/OfficeProcess.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::QtDialogs dialogs;
    core::Settings settings;
    // Lives as long as the window: an office started for a document ends with it.
    backends::DocumentAutomation automation;
    app::Form1 window(dialogs, settings, automation);
    // Closing the window ends the process on the spot; the offices it started go first.
    app::Surroundings surroundings = window.surroundings();
    surroundings.endProcess = [] {
        office::endAllOffices();
        app::endProcessNow();
    };
    window.setSurroundings(surroundings);
    dialogs.setParentWindow(&window);
    window.Form_Load();
    window.show();
    return application.exec();
}
