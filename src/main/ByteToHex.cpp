#include "ByteToHex.h"

#include "common/Hex.h"

QString ByteToHex(int value) {
  return QString::fromLatin1(common::HexUpper(static_cast<std::uint32_t>(value), 2));
}
