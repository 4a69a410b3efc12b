#include "RawTerminal.h"

namespace common {

void MakeKeysRaw(termios& mode) {
  mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
}

void MakeRaw(termios& mode) {
  MakeKeysRaw(mode);
  mode.c_iflag &=
      static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | IXOFF | IXANY | INPCK | IGNPAR));
  mode.c_oflag &= static_cast<tcflag_t>(~OPOST);
  mode.c_lflag &= static_cast<tcflag_t>(~(ECHONL | ISIG));
}

}  // namespace common
