/*
 * Tests describe a core state as a list of Cell values, applied before one step and read back
 * after it. Apply and Read send each Cell to the Core setter or getter for its place. Prepare
 * loads the code and sets PC before it applies the cells, so a listed Pc or code cell overrides
 * both. Describe names a cell for failure messages.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mcs51/Core.h"

// One named place in the core and its value, for setting up a state and
// checking it after.
struct Cell {
  // The address counts only for registers, direct, indirect, external and code cells; the value is
  // a full 16 bits for DPTR and PC and is cut to its low byte everywhere else.
  enum Where { kA, kB, kPsw, kSp, kDptr, kPc, kReg, kDirect, kIndirect, kExternal, kCode } where;
  std::uint16_t address;
  std::uint16_t value;
};

inline Cell A(int v) { return {Cell::kA, 0, static_cast<std::uint16_t>(v)}; }
inline Cell B(int v) { return {Cell::kB, 0, static_cast<std::uint16_t>(v)}; }
inline Cell Psw(int v) { return {Cell::kPsw, 0, static_cast<std::uint16_t>(v)}; }
inline Cell Sp(int v) { return {Cell::kSp, 0, static_cast<std::uint16_t>(v)}; }
inline Cell Dptr(int v) { return {Cell::kDptr, 0, static_cast<std::uint16_t>(v)}; }
inline Cell Pc(int v) { return {Cell::kPc, 0, static_cast<std::uint16_t>(v)}; }
inline Cell R(int n, int v) {
  return {Cell::kReg, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(v)};
}
inline Cell D(int at, int v) {
  return {Cell::kDirect, static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(v)};
}
inline Cell I(int at, int v) {
  return {Cell::kIndirect, static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(v)};
}
inline Cell X(int at, int v) {
  return {Cell::kExternal, static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(v)};
}
inline Cell CodeAt(int at, int v) {
  return {Cell::kCode, static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(v)};
}

inline void Apply(mcs51::Core& core, const Cell& cell) {
  const auto byte = static_cast<std::uint8_t>(cell.value);
  const auto at8 = static_cast<std::uint8_t>(cell.address);
  switch (cell.where) {
    case Cell::kA: core.SetA(byte); break;
    case Cell::kB: core.SetB(byte); break;
    // PSW and SP are written through their direct addresses, but Read gets them through Psw() and
    // Sp().
    case Cell::kPsw: core.SetDirect(0xD0, byte); break;
    case Cell::kSp: core.SetDirect(0x81, byte); break;
    case Cell::kDptr: core.SetDptr(cell.value); break;
    case Cell::kPc: core.SetPc(cell.value); break;
    case Cell::kReg: core.SetReg(cell.address, byte); break;
    case Cell::kDirect: core.SetDirect(at8, byte); break;
    case Cell::kIndirect: core.SetIndirect(at8, byte); break;
    case Cell::kExternal: core.SetExternal(cell.address, byte); break;
    // A code cell loads a single byte through LoadCode, so it can overwrite one byte of the
    // program Prepare loaded.
    case Cell::kCode: core.LoadCode(cell.address, &byte, 1); break;
  }
}

// Code at `at`, the program counter there, then the cells set.
inline void Prepare(mcs51::Core& core, std::uint16_t at, const std::vector<std::uint8_t>& code,
                    const std::vector<Cell>& before) {
  core.LoadCode(at, code.data(), code.size());
  core.SetPc(at);
  // The cells are applied after SetPc and LoadCode, so a Pc cell in the list wins over the start
  // address.
  for (const Cell& cell : before) Apply(core, cell);
}

inline std::uint16_t Read(const mcs51::Core& core, const Cell& cell) {
  const auto at8 = static_cast<std::uint8_t>(cell.address);
  switch (cell.where) {
    case Cell::kA: return core.A();
    case Cell::kB: return core.B();
    case Cell::kPsw: return core.Psw();
    case Cell::kSp: return core.Sp();
    case Cell::kDptr: return core.Dptr();
    case Cell::kPc: return core.Pc();
    case Cell::kReg: return core.Reg(cell.address);
    case Cell::kDirect: return core.Direct(at8);
    case Cell::kIndirect: return core.Indirect(at8);
    case Cell::kExternal: return core.External(cell.address);
    case Cell::kCode: return core.Code(cell.address);
  }
  // Reached only for a where value outside the enum.
  return 0;
}

inline std::string Describe(const Cell& cell) {
  // Indexed by where, so the order must match the enum.
  static const char* const kNames[] = {"A", "B",       "PSW",       "SP",        "DPTR", "PC",
                                       "R", "direct ", "indirect ", "external ", "code "};
  std::string name = kNames[cell.where];
  // Registers and addressed cells add their address in decimal: R(3, …) is "R3" and D(0x30, …) is
  // "direct 48".
  if (cell.where >= Cell::kReg) name += std::to_string(cell.address);
  return name;
}
