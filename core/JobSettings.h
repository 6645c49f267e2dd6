#pragma once

#include "core/StoredJob.h"

#include <QString>
#include <QStringList>

namespace core {

enum class SizeMode { None, Fixed, Conditional };
enum class SaveMode { None, ToChosenFolder, BesideOriginal };

// How size texts are written. The window reads them as the user's locale writes numbers,
// and conditions in whole points (halves to the even neighbour), as its whole-number
// conditions always did; the command line reads '.' as the decimal point whatever the
// locale and keeps half points, so that a script means the same everywhere.
enum class SizeNotation { UserLocale, Portable };

// What one document's font change does, as the window's controls say when that
// document starts. A plain value: the pass never yields, so a copy taken at the start
// of a document is what reading the controls would give.
struct JobSettings {
    bool changeBody = stored::checks[0].defaultText == "1";
    bool changeHeader = stored::checks[1].defaultText == "1";
    bool changeFooter = stored::checks[2].defaultText == "1";
    bool changeFontName = stored::checks[3].defaultText == "1";
    bool changeFontSize = stored::checks[4].defaultText == "1";
    bool changeFontColor = stored::checks[5].defaultText == "1";
    SizeMode sizeMode = stored::fontSizeOption.defaultText == "1" ? SizeMode::Fixed : SizeMode::Conditional;
    QString fontName = stored::fontName.fallback();
    QString fontSize = stored::fontSize.fallback();
    SizeNotation sizeNotation = SizeNotation::UserLocale;
    quint32 fontColor = stored::color.fallback().toUInt(); // 0x00BBGGRR
    SaveMode saveMode = SaveMode::ToChosenFolder;
    QString outputFolder;
    // Entry texts of the conditions list, "If font is X, make it Y", in order.
    QStringList sizeConditions;
};

} // namespace core
