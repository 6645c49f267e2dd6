#pragma once

#include "core/JobSettings.h"

#include <QString>
#include <tl/expected.hpp>

namespace job {
struct StoredJob;
} // namespace job

namespace cli {

struct Options;

// Why a value cannot be used, or empty text when it can.
QString fontSizeProblem(const QString& size);
QString ruleProblem(const QString& rule);   // "FROM:TO"
QString colorProblem(const QString& color); // "RRGGBB" or "#RRGGBB"

// "FROM:TO" as the conditions list holds it: "If font is FROM, make it TO".
QString conditionOf(const QString& rule);
// "RRGGBB" as the 0x00BBGGRR value the pass hands on.
quint32 colorValue(const QString& color);

// A line for each value of the stored job that did not convert and that no option
// replaces, saying what is used instead, e.g.
// the stored job's colour "abc" is not a number; 000000 is used
QStringList storedJobProblems(const job::StoredJob& stored, const Options& options);

// `job` with the options put in: each option given switches its change on and sets its
// value, and --out or --in-place says where results go. The usage error instead for a
// job that would change nothing or could not run.
tl::expected<core::JobSettings, QString> applyOptions(const Options& options, core::JobSettings job);

} // namespace cli
