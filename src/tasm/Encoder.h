#pragma once

#include "InstructionTable.h"
#include "OperandMatch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tasm {

// What the encoder needs from the pass: operand values and an error outlet.
class OperandContext {
 public:
  virtual ~OperandContext() = default;
  virtual std::int32_t Value(std::string_view expression) = 0;
  // The label the last Value() did not find; empty when it found them all.
  virtual std::string_view MissingLabel() const = 0;
  virtual void Error(const std::string& message) = 0;
};

// The bytes of one instruction at `pc`, always `row.size` of them.
std::vector<std::uint8_t> Encode(const Instruction& row, const OperandMatch& match,
                                 std::uint16_t pc, OperandContext& context);

}  // namespace tasm
