/*
 * Parses an assembler listing row by row into source lines with their addresses and bytes, and
 * maps each listed code address to the index of its line. Read rebuilds both tables from scratch
 * and keeps them only when the listed bytes start at the load address, span exactly the image and
 * equal it byte for byte, so a listing of another build leaves the index empty. LineAt and Around
 * then give the line of an address and its neighbours, and LabelAddress scans the source column
 * for a label.
 */
#include "ListingIndex.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace board {
namespace {

// Columns after the address: a blank, then four bytes of "XX ", then the source.
constexpr std::size_t kBytesOffset = 5;
// So the bytes field is columns 5 to 16 after the address: four groups of three characters, at 5,
// 8, 11 and 14.
constexpr std::size_t kSourceOffset = 17;

// The -1 for any other character is what ends the address and byte scans.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "NNNN[+..]  AAAA BB BB ...  source": false for a line of another kind,
// such as the assembler's closing messages.
bool ParseLine(std::string text, ListingIndex::Line& line, std::vector<std::uint8_t>& bytes) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::size_t pos = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  // At least four digits of line number, as in "0012"; anything else is not a listing row.
  if (pos < 4) return false;
  while (pos < text.size() && text[pos] == '+') ++pos;
  line.number = text.substr(0, pos);
  const std::size_t marksEnd = pos;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  // The number must be followed by at least one blank before the address.
  if (pos == marksEnd) return false;
  const std::size_t addressAt = pos;
  unsigned address = 0;
  while (pos < text.size() && HexValue(text[pos]) >= 0)
    address = address * 16 + static_cast<unsigned>(HexValue(text[pos++]));
  // Exactly four hex digits; three or five reject the line.
  if (pos - addressAt != 4) return false;
  line.address = static_cast<std::uint16_t>(address);
  line.hasAddress = true;
  bytes.clear();
  // A line skipped by a conditional ('~') lists no bytes.
  for (std::size_t at = addressAt + kBytesOffset;
       at + 1 < text.size() && at < addressAt + kSourceOffset && bytes.size() < 4; at += 3) {
    const int high = HexValue(text[at]), low = HexValue(text[at + 1]);
    // A byte is two hex digits followed by a blank or the line's end; the scan stops at the first
    // group that is not, such as the blanks of a shorter instruction.
    if (high < 0 || low < 0 || (at + 2 < text.size() && text[at + 2] != ' ')) break;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  line.byteCount = static_cast<int>(bytes.size());
  // An empty source with bytes is how a continuation row is recognised below.
  line.source = text.size() > addressAt + kSourceOffset ? text.substr(addressAt + kSourceOffset)
                                                        : std::string();
  return true;
}

}  // namespace

bool ListingIndex::Read(const std::string& text, const std::vector<std::uint8_t>& image,
                        std::uint16_t loadAt) {
  lines_.clear();
  lineOfAddress_.clear();
  // Later lines overwrite earlier bytes, as .org backwards does.
  std::map<std::uint32_t, std::uint8_t> listed;
  std::istringstream in(text);
  std::vector<std::uint8_t> bytes;
  for (std::string row; std::getline(in, row);) {
    Line line;
    if (!ParseLine(row, line, bytes)) continue;
    // A line whose bytes go on below it: the continuation adds bytes only.
    const bool continuation = !lines_.empty() && line.number == lines_.back().number &&
                              line.source.empty() && !bytes.empty();
    // Bytes of continuations are recorded too, so the image check sees all of them; a later line
    // at the same address replaces the earlier value.
    for (std::size_t i = 0; i < bytes.size(); ++i) listed[line.address + i] = bytes[i];
    if (continuation) {
      // Continuation bytes map to the line already stored, the last in lines_.
      for (std::size_t i = 0; i < bytes.size(); ++i)
        lineOfAddress_[static_cast<std::uint16_t>(line.address + i)] =
            static_cast<int>(lines_.size()) - 1;
      continue;
    }
    // The index the new line will have once pushed, which is why the push comes after.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      lineOfAddress_[static_cast<std::uint16_t>(line.address + i)] =
          static_cast<int>(lines_.size());
    lines_.push_back(line);
  }
  // E.g. loadAt 0x8000 and a 300-byte image need the lowest listed address 0x8000 and the highest
  // 0x812B.
  bool matches = !listed.empty() && listed.begin()->first == loadAt &&
                 listed.rbegin()->first - listed.begin()->first + 1 == image.size();
  // The range check above keeps each offset from loadAt within the image.
  for (auto at = listed.begin(); matches && at != listed.end(); ++at)
    matches = image[at->first - loadAt] == at->second;
  if (!matches) {
    lines_.clear();
    lineOfAddress_.clear();
  }
  return matches;
}

bool ListingIndex::ReadFile(const std::string& path, const std::vector<std::uint8_t>& image,
                            std::uint16_t loadAt) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  // A file that fails to open is read as empty text, which Read rejects since nothing is listed.
  return Read(file ? text.str() : std::string(), image, loadAt);
}

int ListingIndex::LineAt(std::uint16_t address) const {
  const auto at = lineOfAddress_.find(address);
  return at != lineOfAddress_.end() ? at->second : -1;
}

std::vector<ListingIndex::Line> ListingIndex::Around(int at, int before, int after,
                                                     int* atIndex) const {
  std::vector<Line> around;
  // An out-of-range line, such as -1 from LineAt, gives an empty list and leaves atIndex
  // untouched.
  if (at < 0 || at >= static_cast<int>(lines_.size())) return around;
  const int from = std::max(0, at - before);
  // The window is clipped at either end; e.g. at 1 with before 3 starts at 0, and atIndex becomes
  // 1.
  const int to = std::min(static_cast<int>(lines_.size()) - 1, at + after);
  for (int i = from; i <= to; ++i) around.push_back(lines_[static_cast<std::size_t>(i)]);
  if (atIndex != nullptr) *atIndex = at - from;
  return around;
}

bool ListingIndex::LabelAddress(const std::string& label, std::uint16_t& address) const {
  for (const Line& line : lines_) {
    // The first line whose source starts with the label followed by a colon, blank, tab or the end
    // wins, so "LOOP" does not match "LOOP2:".
    if (line.source.compare(0, label.size(), label) != 0) continue;
    const char after = line.source.size() > label.size() ? line.source[label.size()] : ' ';
    if (after == ':' || after == ' ' || after == '\t') {
      address = line.address;
      return true;
    }
  }
  return false;
}

}  // namespace board
