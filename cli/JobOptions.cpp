#include "cli/JobOptions.h"

#include "cli/CommandLine.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "engine/SizePieces.h"
#include "engine/word/FontSize.h"
#include "filelist/PathHelpers.h"
#include "job/JobSettingsStore.h"
#include "job/SettingsPanel.h"
#include "job/SizeConditions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace cli {

namespace {

// The window's controls as the restore fills them, kept in a plain job value. Where
// results go is never taken from the store: the command line always says it.
class StoredJobPanel : public job::SettingsPanel {
public:
    explicit StoredJobPanel(core::JobSettings& job) : m_job(job) {}

    void setFontNameText(const QString& text) override { m_job.fontName = text; }
    void setFontSizeText(const QString& text) override { m_job.fontSize = text; }
    quint32 swatchColor() const override { return m_job.fontColor; }
    void setSwatchColor(quint32 color) override { m_job.fontColor = color; }
    void setCheckTicked(int box, bool ticked) override { *checkField(box) = ticked; }
    void selectSizeMode(core::SizeMode mode) override { m_job.sizeMode = mode; }
    void setOutputFolderText(const QString&) override {}
    void setSaveToChosenFolder(bool) override {}
    void setSaveBesideOriginal(bool) override {}
    void setConditionsEnabled(bool) override {}
    void setFixedSizeEnabled(bool) override {}

private:
    bool* checkField(int box)
    {
        bool* const fields[] = {&m_job.changeBody,     &m_job.changeHeader,   &m_job.changeFooter,
                                &m_job.changeFontName, &m_job.changeFontSize, &m_job.changeFontColor};
        return fields[box - 1];
    }

    core::JobSettings& m_job;
};

void applyParts(const QStringList& parts, core::JobSettings& job)
{
    job.changeBody = parts.contains(QLatin1String("body"));
    job.changeHeader = parts.contains(QLatin1String("header"));
    job.changeFooter = parts.contains(QLatin1String("footer"));
}

// Sizes on the command line are written with '.' whatever the locale, so that a script
// means the same size on every machine.
std::optional<double> portablePoints(const QString& text)
{
    return word::FontSize::readPoints(text.toStdString(), engine::decimalSeparator(core::SizeNotation::Portable));
}

// The output folder as the window keeps it: absolute, with a trailing separator.
QString outputFolderText(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) + filelist::separator();
}

} // namespace

QString fontSizeProblem(const QString& text)
{
    const std::optional<double> points = portablePoints(text);
    if (!points || text.trimmed().isEmpty()) {
        return QStringLiteral("%1 is not a font size").arg(text);
    }
    if (!word::FontSize::nearest(*points)) {
        return QStringLiteral("%1 lies outside the font sizes 1 to 1638").arg(text);
    }
    return {};
}

QString ruleProblem(const QString& rule)
{
    const QStringList sides = rule.split(u':');
    if (sides.size() != 2 || sides[0].isEmpty() || sides[1].isEmpty()) {
        return QStringLiteral("%1 is not FROM:TO").arg(rule);
    }
    // The pass splits a condition at every comma, so a size written with one would
    // silently become two sizes.
    const QStringList pieces = engine::sizePieces(conditionOf(rule));
    if (pieces.size() != 2) {
        return QStringLiteral("%1: a size must not contain \",\"").arg(rule);
    }
    for (const QString& piece : pieces) {
        if (const QString problem = fontSizeProblem(piece); !problem.isEmpty()) {
            return rule + QStringLiteral(": ") + problem;
        }
    }
    // The search can only look for sizes a document holds, whole and half points; any
    // other would silently be searched as a neighbour.
    if (!word::FontSize::isWholeOrHalf(portablePoints(pieces[0]).value_or(0))) {
        return QStringLiteral("%1: %2 is not a whole or half point size").arg(rule, pieces[0]);
    }
    return {};
}

QString colorProblem(const QString& color)
{
    static const QRegularExpression rrggbb(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
    return rrggbb.match(color).hasMatch() ? QString() : QStringLiteral("%1 is not a colour RRGGBB").arg(color);
}

QString conditionOf(const QString& rule)
{
    const qsizetype colon = rule.indexOf(u':');
    return job::conditionText(rule.left(colon), rule.mid(colon + 1));
}

quint32 colorValue(const QString& color)
{
    const quint32 rgb = QStringView(color).right(6).toUInt(nullptr, 16);
    const quint32 red = (rgb >> 16) & 0xFF;
    const quint32 green = (rgb >> 8) & 0xFF;
    const quint32 blue = rgb & 0xFF;
    return (blue << 16) | (green << 8) | red;
}

core::JobSettings storedJobSettings(const core::Settings& settings, core::FailureSink& failures)
{
    core::JobSettings job;
    StoredJobPanel panel(job);
    core::Guard startUp(failures, core::location(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    job::restoreJobSettings(startUp, settings, panel);
    return job;
}

tl::expected<core::JobSettings, QString> applyOptions(const Options& options, core::JobSettings job)
{
    // Sizes typed here are portable; a stored size the window wrote keeps its locale's.
    if (!options.fromSettings || options.fontSize || !options.rules.isEmpty()) {
        job.sizeNotation = core::SizeNotation::Portable;
    }
    if (!options.fromSettings) {
        job.changeFontName = false;
        job.changeFontSize = false;
        job.changeFontColor = false;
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
        return tl::make_unexpected(
            QStringLiteral("The stored job changes sizes by conditions, which are not stored: give them with "
                           "--rule, or give --size"));
    }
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
