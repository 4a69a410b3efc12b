#pragma once

#include <string_view>

namespace common {

// How the kernel names serial devices in /dev, in the order of their COM
// numbers: UARTs on the board, USB adapters, boards that are USB modems.
inline constexpr const char* kUartPrefix = "ttyS";
inline constexpr const char* kSerialDevicePrefixes[] = {kUartPrefix, "ttyUSB", "ttyACM"};

// name begins as a serial device's name does.
bool IsSerialDeviceName(std::string_view name);

}  // namespace common
