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

// The main window. Its controls keep their designer names, as object names and as
// members; its handlers are named after control and event and hand the work to job/.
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

    // The job settings as the controls say now, conditions included, for one document.
    core::JobSettings currentJobSettings() const;

    // The window is busy while it shows the busy pointer, and for the whole of a run;
    // long work sets the pointer and takes it away again (false gives the default pointer).
    bool isBusy() const;
    void setBusyPointer(bool busy);

    // Event handlers.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton10_Click();
    void PushButton11_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void Check6_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo2_LostFocus();
    void Text1_Change();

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

    FileListView* ListView1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    QCheckBox* Check6 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    PickComboBox* Combo1 = nullptr;
    QLabel* Label3 = nullptr;
    ColorSwatch* Picture1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QRadioButton* Option1 = nullptr;
    PickComboBox* Combo2 = nullptr;
    QRadioButton* Option2 = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QRadioButton* Option3 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* PushButton11 = nullptr;
    QRadioButton* Option4 = nullptr;
    QPushButton* PushButton7 = nullptr;
    ProgressBar* ProgressBar1 = nullptr;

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

    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, QRect place);
    QCheckBox* addCheck(QWidget* parent, const char* name, const QString& caption, QRect place);
    QRadioButton* addOption(QWidget* parent, const char* name, const QString& caption, QRect place);
    QGroupBox* addFrame(QWidget* parent, const char* name, const QString& caption, QRect place);
    QCheckBox* checkBox(int box) const;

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
