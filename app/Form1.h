#pragma once

#include "app/Layout.h"
#include "core/JobSettings.h"
#include "job/AutomationEngine.h"
#include "job/BatchRun.h"
#include "job/SettingsPanel.h"
#include "job/SizeConditions.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScreen;
class QTreeWidget;

namespace core {
class Dialogs;
class Settings;
} // namespace core

namespace word {
class Automation;
}

namespace app {

class ColorSwatch;
class GrowingCanvas;
class FileListView;
class PickComboBox;
class PointerRule;
class ProgressBar;

// Ends the process on the spot: no question, nothing saved (every setting is already in
// the store), no waiting for work under way.
[[noreturn]] void endProcessNow();

// What the window takes from the process it runs in; tests replace each part.
struct Surroundings {
    // The folder of the running program, which holds the samples and the side files.
    QString applicationFolder;
    // Must not return.
    std::function<void()> endProcess = endProcessNow;
    // Shows a folder in the desktop's file manager.
    std::function<void(const QString& folder)> openFolder;
};

// The main window. Its controls keep their designer names as object names, which the
// settings keys and the reports' locations follow; members and handlers are named for
// what they are, and the handlers hand the work to job/.
// The job settings live in the controls themselves: nothing is cached, and whoever
// needs a value reads the control.
class Form1 : public QWidget, public job::SettingsPanel, public job::ConditionsPanel, public job::BatchWindow {
    Q_OBJECT

public:
    // The automation is the word-processor back end for the font list, the start-up
    // check and the runs; it must outlive the window.
    Form1(core::Dialogs& dialogs, core::Settings& settings, word::Automation& automation, QWidget* parent = nullptr);

    void setSurroundings(Surroundings surroundings) { m_surroundings = std::move(surroundings); }
    const Surroundings& surroundings() const { return m_surroundings; }

    // Start-up, before the window is shown: skin and hand pointer, the samples record,
    // caption and icon, list columns, font names and sizes, the stored settings, and
    // last the word-processor check, which may end the process.
    void Form_Load();
    // Closing the window ends the process at once, even during a run.
    void Form_Unload();

    // The designed size, as large as the screen's room allows; the window may be made
    // smaller (its controls then scroll) or larger (the file list takes the room).
    void fitToScreen(const QScreen& screen);
    QSize designedSize() const;

    // The job settings as the controls say now, conditions included, for one document.
    core::JobSettings currentJobSettings() const;

    // The window is busy while it shows the busy pointer, and for the whole of a run;
    // long work sets the pointer and takes it away again (false gives the default pointer).
    bool isBusy() const;
    void setBusyPointer(bool busy);

    // Event handlers.
    void onLoadSamplesClicked();
    void onChangeColorClicked();
    void onAddFilesClicked();
    void onAddConditionClicked();
    void onClearListClicked();
    void onAddFolderClicked();
    void onStartClicked();
    void onDeleteConditionClicked();
    void onClearConditionsClicked();
    void onLoadSampleConditionsClicked();
    void onOutputFolderClicked();
    void onFixedSizeSelected();
    void onConditionalSizeSelected();
    void onFontNamePicked();
    void onFontSizePicked();
    void onFontSizeLeft();
    void onOutputFolderEdited();

    // job::SettingsPanel
    void setFontNameText(const QString& text) override;
    void setFontSizeText(const QString& text) override;
    quint32 swatchColor() const override;
    void setSwatchColor(quint32 color) override;
    void setCheckTicked(int box, bool ticked) override;
    void selectSizeMode(core::SizeMode mode) override;
    void setOutputFolderText(const QString& text) override;
    void setSaveToChosenFolder(bool selected) override;
    void setSaveBesideOriginal(bool selected) override;
    void setConditionsEnabled(bool enabled) override;
    void setFixedSizeEnabled(bool enabled) override;

    // job::ConditionsPanel; conditionCount() and conditionText() are also the font change
    // pass's read access to the rules.
    bool isConditionalModeSelected() const override;
    QString conditionalModeCaption() const override;
    int conditionCount() const override;
    QString conditionText(int position) const override;
    void appendCondition(const QString& text) override;
    int selectedCondition() const override;
    void removeCondition(int position) override;
    void clearConditions() override;

    // job::BatchWindow
    filelist::FileList& fileList() override;
    core::JobSettings jobSettings() const override { return currentJobSettings(); }
    void setProgressValue(int percent) override;
    void setProgressText(const QString& text) override;
    void showBusyPointer(bool busy) override { setBusyPointer(busy); }
    void yield() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupWindow();
    void setupFileList();
    void setupChangeOptions();
    void setupFontOptions();
    void setupSizeOptions();
    void setupSaveOptions();
    void setupRunControls();
    void connectHandlers();
    void setupPointerRule();
    void setupGrowth();

    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, QRect place);
    QCheckBox* addCheck(QWidget* parent, const char* name, const QString& caption, QRect place);
    QRadioButton* addOption(QWidget* parent, const char* name, const QString& caption, QRect place);
    QGroupBox* addFrame(QWidget* parent, const char* name, const QString& caption, QRect place);
    QCheckBox* checkBox(int box) const;

    GrowingCanvas* m_canvas = nullptr;
    // The controls, named as designed (objectName); tests find them by that name.
    FileListView* m_fileList = nullptr;
    QPushButton* m_addFilesButton = nullptr;
    QPushButton* m_addFolderButton = nullptr;
    QPushButton* m_clearListButton = nullptr;
    QPushButton* m_samplesButton = nullptr;
    QGroupBox* m_whatFrame = nullptr;
    QCheckBox* m_fontNameCheck = nullptr;
    QCheckBox* m_fontSizeCheck = nullptr;
    QCheckBox* m_fontColorCheck = nullptr;
    QGroupBox* m_whereFrame = nullptr;
    QCheckBox* m_bodyCheck = nullptr;
    QCheckBox* m_headerCheck = nullptr;
    QCheckBox* m_footerCheck = nullptr;
    QGroupBox* m_fontFrame = nullptr;
    QLabel* m_fontNameLabel = nullptr;
    PickComboBox* m_fontNameBox = nullptr;
    QLabel* m_fontColorLabel = nullptr;
    ColorSwatch* m_colorSwatch = nullptr;
    QPushButton* m_colorButton = nullptr;
    QGroupBox* m_sizeFrame = nullptr;
    QRadioButton* m_fixedSizeOption = nullptr;
    PickComboBox* m_fontSizeBox = nullptr;
    QRadioButton* m_conditionalOption = nullptr;
    QTreeWidget* m_conditionList = nullptr;
    QPushButton* m_addConditionButton = nullptr;
    QPushButton* m_deleteConditionButton = nullptr;
    QPushButton* m_clearConditionsButton = nullptr;
    QPushButton* m_sampleConditionsButton = nullptr;
    QGroupBox* m_saveFrame = nullptr;
    QRadioButton* m_toFolderOption = nullptr;
    QGroupBox* m_outputFolderFrame = nullptr;
    QLineEdit* m_outputFolderText = nullptr;
    QPushButton* m_outputFolderButton = nullptr;
    QRadioButton* m_besideOriginalOption = nullptr;
    QPushButton* m_startButton = nullptr;
    ProgressBar* m_progressBar = nullptr;

    core::Dialogs& m_dialogs;
    core::Settings& m_settings;
    word::Automation& m_automation;
    Surroundings m_surroundings;
    Twips m_twips;
    PointerRule* m_pointerRule = nullptr;
    job::AutomationEngine m_engine;
    job::BatchRun m_batchRun;
};

} // namespace app
