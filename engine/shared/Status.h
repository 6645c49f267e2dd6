#pragma once

#include <string>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>

namespace docx {

// Why an engine step failed: a description for the user, and the operating system's
// error number where the failure was the system's (0 otherwise).
struct EngineFault {
    int code = 0;
    std::string description;
};

// The outcome of an engine step below the Word operations: its value, or the failure.
// The one error vocabulary of the native engine; the Word operations turn a failure into
// word::Error.
template <typename T = void> class [[nodiscard]] Result : public tl::expected<T, EngineFault> {
    using Base = tl::expected<T, EngineFault>;

public:
    using Base::Base;
    Result(Base base) : Base(std::move(base)) {}

    static Result success() requires std::is_void_v<T> { return Result(); }
    static Result failure(std::string description, int code = 0)
    {
        return Result(Base(tl::unexpect, EngineFault{code, std::move(description)}));
    }
    // The same failure for a result of another type.
    template <typename U> static Result failure(const Result<U>& failed)
    {
        return Result(Base(tl::unexpect, failed.error()));
    }

    // The failure's description; empty after success.
    const std::string& description() const
    {
        static const std::string none;
        return this->has_value() ? none : this->error().description;
    }
};

// A step that gives no value.
using Status = Result<void>;

} // namespace docx
