#pragma once

#include <string>
#include <utility>

namespace docx {

// The outcome of an engine step: success, or a failure with a description for the user.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(std::string description)
    {
        Status status;
        status.m_failed = true;
        status.m_description = std::move(description);
        return status;
    }

    explicit operator bool() const { return !m_failed; }
    const std::string& description() const { return m_description; }

private:
    bool m_failed = false;
    std::string m_description;
};

} // namespace docx
