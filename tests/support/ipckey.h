// A System V key of the test process's own: tests that open the IPC registry run in
// parallel with other test processes on the machine (other builds, other work trees), and a
// fixed key would make their registries one, so that one run sees the objects of another.
#pragma once

#include <unistd.h>

#include <cstdint>

// Key tag:pid (tag in the high byte, the process id in the low 24 bits); a live process id
// is unique, so no two running test processes share a key. With a tag below 0x80 the key
// is positive, so std::to_string gives the decimal text ZLD_IPCKEY reads.
inline int32_t test_ipckey(uint8_t tag) {
  return static_cast<int32_t>((static_cast<uint32_t>(tag) << 24) |
                              (static_cast<uint32_t>(getpid()) & 0xFFFFFFu));
}
