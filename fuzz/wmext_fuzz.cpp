// Builds up to 16 elements of the types the extents know, each with the input's words as
// its values (any float, integer, segment number, boundary length, member offset or
// definition offset), and widens a box by each of them. The box must come back empty or
// finite, and the nesting counter at 0.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "modelfile/mfstore.h"

namespace {

void start_store() {
  arena_reset_for_tests();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

constexpr int32_t kTypes[] = {1,    2,    3,    12,   21,   1002, 2000,
                              2001, 2002, 2004, 2005, 2010, 2050, 3015};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start_store();
    started = true;
  }
  if (size < 3 || size > 4 * 4096) return 0;
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, r, st);
  if (st != 0) return 0;
  md_select(1);
  std::vector<ELEM_REF> elems;
  size_t at = 0;
  while (at + 3 <= size && elems.size() < 16) {
    const int32_t type = kTypes[data[at] % (sizeof kTypes / sizeof kTypes[0])];
    const int32_t sub = data[at + 1] % 50;
    int32_t n = data[at + 2] % 64;
    at += 3;
    const size_t avail = (size - at) / 4;
    if (static_cast<size_t>(n) > avail) n = static_cast<int32_t>(avail);
    std::vector<int32_t> words(static_cast<size_t>(n), 0);
    if (n > 0) std::memcpy(words.data(), data + at, 4 * static_cast<size_t>(n));
    at += 4 * static_cast<size_t>(n);
    const int32_t desc[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t idx = 0;
    el_create(desc, n, e, idx, st);
    if (st != 0 || e.off == 0) break;
    if (n > 0) el_putwords(e, n, 0, words.data());
    elems.push_back(e);
  }
  for (const ELEM_REF& e : elems) {
    double b[4] = {1e10, 1e10, -1e10, -1e10};
    wm_elmext(e, b[0], b[1], b[2], b[3]);
    const bool empty = b[0] == 1e10 && b[1] == 1e10 && b[2] == -1e10 && b[3] == -1e10;
    if (!empty)
      for (double v : b)
        if (!std::isfinite(v)) std::abort();
    double a[4] = {0, 0, 0, 0};
    wm_arcext(e, a);
    if (wm_extnest != 0) std::abort();
  }
  return 0;
}
