#include "SerialDeviceNames.h"

namespace common {

bool IsSerialDeviceName(std::string_view name) {
  for (std::string_view prefix : kSerialDevicePrefixes) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

}  // namespace common
