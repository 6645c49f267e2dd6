/*
 * Checks values typed on the command line and merges them into a job's settings. The problem
 * functions serve as CLI11 validators and say why a size, rule or colour cannot be used, while
 * conditionOf and colorValue convert accepted texts into the forms the job holds. applyOptions
 * takes a job; without --from-settings it first switches off the font name, size and colour
 * changes, and then each given option switches its own change on. storedJobProblems uses a table
 * of stored settings in command-line words to report stored values that failed to convert, leaving
 * out those an option replaces.
 */
#include "cli/JobOptions.h"

#include "cli/CommandLine.h"
#include "cli/Unattended.h"
#include "engine/SizePieces.h"
#include "engine/word/FontSize.h"
#include "filelist/PathHelpers.h"
#include "job/SizeConditions.h"
#include "job/StoredJobReader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <string_view>

namespace cli {

namespace {

QString onOrOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString rrggbb(quint32 color) // from 0x00BBGGRR
{
    // Swaps the red and blue bytes: 0x00332211 (red 0x11, green 0x22, blue 0x33) becomes 0x112233,
    // printed zero-padded to six upper-case digits as "112233".
    const quint32 rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// A stored setting in the command line's words: what it is called, what it takes, the
// value the job holds for it, and whether an option given replaces it.
struct StoredSettingWords {
    std::string_view setting;
    QString name;
    QString takes;
    QString used;
    bool replaced;
};

// replaced is set when a given option sets the same value, so storedJobProblems stays silent about
// that setting.
QList<StoredSettingWords> storedSettingWords(const core::JobSettings& job, const Options& options)
{
    namespace stored = core::stored;
    // --size and --rule both set the size, so either one replaces the stored size option and the
    // font size switch.
    const bool sizeGiven = options.fontSize || !options.rules.isEmpty();
    const auto check = [](std::size_t box, const char* part, bool on, bool replaced) {
        // The table below pairs indexes 0 to 5 of stored::checks with body, header, footer, font
        // name, font size and colour.
        return StoredSettingWords{stored::checks.at(box).name, QLatin1String(part) + QStringLiteral(" switch"),
                                  QStringLiteral("0 or 1"), onOrOff(on), replaced};
    };
    return {
        {stored::color.name, QStringLiteral("colour"), QStringLiteral("a colour from 0 to 16777215"),
         rrggbb(job.fontColor), options.color.has_value()},
        {stored::fontSizeOption.name, QStringLiteral("size option"), QStringLiteral("a number from -32768 to 32767"),
         job.sizeMode == core::SizeMode::Fixed ? QStringLiteral("the fixed size") : QStringLiteral("the size rules"),
         sizeGiven},
        check(0, "body", job.changeBody, options.parts.has_value()),
        check(1, "header", job.changeHeader, options.parts.has_value()),
        check(2, "footer", job.changeFooter, options.parts.has_value()),
        check(3, "font name", job.changeFontName, options.fontName.has_value()),
        check(4, "font size", job.changeFontSize, sizeGiven),
        check(5, "colour", job.changeFontColor, options.color.has_value()),
    };
}

void applyParts(const QStringList& parts, core::JobSettings& job)
{
    // Parts left out of the list are switched off, so --parts body changes the body alone.
    job.changeBody = parts.contains(QLatin1String("body"));
    job.changeHeader = parts.contains(QLatin1String("header"));
    job.changeFooter = parts.contains(QLatin1String("footer"));
}

// Sizes on the command line are written with '.' whatever the locale, so that a script
// means the same size on every machine.
std::optional<double> portablePoints(const QString& text)
{
    // Reads with the portable notation's decimal separator, so "10.5" means ten and a half points
    // in every locale.
    return word::FontSize::readPoints(text.toStdString(), engine::decimalSeparator(core::SizeNotation::Portable));
}

// The output folder as the window keeps it: absolute, with a trailing separator.
QString outputFolderText(const QString& folder)
{
    // Example: "out" in the working folder "/home/u" becomes "/home/u/out/" on Unix; cleanPath
    // drops a typed trailing slash and one separator is added back.
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) + filelist::separator();
}

} // namespace

QString fontSizeProblem(const QString& text)
{
    const std::optional<double> points = portablePoints(text);
    // Text of only whitespace is refused even if readPoints accepted it.
    if (!points || text.trimmed().isEmpty()) {
        return QStringLiteral("%1 is not a font size").arg(text);
    }
    // nearest gives no size for values outside the range the message states.
    if (!word::FontSize::nearest(*points)) {
        return QStringLiteral("%1 lies outside the font sizes 1 to 1638").arg(text);
    }
    return {};
}

QString ruleProblem(const QString& rule)
{
    // "10:12:14" splits into three sides and is refused, as are ":12" and "10:".
    const QStringList sides = rule.split(u':');
    if (sides.size() != 2 || sides[0].isEmpty() || sides[1].isEmpty()) {
        return QStringLiteral("%1 is not FROM:TO").arg(rule);
    }
    // The pass splits a condition at every comma, so a size written with one would
    // silently become two sizes.
    const QStringList pieces = engine::sizePieces(conditionOf(rule));
    // A condition holds two sizes, so any other count of pieces means a comma was written inside
    // one of them.
    if (pieces.size() != 2) {
        return QStringLiteral("%1: a size must not contain \",\"").arg(rule);
    }
    for (const QString& piece : pieces) {
        // Each size must read and lie in range; the message is prefixed with the whole rule.
        if (const QString problem = fontSizeProblem(piece); !problem.isEmpty()) {
            return rule + QStringLiteral(": ") + problem;
        }
    }
    // The search can only look for sizes a document holds, whole and half points; any
    // other would silently be searched as a neighbour.
    if (!word::FontSize::isWholeOrHalf(portablePoints(pieces[0]).value_or(0))) {
        // Only the first piece is held to whole or half points; the second need only be a valid
        // size.
        return QStringLiteral("%1: %2 is not a whole or half point size").arg(rule, pieces[0]);
    }
    return {};
}

QString colorProblem(const QString& color)
{
    // Static, so the pattern is compiled once; the leading # is optional and exactly six hex
    // digits must follow.
    static const QRegularExpression rrggbb(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
    return rrggbb.match(color).hasMatch() ? QString() : QStringLiteral("%1 is not a colour RRGGBB").arg(color);
}

QString conditionOf(const QString& rule)
{
    const qsizetype colon = rule.indexOf(u':');
    // Rules that passed ruleProblem hold exactly one colon, so the text before it and after it are
    // the two sizes.
    return job::conditionText(rule.left(colon), rule.mid(colon + 1));
}

quint32 colorValue(const QString& color)
{
    // right(6) drops an optional leading #; e.g. "#112233" gives red 0x11, green 0x22, blue 0x33
    // and the value 0x00332211.
    const quint32 rgb = QStringView(color).right(6).toUInt(nullptr, 16);
    const quint32 red = (rgb >> 16) & 0xFF;
    const quint32 green = (rgb >> 8) & 0xFF;
    const quint32 blue = rgb & 0xFF;
    return (blue << 16) | (green << 8) | red;
}

QStringList storedJobProblems(const job::StoredJob& stored, const Options& options)
{
    const QList<StoredSettingWords> table = storedSettingWords(stored.settings, options);
    QStringList lines;
    for (const job::StoredValueFault& fault : stored.faults) {
        // A fault whose setting has no row in the table, or whose value an option replaces, gives
        // no line.
        const auto words = std::find_if(table.begin(), table.end(), [&](const StoredSettingWords& entry) {
            return entry.setting == fault.setting.name;
        });
        if (words == table.end() || words->replaced) {
            continue;
        }
        // NotANumber faults say "a number"; other faults say what the setting takes, such as its
        // range.
        const QString problem = fault.fault == job::StoredFault::NotANumber ? QStringLiteral("a number") : words->takes;
        lines << QStringLiteral("the stored job's %1 \"%2\" is not %3; %4 is used")
                     .arg(words->name, escapedControls(fault.text), problem, words->used);
    }
    return lines;
}

tl::expected<core::JobSettings, QString> applyOptions(const Options& options, core::JobSettings job)
{
    // Sizes typed here are portable; a stored size the window wrote keeps its locale's.
    if (!options.fromSettings || options.fontSize || !options.rules.isEmpty()) {
        // Only a stored job used with no typed size keeps its stored notation.
        job.sizeNotation = core::SizeNotation::Portable;
    }
    if (!options.fromSettings) {
        job.changeFontName = false;
        job.changeFontSize = false;
        job.changeFontColor = false;
        // Without --from-settings, at least one of font, size, rules or colour must be given;
        // --parts and an output choice alone change nothing.
        if (!options.fontName && !options.fontSize && options.rules.isEmpty() && !options.color) {
            return tl::make_unexpected(
                QStringLiteral("Nothing to change: give --font, --size, --rule or --color (or --from-settings)"));
        }
    }
    if (options.fontName) {
        job.changeFontName = true;
        job.fontName = *options.fontName;
    }
    if (options.fontSize) {
        job.changeFontSize = true;
        job.sizeMode = core::SizeMode::Fixed;
        job.fontSize = *options.fontSize;
    }
    if (!options.rules.isEmpty()) {
        job.changeFontSize = true;
        // Conditions are appended to the job's list in the order the rules were given.
        job.sizeMode = core::SizeMode::Conditional;
    }
    for (const QString& rule : options.rules) {
        job.sizeConditions << conditionOf(rule);
    }
    if (options.color) {
        job.changeFontColor = true;
        job.fontColor = colorValue(*options.color);
    }
    if (options.parts) {
        applyParts(*options.parts, job);
    }
    // With no conditions the pass would open nothing and save nothing.
    if (job.sizeMode == core::SizeMode::Conditional && job.sizeConditions.isEmpty()) {
        // Example: --from-settings with a stored conditional size mode and no --rule leaves the
        // list empty and is refused, while adding --size switches the mode to fixed and passes.
        return tl::make_unexpected(
            QStringLiteral("The stored job changes sizes by conditions, which are not stored: give them with "
                           "--rule, or give --size"));
    }
    // --in-place is checked first; an --out given as empty text counts as no --out.
    if (options.inPlace) {
        job.saveMode = core::SaveMode::BesideOriginal;
    } else if (options.outputFolder && !options.outputFolder->isEmpty()) {
        job.saveMode = core::SaveMode::ToChosenFolder;
        job.outputFolder = outputFolderText(*options.outputFolder);
    } else {
        return tl::make_unexpected(QStringLiteral("Say where results go: --out DIR or --in-place"));
    }
    return job;
}

} // namespace cli
