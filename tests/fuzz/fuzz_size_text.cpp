// libFuzzer target: the texts a user types for sizes. The first byte picks the locale,
// the rest is a size condition ("If font is 11, make it 12") that the pass splits and
// converts, and also a font size field read by the engine.

#include "core/Guard.h"
#include "engine/SizePieces.h"
#include "engine/word/FontSize.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

const QLocale& localeFor(std::uint8_t choice)
{
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Hindi, QLocale::India),
        QLocale(QLocale::English, QLocale::UnitedStates),
    };
    return locales[choice % std::size(locales)];
}

void convertPieces(const QString& condition, const QLocale& locale)
{
    const QStringList pieces = engine::sizePieces(condition);
    if (pieces.isEmpty()) {
        std::abort(); // splitting always gives at least one piece
    }
    for (int index = -1; index <= 2; ++index) {
        try {
            engine::sizePiece(pieces, index, locale);
        } catch (const core::Failure&) {
            // A text that is not a size is reported by the pass; nothing else may escape.
        }
    }
}

void parseField(std::string_view text)
{
    for (const std::string_view decimalSeparator : {".", ",", "\u066b"}) {
        const std::optional<word::FontSize> size = word::FontSize::fromText(text, decimalSeparator);
        if (size && (size->halfPoints() < 2 * word::FontSize::kMinPoints ||
                     size->halfPoints() > 2 * word::FontSize::kMaxPoints)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    convertPieces(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), localeFor(data[0]));
    parseField(text);
    return 0;
}
