#include "Opcodes.h"

#include <array>

#include "Core.h"
#include "Handlers.h"

namespace mcs51 {

namespace {

using Table = std::array<Opcode, 256>;

// Fills `count` opcodes from `first` with one row.
void Rows(Table& table, int first, int count, int length, int cycles, Handler handler) {
  for (int op = first; op < first + count; ++op) {
    table[static_cast<std::size_t>(op)] = {static_cast<std::uint8_t>(length),
                                           static_cast<std::uint8_t>(cycles), handler};
  }
}

// As Rows, with the family's handler for each opcode's operand form.
void Rows(Table& table, int first, int count, int length, int cycles, const Forms& forms) {
  for (int op = first; op < first + count; ++op) Rows(table, op, 1, length, cycles, forms.For(op));
}

// x4 #data (2 bytes), x5 direct (2), x6-x7 @Ri, x8-xF Rn: all one cycle.
void SourceRows(Table& table, int row, const Forms& forms) {
  Rows(table, row | 4, 2, 2, 1, forms);
  Rows(table, row | 6, 10, 1, 1, forms);
}

Table Build() {
  Table t{};
  // A5 is undefined: it runs as a one-cycle NOP.
  Rows(t, 0x00, 256, 1, 1, NoOperation);
  for (int row = 0x01; row < 0x100; row += 0x20) Rows(t, row, 1, 2, 2, AbsoluteJump);
  for (int row = 0x11; row < 0x100; row += 0x20) Rows(t, row, 1, 2, 2, AbsoluteJump);

  Rows(t, 0x02, 1, 3, 2, LongJump);
  Rows(t, 0x12, 1, 3, 2, LongCall);
  Rows(t, 0x22, 1, 1, 2, Return);
  Rows(t, 0x32, 1, 1, 2, Return);
  Rows(t, 0x80, 1, 2, 2, ShortJump);
  Rows(t, 0x73, 1, 1, 2, JumpIndirect);
  for (int op : {0x40, 0x50, 0x60, 0x70}) Rows(t, op, 1, 2, 2, ConditionalJump);
  for (int op : {0x10, 0x20, 0x30}) Rows(t, op, 1, 3, 2, BitJump);
  Rows(t, 0xB4, 12, 3, 2, CompareJumpForms());
  Rows(t, 0xD5, 1, 3, 2, DecrementJumpForms());
  Rows(t, 0xD8, 8, 2, 2, DecrementJumpForms());

  for (int op : {0x03, 0x13, 0x23, 0x33}) Rows(t, op, 1, 1, 1, RotateFamily);
  Rows(t, 0x04, 1, 1, 1, IncForms());
  Rows(t, 0x05, 1, 2, 1, IncForms());
  Rows(t, 0x06, 10, 1, 1, IncForms());
  Rows(t, 0x14, 1, 1, 1, DecForms());
  Rows(t, 0x15, 1, 2, 1, DecForms());
  Rows(t, 0x16, 10, 1, 1, DecForms());
  SourceRows(t, 0x20, AddForms());
  SourceRows(t, 0x30, AddForms());
  SourceRows(t, 0x90, SubbForms());
  Rows(t, 0xA3, 1, 1, 2, IncDptr);
  Rows(t, 0xA4, 1, 1, 4, Mul);
  Rows(t, 0x84, 1, 1, 4, Div);
  Rows(t, 0xD4, 1, 1, 1, DecimalAdjust);

  for (int row : {0x40, 0x50, 0x60}) {
    Rows(t, row | 2, 1, 2, 1, LogicToDirect);
    Rows(t, row | 3, 1, 3, 2, LogicToDirect);
    SourceRows(t, row, LogicForms());
  }
  Rows(t, 0xE4, 1, 1, 1, ClearA);
  Rows(t, 0xF4, 1, 1, 1, ComplementA);
  Rows(t, 0xC4, 1, 1, 1, SwapA);

  for (int op : {0xB2, 0xC2, 0xD2}) Rows(t, op, 1, 2, 1, SetBitFamily);
  for (int op : {0xB3, 0xC3, 0xD3}) Rows(t, op, 1, 1, 1, SetBitFamily);
  for (int op : {0x72, 0x82, 0xA0, 0xB0}) Rows(t, op, 1, 2, 2, CarryLogicFamily);
  Rows(t, 0xA2, 1, 2, 1, MoveCarryFromBit);
  Rows(t, 0x92, 1, 2, 2, MoveBitFromCarry);

  Rows(t, 0x74, 1, 2, 1, MoveToAForms());
  Rows(t, 0xE5, 1, 2, 1, MoveToAForms());
  Rows(t, 0xE6, 10, 1, 1, MoveToAForms());
  Rows(t, 0x75, 1, 3, 2, MoveImmediateForms());
  Rows(t, 0x76, 10, 2, 1, MoveImmediateForms());
  Rows(t, 0x85, 1, 3, 2, MoveToDirectForms());
  Rows(t, 0x86, 10, 2, 2, MoveToDirectForms());
  Rows(t, 0xA6, 10, 2, 2, MoveFromDirectForms());
  Rows(t, 0xF5, 1, 2, 1, MoveFromAForms());
  Rows(t, 0xF6, 10, 1, 1, MoveFromAForms());
  Rows(t, 0x90, 1, 3, 2, MoveDptr);
  for (int op : {0x83, 0x93}) Rows(t, op, 1, 1, 2, MoveCode);
  for (int op : {0xE0, 0xE2, 0xE3, 0xF0, 0xF2, 0xF3}) Rows(t, op, 1, 1, 2, MoveExternal);
  Rows(t, 0xC0, 1, 2, 2, PushDirect);
  Rows(t, 0xD0, 1, 2, 2, PopDirect);
  Rows(t, 0xC5, 1, 2, 1, ExchangeForms());
  Rows(t, 0xC6, 10, 1, 1, ExchangeForms());
  Rows(t, 0xD6, 2, 1, 1, ExchangeDigit);
  return t;
}

}  // namespace

const Table kOpcodeTable = Build();

Instruction InstructionAt(const Core& core, std::uint16_t address) {
  const std::uint8_t opcode = core.Code(address);
  const std::uint8_t operand1 = core.Code(static_cast<std::uint16_t>(address + 1));
  const std::uint8_t operand2 = core.Code(static_cast<std::uint16_t>(address + 2));
  const Opcode& row = OpcodeRow(opcode);
  const auto next = static_cast<std::uint16_t>(address + row.length);
  bool jumpsToItself = false;
  if (opcode == 0x80) jumpsToItself = operand1 == 0xFE;
  if (opcode == 0x02) jumpsToItself = (operand1 << 8 | operand2) == address;
  if ((opcode & 0x1F) == 0x01)
    jumpsToItself = ((next & 0xF800) | (opcode & 0xE0) << 3 | operand1) == address;
  return {row.length, row.cycles, opcode == 0x12 || (opcode & 0x1F) == 0x11, jumpsToItself};
}

}  // namespace mcs51
