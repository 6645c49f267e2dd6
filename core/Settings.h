#pragma once

#include <QString>
#include <memory>
#include <tl/expected.hpp>

class QSettings;

namespace core {

// The per-user settings store: text values under organization "Quenby",
// application "Marrowby", section "Marrowby". Every value is text; each read site
// gives its own default.
class Settings {
public:
    // The user's own store.
    Settings();
    // A store kept in the given INI file (tests and tools).
    explicit Settings(const QString& iniPath);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QString read(const QString& key, const QString& defaultValue) const;
    void write(const QString& key, const QString& text);
    bool contains(const QString& key) const;

private:
    std::unique_ptr<QSettings> m_store;
};

// Why a stored text does not convert: it is no number ("Type mismatch"), or one outside
// the type's range ("Overflow").
enum class ConversionFault { TypeMismatch, Overflow };
class Failure;
Failure conversionFailure(ConversionFault fault); // the failure with the window's own text

// Conversions of stored text as the window's controls take them; the `to` forms throw
// conversionFailure() where the `from` forms return the fault.
tl::expected<int, ConversionFault> integerFrom(const QString& text);
tl::expected<qint32, ConversionFault> longFrom(const QString& text);
int toInteger(const QString& text);  // 16-bit range, halves to the even neighbour
qint32 toLong(const QString& text);  // 32-bit range, halves to the even neighbour
bool toBoolean(const QString& text); // "True"/"False" in any case, or a number (non-zero is true)
QString fromBoolean(bool value);     // "True" or "False"

} // namespace core
