#pragma once

#include "filelist/FileList.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <functional>

class QMimeData;

namespace core {
class Dialogs;
}

namespace app {

// ListView1: the file list in report view with one column, and what the user does to
// it directly: Delete and double-click remove the selected entry (not while the window is
// busy), dragging an entry moves it by exchanging texts with each entry it passes (not
// while busy either), and files and folders dropped from other programs are added.
class FileListView : public QTreeWidget, public filelist::FileList {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    // The window's dialogs, which report failures while a dropped folder is scanned.
    // Drops are refused until the window has handed them in.
    void setDialogs(core::Dialogs& dialogs) { m_dialogs = &dialogs; }
    // The window's busy test; removal and reordering are refused while it holds.
    void setBusyTest(std::function<bool()> isBusy) { m_isBusy = std::move(isBusy); }
    // The pointer shown while an entry is dragged; by default "drag.ico" in the program's
    // folder. When the file is missing the list keeps its pointer.
    void setDragIconPath(const QString& path) { m_dragIconPath = path; }

    int count() const override;
    QString entryText(int position) const override;
    void setEntryText(int position, const QString& text) override;
    void append(const QString& text) override;
    void appendAll(const QStringList& texts) override;
    int selectedEntry() const override;
    void selectEntry(int position) override;
    void removeEntry(int position) override;
    void clear() override;

    // Adds files and folders as a drop does (also the paths given on the window's command
    // line); failures are reported as ListView1_OLEDragDrop.
    void addPaths(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void removeSelectedEntry();
    void startDraggingSelected();
    void dragOver(const QPoint& position);
    void scrollNextTo(int hoveredPosition, const QPoint& position);
    bool acceptsDrop(const QMimeData* data) const;

    core::Dialogs* m_dialogs = nullptr;
    std::function<bool()> m_isBusy = [] { return false; };
    QString m_dragIconPath;
    // From a press on the list until the release.
    bool m_dragActive = false;
    // The entry last clicked, moved along with each exchange; invalid once it is removed.
    QPersistentModelIndex m_draggedItem;
};

} // namespace app
