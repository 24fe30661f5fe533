#pragma once
/// FiniteAmount: the guard in front of every game operation that takes an amount from
/// code (damage, a change of spinning speed or of weapon size). Level data already
/// refuses numbers that are not finite, but code can still hand one over (a division by
/// zero, an overflow), and a NaN would stick: it fails every comparison, so a clamp keeps
/// it and "hit points at or below zero" never becomes true. A refused amount changes
/// nothing; the error names the call so the caller can be found.

#include "engine/core/Log.hpp"

#include <cmath>
#include <string_view>

namespace FiniteAmount {

/// True when `value` is finite. Otherwise writes "<call>: <what> is NaN" (or "+inf",
/// "-inf") to the engine log as an error and answers false.
inline bool Accept(float value, std::string_view call, std::string_view what) {
    if (std::isfinite(value)) return true;
    const std::string_view shown = std::isnan(value) ? "NaN" : value > 0 ? "+inf" : "-inf";
    engine::Log::Errorf("game", "{}: {} is {}", call, what, shown);
    return false;
}

}  // namespace FiniteAmount
