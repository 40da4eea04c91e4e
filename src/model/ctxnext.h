// Next-element iteration: ctx_next and its four walks (owner walk in element mode and in
// filter mode, the element reference list, the list of root entry 12), the owner walk by
// view scope, the model walk by model scope and the element tests of a context.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/arena.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/mdtab.h"

namespace ctxnext_detail {

// The model handle of the last common step (a handle value only, never an address).
inline int32_t step_hdl = 0;

// The common step of an owner walk, forward within one list: the offset of the member
// after p in its chain when it is a member (not the owner that ends the chain), else 0.
// The general walk gives the same element; this spares its look-ups. Only offsets and
// the current words are read, nothing is kept between calls.
inline int32_t owner_step(const ELEM_REF& p) {
  const int32_t* w = ctx_rec.w;
  // The arena is reserved before any model exists; checking it here keeps the step free
  // of calls.
  if (p.off <= 0 || arena_base_cached == nullptr || w[CX_SELWALK] == 1 || w[CX_WALK] == 2 ||
      w[CX_DIR] == 1 || static_cast<uint32_t>(w[CX_MODE]) > 1u)
    return 0;
  // The record is resolved through the handle of the previous common step and again
  // through p's handle only when they differ. Both resolve afresh on every call; taking
  // the previous handle lets the look-up run ahead of the load of p, which the caller has
  // just stored, instead of waiting for it.
  const int32_t last = step_hdl;
  const int32_t* rec = md_recptr(last);
  if (__builtin_expect(p.hdl != last, 0)) {
    rec = md_recptr(p.hdl);
    step_hdl = p.hdl;
  }
  if (rec == nullptr) return 0;
  const auto slot_ok = [rec](int32_t off) { return el_slotok(rec, off); };
  if (!slot_ok(p.off)) return 0;
  const int32_t* hp = el_hdrp(rec, p.off);
  const int32_t own = hp[EH_OWNER], nx = hp[EH_NEXT];
  if (own <= 1 || nx == own || !slot_ok(nx)) return 0;
  return nx;
}

// True when handle h designates the current model as it stands, so that making it
// current would change nothing.
inline bool is_current(int32_t h) {
  const uint32_t sl = static_cast<uint32_t>(h) & 0xFFu;
  const uint32_t pg = (static_cast<uint32_t>(h) >> 8) & 0xFFu;
  return (sl == 0 || static_cast<int32_t>(sl) == md_ctl.curmdl) &&
         (pg == 0 || (pg < static_cast<uint32_t>(MD_PAGES) && md_ctl.pages[pg] == md_ctl.pages[0]));
}

// Writes (h, off) into r as one 8-byte store, so that a caller copying r right after
// reads it straight from the store.
inline void put_ref(ELEM_REF& r, int32_t h, int32_t off) {
  if constexpr (std::endian::native == std::endian::little && sizeof(ELEM_REF) == 8 &&
                offsetof(ELEM_REF, hdl) == 0 && offsetof(ELEM_REF, off) == 4) {
    const uint64_t v =
        static_cast<uint32_t>(h) | (static_cast<uint64_t>(static_cast<uint32_t>(off)) << 32);
    std::memcpy(&r, &v, sizeof v);
  } else {
    r = ELEM_REF{h, off};
  }
}

int32_t ctx_next_walk(const ELEM_REF& prev, ELEM_REF& next);
int32_t ctx_next_finish(const ELEM_REF& prev, int32_t nx, ELEM_REF& next);

}  // namespace ctxnext_detail

// -1 and the next element the current context selects after prev; 0 and (0, 0) at the
// end. prev (0, 0) or (handle, 0) starts the walk. The returned element's model is current.
// prev and next may be one reference. The common step (the next member of the same list,
// forward, no filter, the model current already) is settled inline; the rest out of line.
inline int32_t ctx_next(const ELEM_REF& prev, ELEM_REF& next) {
  const int32_t h = prev.hdl;
  const int32_t nx = ctxnext_detail::owner_step(prev);
  if (nx == 0) return ctxnext_detail::ctx_next_walk(prev, next);
  if (ctx_rec.w[CX_FILT] >= 0 || !ctxnext_detail::is_current(h))
    return ctxnext_detail::ctx_next_finish(prev, nx, next);
  ctxnext_detail::put_ref(next, h, nx);
  return -1;
}
// 1 and the next owner the view scope admits over the models of the model scope; 0 at
// the end. prev (0, 0) starts with the first model.
int32_t ctx_nextrel(const ELEM_REF& prev, ELEM_REF& next);
// 1 and the next model of the model scope, made current; 0 at the end (the first model
// visited made current again). prev 0 starts.
int32_t ctx_nextmdl(const int32_t& prev, int32_t& next);
// 1 when the element passes the tests, else 0 (status 1).
int32_t el_ctxmatch(const ELEM_REF& e, const int32_t* kinds, const int32_t& mscope,
                    const int32_t& vscope, const int32_t& mview, const int32_t& filter,
                    int32_t& status);
// Status 0 when the element passes the pick context (or the pick-kind record while its
// flag is 1), else 1; a passing element's handle takes page byte 0 when its page shares
// the current page's block.
void el_ctxfilt(ELEM_REF& e, int32_t& status);
