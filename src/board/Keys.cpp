/*
 * Turns the raw bytes a terminal delivers into keys, matching the known function-key escape
 * sequences first and passing Tab and every other byte on singly.
 */
#include "Keys.h"

#include <cstring>

namespace board {
namespace {

struct Sequence {
  const char* bytes;
  Key::Kind kind;
};

const Sequence kSequences[] = {
    {"\x1b[15~", Key::Kind::Run},      {"\x1b[17~", Key::Kind::Pause},
    {"\x1b[21~", Key::Kind::StepOver}, {"\x1b[23~", Key::Kind::StepInto},
    {"\x1b[[E", Key::Kind::Run},  // the Linux console's F5
};

}  // namespace

std::vector<Key> ReadKeys(const std::uint8_t* bytes, std::size_t count) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < count;) {
    bool matched = false;
    for (const Sequence& sequence : kSequences) {
      const std::size_t length = std::strlen(sequence.bytes);
      // The length check keeps a sequence cut off at the end of the buffer from matching; its
      // bytes then come out one by one as Byte keys.
      if (count - i >= length && std::memcmp(bytes + i, sequence.bytes, length) == 0) {
        keys.push_back({sequence.kind});
        i += length;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (bytes[i] == '\t') {
      keys.push_back({Key::Kind::Tab});
    } else {
      keys.push_back({Key::Kind::Byte, bytes[i]});
    }
    ++i;
  }
  return keys;
}

}  // namespace board
