#pragma once

#include <string>

namespace tasm {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path` once every byte is out. On failure the old `path` is removed too,
// so no stale output survives, and `error` says why.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tasm
