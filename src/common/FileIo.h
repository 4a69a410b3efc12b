#pragma once

#include <sys/types.h>

#include <cstddef>

#include "UniqueFd.h"

namespace common {

// read(2), tried again when a signal interrupts it.
ssize_t ReadSome(int fd, void* buffer, std::size_t size);

// Writes every byte, going on after a signal or a short write: false when
// a write fails or takes nothing.
bool WriteAll(int fd, const void* bytes, std::size_t size);

// Opens path for reading when it is a regular file, looked at before the
// open, since opening a FIFO or a device can block or act on the device.
// Fails with errno set: EISDIR for a folder, EACCES for any other kind.
UniqueFd OpenRegularFile(const char* path);

}  // namespace common
