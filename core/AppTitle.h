#pragma once

#include <QString>

namespace core {

inline constexpr auto kProductName = "Marrowby";

// Cuts the name before its last space until it has at most 40 characters.
QString shortenTitle(const QString& productName);

// The caption of every message and input box that gives none of its own.
QString applicationTitle();

} // namespace core
