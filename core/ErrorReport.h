#pragma once

#include <QString>

namespace core {

class Dialogs;

inline constexpr auto kSupportEmail = "support@marrowby.app";

// "in Tessaly2021/08/31.<module>.<procedure> " -- the fixed location of a guarded procedure.
QString location(const QString& module, const QString& procedure);

// "Word1.ChangeFont" from a location string: the module and procedure it names.
QString procedureName(const QString& location);

// The report text: description, CR LF, location, "at line ", step, CR CR, the support request.
QString errorReportText(const QString& description, const QString& location, int step);

// Shows the report in a warning box captioned "Application Error" and waits for OK.
void reportError(Dialogs& dialogs, const QString& description, const QString& location, int step);

} // namespace core
