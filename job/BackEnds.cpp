/*
 * Gives the job layer its access to the word-processor back ends. It builds the automation object,
 * names the back end a path would go to, and passes the office time limit and the office stop
 * requests on to the backends module without adding any logic of its own.
 */
#include "job/BackEnds.h"

#include "engine/backends/DocumentAutomation.h"
#include "engine/backends/OfficeModule.h"

namespace job {

std::unique_ptr<word::Automation> makeBackEnds(EngineChoice choice)
{
    return std::make_unique<backends::DocumentAutomation>(choice);
}

QString backEndName(const QString& source, EngineChoice choice)
{
    // The engine's paths are UTF-8, as the pass hands them over.
    switch (backends::pickBackEndForFile(source.toStdString(), choice).backEnd) {
    // Both native kinds report the same name. The Refused case, and any value the switch does not
    // list, fall through to the final "refused".
    case backends::BackEndPick::BackEnd::Native:
    case backends::BackEndPick::BackEnd::NativeWordBinary:
        return QStringLiteral("native");
    case backends::BackEndPick::BackEnd::Office:
        return QStringLiteral("office");
    case backends::BackEndPick::BackEnd::Refused:
        break;
    }
    return QStringLiteral("refused");
}

void setOfficeTimeLimit(std::chrono::seconds limit)
{
    backends::DocumentAutomation::setDefaultOfficeTimeLimit(limit);
}

void stopOffices()
{
    backends::stopOffices();
}

void endAllOffices()
{
    backends::endAllOffices();
}

} // namespace job
