/*
 * Formats listing lines: a head of line number, include marks, address and skip mark, then up to
 * four code bytes, then the source. Line builds each output line in the reused buffer_ and passes
 * it to out_, and Statement is Line with no source.
 */
#include "Listing.h"

#include "Text.h"

#include <algorithm>

namespace tasm {

namespace {

constexpr std::size_t kLineField = 7;
constexpr std::size_t kBytesWidth = 12;  // four bytes of "XX "
constexpr std::size_t kBytesPerLine = 4;

const char kHex[] = "0123456789ABCDEF";

void AppendByte(std::string& out, std::uint8_t byte) {
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
  out += ' ';
}

}  // namespace

void ListingWriter::Head(const ListingPrefix& prefix, std::uint32_t address) {
  // The listing's hottest path: characters written directly, appended at once.
  char head[32];
  std::size_t n = 0;
  if (prefix.line >= 0 && prefix.line < 10000) {
    for (int i = 3, v = prefix.line; i >= 0; --i, v /= 10)
      head[i] = static_cast<char>('0' + v % 10);
    n = 4;
  } else {
    n = Decimal(prefix.line, 4).copy(head, 12);
  }
  // Number and include marks, then blanks to fill seven columns.
  for (int marks = std::clamp(prefix.depth, 0, 3); marks > 0; --marks) head[n++] = '+';
  while (n < kLineField) head[n++] = ' ';
  if (address <= 0xFFFF) {
    for (int shift = 12; shift >= 0; shift -= 4) head[n++] = kHex[(address >> shift) & 0xF];
  } else {
    n += HexUpper(address, 4).copy(head + n, 8);
  }
  head[n++] = prefix.skipped ? '~' : ' ';
  buffer_.append(head, n);
}

void ListingWriter::Line(const ListingPrefix& prefix, const std::vector<std::uint8_t>& bytes,
                         std::string_view source, bool terminated) {
  buffer_.clear();
  if (!codes_) {
    // .nocodes: the source line as written, nothing else.
    buffer_ += source;
    if (terminated) buffer_ += '\n';
    out_.Append(buffer_);
    return;
  }
  Head(prefix, prefix.address);
  std::size_t shown = bytes.size();
  std::size_t bytesStart = buffer_.size();
  for (std::size_t i = 0; i < std::min(shown, kBytesPerLine); ++i) AppendByte(buffer_, bytes[i]);
  // Pads the byte column to 12 characters so the source starts in the same column however many
  // bytes there are.
  buffer_.resize(bytesStart + kBytesWidth, ' ');
  buffer_ += source;
  if (terminated) buffer_ += '\n';
  out_.Append(buffer_);
  // Bytes past the fourth go on extra lines of four with their own address and no source: six
  // bytes at 0x0200 add a line at 0x0204 with two.
  for (std::size_t i = kBytesPerLine; i < shown; i += kBytesPerLine) {
    buffer_.clear();
    Head(prefix, static_cast<std::uint32_t>(prefix.address + i));
    for (std::size_t j = i; j < std::min(shown, i + kBytesPerLine); ++j)
      AppendByte(buffer_, bytes[j]);
    buffer_ += '\n';
    out_.Append(buffer_);
  }
}

void ListingWriter::Statement(const ListingPrefix& prefix, const std::vector<std::uint8_t>& bytes) {
  Line(prefix, bytes, {}, true);
}

std::string LabelTable(const std::vector<std::pair<std::string, std::int32_t>>& symbols) {
  std::string out =
      "\n\nLabel                            Value\n"
      "---------------------------------------\n";
  for (const auto& [name, value] : symbols) {
    std::string row = name;
    // Names pad to column 33, longer ones get one blank; only the low 16 bits print, so -1 shows
    // as FFFF.
    row.resize(std::max<std::size_t>(row.size() + 1, 33), ' ');
    out += row + HexUpper(static_cast<std::uint32_t>(value) & 0xFFFF, 4) + "\n";
  }
  return out;
}

}  // namespace tasm
