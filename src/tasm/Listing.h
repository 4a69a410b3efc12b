#pragma once

#include "ListingPages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tasm {

// Where a listing line comes from and the address it shows.
struct ListingPrefix {
  int line = 0;
  int depth = 0;
  std::uint32_t address = 0;
  bool skipped = false;
};

// Writes listing lines: a prefix (line number, include marks,
// address, skip mark, up to four bytes), then the source as read, then one
// continuation line per further four bytes.
class ListingWriter {
 public:
  explicit ListingWriter(ListingPages& out) : out_(out) {}

  void SetCodes(bool on) { codes_ = on; }

  // The first statement of a source line; `terminated` adds the LF.
  void Line(const ListingPrefix& prefix, const std::vector<std::uint8_t>& bytes,
            std::string_view source, bool terminated);
  // A further statement after '\' on the same line: no source text.
  void Statement(const ListingPrefix& prefix, const std::vector<std::uint8_t>& bytes);

 private:
  void Head(const ListingPrefix& prefix, std::uint32_t address);

  ListingPages& out_;
  std::string buffer_;
  bool codes_ = true;
};

// The -l label table.
std::string LabelTable(const std::vector<std::pair<std::string, std::int32_t>>& symbols);

}  // namespace tasm
