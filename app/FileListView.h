#pragma once

#include "filelist/FileList.h"

#include <QTreeWidget>

namespace app {

// ListView1: the file list in report view with one column.
class FileListView : public QTreeWidget, public filelist::FileList {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    int count() const override;
    QString entryText(int position) const override;
    void setEntryText(int position, const QString& text) override;
    void append(const QString& text) override;
    int selectedEntry() const override;
    void selectEntry(int position) override;
    void removeEntry(int position) override;
    void clear() override;
};

} // namespace app
