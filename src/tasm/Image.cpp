/*
 * A 64K byte buffer with a written flag per address and the lowest and highest written addresses,
 * which bound every output below.
 */
#include "Image.h"

#include "Text.h"

namespace tasm {

void Image::Write(std::uint16_t address, std::uint8_t value) {
  bytes_[address] = value;
  written_[address] = true;
  // low_ starts above and high_ below every address, so the first Write sets both.
  if (address < low_) low_ = address;
  if (address > high_) high_ = address;
}

std::string Image::Binary() const {
  if (Empty()) return {};
  return std::string(bytes_.begin() + low_, bytes_.begin() + high_ + 1);
}

static std::string Record(std::uint16_t address, const std::vector<std::uint8_t>& data,
                          std::uint8_t type) {
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  std::string line = ":" + HexUpper(static_cast<std::uint32_t>(data.size()), 2) +
                     HexUpper(address, 4) + HexUpper(type, 2);
  for (std::uint8_t byte : data) {
    line += HexUpper(byte, 2);
    sum += byte;
  }
  // The checksum is the two's complement of the byte sum: the end record Record(0, {}, 1) sums to
  // 1 and prints :00000001FF.
  return line + HexUpper((0x100 - (sum & 0xFF)) & 0xFF, 2) + "\n";
}

std::string Image::IntelHex(bool contiguous) const {
  constexpr std::size_t kRecordBytes = 24;
  std::string out;
  std::vector<std::uint8_t> data;
  long start = 0;
  auto flush = [&]() {
    if (!data.empty()) out += Record(static_cast<std::uint16_t>(start), data, 0);
    data.clear();
  };
  for (long address = low_; address <= high_; ++address) {
    bool take = contiguous || written_[static_cast<std::size_t>(address)];
    // A gap or a full 24-byte record closes the current record, so each record covers consecutive
    // addresses.
    if (!take || data.size() == kRecordBytes) flush();
    if (!take) continue;
    if (data.empty()) start = address;
    data.push_back(bytes_[static_cast<std::size_t>(address)]);
  }
  flush();
  return out + Record(0, {}, 1);
}

std::string Image::HexTable() const {
  std::string out;
  if (Empty()) return out;
  // Rows start at a multiple of 16 and print all 16 bytes, so cells outside the written range show
  // the fill byte.
  for (long row = low_ & ~0xFL; row <= high_; row += 16) {
    out += HexUpper(static_cast<std::uint32_t>(row), 4) + " ";
    for (long address = row; address < row + 16; ++address)
      out += " " + HexUpper(bytes_[static_cast<std::size_t>(address)], 2);
    out += "\n";
  }
  return out;
}

}  // namespace tasm
