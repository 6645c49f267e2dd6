#include "core/Settings.h"

#include "core/Guard.h"

#include <QLocale>
#include <QSettings>
#include <cmath>

namespace core {

namespace {

const QString kSection = QStringLiteral("Marrowby/");

Failure typeMismatch()
{
    return Failure(QStringLiteral("Type mismatch"));
}

// Reads a number as the user's locale writes it, falling back to the C locale so that
// values written on another machine still convert.
double toNumber(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) {
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    if (!ok || !std::isfinite(value)) {
        throw typeMismatch();
    }
    return value;
}

qint64 roundHalfEven(double value, qint64 min, qint64 max)
{
    const double rounded = std::nearbyint(value); // default rounding mode is to nearest, ties to even
    if (rounded < static_cast<double>(min) || rounded > static_cast<double>(max)) {
        throw Failure(QStringLiteral("Overflow"));
    }
    return static_cast<qint64>(rounded);
}

} // namespace

Settings::Settings() : m_store(std::make_unique<QSettings>(QStringLiteral("Quenby"), QStringLiteral("Marrowby"))) {}

Settings::Settings(const QString& iniPath) : m_store(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Settings::~Settings() = default;

QString Settings::read(const QString& key, const QString& defaultValue) const
{
    const QVariant value = m_store->value(kSection + key);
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

int toInteger(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return -1;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return 0;
    }
    return static_cast<int>(roundHalfEven(toNumber(text), -32768, 32767));
}

qint32 toLong(const QString& text)
{
    return static_cast<qint32>(roundHalfEven(toNumber(text), INT32_MIN, INT32_MAX));
}

bool toBoolean(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    return toNumber(text) != 0.0;
}

QString fromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace core
