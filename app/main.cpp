#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "core/Settings.h"
#include "engine/docx/NativeAutomation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::QtDialogs dialogs;
    core::Settings settings;
    docx::NativeAutomation automation;
    app::Form1 window(dialogs, settings, automation);
    dialogs.setParentWindow(&window);
    window.Form_Load();
    window.show();
    return application.exec();
}
