#pragma once

#include <memory>

namespace docx {

// Owns an object of a C library and releases it with that library's own function.
template <auto release> struct ReleaseWith {
    template <typename T> void operator()(T* object) const { release(object); }
};

template <typename T, auto release> using Handle = std::unique_ptr<T, ReleaseWith<release>>;

} // namespace docx
