#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "core/AppTitle.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "job/JobSettingsStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::QtDialogs dialogs;
    core::Settings settings;
    app::Form1 window(dialogs, settings);
    dialogs.setParentWindow(&window);
    window.setWindowTitle(QString::fromLatin1(core::kProductName));

    // The settings part of start-up; the rest of the start-up order comes later.
    core::Guard startUp(dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    job::restoreJobSettings(startUp, settings, window);

    window.show();
    return application.exec();
}
