/*
 * Reads a face's trimming loops out of the element store. spl_loopedges takes the loop's
 * references in pairs, follows the edge elements to their space curves, and unpacks the
 * orientation signs from integer words fetched by spl_relints. The readers zero-fill their output
 * first, so short or absent data shows up as zeros rather than as an error.
 */
#include "curves/surfaces/splloop.h"

#include <algorithm>
#include <vector>

#include "model/complist.h"
#include "model/elarray.h"
#include "model/propblk.h"

namespace {

// The element itself (type 0) or its first related element of that type; off 0 for none.
ELEM_REF related(int32_t type, const ELEM_REF& e) {
  if (!el_reflive(e)) return ELEM_REF{0, 0};
  if (type == 0) return e;
  const int32_t pair[2] = {type, -1};
  ELEM_REF r{0, 0};
  el_findrel(pair, e, 1, 0, &r);
  return r.off != 0 && el_reflive(r) ? r : ELEM_REF{0, 0};
}

}  // namespace

void spl_loopedges(const int32_t& mode, const ELEM_REF& loop, int32_t* pcrv, int32_t& n,
                   int32_t* scrv, int16_t* signs, int32_t& status) {
  status = 0;
  n = 0;
  if (!el_reflive(loop)) {
    status = 2;
    return;
  }
  int32_t type = 0, c = 0, brefs = 0, groups = 0;
  el_memrelcnt(loop, type, c, brefs, groups);
  // Tested before n is set, so a refused loop reports no edges. With 7 references n becomes 3 and
  // the last one is not used.
  if (c < 0 || c / 2 > SPL_MAXLOOPEDGES) {
    status = 2;
    return;
  }
  // The loop's references, in a buffer sized from its member count.
  std::vector<ELEM_REF> refs(static_cast<std::size_t>(std::max(c, 1)));
  el_getrefs(loop, c, 0, refs.data());
  n = c / 2;
  auto checked = [&](const ELEM_REF& r) {
    // An empty reference gives 0 and leaves the status alone; only a reference to a dead element
    // sets status 1.
    if (r.off == 0) return 0;
    if (!el_reflive(r)) {
      status = 1;
      return 0;
    }
    return r.off;
  };
  for (int32_t i = 0; i < n; ++i) pcrv[i] = checked(refs[static_cast<std::size_t>(2 * i + 1)]);
  if (mode == 1) return;
  for (int32_t i = 0; i < n; ++i) {
    const ELEM_REF edge = refs[static_cast<std::size_t>(2 * i)];
    scrv[i] = 0;
    if (checked(edge) == 0) continue;
    ELEM_REF sc{0, 0};
    el_getrefs(edge, 1, 0, &sc);
    scrv[i] = checked(sc);
  }
  if (mode == 11) return;
  // Ten edges share a word, three bits apart: 10 edges need one word, 11 need two, and edge 12 is
  // read from bit 3 of the second. If the related element is absent, the words stay 0 and the
  // signs all become -1.
  const int32_t nw = n == 0 ? 0 : (n - 1) / 10 + 1;
  std::vector<int32_t> words(static_cast<std::size_t>(std::max(nw, 1)), 0);
  int32_t count = 0;
  spl_relints(1, loop, nw, 2, words.data(), count);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t w = words[static_cast<std::size_t>((i - 1) / 10)];
    signs[i - 1] = static_cast<int16_t>((w >> (3 * ((i - 1) % 10))) & 1 ? 1 : -1);
  }
}

void spl_trimloop(const int32_t& mode, const ELEM_REF& loop, int32_t* pcrv, int32_t& n,
                  int32_t* scrv, int16_t* signs, int32_t& status) {
  spl_loopedges(mode, loop, pcrv, n, scrv, signs, status);
}

void spl_relints(const int32_t& type, const ELEM_REF& e, const int32_t& n, const int32_t& first,
                 int32_t* words, int32_t& count) {
  count = 0;
  for (int32_t q = 0; q < n; ++q) words[q] = 0;
  const ELEM_REF r = related(type, e);
  if (r.off == 0) return;
  el_datcount(2, r, count);
  // With count 5, first 2 and n 4, three words are read and the fourth stays 0; count still
  // reports 5.
  const int32_t m = std::min(count - std::max(first, 0), n);
  if (m > 0) el_getints(r, m, first, words);
}

void spl_elmvals(const int32_t& start, const ELEM_REF& e, const int32_t& n, const int32_t& mode,
                 double* values, int32_t& count) {
  count = 0;
  for (int32_t q = 0; q < n; ++q) values[q] = 0.0;
  const ELEM_REF r = related(0, e);
  if (r.off == 0) return;
  el_datcount(2, r, count);
  // Only as far as the block holds: doubles take two words each.
  const int32_t held = mode == 2 ? el_datlen(r) / 2 : count;
  const int32_t m = std::min(held - std::max(start, 0), n);
  if (m <= 0) return;
  if (mode == 2) {
    el_getdbls(r, m, start, values);
  } else {
    std::vector<int32_t> w(static_cast<std::size_t>(m));
    el_getints(r, m, start, w.data());
    for (int32_t q = 0; q < m; ++q) values[q] = w[static_cast<std::size_t>(q)];
  }
}
