#include "app/FileListView.h"

#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "filelist/ListCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>

namespace app {

FileListView::FileListView(QWidget* parent)
    : QTreeWidget(parent), m_dragIconPath(QCoreApplication::applicationDirPath() + QStringLiteral("/drag.ico"))
{
    setRootIsDecorated(false);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Dragging an entry reorders the list by hand; it never starts a drag of its own.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

int FileListView::count() const
{
    return topLevelItemCount();
}

QString FileListView::entryText(int position) const
{
    const QTreeWidgetItem* entry = topLevelItem(position - 1);
    return entry ? entry->text(0) : QString();
}

void FileListView::setEntryText(int position, const QString& text)
{
    if (QTreeWidgetItem* entry = topLevelItem(position - 1)) {
        entry->setText(0, text);
    }
}

void FileListView::append(const QString& text)
{
    addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

void FileListView::appendAll(const QStringList& texts)
{
    // One insertion lays the list out once instead of once per row.
    QList<QTreeWidgetItem*> entries;
    entries.reserve(texts.size());
    for (const QString& text : texts) {
        entries << new QTreeWidgetItem(QStringList{text});
    }
    addTopLevelItems(entries);
}

int FileListView::selectedEntry() const
{
    const QTreeWidgetItem* entry = currentItem();
    return entry && entry->isSelected() ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(entry)) + 1 : 0;
}

void FileListView::selectEntry(int position)
{
    if (QTreeWidgetItem* entry = topLevelItem(position - 1)) {
        setCurrentItem(entry);
    }
}

void FileListView::removeEntry(int position)
{
    delete takeTopLevelItem(position - 1);
}

void FileListView::clear()
{
    QTreeWidget::clear();
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        removeSelectedEntry();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent*)
{
    removeSelectedEntry();
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    m_dragActive = true;
    QTreeWidget::mousePressEvent(event);
    // A press on the empty part keeps the entry of the most recent click.
    if (itemAt(event->position().toPoint())) {
        startDraggingSelected();
    }
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragActive) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    dragOver(event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragActive = false;
    viewport()->unsetCursor();
    QTreeWidget::mouseReleaseEvent(event);
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrop(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrop(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void FileListView::dropEvent(QDropEvent* event)
{
    if (!acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    event->acceptProposedAction();
    // Scanning a dropped folder can take long; the program the files came from should not
    // wait for it, so the drop ends first and the entries follow from the event loop.
    QMetaObject::invokeMethod(
        this, [this, paths] { addPaths(paths); }, Qt::QueuedConnection);
}

void FileListView::removeSelectedEntry()
{
    filelist::removeSelected(*this, m_isBusy());
}

void FileListView::startDraggingSelected()
{
    if (QFileInfo::exists(m_dragIconPath)) {
        const QPixmap icon(m_dragIconPath);
        if (!icon.isNull()) {
            viewport()->setCursor(QCursor(icon));
        }
    }
    m_draggedItem = QPersistentModelIndex(currentIndex());
}

void FileListView::dragOver(const QPoint& position)
{
    // A run walks the list by position, so while it goes the order holds still, as
    // removal does: every listed document is processed exactly as often as listed.
    QTreeWidgetItem* hovered = itemAt(position);
    if (!hovered || !m_draggedItem.isValid() || m_isBusy()) {
        return;
    }
    const int draggedPosition = m_draggedItem.row() + 1;
    const int hoveredPosition = indexOfTopLevelItem(hovered) + 1;
    const QString draggedText = entryText(draggedPosition);
    if (hovered->text(0) == draggedText) {
        return;
    }
    // An exchange, not a shift: a slow drag moves the entry one place per entry passed.
    setEntryText(draggedPosition, hovered->text(0));
    setEntryText(hoveredPosition, draggedText);
    selectEntry(hoveredPosition);
    m_draggedItem = QPersistentModelIndex(indexFromItem(hovered));
    scrollNextTo(hoveredPosition, position);
}

void FileListView::scrollNextTo(int hoveredPosition, const QPoint& position)
{
    // Near the list's top or bottom edge, bring the next entry in the drag's direction into view.
    const int edge = visualItemRect(topLevelItem(hoveredPosition - 1)).height();
    if (position.y() < edge && hoveredPosition >= 2) {
        scrollToItem(topLevelItem(hoveredPosition - 2));
    } else if (position.y() >= viewport()->height() - edge && hoveredPosition + 1 <= count()) {
        scrollToItem(topLevelItem(hoveredPosition));
    }
}

bool FileListView::acceptsDrop(const QMimeData* data) const
{
    if (!m_dialogs || !data || !data->hasUrls()) {
        return false;
    }
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void FileListView::addPaths(const QStringList& paths)
{
    filelist::ScanHooks hooks;
    hooks.yield = filelist::eventLoopYield();
    // Form1.ListView1_OLEDragDrop has the one step.
    constexpr int kAddDroppedStep = 100;
    core::Guard g(*m_dialogs, core::location("Form1", "ListView1_OLEDragDrop"));
    g.step(kAddDroppedStep, [&] { filelist::addDroppedPaths(*this, paths, *m_dialogs, hooks); });
}

} // namespace app
