#pragma once

#include "core/JobSettings.h"
#include "core/StoredJob.h"

#include <QList>
#include <QString>
#include <tl/expected.hpp>

namespace core {
class Failure;
class Settings;
} // namespace core

namespace job {

// Why a stored text is not taken as its setting's value.
enum class StoredFault {
    NotANumber, // the window's "Type mismatch"
    Overflow,   // a number beyond its type's range: "Overflow"
    Refused,    // a number the control does not take: "Invalid property value"
};

// The failure the window's start-up reports for `fault`.
core::Failure storedFailure(StoredFault fault);

// A stored value that does not convert: which setting, its text as stored, and why.
struct StoredValueFault {
    core::StoredSetting setting;
    QString text;
    StoredFault fault;
};

// The job as the window last stored it, beside the stored values that did not convert.
struct StoredJob {
    core::JobSettings settings;
    QList<StoredValueFault> faults;
};

// What the stored job changes and how, read as the window's restore reads it: a value
// that does not convert keeps the job's default, and a size option that does not
// convert means the fixed size. Where results go is not read (the command line always
// says it; the window restores it with its controls). Size conditions are never
// stored, so the job has none.
StoredJob readStoredJob(const core::Settings& settings);

// The stored text of `setting`, or its default text when nothing is stored.
QString storedText(const core::Settings& settings, const core::StoredSetting& setting);

// One stored text as the window's control takes it.
tl::expected<bool, StoredFault> tickedFromStored(const QString& text);    // a check box: 0 or 1
tl::expected<quint32, StoredFault> colorFromStored(const QString& text);  // 0x00BBGGRR up to 0xFFFFFF
tl::expected<bool, StoredFault> fixedSizeFromStored(const QString& text); // the size option: 1 is fixed

} // namespace job
