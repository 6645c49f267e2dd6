#pragma once

#include <QString>
#include <QStringList>

namespace filelist {

// The list of documents a run processes. Positions count from 1; an entry's text is a
// document's full path and the whole of the entry. The window's list control
// implements it; tests use a plain one.
class FileList {
public:
    virtual ~FileList() = default;
    virtual int count() const = 0;
    virtual QString entryText(int position) const = 0;
    virtual void setEntryText(int position, const QString& text) = 0;
    virtual void append(const QString& text) = 0;
    // Appends the texts in order; a list that inserts many rows at once faster than one
    // by one does so.
    virtual void appendAll(const QStringList& texts)
    {
        for (const QString& text : texts) {
            append(text);
        }
    }
    // 0 when no entry is selected.
    virtual int selectedEntry() const = 0;
    virtual void selectEntry(int position) = 0;
    virtual void removeEntry(int position) = 0;
    virtual void clear() = 0;

    // True when some entry's text equals the text exactly (case-sensitive).
    bool contains(const QString& text) const
    {
        for (int i = 1; i <= count(); ++i) {
            if (entryText(i) == text) {
                return true;
            }
        }
        return false;
    }
};

} // namespace filelist
