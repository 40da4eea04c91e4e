// Element and data arrays: room reservation and growth, data blocks (EL_DATA: length
// word, owner word, values), their allocation, resizing and compaction (PAKDAT), and the
// readers and writers of element values in single and double precision.
//
// Any operation that reserves room may move the arrays and the blocks: callers keep
// offsets, never addresses, across such calls.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "ui/text16.h"

// Data-array word at a 1-based offset of the model of a record.
inline int32_t* md_datw(const int32_t* rec, int32_t off) {
  return arena_as<int32_t>(static_cast<addr32>(static_cast<uint32_t>(rec[MR_DATA]) +
                                               4u * static_cast<uint32_t>(off - 1)));
}
// Word 0 of an element's data block, nullptr when the element has none.
inline int32_t* el_datablk(const ELEM_REF& e) {
  int32_t* r = nullptr;
  int32_t* h = el_hdrw(e, &r);
  if (h == nullptr || h[EH_DATA] == 0) return nullptr;
  return md_datw(r, h[EH_DATA]);
}

void el_reserve(const int32_t& handle, const int32_t& h, const int32_t& d, int32_t& status);
void el_blkaddr(const int32_t& flags, const ELEM_REF& e, const int32_t& cur, const int32_t& n,
                int32_t& newoff, int32_t& status);
void el_datresize(const int32_t& mode, const ELEM_REF& e, const int32_t& n, int32_t& status);
void el_setdata(const ELEM_REF& e, const int32_t& n, const int32_t* values, int32_t& status);
void PAKDAT(const int32_t& handle, const int32_t& mode);
// The words a model holds: its live element headers and the data blocks they refer to
// (freed headers and blocks that no header owns any more are not counted); 0 for no model.
int32_t el_usedwords(const int32_t& handle);
int32_t el_dataidx(const ELEM_REF& e);
int32_t el_datlen(const ELEM_REF& e);
void el_datcount(const int32_t& mode, const ELEM_REF& e, int32_t& n);
namespace elarray_detail {
// How many of n values of `per` words each, from value i on, lie inside the block's value
// area: a count or index outside the block is cut at its end, so that no access reaches
// the words of the next block.
inline int32_t fitting(const int32_t* blk, int32_t n, int32_t i, int32_t per) {
  const int64_t words = static_cast<int64_t>(blk[0]) - 2;
  if (n <= 0 || i < 0 || words <= 0) return 0;
  const int64_t room = words / per - i;
  return room <= 0 ? 0 : static_cast<int32_t>(room < n ? room : n);
}
}  // namespace elarray_detail

// n values from value i on, as doubles; those past the block's end read 0. Inline: the
// geometry readers call it for a handful of values at a time.
inline void el_getpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values) {
  // The header is found once for the block and the precision bit.
  const int32_t* r = md_recptr(e.hdl);
  if (r == nullptr || e.off <= 0) return;
  const int32_t* h = el_hdrp(r, e.off);
  if (h[EH_DATA] == 0) return;
  const int32_t* b = md_datw(r, h[EH_DATA]);
  const bool dbl = (static_cast<uint32_t>(h[EH_TYPE]) >> 31) != 0;
  const int32_t m = elarray_detail::fitting(b, n, i, dbl ? 2 : 1);
  if (dbl) {
    for (int32_t k = 0; k < m; ++k) values[k] = word_getdbl(b + 2 + 2 * (i + k));
  } else {
    for (int32_t k = 0; k < m; ++k) values[k] = static_cast<double>(word_getflt(b + 2 + i + k));
  }
  for (int32_t k = m; k < n; ++k) values[k] = 0.0;
}
void el_getints(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* values);
void el_getdbls(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values);
void el_getwords(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* values);
void el_putpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values);
void el_putints(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* values);
void el_putdbls(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values);
void el_putwords(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* values);
// flags bit 0: source double; bit 1: destination double.
void el_cvtprec(const int32_t& flags, const int32_t& n, const double* srcd, const int32_t* srcw,
                double* dstd, int32_t* dstw);
void el_prechange(const int32_t& mode, const ELEM_REF& e, int32_t& status);
void el_getcomp(const ELEM_REF& e, const int32_t& n, ELEM_REF& ref, int32_t& status);
int32_t el_tabword(const int32_t& k);
void el_readtext(const ELEM_REF& e, int32_t& kind, int32_t& form, TEXT16* text, int32_t& bytes,
                 int32_t& count);
void el_cpyvals(const int32_t& overlap, const int32_t& n, const int32_t* src, int32_t* dst);
void el_putblock(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
                 const int32_t* values, int32_t& status);
