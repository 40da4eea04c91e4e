/*
 * Walks a message's object tree in place and reverses its length, id and integer words on a
 * little-endian host. TcpSwapMsg keeps a position and the end of the current level instead of
 * recursing, and checks each object against that end before it converts the object's head or steps
 * into it.
 */
#include "remotefs/kfsswap.h"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "remotefs/kfsobj.h"
#include "remotefs/kfsrc.h"

namespace {

uint32_t load(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void store(unsigned char* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}

// Between host order and big-endian: a reversal on a little-endian host, else nothing.
uint32_t to_big(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return TcpSwap4(v);
  return v;
}

void convert_word(unsigned char* p) {
  store(p, to_big(load(p)));
}

}  // namespace

uint32_t TcpSwap4(uint32_t word) {
  return __builtin_bswap32(word);
}

int32_t TcpSwapMsg(int32_t direction, KFS_MSG* top, int32_t size) {
  if (top == nullptr || size < 8) return KFS_RC_INVALIDOBJID;
  const bool from_wire = direction == KFS_WIRETOHOST;
  auto* const base = reinterpret_cast<unsigned char*>(top);
  // Gives a word's host value in either direction: a received word must be turned first, a word
  // about to be sent is still in host order.
  auto host_word = [from_wire](const unsigned char* p) {
    const uint32_t v = load(p);
    return static_cast<int32_t>(from_wire ? to_big(v) : v);
  };
  const int32_t toplen = host_word(base);
  if (toplen < 8 || toplen > size) return KFS_RC_INVALIDOBJID;
  try {
    // End offsets of the enclosing levels that still have objects after the composite
    // being walked.
    std::vector<int32_t> outer;
    int32_t pos = 0;
    int32_t end = toplen;
    for (;;) {
      if (pos == end) {
        if (outer.empty()) return 0;
        end = outer.back();
        outer.pop_back();
        continue;
      }
      if (end - pos < 8) return KFS_RC_INVALIDOBJID;
      unsigned char* const obj = base + pos;
      // Length and id are taken before convert_word overwrites them, since the walk goes on
      // needing their host values.
      const int32_t len = host_word(obj);
      const int32_t id = host_word(obj + 4);
      if (len < 8 || len > end - pos) return KFS_RC_INVALIDOBJID;
      convert_word(obj);
      convert_word(obj + 4);
      const int32_t type = ObjTypeOf(id);
      if (type == odtCOMPOSITE) {
        // An end is saved only if siblings follow, so a chain of last children adds nothing to the
        // stack. An empty composite of 8 bytes makes pos equal end and is left at once.
        if (pos + len < end) outer.push_back(end);
        end = pos + len;
        pos += 8;
        continue;
      }
      if (type == odtINTEGER32 || type == odtUSERTYPE) {
        // Whole groups only: a len of 15 gives (15 - 8) / 4 = 1 word, and the last 3 bytes stay as
        // they are.
        const int32_t words = (len - 8) / 4;
        for (int32_t k = 0; k < words; ++k) convert_word(obj + 8 + 4 * k);
      }
      pos += len;
    }
  } catch (const std::bad_alloc&) {
    return KFS_RC_NOMEMORY;
  }
}
