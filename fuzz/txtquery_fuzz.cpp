// Fuzz target of the reading of text-bearing elements: a model with an element to read
// (byte 0: 0 a text element, 1-6 an annotation group of subtype 0-5, 7 a frame text), its
// members built from the input (each: a kind byte, 1002 text, 2 line, 3 circle, 12 curve,
// or a raw word; a count byte; then that many data words), and the element's own member
// words, each either a member's offset or a raw word from the input. txt_query mode 0
// with a small room must end with a status and a zero-ended text within the room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "fuzz_model.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/model.h"

namespace {

constexpr int32_t kSlot = 1;
constexpr int32_t kMaxWords = 1 << 12;
constexpr int32_t kRoom = 16;

void start() {
  arena_reset_for_tests();
  blkall();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

// An element of the type with the given data words in the fuzz model.
ELEM_REF add(int32_t type, int32_t sub, const std::vector<int32_t>& words) {
  return fuzz_rawelem(kSlot, type, sub, words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  FuzzInput in{data, size};
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF root{0, 0};
  int32_t st = 0;
  md_allocrec(kSlot, sizes, root, st);
  if (st != 0) return 0;
  md_select(kSlot);

  const uint8_t what = in.byte() % 8;
  const int32_t nmembers = in.byte() % 8;
  std::vector<ELEM_REF> members;
  for (int32_t k = 0; k < nmembers; ++k) {
    static const int32_t kinds[4] = {1002, 2, 3, 12};
    const uint8_t kb = in.byte();
    const int32_t type = kb < 0xF0 ? kinds[kb % 4] : in.word();
    const int32_t count = in.byte() % 64;
    std::vector<int32_t> w(static_cast<std::size_t>(count));
    for (int32_t& x : w) x = in.word();
    ELEM_REF m = add(type, in.byte() & 1, w);
    if (type == 1002 && (kb & 0x10) != 0 && m.off != 0) el_setbit27(1, m);
    members.push_back(m);
  }
  ELEM_REF e{kSlot, 0};
  if (what == 0) {
    std::vector<int32_t> w;
    while (in.n >= 4 && static_cast<int32_t>(w.size()) < kMaxWords) w.push_back(in.word());
    e = add(1002, 0, w);
  } else {
    std::vector<int32_t> w;
    for (std::size_t k = 0; k < members.size(); ++k)
      w.push_back((in.byte() & 1) != 0 ? in.word() : members[k].off);
    while (in.n >= 4 && static_cast<int32_t>(w.size()) < 32) w.push_back(in.word());
    e = what == 7 ? add(3014, 2, w) : add(3018, what - 1, w);
  }
  if (e.off == 0) return 0;

  int32_t types[2] = {0, 0}, bytes = -1, status = -1;
  double points[TXT_QPOINTS];
  TXT_ATTRW attrs{};
  TEXT16 text[kRoom];
  for (TEXT16& u : text) u = TEXT16::of('#');
  txt_query(0, e, types, points, attrs.data(), bytes, std::span<TEXT16>(text, kRoom), status);
  if (status != 0 && status != 1 && status != 3 && status != 4) std::abort();
  if (status == 0 || status == 4) {
    if (bytes < 0 || bytes > 2 * (kRoom - 1) || !text[bytes / 2].is_end()) std::abort();
  }
  return 0;
}
