#pragma once

#include <cstddef>
#include <string_view>

namespace tasm {

// Where the name characters from `at` on end.
std::size_t NameEnd(std::string_view text, std::size_t at);

// True when `name` occurs in `text` as a whole name, outside strings,
// 'c' constants and numbers.
bool Mentions(std::string_view text, std::string_view name);

}  // namespace tasm
