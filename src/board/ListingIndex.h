#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace board {

// The assembler's listing of the program that runs: which source line an
// address belongs to, and where a label is.
class ListingIndex {
 public:
  struct Line {
    std::string number;  // as listed: "0012", or "0003+" for an included file
    std::string source;
    bool hasAddress = false;
    std::uint16_t address = 0;
    int byteCount = 0;
  };

  // Reads `text` as a listing; false, leaving the index empty, unless its
  // bytes are those of `image` loaded at `loadAt`.
  bool Read(const std::string& text, const std::vector<std::uint8_t>& image, std::uint16_t loadAt);
  // Reads the file; false where it is missing, unreadable or does not match.
  bool ReadFile(const std::string& path, const std::vector<std::uint8_t>& image,
                std::uint16_t loadAt);
  bool Empty() const { return lines_.empty(); }

  // The index of the line whose bytes hold `address`, or -1.
  int LineAt(std::uint16_t address) const;
  // Up to `before` lines before line `at` and `after` lines after it.
  std::vector<Line> Around(int at, int before, int after, int* atIndex) const;
  // The address of a label as written in the source (case counts).
  bool LabelAddress(const std::string& label, std::uint16_t& address) const;

 private:
  std::vector<Line> lines_;
  std::map<std::uint16_t, int> lineOfAddress_;
};

}  // namespace board
