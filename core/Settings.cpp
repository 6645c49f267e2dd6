/*
 * Keeps per-user settings as text in a QSettings store and converts stored text into the 16-bit,
 * 32-bit and boolean values the controls use. Every key is prefixed with one section; reads fall
 * back to the caller's default, and each write syncs at once. Numbers parse through numberFrom,
 * round half to even in roundedFrom and are range-checked after rounding; the from forms return a
 * ConversionFault, and the to forms throw conversionFailure's Failure through orThrow.
 */
#include "core/Settings.h"

#include "core/Guard.h"

#include <QLocale>
#include <QSettings>
#include <cmath>
#include <optional>

namespace core {

namespace {

// read, write and contains all add this prefix, so they address the same group.
const QString kSection = QStringLiteral("Marrowby/");

// Reads a number as the user's locale writes it, falling back to the C locale so that
// values written on another machine still convert.
std::optional<double> numberFrom(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) {
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    // Infinite and not-a-number results count as no number, so they give TypeMismatch rather than
    // Overflow.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

tl::expected<qint64, ConversionFault> roundedFrom(const QString& text, qint64 min, qint64 max)
{
    const std::optional<double> value = numberFrom(text);
    if (!value) {
        return tl::make_unexpected(ConversionFault::TypeMismatch);
    }
    const double rounded = std::nearbyint(*value); // default rounding mode is to nearest, ties to even
    // The range is checked after rounding: in the 16-bit range "32767.4" rounds to 32767 and
    // passes, while "32767.5" rounds to the even 32768 and gives Overflow.
    if (rounded < static_cast<double>(min) || rounded > static_cast<double>(max)) {
        return tl::make_unexpected(ConversionFault::Overflow);
    }
    return static_cast<qint64>(rounded);
}

template <typename T> T orThrow(const tl::expected<T, ConversionFault>& converted)
{
    if (!converted) {
        throw conversionFailure(converted.error());
    }
    return *converted;
}

} // namespace

Settings::Settings() : m_store(std::make_unique<QSettings>(QStringLiteral("Quenby"), QStringLiteral("Marrowby"))) {}

Settings::Settings(const QString& iniPath) : m_store(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Settings::~Settings() = default;

QString Settings::read(const QString& key, const QString& defaultValue) const
{
    const QVariant value = m_store->value(kSection + key);
    // An absent key reads as the caller's default; a present entry is converted to text whatever
    // it holds.
    return value.isValid() ? value.toString() : defaultValue;
}

void Settings::write(const QString& key, const QString& text)
{
    m_store->setValue(kSection + key, text);
    m_store->sync();
}

bool Settings::contains(const QString& key) const
{
    return m_store->contains(kSection + key);
}

Failure conversionFailure(ConversionFault fault)
{
    return Failure(fault == ConversionFault::TypeMismatch ? QStringLiteral("Type mismatch")
                                                          : QStringLiteral("Overflow"));
}

tl::expected<int, ConversionFault> integerFrom(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        // "True" reads as -1 and "False" as 0, in any letter case, before any number parsing.
        return -1;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return 0;
    }
    return roundedFrom(text, -32768, 32767).map([](qint64 value) { return static_cast<int>(value); });
}

tl::expected<qint32, ConversionFault> longFrom(const QString& text)
{
    return roundedFrom(text, INT32_MIN, INT32_MAX).map([](qint64 value) { return static_cast<qint32>(value); });
}

int toInteger(const QString& text)
{
    return orThrow(integerFrom(text));
}

qint32 toLong(const QString& text)
{
    return orThrow(longFrom(text));
}

bool toBoolean(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    const std::optional<double> value = numberFrom(text);
    if (!value) {
        throw conversionFailure(ConversionFault::TypeMismatch);
    }
    // Any finite non-zero number counts as true, "0.5" included.
    return *value != 0.0;
}

QString fromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace core
