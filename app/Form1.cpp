#include "app/Form1.h"

#include "app/ColorSwatch.h"
#include "app/FileListView.h"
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
#include <QTreeWidget>
#include <array>
#include <cstdlib>

namespace app {

namespace {

const QString kFileListHint = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full "
    "names.");

QFont windowFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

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
    list->header()->setStretchLastSection(false);
}

// Adding an entry leaves the box's text as it was; the restore sets it later.
void appendKeepingText(PickComboBox* box, const QString& entry)
{
    const QString shown = box->currentText();
    box->addItem(entry);
    box->setEditText(shown);
}

const QStringList kFontSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                                QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("28"),
                                QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};

// The window, its frames, options, check boxes and labels each carry a white background
// of their own, which a skin may later change control by control. Only the window and
// the frames fill it: the style shades a frame's inside, and a caption filled in white
// would stand out on it as a box.
void paintWhite(QWidget* control, bool fill)
{
    QPalette colors = control->palette();
    colors.setColor(QPalette::Window, Qt::white);
    control->setPalette(colors);
    control->setBackgroundRole(QPalette::Window); // buttons would otherwise take their face colour
    control->setAutoFillBackground(fill);
}

// Captions are measured with this platform's fonts, which can run wider than the
// designed widths; a caption grows to the right rather than being cut.
void fitCaption(QWidget* control)
{
    control->resize(qMax(control->width(), control->sizeHint().width()), control->height());
}

// Clears one option of an exclusive pair without selecting the other.
void clearOption(QRadioButton* option)
{
    if (option->isChecked()) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

void endProcessNow()
{
    std::_Exit(EXIT_SUCCESS);
}

Form1::Form1(core::Dialogs& dialogs, core::Settings& settings, word::Automation& automation, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_settings(settings),
      m_automation(automation), m_surroundings{QCoreApplication::applicationDirPath(), endProcessNow,
                                               openFolderInFileManager},
      m_twips(screen()->logicalDotsPerInchX()), m_engine(automation, dialogs), m_batchRun(*this, m_engine, dialogs)
{
    setupWindow();
    setupFileList();
    setupChangeOptions();
    setupFontOptions();
    setupSizeOptions();
    setupSaveOptions();
    setupRunControls();
    connectHandlers();
    setupPointerRule();
}

void Form1::setupWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    paintWhite(this, true);
    setFixedSize(m_twips.toPixels(15960), m_twips.toPixels(6285));
}

void Form1::setupFileList()
{
    ListView1 = new FileListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(m_twips.rect(120, 120, 7800, 2295));
    ListView1->setToolTip(kFileListHint);
    ListView1->setDialogs(m_dialogs);
    ListView1->setBusyTest([this] { return isBusy(); });
    PushButton3 =
        addButton(this, "PushButton3", QStringLiteral("Add Word File(s)"), m_twips.rect(120, 2500, 3840, 405));
    PushButton6 = addButton(this, "PushButton6", QStringLiteral("Add All Word File(s) In Folder"),
                            m_twips.rect(4080, 2500, 3840, 405));
    PushButton5 = addButton(this, "PushButton5", QStringLiteral("Clear List"), m_twips.rect(120, 3010, 3840, 405));
    PushButton1 = addButton(this, "PushButton1", QStringLiteral("Load Sample/Example Files"),
                            m_twips.rect(4080, 3010, 3840, 405));
}

void Form1::setupChangeOptions()
{
    Frame3 = addFrame(this, "Frame3", QStringLiteral("Change What Options"), m_twips.rect(120, 3450, 3840, 1380));
    Check4 = addCheck(Frame3, "Check4", QStringLiteral("Change Font Style"), m_twips.rect(240, 300, 3400, 255));
    Check5 = addCheck(Frame3, "Check5", QStringLiteral("Change Font Size"), m_twips.rect(240, 650, 3400, 255));
    Check6 = addCheck(Frame3, "Check6", QStringLiteral("Change Font Color"), m_twips.rect(240, 1000, 3400, 255));

    Frame2 = addFrame(this, "Frame2", QStringLiteral("Change Where Options"), m_twips.rect(4080, 3450, 3840, 1380));
    Check1 = addCheck(Frame2, "Check1", QStringLiteral("Change Body Of Document"), m_twips.rect(240, 300, 3400, 255));
    Check2 = addCheck(Frame2, "Check2", QStringLiteral("Change Header Of Document"), m_twips.rect(240, 650, 3400, 255));
    Check3 =
        addCheck(Frame2, "Check3", QStringLiteral("Change Footer Of Document"), m_twips.rect(240, 1000, 3400, 255));
}

void Form1::setupFontOptions()
{
    Frame1 = addFrame(this, "Frame1", QStringLiteral("Font Options"), m_twips.rect(120, 4860, 7800, 1305));
    Label1 = new QLabel(QStringLiteral("Font Style:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(m_twips.rect(240, 345, 870, 225));
    fitCaption(Label1);
    paintWhite(Label1, false);
    Combo1 = new PickComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(m_twips.rect(1320, 300, 6300, 345));
    Label3 = new QLabel(QStringLiteral("Font Color:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(m_twips.rect(240, 840, 900, 225));
    fitCaption(Label3);
    paintWhite(Label3, false);
    Picture1 = new ColorSwatch(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(m_twips.rect(1320, 750, 3420, 405));
    PushButton2 = addButton(Frame1, "PushButton2", QStringLiteral("Change Color"), m_twips.rect(4815, 750, 2805, 405));
}

void Form1::setupSizeOptions()
{
    Frame4 = addFrame(this, "Frame4", QStringLiteral("Font Size Options"), m_twips.rect(8040, 60, 7800, 3225));
    Option1 = addOption(Frame4, "Option1", QStringLiteral("Fixed Font Size:"), m_twips.rect(240, 300, 1815, 255));
    Combo2 = new PickComboBox(Frame4);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(m_twips.rect(2160, 265, 5460, 345));
    Option2 = addOption(Frame4, "Option2", QStringLiteral("If Font Is This:"), m_twips.rect(240, 750, 1815, 255));
    ListView2 = new QTreeWidget(Frame4);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setGeometry(m_twips.rect(2160, 720, 5460, 1335));
    // A rule's text is the rule, so it is not edited in place.
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    PushButton4 =
        addButton(Frame4, "PushButton4", QStringLiteral("Add Condition"), m_twips.rect(2160, 2150, 2300, 405));
    PushButton8 = addButton(Frame4, "PushButton8", QStringLiteral("Delete Selected Condition"),
                            m_twips.rect(4560, 2150, 3045, 405));
    PushButton9 =
        addButton(Frame4, "PushButton9", QStringLiteral("Clear Conditions"), m_twips.rect(2160, 2660, 2310, 405));
    PushButton10 = addButton(Frame4, "PushButton10", QStringLiteral("Load Sample Conditions"),
                             m_twips.rect(4560, 2660, 3040, 405));

    // As designed: the fixed size is selected, so the conditions are not yet usable.
    Option1->setChecked(true);
    setConditionsEnabled(false);
}

void Form1::setupSaveOptions()
{
    Frame6 = addFrame(this, "Frame6", QStringLiteral("Save Option"), m_twips.rect(8040, 3330, 7800, 1815));
    Option3 =
        addOption(Frame6, "Option3", QStringLiteral("Save results to this folder:"), m_twips.rect(240, 300, 2655, 285));
    Frame5 = addFrame(Frame6, "Frame5", QString(), m_twips.rect(240, 540, 7320, 810));
    Text1 = new QLineEdit(Frame5);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(m_twips.rect(240, 300, 6135, 345));
    PushButton11 = addButton(Frame5, "PushButton11", QStringLiteral("..."), m_twips.rect(6480, 300, 720, 345));
    Option4 = addOption(Frame6, "Option4", QStringLiteral("Save results in folder of original file"),
                        m_twips.rect(240, 1410, 4935, 285));
    Option3->setChecked(true);
}

void Form1::setupRunControls()
{
    PushButton7 = addButton(this, "PushButton7", QStringLiteral("Start Changing"), m_twips.rect(8040, 5250, 7800, 405));
    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(m_twips.rect(8040, 5760, 7800, 405));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setValue(0);
    ProgressBar1->setText(QStringLiteral("Progress Bar"));
}

void Form1::Form_Load()
{
    core::Guard g(m_dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    const QString& folder = m_surroundings.applicationFolder;
    g.step(100, [&] { ApplySkin(*this, folder); });
    if (g.test(102, [&] { return filelist::FileExists(handPointerPath(folder)); })) {
        g.step(104, [&] { m_pointerRule->setHandPointer(loadPointer(handPointerPath(folder))); });
    }
    g.step(106, [&] {
        if (m_settings.read(QString::fromLatin1(kSnapshotKey), QString()).isEmpty()) {
            RecordSampleFiles(m_settings, folder, [this] { yield(); });
        }
    });
    g.step(124, [&] {
        setWindowTitle(QString::fromLatin1(core::kProductName));
        setWindowIcon(QIcon(QStringLiteral(":/icons/marrowby.png")));
        core::applicationTitle(); // ShortenTitle: derived once, here
    });
    g.step(126, [&] { addReportColumn(ListView1, QStringLiteral(" Word File(s)")); });
    g.step(128, [&] { ListView1->setColumnWidth(0, m_twips.toPixels(7000)); });
    g.step(130, [&] { addReportColumn(ListView2, QStringLiteral(" Condition(s)")); });
    g.step(132, [&] { ListView2->setColumnWidth(0, m_twips.toPixels(5000)); });
    g.step(134, [&] {
        engine::GetFonts(m_automation, m_dialogs, [this](const QString& name) { appendKeepingText(Combo1, name); });
    });
    g.step(136, [&] { appendKeepingText(Combo1, QStringLiteral("Arial")); });
    g.step(138, [&] { appendKeepingText(Combo1, QStringLiteral("New Times Roman")); });
    for (int i = 0; i < kFontSizes.size(); ++i) {
        g.step(140 + 2 * i, [&] { appendKeepingText(Combo2, kFontSizes[i]); });
    }
    job::restoreJobSettings(g, m_settings, *this);
    g.step(200, [&] { engine::CheckWordInstalled(m_automation, m_dialogs, m_surroundings.endProcess); });
}

void Form1::Form_Unload()
{
    m_surroundings.endProcess();
}

void Form1::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void Form1::connectHandlers()
{
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form1::PushButton11_Click);

    // A value changed by code counts as a click, as it does for the user.
    connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &Form1::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &Form1::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &Form1::Check4_Click);
    connect(Check5, &QCheckBox::toggled, this, &Form1::Check5_Click);
    connect(Check6, &QCheckBox::toggled, this, &Form1::Check6_Click);
    const auto whenSelected = [this](QRadioButton* option, void (Form1::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool selected) {
            if (selected) {
                (this->*handler)();
            }
        });
    };
    whenSelected(Option1, &Form1::Option1_Click);
    whenSelected(Option2, &Form1::Option2_Click);
    whenSelected(Option3, &Form1::Option3_Click);
    whenSelected(Option4, &Form1::Option4_Click);

    connect(Combo1, &PickComboBox::picked, this, &Form1::Combo1_Click);
    connect(Combo2, &PickComboBox::picked, this, &Form1::Combo2_Click);
    connect(Combo2, &PickComboBox::focusLost, this, &Form1::Combo2_LostFocus);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
}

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
    paintWhite(frame, true);
    return frame;
}

QCheckBox* Form1::checkBox(int box) const
{
    const std::array boxes{Check1, Check2, Check3, Check4, Check5, Check6};
    return boxes.at(static_cast<std::size_t>(box - 1));
}

core::JobSettings Form1::currentJobSettings() const
{
    core::JobSettings job;
    job.changeBody = Check1->isChecked();
    job.changeHeader = Check2->isChecked();
    job.changeFooter = Check3->isChecked();
    job.changeFontName = Check4->isChecked();
    job.changeFontSize = Check5->isChecked();
    job.changeFontColor = Check6->isChecked();
    job.sizeMode = Option1->isChecked()   ? core::SizeMode::Fixed
                   : Option2->isChecked() ? core::SizeMode::Conditional
                                          : core::SizeMode::None;
    job.fontName = Combo1->currentText();
    job.fontSize = Combo2->currentText();
    job.fontColor = Picture1->color();
    job.saveMode = Option3->isChecked()   ? core::SaveMode::ToChosenFolder
                   : Option4->isChecked() ? core::SaveMode::BesideOriginal
                                          : core::SaveMode::None;
    job.outputFolder = Text1->text();
    for (int position = 1; position <= conditionCount(); ++position) {
        job.sizeConditions << conditionText(position);
    }
    return job;
}

void Form1::PushButton1_Click()
{
    core::Guard g(m_dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("PushButton1_Click")));
    g.step(100, [&] {
        LoadSamples(*ListView1, {m_settings, m_dialogs, m_surroundings.applicationFolder, m_surroundings.openFolder,
                                 [this] { yield(); }});
    });
}

void Form1::PushButton7_Click()
{
    m_batchRun.RunBatch();
}

filelist::FileList& Form1::fileList()
{
    return *ListView1;
}

void Form1::setProgressValue(int percent)
{
    ProgressBar1->setValue(percent);
}

void Form1::setProgressText(const QString& text)
{
    ProgressBar1->setText(text);
}

void Form1::yield()
{
    QCoreApplication::processEvents();
}

void Form1::PushButton3_Click()
{
    filelist::addWordFiles(*ListView1, m_dialogs);
}

void Form1::PushButton5_Click()
{
    filelist::clearList(*ListView1, isBusy(), m_dialogs);
}

void Form1::PushButton6_Click()
{
    filelist::FolderScanWindow window;
    window.browseForFolder = [this](const QString& prompt, const QString& initialFolder) {
        return job::BrowseForFolder(m_dialogs, prompt, initialFolder);
    };
    window.showBusyPointer = [this](bool busy) { setBusyPointer(busy); };
    window.scanHooks.yield = filelist::eventLoopYield();
    filelist::addAllWordFilesInFolder(*ListView1, m_dialogs, m_settings, window);
}

void Form1::PushButton11_Click()
{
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
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void Form1::setupPointerRule()
{
    m_pointerRule = new PointerRule(this, [this] { return isBusy(); });
    m_pointerRule->showHandOver({PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6,
                                 PushButton7, PushButton8, PushButton9, PushButton10, PushButton11});
    m_pointerRule->showDefaultOver({this, Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Check1, Option3, Option4,
                                    Picture1, ListView1->viewport(), ListView2->viewport()});
}

void Form1::PushButton2_Click()
{
    job::changeColor(m_dialogs, m_settings, *this);
}

void Form1::PushButton4_Click()
{
    job::addCondition(m_dialogs, *this);
}

void Form1::PushButton8_Click()
{
    job::deleteSelectedCondition(m_dialogs, *this);
}

void Form1::PushButton9_Click()
{
    job::clearConditions(m_dialogs, *this);
}

void Form1::PushButton10_Click()
{
    job::loadSampleConditions(m_dialogs, *this);
}

void Form1::Check1_Click()
{
    job::storeCheck(m_settings, 1, Check1->isChecked());
}

void Form1::Check2_Click()
{
    job::storeCheck(m_settings, 2, Check2->isChecked());
}

void Form1::Check3_Click()
{
    job::storeCheck(m_settings, 3, Check3->isChecked());
}

void Form1::Check4_Click()
{
    job::storeCheck(m_settings, 4, Check4->isChecked());
}

void Form1::Check5_Click()
{
    job::storeCheck(m_settings, 5, Check5->isChecked());
}

void Form1::Check6_Click()
{
    job::storeCheck(m_settings, 6, Check6->isChecked());
}

void Form1::Option1_Click()
{
    job::applySizeMode(*this, m_settings, core::SizeMode::Fixed);
}

void Form1::Option2_Click()
{
    job::applySizeMode(*this, m_settings, core::SizeMode::Conditional);
}

void Form1::Option3_Click()
{
    job::storeSaveOptions(m_settings, Option3->isChecked(), Option4->isChecked());
}

void Form1::Option4_Click()
{
    job::storeSaveOptions(m_settings, Option3->isChecked(), Option4->isChecked());
}

void Form1::Combo1_Click()
{
    job::storeFontName(m_settings, Combo1->currentText());
}

void Form1::Combo2_Click()
{
    job::storeFontSize(m_settings, Combo2->currentText());
}

void Form1::Combo2_LostFocus()
{
    const QString text = job::fontSizeAfterEditing(Combo2->currentText());
    if (text != Combo2->currentText()) {
        Combo2->setText(text);
    }
}

void Form1::Text1_Change()
{
    job::storeOutputFolder(m_settings, Text1->text());
}

void Form1::setFontNameText(const QString& text)
{
    Combo1->setText(text);
}

void Form1::setFontSizeText(const QString& text)
{
    Combo2->setText(text);
}

quint32 Form1::swatchColor() const
{
    return Picture1->color();
}

void Form1::setSwatchColor(quint32 color)
{
    Picture1->setColor(color);
}

void Form1::setCheckTicked(int box, bool ticked)
{
    checkBox(box)->setChecked(ticked);
}

void Form1::selectSizeMode(core::SizeMode mode)
{
    (mode == core::SizeMode::Conditional ? Option2 : Option1)->setChecked(true);
}

void Form1::setOutputFolderText(const QString& text)
{
    Text1->setText(text);
}

void Form1::setSaveToChosenFolder(bool selected)
{
    selected ? Option3->setChecked(true) : clearOption(Option3);
}

void Form1::setSaveBesideOriginal(bool selected)
{
    selected ? Option4->setChecked(true) : clearOption(Option4);
}

void Form1::setConditionsEnabled(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{ListView2, PushButton4, PushButton8, PushButton9, PushButton10}) {
        control->setEnabled(enabled);
    }
}

void Form1::setFixedSizeEnabled(bool enabled)
{
    Combo2->setEnabled(enabled);
}

bool Form1::isConditionalModeSelected() const
{
    return Option2->isChecked();
}

QString Form1::conditionalModeCaption() const
{
    return Option2->text();
}

int Form1::conditionCount() const
{
    return ListView2->topLevelItemCount();
}

QString Form1::conditionText(int position) const
{
    const QTreeWidgetItem* entry = ListView2->topLevelItem(position - 1);
    return entry ? entry->text(0) : QString();
}

void Form1::appendCondition(const QString& text)
{
    ListView2->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

int Form1::selectedCondition() const
{
    const QList<QTreeWidgetItem*> selected = ListView2->selectedItems();
    return selected.isEmpty() ? 0 : ListView2->indexOfTopLevelItem(selected.first()) + 1;
}

void Form1::removeCondition(int position)
{
    delete ListView2->takeTopLevelItem(position - 1);
}

void Form1::clearConditions()
{
    ListView2->clear();
}

} // namespace app
