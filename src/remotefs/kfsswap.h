// Conversion of a whole message between host and wire byte order, in place. On the wire
// the length and id of every object and the whole 4-byte groups of integer and user-type
// data are big-endian; everything else travels byte for byte.
#pragma once

#include <cstdint>

#include "remotefs/kfsmsg.h"

enum : int32_t {
  KFS_HOSTTOWIRE = 0,
  KFS_WIRETOHOST = 1,
};

// Converts the object tree at top, which has size bytes available, in the direction given.
// Every object must be at least 8 bytes long and end within its parent (the top object
// within size): otherwise the result is 102 and the walk stops before reading a byte
// outside; the message is then partly converted and fit only to be freed. 0 on success,
// 101 when memory for the walk is short.
int32_t TcpSwapMsg(int32_t direction, KFS_MSG* top, int32_t size);
// The word with its 4 bytes in reverse order.
uint32_t TcpSwap4(uint32_t word);
