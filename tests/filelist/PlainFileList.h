/*
 * Keeps the file list as a QStringList addressed by 1-based positions, as the FileList interface
 * uses them, plus a selected position where 0 means none. Removing an entry or clearing the list
 * resets the selection to 0.
 */
#pragma once

#include "filelist/FileList.h"

#include <QStringList>

// The file list as plain strings, for tests of the logic without a window.
class PlainFileList : public filelist::FileList {
public:
    PlainFileList() = default;
    explicit PlainFileList(QStringList entries) : m_entries(std::move(entries)) {}

    int count() const override { return int(m_entries.size()); }
    // QList::value gives an empty string for a position out of range instead of failing.
    QString entryText(int position) const override { return m_entries.value(position - 1); }
    void setEntryText(int position, const QString& text) override { m_entries[position - 1] = text; }
    void append(const QString& text) override { m_entries << text; }
    int selectedEntry() const override { return m_selected; }
    void selectEntry(int position) override { m_selected = position; }
    void removeEntry(int position) override
    {
        m_entries.removeAt(position - 1);
        m_selected = 0;
    }
    void clear() override
    {
        m_entries.clear();
        m_selected = 0;
    }

    const QStringList& entries() const { return m_entries; }

private:
    QStringList m_entries;
    int m_selected = 0;
};
