/*
 * Builds and runs the main window: the constructor lays every control out on a GrowingCanvas at
 * design coordinates converted by m_twips, connects the handlers and installs the pointer rule,
 * and Form_Load then fills the lists and combo boxes and restores stored job settings step by step
 * under a core::Guard. Button and toggle handlers hand most work to the filelist and job helpers,
 * passing the window itself as the view they read and change through the accessor methods at the
 * end. Stored settings follow each change because the handlers write to m_settings, including
 * changes made by code once connectHandlers has run. isBusy, fed by the wait pointer and
 * m_batchRun, gates edits of the file list. Closing the window ends the process at once.
 */
#include "app/Form1.h"

#include "app/ColorSwatch.h"
#include "app/FileListView.h"
#include "app/GrowingCanvas.h"
#include "app/PickComboBox.h"
#include "app/PointerRule.h"
#include "app/ProgressBar.h"
#include "app/Samples.h"
#include "app/Skin.h"
#include "core/AppTitle.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "engine/FontList.h"
#include "engine/WordChecks.h"
#include "filelist/ListCommands.h"
#include "filelist/PathHelpers.h"
#include "job/FolderPicker.h"
#include "job/JobSettingsCommands.h"
#include "job/JobSettingsStore.h"
#include "job/StartUpSteps.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <cstdlib>

namespace app {

namespace {

// Tooltip text for the file list, set in setupFileList.
const QString kFileListHint = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full "
    "names.");

// Arial 9 pt bold, set on the window so that every child without a font of its own inherits it.
QFont windowFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

// Buttons use the window font enlarged to 11.25 pt; addButton gives it to each button.
QFont buttonFont()
{
    QFont font = windowFont();
    font.setPointSizeF(11.25);
    return font;
}

// A list in report view gets its one column with its heading.
void addReportColumn(QTreeWidget* list, const QString& heading)
{
    list->setRootIsDecorated(false);
    list->setColumnCount(1);
    list->setHeaderLabels({heading});
    // Without stretching, the column keeps the width Form_Load gives it instead of following the
    // list's width.
    list->header()->setStretchLastSection(false);
}

// Adding an entry leaves the box's text as it was; the restore sets it later.
void appendKeepingText(PickComboBox* box, const QString& entry)
{
    // The shown text is read before adding and put back after, so filling the list never replaces
    // what the box shows.
    const QString shown = box->currentText();
    box->addItem(entry);
    box->setEditText(shown);
}

// Entries of the size box, in order; Form_Load adds entry i as step FirstFontSize + 2*i, so "11"
// (i = 3) runs as step FirstFontSize + 6.
constexpr std::array<const char*, job::startup::kFontSizeCount> kFontSizes = {
    "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "28", "36", "48", "72"};

// The window, its frames, options, check boxes and labels each carry a white background
// of their own (and black text on it), which a skin may later change control by control.
// Only the window and the frames fill it: the style shades a frame's inside, and a
// caption filled in white would stand out on it as a box.
void paintWhite(QWidget* control, bool fill)
{
    // Takes the Window and WindowText colours from designedColours through setBackgroundAndText.
    setBackgroundAndText(*control, designedColours(), QPalette::Window, QPalette::WindowText);
    control->setBackgroundRole(QPalette::Window); // buttons would otherwise take their face colour
    // With fill false the control keeps its palette but lets its parent's background show through.
    control->setAutoFillBackground(fill);
}

// Captions are measured with this platform's fonts, which can run wider than the
// designed widths; a caption grows to the right rather than being cut.
void fitCaption(QWidget* control)
{
    // Only widens: a designed width of 230 px with a size hint of 250 px becomes 250, while a hint
    // of 200 keeps 230; the height stays as designed.
    control->resize(qMax(control->width(), control->sizeHint().width()), control->height());
}

// Clears one option of an exclusive pair without selecting the other.
void clearOption(QRadioButton* option)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
    // lifted for this one call and then restored; an option that is already unchecked is left
    // alone.
    if (option->isChecked()) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

// std::_Exit ends the process at once with success status, running no atexit handlers, static
// destructors or stream flushing; the constructor installs it as m_surroundings.endProcess.
void endProcessNow()
{
    std::_Exit(EXIT_SUCCESS);
}

// m_twips is built from the horizontal logical DPI of the widget's screen, and m_surroundings
// bundles the program folder, endProcessNow and openFolderInFileManager for the later steps.
Form1::Form1(core::Dialogs& dialogs, core::Settings& settings, word::Automation& automation, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_settings(settings),
      m_automation(automation), m_surroundings{QCoreApplication::applicationDirPath(), endProcessNow,
                                               openFolderInFileManager},
      m_twips(screen()->logicalDotsPerInchX()), m_engine(automation, dialogs), m_batchRun(*this, m_engine, dialogs)
{
    // setupWindow must come first: it creates m_canvas, the parent of the list, buttons and frames
    // built next.
    setupWindow();
    setupFileList();
    setupChangeOptions();
    setupFontOptions();
    setupSizeOptions();
    setupSaveOptions();
    setupRunControls();
    // Growth is set up only once every control it names exists.
    setupGrowth();
    // Handlers are connected after all setup, so the default ticks and options chosen while
    // building do not write to m_settings.
    connectHandlers();
    // The pointer rule comes last because it is handed the finished buttons, frames and list
    // viewports.
    setupPointerRule();
}

void Form1::setupWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    paintWhite(this, true);
    // The controls stand on a canvas of the designed size, which scrolls in a smaller
    // window (a large scale on a small screen) and shares out the room of a larger one.
    m_canvas = new GrowingCanvas(QSize(m_twips.toPixels(15960), m_twips.toPixels(6285)));
    m_canvas->setObjectName(QStringLiteral("Canvas"));
    auto* scrolled = new QScrollArea(this);
    scrolled->setObjectName(QStringLiteral("Scrolled"));
    scrolled->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the canvas along with the window instead of keeping it at one
    // size.
    scrolled->setWidgetResizable(true);
    scrolled->setWidget(m_canvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrolled);
    // Sizes the window to the designed size, limited by the screen's available area, before it is
    // shown.
    fitToScreen(*screen());
}

void Form1::fitToScreen(const QScreen& screen)
{
    const QSize room = screen.availableGeometry().size();
    QSize size = m_canvas->designedSize();
    // A side that scrolls puts a scroll bar across the other one, which keeps its room.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Example: designed 1000×500 in a room of 800×600 with a 17 px bar: the width overflows, so
    // the height becomes 517.
    if (size.width() > room.width()) {
        size.rheight() += bar;
    }
    // Tested after the height grew, so a horizontal bar alone can push the height past the room
    // and add a vertical bar as well; in the example above 517 still fits and the width stays
    // 1000.
    if (size.height() > room.height()) {
        size.rwidth() += bar;
    }
    // boundedTo never exceeds the room on either side, so the example window opens at 800×517 and
    // the scroll area covers the rest.
    resize(size.boundedTo(room));
}

// Pixel size of the canvas as designed, not of the current window.
QSize Form1::designedSize() const
{
    return m_canvas->designedSize();
}

void Form1::setupGrowth()
{
    // The file list takes the room; the controls under it share its width, the right
    // column keeps its width beside it, and the conditions list takes the height there.
    const Growth below{0, 1, 0, 1};
    const Growth leftHalfBelow{0, 1, 0.5, 1};
    const Growth rightHalfBelow{0.5, 1, 1, 1};
    const Growth wideBelow{0, 1, 1, 1};
    const Growth rightColumnBelow{1, 1, 1, 1};
    // The file list gets a Growth of its own; the controls below it follow in groups that share
    // one Growth value each.
    m_canvas->follow(m_fileList, {0, 0, 1, 1});
    for (QWidget* control : std::initializer_list<QWidget*>{m_addFilesButton, m_clearListButton, m_whatFrame}) {
        m_canvas->follow(control, leftHalfBelow);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_addFolderButton, m_samplesButton, m_whereFrame}) {
        m_canvas->follow(control, rightHalfBelow);
    }
    m_canvas->follow(m_fontFrame, wideBelow);
    m_canvas->follow(m_fontNameBox, {0, 0, 1, 0});
    m_canvas->follow(m_colorSwatch, {0, 0, 1, 0});
    m_canvas->follow(m_colorButton, {1, 0, 1, 0});
    m_canvas->follow(m_sizeFrame, {1, 0, 1, 1});
    m_canvas->follow(m_conditionList, {0, 0, 0, 1});
    for (QWidget* control : std::initializer_list<QWidget*>{m_addConditionButton, m_deleteConditionButton,
                                                            m_clearConditionsButton, m_sampleConditionsButton}) {
        m_canvas->follow(control, below);
    }
    // The save frame, Start button and progress bar in the right column share rightColumnBelow.
    for (QWidget* control : std::initializer_list<QWidget*>{m_saveFrame, m_startButton, m_progressBar}) {
        m_canvas->follow(control, rightColumnBelow);
    }
}

void Form1::setupFileList()
{
    m_fileList = new FileListView(m_canvas);
    m_fileList->setObjectName(QStringLiteral("ListView1"));
    // Design coordinates are turned into pixels by m_twips, as for every control in this window.
    m_fileList->setGeometry(m_twips.rect(120, 120, 7800, 2295));
    m_fileList->setToolTip(kFileListHint);
    // The list refuses drops until it has the dialogs, which then report failures while dropped
    // folders are scanned.
    m_fileList->setDialogs(m_dialogs);
    // The list refuses removal and reordering while the window is busy, asking isBusy at each
    // attempt.
    m_fileList->setBusyTest([this] { return isBusy(); });
    // Buttons come from addButton with their object names; their handlers are attached later in
    // connectHandlers.
    m_addFilesButton =
        addButton(m_canvas, "PushButton3", QStringLiteral("Add Word File(s)"), m_twips.rect(120, 2500, 3840, 405));
    m_addFolderButton = addButton(m_canvas, "PushButton6", QStringLiteral("Add All Word File(s) In Folder"),
                                  m_twips.rect(4080, 2500, 3840, 405));
    m_clearListButton =
        addButton(m_canvas, "PushButton5", QStringLiteral("Clear List"), m_twips.rect(120, 3010, 3840, 405));
    m_samplesButton = addButton(m_canvas, "PushButton1", QStringLiteral("Load Sample/Example Files"),
                                m_twips.rect(4080, 3010, 3840, 405));
}

void Form1::setupChangeOptions()
{
    // Check boxes from addCheck start ticked; numbers 4 to 6 in checkBox stand for these three.
    m_whatFrame =
        addFrame(m_canvas, "Frame3", QStringLiteral("Change What Options"), m_twips.rect(120, 3450, 3840, 1380));
    m_fontNameCheck =
        addCheck(m_whatFrame, "Check4", QStringLiteral("Change Font Style"), m_twips.rect(240, 300, 3400, 255));
    m_fontSizeCheck =
        addCheck(m_whatFrame, "Check5", QStringLiteral("Change Font Size"), m_twips.rect(240, 650, 3400, 255));
    m_fontColorCheck =
        addCheck(m_whatFrame, "Check6", QStringLiteral("Change Font Color"), m_twips.rect(240, 1000, 3400, 255));

    m_whereFrame =
        addFrame(m_canvas, "Frame2", QStringLiteral("Change Where Options"), m_twips.rect(4080, 3450, 3840, 1380));
    // Numbers 1 to 3 in checkBox stand for body, header and footer, in this order.
    m_bodyCheck =
        addCheck(m_whereFrame, "Check1", QStringLiteral("Change Body Of Document"), m_twips.rect(240, 300, 3400, 255));
    m_headerCheck = addCheck(m_whereFrame, "Check2", QStringLiteral("Change Header Of Document"),
                             m_twips.rect(240, 650, 3400, 255));
    m_footerCheck = addCheck(m_whereFrame, "Check3", QStringLiteral("Change Footer Of Document"),
                             m_twips.rect(240, 1000, 3400, 255));
}

void Form1::setupFontOptions()
{
    m_fontFrame = addFrame(m_canvas, "Frame1", QStringLiteral("Font Options"), m_twips.rect(120, 4860, 7800, 1305));
    // Labels are widened by fitCaption and take the white palette without filling their own
    // background.
    m_fontNameLabel = new QLabel(QStringLiteral("Font Style:"), m_fontFrame);
    m_fontNameLabel->setObjectName(QStringLiteral("Label1"));
    m_fontNameLabel->setGeometry(m_twips.rect(240, 345, 870, 225));
    fitCaption(m_fontNameLabel);
    paintWhite(m_fontNameLabel, false);
    // Left empty here; Form_Load fills it with the font names found and two added names.
    m_fontNameBox = new PickComboBox(m_fontFrame);
    m_fontNameBox->setObjectName(QStringLiteral("Combo1"));
    m_fontNameBox->setGeometry(m_twips.rect(1320, 300, 6300, 345));
    m_fontColorLabel = new QLabel(QStringLiteral("Font Color:"), m_fontFrame);
    m_fontColorLabel->setObjectName(QStringLiteral("Label3"));
    m_fontColorLabel->setGeometry(m_twips.rect(240, 840, 900, 225));
    fitCaption(m_fontColorLabel);
    paintWhite(m_fontColorLabel, false);
    // Holds the chosen colour; currentJobSettings and swatchColor read it back from here.
    m_colorSwatch = new ColorSwatch(m_fontFrame);
    m_colorSwatch->setObjectName(QStringLiteral("Picture1"));
    m_colorSwatch->setGeometry(m_twips.rect(1320, 750, 3420, 405));
    m_colorButton =
        addButton(m_fontFrame, "PushButton2", QStringLiteral("Change Color"), m_twips.rect(4815, 750, 2805, 405));
}

void Form1::setupSizeOptions()
{
    m_sizeFrame = addFrame(m_canvas, "Frame4", QStringLiteral("Font Size Options"), m_twips.rect(8040, 60, 7800, 3225));
    m_fixedSizeOption =
        addOption(m_sizeFrame, "Option1", QStringLiteral("Fixed Font Size:"), m_twips.rect(240, 300, 1815, 255));
    // Filled in Form_Load from kFontSizes; losing focus runs onFontSizeLeft.
    m_fontSizeBox = new PickComboBox(m_sizeFrame);
    m_fontSizeBox->setObjectName(QStringLiteral("Combo2"));
    m_fontSizeBox->setGeometry(m_twips.rect(2160, 265, 5460, 345));
    m_conditionalOption =
        addOption(m_sizeFrame, "Option2", QStringLiteral("If Font Is This:"), m_twips.rect(240, 750, 1815, 255));
    // Its single column and its width are added in Form_Load; conditions are read and changed by
    // position through the accessors at the end.
    m_conditionList = new QTreeWidget(m_sizeFrame);
    m_conditionList->setObjectName(QStringLiteral("ListView2"));
    m_conditionList->setGeometry(m_twips.rect(2160, 720, 5460, 1335));
    // A rule's text is the rule, so it is not edited in place.
    m_conditionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_conditionList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_addConditionButton =
        addButton(m_sizeFrame, "PushButton4", QStringLiteral("Add Condition"), m_twips.rect(2160, 2150, 2300, 405));
    m_deleteConditionButton = addButton(m_sizeFrame, "PushButton8", QStringLiteral("Delete Selected Condition"),
                                        m_twips.rect(4560, 2150, 3045, 405));
    m_clearConditionsButton =
        addButton(m_sizeFrame, "PushButton9", QStringLiteral("Clear Conditions"), m_twips.rect(2160, 2660, 2310, 405));
    m_sampleConditionsButton = addButton(m_sizeFrame, "PushButton10", QStringLiteral("Load Sample Conditions"),
                                         m_twips.rect(4560, 2660, 3040, 405));

    // The window opens on the fixed size, so the conditions stay unusable until chosen.
    m_fixedSizeOption->setChecked(true);
    // Set before any handler exists, so neither this choice nor the disabling reaches m_settings
    // here.
    setConditionsEnabled(false);
}

void Form1::setupSaveOptions()
{
    m_saveFrame = addFrame(m_canvas, "Frame6", QStringLiteral("Save Option"), m_twips.rect(8040, 3330, 7800, 1815));
    m_toFolderOption = addOption(m_saveFrame, "Option3", QStringLiteral("Save results to this folder:"),
                                 m_twips.rect(240, 300, 2655, 285));
    // An untitled frame holding the folder text and its browse button.
    m_outputFolderFrame = addFrame(m_saveFrame, "Frame5", QString(), m_twips.rect(240, 540, 7320, 810));
    m_outputFolderText = new QLineEdit(m_outputFolderFrame);
    m_outputFolderText->setObjectName(QStringLiteral("Text1"));
    m_outputFolderText->setGeometry(m_twips.rect(240, 300, 6135, 345));
    m_outputFolderButton =
        addButton(m_outputFolderFrame, "PushButton11", QStringLiteral("..."), m_twips.rect(6480, 300, 720, 345));
    m_besideOriginalOption =
        addOption(m_saveFrame, "Option4", QStringLiteral("Save results in folder of original file"),
                  m_twips.rect(240, 1410, 4935, 285));
    // The default save mode; like the size option, it is chosen before the handlers are connected.
    m_toFolderOption->setChecked(true);
}

void Form1::setupRunControls()
{
    m_startButton =
        addButton(m_canvas, "PushButton7", QStringLiteral("Start Changing"), m_twips.rect(8040, 5250, 7800, 405));
    m_progressBar = new ProgressBar(m_canvas);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setGeometry(m_twips.rect(8040, 5760, 7800, 405));
    // Progress is a percentage; setProgressValue passes values straight to the bar.
    m_progressBar->setRange(0, 100);
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_progressBar->setValue(0);
    // Shown on the bar until a run sets its own text through setProgressText.
    m_progressBar->setText(QStringLiteral("Progress Bar"));
}

void Form1::Form_Load()
{
    // Every step below runs under this guard with its own step number, labelled Form1/Form_Load.
    core::Guard g(m_dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    const QString& folder = m_surroundings.applicationFolder;
    g.step(job::startup::ApplySkin, [&] { ApplySkin(*this, folder); });
    // The hand pointer is loaded only when its file exists; otherwise that step is skipped.
    if (g.test(job::startup::TestHandPointer, [&] { return filelist::FileExists(handPointerPath(folder)); })) {
        g.step(job::startup::LoadHandPointer,
               [&] { m_pointerRule->setHandPointer(loadPointer(handPointerPath(folder))); });
    }
    g.step(job::startup::RecordSamples, [&] {
        // Sample files are recorded only while nothing is stored under kSnapshotKey; yield lets
        // events run during the recording.
        if (m_settings.read(QString::fromLatin1(kSnapshotKey), QString()).isEmpty()) {
            RecordSampleFiles(m_settings, folder, [this] { yield(); });
        }
    });
    g.step(job::startup::CaptionAndIcon, [&] {
        setWindowTitle(QString::fromLatin1(core::kProductName));
        setWindowIcon(QIcon(QStringLiteral(":/icons/marrowby.png")));
        // Called only for its effect; its result is dropped.
        core::applicationTitle(); // ShortenTitle: derived once, here
    });
    g.step(job::startup::FileListColumn, [&] { addReportColumn(m_fileList, QStringLiteral(" Word File(s)")); });
    g.step(job::startup::FileListWidth, [&] { m_fileList->setColumnWidth(0, m_twips.toPixels(7000)); });
    g.step(job::startup::ConditionListColumn,
           [&] { addReportColumn(m_conditionList, QStringLiteral(" Condition(s)")); });
    g.step(job::startup::ConditionListWidth, [&] { m_conditionList->setColumnWidth(0, m_twips.toPixels(5000)); });
    // Each font name found reaches the name box through appendKeepingText.
    g.step(job::startup::FontNames, [&] {
        engine::GetFonts(m_automation, m_dialogs,
                         [this](const QString& name) { appendKeepingText(m_fontNameBox, name); });
    });
    // Arial and New Times Roman are added after the fonts found, even when they are already
    // listed.
    g.step(job::startup::AddArial, [&] { appendKeepingText(m_fontNameBox, QStringLiteral("Arial")); });
    g.step(job::startup::AddNewTimesRoman,
           [&] { appendKeepingText(m_fontNameBox, QStringLiteral("New Times Roman")); });
    // One guarded step per size, with step numbers two apart starting from FirstFontSize.
    for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
        g.step(job::startup::FirstFontSize + 2 * static_cast<int>(i),
               [&] { appendKeepingText(m_fontSizeBox, QString::fromLatin1(kFontSizes[i])); });
    }
    // Runs after the boxes are filled, so restored names and sizes meet complete lists; since the
    // handlers are connected, changes it makes to checks and options pass through them and are
    // stored.
    job::restoreJobSettings(g, m_settings, *this);
    // The last step; it is handed endProcess, the same call that closing the window uses.
    g.step(job::startup::CheckWordInstalled,
           [&] { engine::CheckWordInstalled(m_automation, m_dialogs, m_surroundings.endProcess); });
}

void Form1::Form_Unload()
{
    // endProcess is endProcessNow, so the process ends here.
    m_surroundings.endProcess();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing always goes through Form_Unload.
    Form_Unload();
    event->accept();
}

void Form1::connectHandlers()
{
    connect(m_samplesButton, &QPushButton::clicked, this, &Form1::onLoadSamplesClicked);
    connect(m_colorButton, &QPushButton::clicked, this, &Form1::onChangeColorClicked);
    connect(m_addFilesButton, &QPushButton::clicked, this, &Form1::onAddFilesClicked);
    connect(m_addConditionButton, &QPushButton::clicked, this, &Form1::onAddConditionClicked);
    connect(m_clearListButton, &QPushButton::clicked, this, &Form1::onClearListClicked);
    connect(m_addFolderButton, &QPushButton::clicked, this, &Form1::onAddFolderClicked);
    connect(m_startButton, &QPushButton::clicked, this, &Form1::onStartClicked);
    connect(m_deleteConditionButton, &QPushButton::clicked, this, &Form1::onDeleteConditionClicked);
    connect(m_clearConditionsButton, &QPushButton::clicked, this, &Form1::onClearConditionsClicked);
    connect(m_sampleConditionsButton, &QPushButton::clicked, this, &Form1::onLoadSampleConditionsClicked);
    connect(m_outputFolderButton, &QPushButton::clicked, this, &Form1::onOutputFolderClicked);

    // A value changed by code counts as a click, as it does for the user.
    for (int box = 1; box <= 6; ++box) {
        // Each change of a tick stores the box's new state under its number 1 to 6, whether the
        // user or code made it.
        connect(checkBox(box), &QCheckBox::toggled, this,
                [this, box](bool ticked) { job::storeCheck(m_settings, box, ticked); });
    }
    // Wraps a handler so that it runs only when its option becomes selected; the option being left
    // fires toggled(false), which is ignored, so a switch runs one handler.
    const auto whenSelected = [this](QRadioButton* option, const std::function<void()>& handler) {
        connect(option, &QRadioButton::toggled, this, [handler](bool selected) {
            if (selected) {
                handler();
            }
        });
    };
    whenSelected(m_fixedSizeOption, [this] { onFixedSizeSelected(); });
    whenSelected(m_conditionalOption, [this] { onConditionalSizeSelected(); });
    // Either save option stores both, so that a hand-edited pair is put right.
    for (QRadioButton* option : {m_toFolderOption, m_besideOriginalOption}) {
        whenSelected(option, [this] {
            job::storeSaveOptions(m_settings, m_toFolderOption->isChecked(), m_besideOriginalOption->isChecked());
        });
    }

    // Name and size are stored on picked; leaving the size box runs onFontSizeLeft instead, which
    // only rewrites the text.
    connect(m_fontNameBox, &PickComboBox::picked, this, &Form1::onFontNamePicked);
    connect(m_fontSizeBox, &PickComboBox::picked, this, &Form1::onFontSizePicked);
    connect(m_fontSizeBox, &PickComboBox::focusLost, this, &Form1::onFontSizeLeft);
    // Every change of the folder text is stored at once, including keystrokes and
    // setOutputFolderText.
    connect(m_outputFolderText, &QLineEdit::textChanged, this, &Form1::onOutputFolderEdited);
}

// Shared builder: object name from the given Latin-1 name, the button font, and the place in
// pixels.
QPushButton* Form1::addButton(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(buttonFont());
    button->setGeometry(place);
    return button;
}

QCheckBox* Form1::addCheck(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setGeometry(place);
    fitCaption(check);
    paintWhite(check, false);
    // Every check box starts ticked.
    check->setChecked(true);
    return check;
}

QRadioButton* Form1::addOption(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString::fromLatin1(name));
    option->setGeometry(place);
    fitCaption(option);
    paintWhite(option, false);
    return option;
}

QGroupBox* Form1::addFrame(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(place);
    // Frames fill their white background, unlike the captions inside them.
    paintWhite(frame, true);
    return frame;
}

QCheckBox* Form1::checkBox(int box) const
{
    const std::array boxes{m_bodyCheck,     m_headerCheck,   m_footerCheck,
                           m_fontNameCheck, m_fontSizeCheck, m_fontColorCheck};
    // at() throws std::out_of_range for a box outside 1 to 6; box 0 wraps to a huge index and
    // throws too.
    return boxes.at(static_cast<std::size_t>(box - 1));
}

core::JobSettings Form1::currentJobSettings() const
{
    core::JobSettings job;
    job.changeBody = m_bodyCheck->isChecked();
    job.changeHeader = m_headerCheck->isChecked();
    job.changeFooter = m_footerCheck->isChecked();
    job.changeFontName = m_fontNameCheck->isChecked();
    job.changeFontSize = m_fontSizeCheck->isChecked();
    job.changeFontColor = m_fontColorCheck->isChecked();
    // None only when neither size option is checked.
    job.sizeMode = m_fixedSizeOption->isChecked()     ? core::SizeMode::Fixed
                   : m_conditionalOption->isChecked() ? core::SizeMode::Conditional
                                                      : core::SizeMode::None;
    job.fontName = m_fontNameBox->currentText();
    job.fontSize = m_fontSizeBox->currentText();
    job.fontColor = m_colorSwatch->color();
    // None arises when both save options have been cleared through setSaveToChosenFolder and
    // setSaveBesideOriginal.
    job.saveMode = m_toFolderOption->isChecked()         ? core::SaveMode::ToChosenFolder
                   : m_besideOriginalOption->isChecked() ? core::SaveMode::BesideOriginal
                                                         : core::SaveMode::None;
    job.outputFolder = m_outputFolderText->text();
    // Conditions are copied in list order, counting from 1 through conditionText.
    for (int position = 1; position <= conditionCount(); ++position) {
        job.sizeConditions << conditionText(position);
    }
    return job;
}

void Form1::onLoadSamplesClicked()
{
    // Form1.PushButton1_Click has the one step.
    constexpr int kLoadSamplesStep = 100;
    // Its single step is numbered 100 and labelled Form1/PushButton1_Click.
    core::Guard g(m_dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("PushButton1_Click")));
    g.step(kLoadSamplesStep, [&] {
        LoadSamples(*m_fileList, {m_settings, m_dialogs, m_surroundings.applicationFolder, m_surroundings.openFolder,
                                  [this] { yield(); }});
    });
}

void Form1::onStartClicked()
{
    // The batch run reaches the list and the progress bar through this window, which it received
    // in the constructor.
    m_batchRun.RunBatch();
}

// The file list as the run and the helpers see it.
filelist::FileList& Form1::fileList()
{
    return *m_fileList;
}

void Form1::setProgressValue(int percent)
{
    m_progressBar->setValue(percent);
}

void Form1::setProgressText(const QString& text)
{
    m_progressBar->setText(text);
}

void Form1::yield()
{
    // Runs pending events so that repaints and clicks are handled inside long loops; handlers can
    // therefore run in the middle of the caller's work.
    QCoreApplication::processEvents();
}

void Form1::onAddFilesClicked()
{
    filelist::addWordFiles(*m_fileList, m_dialogs);
}

void Form1::onClearListClicked()
{
    // Passing isBusy() lets clearList refuse while a scan or a run is going on.
    filelist::clearList(*m_fileList, isBusy(), m_dialogs);
}

void Form1::onAddFolderClicked()
{
    // showBusyPointer sets the wait pointer, which makes isBusy true during the scan; yield comes
    // from eventLoopYield.
    filelist::FolderScanWindow window;
    window.browseForFolder = [this](const QString& prompt, const QString& initialFolder) {
        return job::BrowseForFolder(m_dialogs, prompt, initialFolder);
    };
    window.showBusyPointer = [this](bool busy) { setBusyPointer(busy); };
    window.scanHooks.yield = filelist::eventLoopYield();
    filelist::addAllWordFilesInFolder(*m_fileList, m_dialogs, m_settings, window);
}

void Form1::onOutputFolderClicked()
{
    // The chosen folder is written into the text box, whose textChanged handler then stores it.
    job::chooseOutputFolder(m_dialogs, m_settings, [this](const QString& folder) { setOutputFolderText(folder); });
}

bool Form1::isBusy() const
{
    // A folder scan started during a run puts the normal pointer back when it ends; the
    // list must still not be cleared under the run.
    return cursor().shape() == Qt::WaitCursor || m_batchRun.isUnderWay();
}

void Form1::setBusyPointer(bool busy)
{
    // isBusy reads this same pointer, so the wait pointer also serves as the busy flag.
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void Form1::setupPointerRule()
{
    // Given isBusy so that the rule can tell when the window is busy.
    m_pointerRule = new PointerRule(this, [this] { return isBusy(); });
    // The eleven buttons go to showHandOver; Form_Load may give the rule a hand pointer loaded
    // from a file.
    m_pointerRule->showHandOver({m_samplesButton, m_colorButton, m_addFilesButton, m_addConditionButton,
                                 m_clearListButton, m_addFolderButton, m_startButton, m_deleteConditionButton,
                                 m_clearConditionsButton, m_sampleConditionsButton, m_outputFolderButton});
    // The canvas, frames, some options, the swatch and both list viewports go to showDefaultOver.
    m_pointerRule->showDefaultOver({m_canvas, m_fontFrame, m_whereFrame, m_whatFrame, m_sizeFrame, m_outputFolderFrame,
                                    m_saveFrame, m_bodyCheck, m_toFolderOption, m_besideOriginalOption, m_colorSwatch,
                                    m_fileList->viewport(), m_conditionList->viewport()});
}

void Form1::onChangeColorClicked()
{
    job::changeColor(m_dialogs, m_settings, *this);
}

void Form1::onAddConditionClicked()
{
    job::addCondition(m_dialogs, *this);
}

void Form1::onDeleteConditionClicked()
{
    job::deleteSelectedCondition(m_dialogs, *this);
}

void Form1::onClearConditionsClicked()
{
    job::clearConditions(m_dialogs, *this);
}

void Form1::onLoadSampleConditionsClicked()
{
    job::loadSampleConditions(m_dialogs, *this);
}

void Form1::onFixedSizeSelected()
{
    // Reached through the option's toggled handler; applySizeMode also receives the settings.
    job::applySizeMode(*this, m_settings, core::SizeMode::Fixed);
}

void Form1::onConditionalSizeSelected()
{
    job::applySizeMode(*this, m_settings, core::SizeMode::Conditional);
}

void Form1::onFontNamePicked()
{
    job::storeFontName(m_settings, m_fontNameBox->currentText());
}

void Form1::onFontSizePicked()
{
    job::storeFontSize(m_settings, m_fontSizeBox->currentText());
}

void Form1::onFontSizeLeft()
{
    // fontSizeAfterEditing reworks the typed text, and the box is rewritten only when that changes
    // it.
    const QString text = job::fontSizeAfterEditing(m_fontSizeBox->currentText());
    if (text != m_fontSizeBox->currentText()) {
        m_fontSizeBox->setText(text);
    }
}

void Form1::onOutputFolderEdited()
{
    job::storeOutputFolder(m_settings, m_outputFolderText->text());
}

void Form1::setFontNameText(const QString& text)
{
    m_fontNameBox->setText(text);
}

void Form1::setFontSizeText(const QString& text)
{
    m_fontSizeBox->setText(text);
}

quint32 Form1::swatchColor() const
{
    return m_colorSwatch->color();
}

void Form1::setSwatchColor(quint32 color)
{
    m_colorSwatch->setColor(color);
}

void Form1::setCheckTicked(int box, bool ticked)
{
    checkBox(box)->setChecked(ticked);
}

// Any mode other than Conditional, None included, selects the fixed size; when the choice changes,
// the option's handler applies and stores it.
void Form1::selectSizeMode(core::SizeMode mode)
{
    (mode == core::SizeMode::Conditional ? m_conditionalOption : m_fixedSizeOption)->setChecked(true);
}

void Form1::setOutputFolderText(const QString& text)
{
    m_outputFolderText->setText(text);
}

void Form1::setSaveToChosenFolder(bool selected)
{
    // Deselecting clears only this option, so both save options can end up unselected.
    selected ? m_toFolderOption->setChecked(true) : clearOption(m_toFolderOption);
}

void Form1::setSaveBesideOriginal(bool selected)
{
    selected ? m_besideOriginalOption->setChecked(true) : clearOption(m_besideOriginalOption);
}

// Enables or disables the condition list and its four buttons together.
void Form1::setConditionsEnabled(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_conditionList, m_addConditionButton, m_deleteConditionButton,
                                         m_clearConditionsButton, m_sampleConditionsButton}) {
        control->setEnabled(enabled);
    }
}

void Form1::setFixedSizeEnabled(bool enabled)
{
    m_fontSizeBox->setEnabled(enabled);
}

bool Form1::isConditionalModeSelected() const
{
    return m_conditionalOption->isChecked();
}

QString Form1::conditionalModeCaption() const
{
    return m_conditionalOption->text();
}

int Form1::conditionCount() const
{
    return m_conditionList->topLevelItemCount();
}

// Positions count from 1; a position outside the list gives an empty string.
QString Form1::conditionText(int position) const
{
    const QTreeWidgetItem* entry = m_conditionList->topLevelItem(position - 1);
    return entry ? entry->text(0) : QString();
}

void Form1::appendCondition(const QString& text)
{
    m_conditionList->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

// 0 means nothing is selected; otherwise the position, counted from 1, of the first selected
// entry.
int Form1::selectedCondition() const
{
    const QList<QTreeWidgetItem*> selected = m_conditionList->selectedItems();
    return selected.isEmpty() ? 0 : m_conditionList->indexOfTopLevelItem(selected.first()) + 1;
}

void Form1::removeCondition(int position)
{
    // takeTopLevelItem gives null for a position outside the list, and deleting null does nothing.
    delete m_conditionList->takeTopLevelItem(position - 1);
}

void Form1::clearConditions()
{
    // clear deletes every entry.
    m_conditionList->clear();
}

} // namespace app
