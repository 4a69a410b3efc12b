#pragma once

#include <cstdint>

// Special function register addresses and the bits the core itself uses.
namespace mcs51 {

constexpr std::uint8_t kP0 = 0x80;
constexpr std::uint8_t kSp = 0x81;
constexpr std::uint8_t kDpl = 0x82;
constexpr std::uint8_t kDph = 0x83;
constexpr std::uint8_t kPcon = 0x87;
constexpr std::uint8_t kTcon = 0x88;
constexpr std::uint8_t kTmod = 0x89;
constexpr std::uint8_t kTl0 = 0x8A;
constexpr std::uint8_t kTl1 = 0x8B;
constexpr std::uint8_t kTh0 = 0x8C;
constexpr std::uint8_t kTh1 = 0x8D;
constexpr std::uint8_t kP1 = 0x90;
constexpr std::uint8_t kScon = 0x98;
constexpr std::uint8_t kSbuf = 0x99;
constexpr std::uint8_t kP2 = 0xA0;
constexpr std::uint8_t kIe = 0xA8;
constexpr std::uint8_t kP3 = 0xB0;
constexpr std::uint8_t kIp = 0xB8;
constexpr std::uint8_t kT2con = 0xC8;  // timer 2, 8052 only
constexpr std::uint8_t kT2mod = 0xC9;
constexpr std::uint8_t kRcap2l = 0xCA;
constexpr std::uint8_t kRcap2h = 0xCB;
constexpr std::uint8_t kTl2 = 0xCC;
constexpr std::uint8_t kTh2 = 0xCD;
constexpr std::uint8_t kPsw = 0xD0;
constexpr std::uint8_t kAcc = 0xE0;
constexpr std::uint8_t kB = 0xF0;

// PSW
constexpr std::uint8_t kCy = 0x80;
constexpr std::uint8_t kAc = 0x40;
constexpr std::uint8_t kOv = 0x04;
constexpr std::uint8_t kParity = 0x01;

// TCON
constexpr std::uint8_t kTf1 = 0x80;
constexpr std::uint8_t kTr1 = 0x40;
constexpr std::uint8_t kTf0 = 0x20;
constexpr std::uint8_t kTr0 = 0x10;
constexpr std::uint8_t kIe1 = 0x08;
constexpr std::uint8_t kIt1 = 0x04;
constexpr std::uint8_t kIe0 = 0x02;
constexpr std::uint8_t kIt0 = 0x01;

// SCON
constexpr std::uint8_t kRen = 0x10;
constexpr std::uint8_t kRb8 = 0x04;
constexpr std::uint8_t kTi = 0x02;
constexpr std::uint8_t kRi = 0x01;

// T2CON
constexpr std::uint8_t kTf2 = 0x80;
constexpr std::uint8_t kExf2 = 0x40;
constexpr std::uint8_t kRclk = 0x20;
constexpr std::uint8_t kTclk = 0x10;
constexpr std::uint8_t kExen2 = 0x08;
constexpr std::uint8_t kTr2 = 0x04;
constexpr std::uint8_t kCt2 = 0x02;
constexpr std::uint8_t kCpRl2 = 0x01;

// T2MOD
constexpr std::uint8_t kDcen = 0x01;

// PCON
constexpr std::uint8_t kSmod = 0x80;
constexpr std::uint8_t kPowerDown = 0x02;
constexpr std::uint8_t kIdle = 0x01;

// IE
constexpr std::uint8_t kEa = 0x80;

}  // namespace mcs51
