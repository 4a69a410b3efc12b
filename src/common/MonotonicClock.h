#pragma once

#include <cstdint>

namespace common {

// Nanoseconds on CLOCK_MONOTONIC: never steps back, whatever the time of day does.
std::int64_t MonotonicNs();

}  // namespace common
