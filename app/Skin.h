#pragma once

#include <QCursor>
#include <QPalette>
#include <QString>

class QWidget;

namespace app {

// A background and the text drawn on it are set together, never one alone: our white
// under a dark desktop theme's light text (or a theme's dark face under our black) would
// be unreadable. Every colour group (active, inactive, disabled) takes the pair.
void setBackgroundAndText(QWidget& control, const QPalette& from, QPalette::ColorRole background,
                          QPalette::ColorRole text);
// The designed colours: black text on white, greyed when disabled.
QPalette designedColours();

// The skin file beside the program: application folder + "/x/o.cjs".
QString skinFilePath(const QString& applicationFolder);
// True when the skin file is there as a plain file: hidden and system files and
// folders of that name do not count.
bool skinFilePresent(const QString& applicationFolder);

// With the skin file present, the window and its frames, options, check boxes and
// labels take the platform's button-face colour and button text instead of their black
// on white; without it nothing changes. The file only switches the colours on: its contents are not read.
void ApplySkin(QWidget& window, const QString& applicationFolder);

// The hand pointer file beside the program: application folder + "/HAND-M.CUR".
QString handPointerPath(const QString& applicationFolder);

// The pointer in a Windows cursor file, with the hot spot the file gives. Throws
// core::Failure when the file cannot be read as a pointer image.
QCursor loadPointer(const QString& path);

} // namespace app
