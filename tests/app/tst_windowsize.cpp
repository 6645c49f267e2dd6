/*
 * Runs the main window on several simulated screens and checks three things: the window fits each
 * screen, every push button can be scrolled into view, and a larger window gives its extra room to
 * the file list without spoiling the layout. main writes a screen description for the offscreen
 * platform and points QT_QPA_PLATFORM at it before the QApplication exists, so the screens are
 * there when a test asks for one by name. Before each test function and data row, init builds a
 * fresh settings store in a temporary folder and a form built from the scripted dialogs, that
 * store and the recording automation. cleanup releases them again, the form first.
 */
#include "FormControls.h"
#include "RecordingAutomation.h"
#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "core/Settings.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The screens the window meets, as the offscreen platform offers them side by side, in
// logical pixels at 96 dpi: a scale of 200 % makes a 1600 x 1000 screen 800 x 500.
struct ScreenCase {
    // Has three uses: the data row's name, the screen's name in the platform configuration, and
    // the key that screenNamed looks up.
    const char* name;
    // Logical width and height in pixels, written unchanged into the configuration.
    int width;
    int height;
};
// Listed left to right. screensConfiguration places each screen at the sum of the widths before
// it, so no two screens overlap.
constexpr ScreenCase kScreens[] = {
    {"1600 x 1000 at 200 %", 800, 500},
    {"1366 x 768 at 150 %", 911, 512},
    {"1280 x 720 at 200 %", 640, 360},
    {"1920 x 1080 at 100 %", 1920, 1080},
};

// Builds the JSON for the offscreen platform's configfile, with one object for each entry of
// kScreens. Each sits at y 0 with 96 dpi and a device pixel ratio of 1, so its geometry equals the
// logical sizes above. Window frame margins are turned off and window system events are delivered
// synchronously.
QByteArray screensConfiguration()
{
    QByteArray screens;
    int x = 0;
    for (const ScreenCase& screen : kScreens) {
        // A comma goes before every screen object except the first.
        screens += (screens.isEmpty() ? "" : ",") +
                   QStringLiteral(R"({"name":"%1","x":%2,"y":0,"width":%3,"height":%4,"logicalDpi":96,)"
                                  R"("logicalBaseDpi":96,"dpr":1})")
                       .arg(QString::fromLatin1(screen.name))
                       .arg(x)
                       .arg(screen.width)
                       .arg(screen.height)
                       .toUtf8();
        // Worked: x is 0, 800, 1711 and 2351 for the four screens in turn.
        x += screen.width;
    }
    return R"({"synchronousWindowSystemEvents":true,"windowFrameMargins":false,"screens":[)" + screens + "]}";
}

// Gives null when the platform created no screen of that name. The test turns that into a clear
// failure message instead of a null dereference.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

// Each pair of named controls of one holder (the canvas or a frame) that overlap, and
// each named control that reaches outside its holder.
QStringList layoutFaults(const QWidget& window)
{
    QStringList faults;
    // Only direct children of each holder are judged. A control inside a frame is therefore
    // checked against its frame, not against the canvas.
    auto* canvas = window.findChild<QWidget*>(QStringLiteral("Canvas"));
    QList<QWidget*> holders{canvas};
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        holders << frame;
    }
    for (QWidget* holder : holders) {
        QList<QWidget*> held = holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Unnamed children are never reported, so only the named controls of the design count.
        held.removeIf([](const QWidget* control) { return control->objectName().isEmpty(); });
        for (int i = 0; i < held.size(); ++i) {
            // geometry() is in the holder's coordinates, the same space as holder->rect(), so
            // containment can be tested directly.
            if (!holder->rect().contains(held[i]->geometry())) {
                faults << held[i]->objectName() + " outside " + holder->objectName();
            }
            // Starting j after i reports each overlapping pair once, in the order the children are
            // found.
            for (int j = i + 1; j < held.size(); ++j) {
                if (held[i]->geometry().intersects(held[j]->geometry())) {
                    faults << held[i]->objectName() + " over " + held[j]->objectName();
                }
            }
        }
    }
    return faults;
}

} // namespace

class TestWindowSize : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void smallScreen_windowFitsAndEveryButtonCanBeReached_data();
    void smallScreen_windowFitsAndEveryButtonCanBeReached();
    void largerWindow_fileListTakesTheRoom_data();
    void largerWindow_fileListTakesTheRoom();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<core::Settings> m_settings;
    testsupport::ScriptedDialogs m_dialogs;
    std::unique_ptr<testsupport::RecordingAutomation> m_automation;
    std::unique_ptr<app::Form1> m_form;
};

void TestWindowSize::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<core::Settings>(m_dir->filePath("store.ini"));
    m_automation = std::make_unique<testsupport::RecordingAutomation>();
    m_form = std::make_unique<app::Form1>(m_dialogs, *m_settings, *m_automation);
    // The second member turns any attempt to end the process into a test failure.
    m_form->setSurroundings({m_dir->path(), [] { QFAIL("the process would end"); }, {}});
    m_form->Form_Load();
}

void TestWindowSize::cleanup()
{
    // The form goes first because it was built from references to the automation and the settings.
    // The folder goes last because the settings file lives in it.
    m_form.reset();
    m_automation.reset();
    m_settings.reset();
    m_dir.reset();
}

void TestWindowSize::smallScreen_windowFitsAndEveryButtonCanBeReached_data()
{
    QTest::addColumn<QString>("screen");
    for (const ScreenCase& screen : kScreens) {
        QTest::newRow(screen.name) << QString::fromLatin1(screen.name);
    }
}

void TestWindowSize::smallScreen_windowFitsAndEveryButtonCanBeReached()
{
    QFETCH(QString, screen);
    QScreen* on = screenNamed(screen);
    QVERIFY2(on, "the offscreen platform did not take the screens");
    // The available geometry is the room the screen leaves for windows; every size below is
    // checked against it.
    const QSize room = on->availableGeometry().size();

    m_form->setScreen(on);
    m_form->move(on->availableGeometry().topLeft());
    m_form->fitToScreen(*on);
    const QSize designed = m_form->designedSize();
    // On any screen the window must not exceed the room. Where the designed size already fits,
    // fitting must leave the window at exactly that size.
    QVERIFY(m_form->width() <= room.width() && m_form->height() <= room.height());
    if (designed.width() <= room.width() && designed.height() <= room.height()) {
        QCOMPARE(m_form->size(), designed);
    }
    // Both the layout's hint and any set minimum must fit too; otherwise the window could not be
    // shrunk into the room.
    QVERIFY(m_form->minimumSizeHint().width() <= room.width() && m_form->minimumSizeHint().height() <= room.height());
    QVERIFY(m_form->minimumSize().width() <= room.width() && m_form->minimumSize().height() <= room.height());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

    // The layout settles the scroll bars from a posted request.
    QCoreApplication::sendPostedEvents();
    auto* scrolled = control<QScrollArea>(*m_form, "Scrolled");
    const QRect shown = scrolled->viewport()->rect();
    // Scrolling sideways costs no height where the screen has it to spare.
    const int bar = m_form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The vertical bar is expected exactly when the room is shorter than the designed height plus
    // a horizontal bar. A screen tall enough for both therefore scrolls only sideways.
    QCOMPARE(scrolled->verticalScrollBar()->isVisible(), room.height() < designed.height() + bar);
    for (QPushButton* button : m_form->findChildren<QPushButton*>()) {
        // Margins of 0 ask the area to scroll only as far as needed. The button's rectangle,
        // mapped into the viewport, must then lie wholly inside it, which fails for a button
        // larger than the viewport.
        scrolled->ensureWidgetVisible(button, 0, 0);
        const QRect place(button->mapTo(scrolled->viewport(), QPoint(0, 0)), button->size());
        QVERIFY2(shown.contains(place), qPrintable(button->text()));
    }
}

// Pixels added to the designed size. Odd amounts check that nothing is lost when extra room is
// halved.
void TestWindowSize::largerWindow_fileListTakesTheRoom_data()
{
    QTest::addColumn<QSize>("extra");
    QTest::newRow("as designed") << QSize(0, 0);
    QTest::newRow("one pixel more each way, odd halves") << QSize(1, 1);
    QTest::newRow("wider") << QSize(501, 0);
    QTest::newRow("taller") << QSize(0, 333);
    QTest::newRow("both") << QSize(700, 420);
}

void TestWindowSize::largerWindow_fileListTakesTheRoom()
{
    QFETCH(QSize, extra);
    QWidget* list = control<QWidget>(*m_form, "ListView1");
    const QSize designedList = list->size();
    QWidget* start = control<QWidget>(*m_form, "PushButton7");
    QWidget* canvas = control<QWidget>(*m_form, "Canvas");
    // geometry().right() is x + width - 1, so this margin is one more than the free pixels to the
    // button's right. It must stay unchanged after growing.
    const int startMargin = canvas->width() - start->geometry().right();
    // The faults of the layout as designed are taken before resizing and serve as the baseline.
    const QStringList designedFaults = layoutFaults(*m_form);

    m_form->resize(m_form->designedSize() + extra);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

    // The canvas takes the whole extra size, and the list grows by exactly the same amount in both
    // directions.
    QCOMPARE(canvas->size(), m_form->designedSize() + extra);
    QCOMPARE(list->size(), designedList + extra);
    QCOMPARE(canvas->width() - start->geometry().right(), startMargin);
    // Growing makes no control overlap another or leave what holds it, beyond what the
    // design itself has (a frame drawn over the caption of the option above it).
    QCOMPARE(layoutFaults(*m_form), designedFaults);
}

int main(int argc, char* argv[])
{
    // The folder and its file must outlive the QApplication, since the platform reads the file
    // while the application is constructed.
    QTemporaryDir folder;
    QFile configuration(folder.filePath("screens.json"));
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(screensConfiguration()) < 0) {
        // Without the file there would be no screens to test, so the run stops with status 1
        // before any test.
        return 1;
    }
    configuration.close();
    // Must be set before QApplication exists, since the platform plugin is chosen then. encodeName
    // gives the path in the file system's encoding.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
    QApplication application(argc, argv);
    TestWindowSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsize.moc"
