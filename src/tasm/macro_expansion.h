#pragma once

#include <cstddef>
#include <string_view>

namespace tasm {

/// Length of a quoted string, a 'c' constant or a number at `at`: text that
/// macro names are not looked for in. 0 if there is none.
std::size_t protectedLength(std::string_view text, std::size_t at);

/// True when `name` occurs in `text` as a whole name outside such text.
bool mentions(std::string_view text, std::string_view name);

}  // namespace tasm
