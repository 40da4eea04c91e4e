#include "regen/update.h"

#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/root.h"
#include "regen/rgdispatch.h"
#include "regen/rggeom.h"

int32_t rg_updatecalls[8];

namespace {

constexpr int32_t kAllKinds[7] = {1, 2, 3, 4, 5, 6, 0};
constexpr int32_t kTempKinds[2] = {6, 0};
constexpr int32_t kNoFilter = -99;
constexpr int32_t kKeep = -1;

// Headers the element array of a model holds (live or free): a bound for chain walks.
int32_t slots(int32_t hdl) {
  const int32_t* rec = md_recptr(hdl);
  return rec == nullptr ? 0 : (rec[MR_ELEMEND] - 1) / EL_HDRWORDS;
}

// Deletes every element the current context yields. An element that cannot be deleted
// becomes the cursor, so the walk goes on after it: every element is tried once. A list
// that can go whole goes in one step; otherwise the member after the deleted one is taken
// beforehand and used when the deletion left it where the walk from the cursor would find
// it, so the walk does not start over from the owner after each deletion.
void delete_selected() {
  ELEM_REF cur{0, 0}, e{0, 0};
  bool more = ctx_next(cur, e) != 0;
  while (more) {
    const bool forward = ctx_rec.w[CX_FILT] < 0 && ctxnext_detail::owner_step(e) != 0;
    if (forward && el_purgelist(e)) {
      more = ctx_next(cur, e) != 0;
      continue;
    }
    const int32_t* rec = md_recptr(e.hdl);
    const int32_t owner = el_hdrp(rec, e.off)[EH_OWNER];
    const int32_t nx = forward ? el_hdrp(rec, e.off)[EH_NEXT] : 0;
    const int32_t before = el_hdrp(rec, e.off)[EH_PREV];
    int32_t st = 0;
    el_delete(e, st);
    if (st != 0) cur = e;
    // The walk from the cursor finds nx when nx follows the cursor (or heads the list) now.
    const bool after_cursor =
        st != 0 || before == owner || (cur.hdl == e.hdl && cur.off == before && before != 0);
    const int32_t at = st != 0 ? e.off : before;
    rec = md_recptr(e.hdl);
    if (nx != 0 && nx != owner && after_cursor && rec != nullptr && el_slotok(rec, nx) &&
        el_hdrp(rec, nx)[EH_DATA] != 0 && el_hdrp(rec, nx)[EH_OWNER] == owner &&
        el_hdrp(rec, nx)[EH_PREV] == at && ctxnext_detail::is_current(e.hdl)) {
      e.off = nx;
    } else {
      more = ctx_next(cur, e) != 0;
    }
  }
}

}  // namespace

void rg_purge() {
  int32_t four = 4, five = 5, h = 0, v = 0, st = 0;
  upwasm(&four, &h, &v, &st);
  const int32_t depth = ctx_stack.top;
  ctx_push(0xFF00, kTempKinds, kKeep, kKeep, kNoFilter, st);
  if (st == 0) delete_selected();
  ctx_popto(depth, st);
  upwasm(&five, &h, &v, &st);
}

void rg_chgnext(const ELEM_REF& record) {
  int32_t st = 0;
  const int32_t type = el_gettype(record);
  el_relreset(record, st);
  if (type == 20600 || type == 20601) return;
  ELEM_REF root{0, 0};
  md_rootent19(record.hdl, root, st);
  if (st != 0 || root.off == 0) return;
  el_relreset(root, st);
  int32_t kind = 0, words[3] = {0, 0, 0};
  el_typeinfo(record, 1006, kind, words, st);
  if (st != 0) return;
  // The chain ends at the member that links back to its owner; a damaged chain ends at a
  // word that names no live element, and after as many steps as the model has headers.
  ELEM_REF e{record.hdl, words[0]};
  const int32_t bound = slots(record.hdl);
  for (int32_t n = 0; n < bound && rg_live(e); ++n) {
    el_relreset(e, st);
    const int32_t* h = el_hdrc(e);
    if (h[EH_NEXT] == h[EH_OWNER]) break;
    e.off = h[EH_NEXT];
  }
}

extern "C" TAVRIN_API void update(int32_t* mode) {
  if (mode == nullptr) return;
  try {
    int32_t m = *mode;
    if (m >= 0 && m < 8) ++rg_updatecalls[m];
    if (m < 0) m = 1;
    if (m > 6) m = 2;
    int32_t st = 0;
    const int32_t depth = ctx_stack.top;
    bool repeat = false;
    if (m == 3) {
      ctx_push(0xFF00, kAllKinds, ctx_scopeword(6), -2, kNoFilter, st);
    } else if (m == 4) {
      ctx_push(0, kAllKinds, ctx_scopeword(2), 0, kNoFilter, st);
      repeat = true;
    } else {
      ctx_push(0xFF00, kAllKinds, ctx_scopeword(0), -2, kNoFilter, st);
    }
    for (;;) {
      if (m >= 2) rg_purge();
      if (m == 0) {
        ctx_set(0xFF01, nullptr, kKeep, kKeep, kNoFilter, st);
        delete_selected();
      } else if (m != 3 && m != 6) {
        ELEM_REF cur{0, 0}, r{0, 0};
        while (ctx_nextrel(cur, r) != 0) {
          rg_chgnext(r);
          if (m == 4) {
            int32_t zero = 0;
            rg_dispatch(zero);
          }
          cur = r;
        }
      }
      if (!repeat) break;
      repeat = false;
      ctx_set(0x100, kAllKinds, ctx_scopeword(6), kKeep, kNoFilter, st);
    }
    ctx_popto(depth, st);
  } catch (...) {
  }
}
