#pragma once

#include <string>
#include <vector>

namespace serial {

// Where UUCP lock files live ("LCK..ttyUSB0").
inline const std::vector<std::string> kUucpLockFolders = {"/run/lock", "/var/lock"};

// True when another program holds the device by a UUCP lock file whose
// process is alive, or by a lock on the device node. Looks without opening
// the device, since every open of a serial device raises DTR and RTS.
bool HeldByAnother(const std::string& device, const std::vector<std::string>& lockFolders);

// open() with CAP_SYS_ADMIN lowered for the call, so that a holder's
// exclusive use (TIOCEXCL) keeps root out as it keeps a plain user out.
int OpenAsPlainUser(const char* path, int flags);

}  // namespace serial
