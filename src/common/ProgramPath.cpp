#include "ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace common {
namespace {

bool IsRunnable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string OwnFolder() {
  char self[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
  if (size <= 0) return {};
  const std::string path(self, static_cast<std::size_t>(size));
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FindProgram(const std::string& name, const std::string& ownFolder) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  std::vector<std::string> folders;
  if (!ownFolder.empty()) folders.push_back(ownFolder);
  const char* path = std::getenv("PATH");
  const std::string rest = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t colon = std::min(rest.find(':', start), rest.size());
    const std::string folder = rest.substr(start, colon - start);
    // An empty or relative entry would mean the current folder.
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    start = colon + 1;
  }
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + name;
    if (IsRunnable(candidate)) return candidate;
  }
  return {};
}

}  // namespace common
