#include "PortNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "common/Numbers.h"
#include "common/SerialDeviceNames.h"

namespace serial {
namespace {

// Numbers n of the character devices in dir named prefix followed by n; a
// plain file left at such a name is no port.
std::vector<long> NumberedEntries(const std::string& dir, const std::string& prefix) {
  std::vector<long> numbers;
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return numbers;
  while (const dirent* entry = readdir(stream)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::uint64_t number = 0;
    if (!common::ParseNumber(name.substr(prefix.size()), 10, 0, 999999, number)) continue;
    struct stat info {};
    if (stat((dir + "/" + name).c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
    numbers.push_back(static_cast<long>(number));
  }
  closedir(stream);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::set<std::string> ConsoleTtys(const std::string& root) {
  std::istringstream words(FirstLine(root + "/sys/class/tty/console/active"));
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// The kernel makes ttyS nodes for every possible UART; type 0 means no chip.
bool HasUart(const std::string& root, const std::string& name) {
  const std::string type = FirstLine(root + "/sys/class/tty/" + name + "/type");
  std::uint64_t kind = 0;
  return common::ParseNumber(type, 10, 1, UINT64_MAX, kind);
}

}  // namespace

std::vector<std::string> SerialDevices(const std::string& root) {
  const std::string dev = root + "/dev";
  std::vector<std::string> devices;
  const auto consoles = ConsoleTtys(root);
  for (const std::string prefix : common::kSerialDevicePrefixes) {
    for (long n : NumberedEntries(dev, prefix)) {
      const std::string name = prefix + std::to_string(n);
      if (prefix == common::kUartPrefix && (!HasUart(root, name) || consoles.count(name) != 0))
        continue;
      devices.push_back(dev + "/" + name);
    }
  }
  return devices;
}

std::string ResolvePortName(const std::string& portName, const std::string& root) {
  if (portName.size() != 4 || portName.compare(0, 3, "COM") != 0) return {};
  const char digit = portName[3];
  if (digit < '1' || digit > '9') return {};
  const auto devices = SerialDevices(root);
  const auto index = static_cast<std::size_t>(digit - '1');
  return index < devices.size() ? devices[index] : std::string();
}

}  // namespace serial
