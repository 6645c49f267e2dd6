#pragma once

#include "engine/shared/platform/Files.h"
#include "engine/word/WordApi.h"

#include <chrono>
#include <string>

namespace office {

struct OfficeOptions {
    // The office program; empty: soffice as installed.
    std::string program;
    // How long the office may go without progress on one document (one size condition of
    // one), counting only time spent waiting on it; a large document gets more.
    std::chrono::seconds timeLimit{120};
    // How long the office may take to start and answer on its pipe.
    std::chrono::seconds startLimit{60};
};

inline constexpr const char* kInstallHint = "LibreOffice is needed for this document but is not installed: install "
                                            "the Debian package libreoffice-writer-nogui.";

// The office program as installed, or empty when LibreOffice is not installed.
inline std::string installedOfficeProgram()
{
    const std::string installed = MARROWBY_OFFICE_PROGRAM "/soffice";
    return docx::platform::isExecutableFile(installed) ? installed : std::string();
}

// What the office back end's module offers the program that loads it.
namespace module {
inline constexpr const char* kFileName = "marrowby-office.so";
// A new office::OfficeAutomation; the caller owns it.
inline constexpr const char* kCreateAutomation = "marrowby_office_create_automation";
using CreateAutomation = word::Automation* (*)(const OfficeOptions& options);
// office::endAllOffices.
inline constexpr const char* kEndAllOffices = "marrowby_office_end_all_offices";
using EndAllOffices = void (*)(bool removeTemporaryFiles);
} // namespace module

} // namespace office
