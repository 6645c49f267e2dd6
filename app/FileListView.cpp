#include "app/FileListView.h"

namespace app {

FileListView::FileListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setColumnCount(1);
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

} // namespace app
