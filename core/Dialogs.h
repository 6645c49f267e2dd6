#pragma once

#include <QString>
#include <QStringList>

namespace core {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Warning };
enum class Answer { Ok, Yes, No };

// Everything modal the program shows goes through this seam, so that logic can be
// tested without a window: the app implements it with Qt, tests with a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Answer message(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None) = 0;

    // Empty text when the user cancels.
    virtual QString input(const QString& prompt, const QString& caption, const QString& proposed) = 0;

    // Full paths of the chosen files in the dialog's order; empty when cancelled.
    // The filter is written "Description|pattern|Description|pattern".
    virtual QStringList openFiles(const QString& title, const QString& filter) = 0;

    // A colour laid out 0x00BBGGRR; a cancelled dialog gives back the initial colour.
    virtual quint32 color(quint32 initial) = 0;

    // The chosen folder (a root keeps its separator, others have none); empty when cancelled.
    virtual QString folder(const QString& prompt, const QString& initial) = 0;
};

} // namespace core
