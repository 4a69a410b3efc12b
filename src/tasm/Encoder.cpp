#include "Encoder.h"

#include "Messages.h"

namespace tasm {

namespace {

std::uint8_t Low(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Branch targets are 16-bit addresses, whatever the expression's width.
std::int32_t Address(std::int32_t value) { return value & 0xFFFF; }

std::uint8_t CheckedByte(std::int32_t value, OperandContext& context) {
  // Only a leftover of 1..0FFFEh is reported; FFFFh and wider values pass.
  std::uint32_t leftover = static_cast<std::uint32_t>(value) >> 8;
  if (leftover >= 1 && leftover <= 0xFFFE) context.Error(msg::UnusedMsByte(value));
  return Low(value);
}

// The offset from the end of the instruction, or nothing when out of range.
// `named`: the message names an undefined target, as the three-byte branches' does.
bool Relative(std::int32_t target, std::uint16_t pc, int size, std::uint8_t& offset,
              OperandContext& context, bool named) {
  int distance = Address(target) - (pc + size);
  if (distance < -128 || distance > 127) {
    context.Error(msg::RelativeRange(named ? context.MissingLabel() : std::string_view()));
    return false;
  }
  offset = Low(distance);
  return true;
}

}  // namespace

std::vector<std::uint8_t> Encode(const Instruction& row, const OperandMatch& match,
                                 std::uint16_t pc, OperandContext& context) {
  auto opcode = static_cast<std::uint8_t>(row.opcode + match.reg);
  auto arg = [&](int n) { return context.Value(match.expressions[n]); };
  switch (row.encoding) {
    case Encoding::Opcode: return {opcode};
    case Encoding::Byte: return {opcode, CheckedByte(arg(0), context)};
    case Encoding::Rel: {
      std::uint8_t offset = 0;
      Relative(arg(0), pc, row.size, offset, context, false);
      return {opcode, offset};
    }
    case Encoding::ByteRel: {
      std::int32_t first = arg(0);
      std::uint8_t offset = 0;
      // Out of range, the reference clears every operand byte, not just the offset.
      if (!Relative(arg(1), pc, row.size, offset, context, true)) return {opcode, 0, 0};
      return {opcode, Low(first), offset};
    }
    case Encoding::ByteByte: {
      std::int32_t first = arg(0);
      return {opcode, Low(first), Low(arg(1))};
    }
    case Encoding::DirDir: {
      std::int32_t destination = arg(0);
      return {opcode, Low(arg(1)), Low(destination)};
    }
    case Encoding::Word: {
      std::int32_t value = arg(0);
      return {opcode, Low(value >> 8), Low(value)};
    }
    case Encoding::Added: {
      std::vector<std::uint8_t> bytes{Low(row.opcode + match.reg)};
      if (row.opcode > 0xFF) bytes.push_back(Low((row.opcode + match.reg) >> 8));
      // An operand with no room left in the row is not even evaluated.
      std::int32_t value = match.count > 0 && bytes.size() < row.size ? arg(0) : 0;
      for (int shift = 0; bytes.size() < row.size; shift += 8)
        bytes.push_back(Low(shift < 32 ? value >> shift : 0));
      bytes.resize(row.size);
      return bytes;
    }
    case Encoding::Abs11: {
      std::int32_t target = Address(arg(0));
      if (((pc + 2) & 0xF800) != (target & 0xF800)) context.Error(msg::kOffPage);
      return {static_cast<std::uint8_t>(opcode | ((target >> 3) & 0xE0)), Low(target)};
    }
  }
  return {opcode};
}

}  // namespace tasm
