/*
 * Recolours a window only when a plain skin file sits beside the program, and loads the hand
 * pointer from a cursor file. ApplySkin checks skinFilePresent, then paints the window and every
 * radio button, check box, group box and label below it with the application palette's button face
 * and button text. It does this through setBackgroundAndText, which changes Window and WindowText
 * together in all three colour groups. loadPointer takes the pixels from Qt's image reader and the
 * hot spot from the file's own header bytes.
 */
#include "app/Skin.h"

#include "core/Guard.h"
#include "filelist/PathHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QtEndian>

namespace app {

namespace {

QString besideProgram(const QString& applicationFolder, const QString& relativePath)
{
    // The whole joined string is converted, so the forward slashes inside relativePath become
    // native separators too: "x/o.cjs" becomes "x\o.cjs" on Windows.
    return QDir::toNativeSeparators(applicationFolder + QLatin1Char('/') + relativePath);
}

void paintButtonFace(QWidget* control)
{
    // The colours come from the application-wide palette, not the control's own, so Button and
    // ButtonText are the platform theme's.
    setBackgroundAndText(*control, QApplication::palette(), QPalette::Button, QPalette::ButtonText);
}

bool takesSkinColour(const QWidget* control)
{
    return qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QLabel*>(control);
}

// A cursor file is an icon directory of type 2 whose entries keep the hot spot where an
// icon keeps its planes and bit count.
QPoint hotSpotOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A negative hot spot makes QCursor use the centre of the pixmap.
        return {-1, -1};
    }
    char head[14];
    // The 14 bytes are the 6-byte directory header plus the first 8 bytes of the first entry.
    // Bytes 2 and 3 hold the type, which must be 2. A short read or any other type gives no hot
    // spot.
    if (file.read(head, sizeof head) != sizeof head || qFromLittleEndian<quint16>(head + 2) != 2) {
        return {-1, -1};
    }
    // Bytes 10 to 11 and 12 to 13 are the first entry's x and y. Any further entries are not
    // looked at.
    return {qFromLittleEndian<quint16>(head + 10), qFromLittleEndian<quint16>(head + 12)};
}

} // namespace

void setBackgroundAndText(QWidget& control, const QPalette& from, QPalette::ColorRole background,
                          QPalette::ColorRole text)
{
    // Starting from the control's own palette keeps every other role as it was. Only Window and
    // WindowText change.
    QPalette colours = control.palette();
    // Each group takes the same group of the source, so a disabled control gets the source's
    // disabled text, not its active text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, from.color(group, background));
        colours.setColor(group, QPalette::WindowText, from.color(group, text));
    }
    control.setPalette(colours);
}

QPalette designedColours()
{
    QPalette colours;
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    // The white and black set above apply to every group. Only the disabled text is then
    // overridden with grey.
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    return colours;
}

QString skinFilePath(const QString& applicationFolder)
{
    return besideProgram(applicationFolder, QStringLiteral("x/o.cjs"));
}

bool skinFilePresent(const QString& applicationFolder)
{
    const QString path = skinFilePath(applicationFolder);
    const int attributes = filelist::attributeValue(path);
    // Both tests must pass: a hidden or system file, or a folder, named o.cjs leaves skinning off.
    return filelist::FileExists(path) &&
           (attributes & (filelist::kHidden | filelist::kSystem | filelist::kDirectory)) == 0;
}

void ApplySkin(QWidget& window, const QString& applicationFolder)
{
    if (!skinFilePresent(applicationFolder)) {
        return;
    }
    // Other kinds of widget, such as push buttons, edits and lists, keep the palette they already
    // have.
    paintButtonFace(&window);
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (takesSkinColour(control)) {
            paintButtonFace(control);
        }
    }
}

QString handPointerPath(const QString& applicationFolder)
{
    return besideProgram(applicationFolder, QStringLiteral("HAND-M.CUR"));
}

QCursor loadPointer(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw core::Failure(
            QStringLiteral("The pointer image %1 cannot be loaded: %2").arg(path, reader.errorString()));
    }
    // The image reader gives only pixels, so the hot spot is read from the file a second time.
    const QPoint hotSpot = hotSpotOf(path);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

} // namespace app
