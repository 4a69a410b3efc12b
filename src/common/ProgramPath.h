#pragma once

#include <string>

namespace common {

// The folder of the running program, from /proc/self/exe; empty when the
// system does not say.
std::string OwnFolder();

// Where a program named without a folder is: in ownFolder first (when not
// empty), then along PATH, whose empty or relative entries are skipped, so
// the current folder is never searched. Only a runnable regular file counts.
// A name with a slash comes back as it is; empty when none is found.
std::string FindProgram(const std::string& name, const std::string& ownFolder);

}  // namespace common
