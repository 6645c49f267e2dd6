/*
 * Reads the job the window last stored, converting each stored text the way the window's controls
 * take it. A value that does not convert is collected as a fault instead of ending the read.
 * readStoredJob drives take over the colour, the six check boxes and the size option, using the
 * three converters. storedFailure turns a collected fault into the failure that start-up reports.
 */
#include "job/StoredJobReader.h"

#include "core/Guard.h"
#include "core/Settings.h"

namespace job {

namespace {

StoredFault storedFault(core::ConversionFault fault)
{
    // Every conversion fault other than a type mismatch is treated as overflow.
    return fault == core::ConversionFault::TypeMismatch ? StoredFault::NotANumber : StoredFault::Overflow;
}

// Puts the converted text of `setting` into `value`, or records why it does not convert
// and leaves `value` as it is.
template <typename T, typename Convert>
void take(const core::Settings& settings, const core::StoredSetting& setting, Convert convert, T& value,
          QList<StoredValueFault>& faults)
{
    const QString text = storedText(settings, setting);
    const tl::expected<T, StoredFault> converted = convert(text);
    if (converted) {
        value = *converted;
    } else {
        faults.append({setting, text, converted.error()});
    }
}

} // namespace

core::Failure storedFailure(StoredFault fault)
{
    switch (fault) {
    case StoredFault::NotANumber:
        return core::conversionFailure(core::ConversionFault::TypeMismatch);
    case StoredFault::Overflow:
        return core::conversionFailure(core::ConversionFault::Overflow);
    case StoredFault::Refused:
        break;
    }
    // Refused leaves the switch and reaches the property-value failure.
    return core::Failure(QStringLiteral("Invalid property value"));
}

QString storedText(const core::Settings& settings, const core::StoredSetting& setting)
{
    return settings.read(setting.key(), setting.fallback());
}

tl::expected<bool, StoredFault> tickedFromStored(const QString& text)
{
    const tl::expected<int, core::ConversionFault> value = core::integerFrom(text);
    if (!value) {
        return tl::make_unexpected(storedFault(value.error()));
    }
    // Only 0 and 1 tick or clear a box: "2" is Refused, and "x" is NotANumber.
    if (*value != 0 && *value != 1) {
        return tl::make_unexpected(StoredFault::Refused);
    }
    return *value == 1;
}

tl::expected<quint32, StoredFault> colorFromStored(const QString& text)
{
    const tl::expected<qint32, core::ConversionFault> value = core::longFrom(text);
    if (!value) {
        return tl::make_unexpected(storedFault(value.error()));
    }
    // The range is 0 to 0xFFFFFF: "-1" and "16777216" are numbers, but both are Refused.
    if (*value < 0 || *value > 0xFFFFFF) {
        return tl::make_unexpected(StoredFault::Refused);
    }
    return static_cast<quint32>(*value);
}

tl::expected<bool, StoredFault> fixedSizeFromStored(const QString& text)
{
    // Any integer converts: "1" means the fixed size, while "0" or "5" means conditional. Only
    // text that is not an integer fails.
    return core::integerFrom(text).map([](int value) { return value == 1; }).map_error(storedFault);
}

StoredJob readStoredJob(const core::Settings& settings)
{
    namespace stored = core::stored;
    StoredJob result;
    core::JobSettings& job = result.settings;
    QList<StoredValueFault>& faults = result.faults;
    // The font name and size are kept as stored text, so they never add a fault.
    job.fontName = storedText(settings, stored::fontName);
    job.fontSize = storedText(settings, stored::fontSize);
    take(settings, stored::color, colorFromStored, job.fontColor, faults);
    bool* const checks[] = {&job.changeBody,     &job.changeHeader,   &job.changeFooter,
                            &job.changeFontName, &job.changeFontSize, &job.changeFontColor};
    // The six pointers must match the stored check settings one for one, in box order.
    static_assert(std::size(checks) == stored::checks.size());
    for (std::size_t box = 0; box < stored::checks.size(); ++box) {
        take(settings, stored::checks[box], tickedFromStored, *checks[box], faults);
    }
    bool fixedSize = true; // as the restore's failing test selects it
    take(settings, stored::fontSizeOption, fixedSizeFromStored, fixedSize, faults);
    job.sizeMode = fixedSize ? core::SizeMode::Fixed : core::SizeMode::Conditional;
    return result;
}

} // namespace job
