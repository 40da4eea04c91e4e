// The tree walk over random trees and random text: the input gives mappings (source and
// target lengths and bytes), then a mode, a room and the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/cvmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CV_NODE* tree = cv_newnode();
  if (tree == nullptr) return 0;
  size_t at = 0;
  // Mappings while the next byte is non-zero: source length 1-4, target length 1-8.
  while (at + 2 < size && data[at] != 0) {
    int32_t n = 1 + data[at] % 4, m = 1 + data[at + 1] % 8;
    at += 2;
    if (at + static_cast<size_t>(n + m) > size) break;
    cs_mapins(tree, data + at, n, data + at + n, m);
    at += static_cast<size_t>(n + m);
  }
  ++at;
  if (at + 2 > size) {
    cv_freetree(tree);
    return 0;
  }
  int32_t mode = data[at] % 3, room = data[at + 1] % 80;
  at += 2;
  const uint8_t def[2] = {0x00, 0x1A};
  uint8_t out[80];
  const uint8_t* s = data + at;
  auto n = static_cast<int32_t>(size - at);
  const int32_t total = n, before = room;
  uint8_t* t = out;
  int32_t rest = cs_cvbody(mode, tree, 2, def, s, n, t, room);
  if (rest != n || n < 0 || n > total || room < 0 || room > before ||
      s != data + at + (total - n) || t != out + (before - room))
    std::abort();
  cv_freetree(tree);
  return 0;
}
