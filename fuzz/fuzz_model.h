// What the targets that build models from their input share: a reader of the input's
// bytes and words, and an element with raw data words appended to a model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/model.h"

// Bytes and big-endian words of the input; 0 once it is used up.
struct FuzzInput {
  const uint8_t* p;
  std::size_t n;
  uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t word() {
    uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w = w << 8 | byte();
    return static_cast<int32_t>(w);
  }
};

// An element of the type and subtype with the given data words at the end of model slot's
// element array (offset 0 when there is no room).
inline ELEM_REF fuzz_rawelem(int32_t slot, int32_t type, int32_t sub,
                             const std::vector<int32_t>& words) {
  const int32_t n = static_cast<int32_t>(words.size());
  int32_t st = 0;
  el_reserve(slot, EL_HDRWORDS, n + 2, st);
  if (st != 0) return ELEM_REF{slot, 0};
  int32_t* rec = md_recptr(slot);
  const int32_t off = rec[MR_ELEMEND];
  rec[MR_ELEMEND] += EL_HDRWORDS;
  rec[MR_FREE] = rec[MR_ELEMEND];
  int32_t* hd = el_hdrp(rec, off);
  std::memset(hd, 0, 4 * EL_HDRWORDS);
  hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(type) & 0xFFFFu) |
                                     ((static_cast<uint32_t>(sub) & 255u) << 16));
  ELEM_REF e{slot, off};
  int32_t out = 0;
  el_blkaddr(1, e, 0, n, out, st);
  if (st != 0) return ELEM_REF{slot, 0};
  el_hdrw(e)[EH_DATA] = out;
  if (n > 0) el_putwords(e, n, 0, words.data());
  return e;
}
