// Scope keys.
#include "model/scopekey.h"

#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"

namespace {

// Low half of the property word, the same 16 bits that a key carries in bits 8 to 23.
uint32_t recno(const ELEM_REF& e) {
  return static_cast<uint32_t>(el_propword3(e)) & 0xFFFFu;
}

// Types at which the climb in el_scopekey stops with an owner.
bool is_owner_type(int32_t t) {
  return t == 20600 || t == 20601 || t == 20501 || t == 20502;
}

// Upper limit for the climb to an owner; a model that isn't loaded gives 0.
int32_t header_count(int32_t handle) {
  const int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : (rec[MR_ELEMEND] - 1) / EL_HDRWORDS;
}

// The current view of a model (getvdt with that model current).
void view_of_model(int32_t h, int32_t& kind, ELEM_REF& v) {
  int32_t saved = md_curhdl();
  md_select(h);
  int32_t r[2] = {0, 0};
  getvdt(&kind, r);
  v = ELEM_REF{r[0], r[1]};
  md_select(saved);
}

// Finds the owner for a context and pushes or sets the context over its elements.
void key_context(bool push, const int32_t& key, int32_t& status) {
  uint32_t k = static_cast<uint32_t>(key);
  ELEM_REF owner{0, 0};
  // These values serve owners found from a record number; the current-view case below replaces
  // both.
  int32_t walk = 0xFF00;
  int32_t kinds[2] = {-14, 0};
  if ((k & SK_CURVIEW) != 0) {
    walk = 0;
    kinds[0] = 8;
    if ((k & SK_OTHERSUB) == 0) {
      const int32_t keep[2] = {-1, 0};
      int32_t st = 0;
      // The depth is noted before the temporary push and restored whether or not it succeeds, so
      // the final push or set acts on the caller's own stack.
      const int32_t depth = ctx_stack.top;
      ctx_push(0, keep, 4, -1, -99, st);
      if (st == 0) ctx_nextrel(ELEM_REF{0, 0}, owner);
      int32_t s2 = 0;
      ctx_popto(depth, s2);
      if (st != 0) owner = ELEM_REF{0, 0};
    } else {
      // The flag is masked off because ctx_keyworker would otherwise return the element of entry
      // 11 without looking at the record number.
      ctx_keyworker(static_cast<int32_t>(k & ~static_cast<uint32_t>(SK_CURVIEW)), owner);
    }
  } else {
    ctx_keyworker(key, owner);
  }
  // On 99 the caller's context is left as it was.
  if (owner.off == 0) {
    status = 99;
    return;
  }
  if (push)
    ctx_push(walk, kinds, owner.off, owner.hdl, -99, status);
  else
    ctx_set(walk, kinds, owner.off, owner.hdl, -99, status);
}

}  // namespace

// The key holds the model number in bits 24 to 31 and the owner's record number in bits 8 to 23,
// with flags ORed in. Model 3 and record 0x12 give 0x03001200 before flags.
void el_scopekey(const ELEM_REF& e, int32_t& key, int32_t& status) {
  status = 0;
  uint32_t k = 0;
  int32_t h = (e.hdl & 0xFFFF) == 0 ? md_curhdl() : e.hdl;
  if (el_gettype(e) != 2004) {
    int32_t* rec = md_recptr(h);
    int32_t n = rec != nullptr ? rec[MR_MDLNO] : 0;
    // A model without a number is given one here, so asking for a key can change the model.
    if (rec != nullptr && n == 0) {
      int32_t st = 0;
      md_newmdlno(h, n, st);
    }
    k |= (static_cast<uint32_t>(n) & 0xFFu) << 24;
  }
  ELEM_REF cur{h, e.off};
  ELEM_REF owner{0, 0};
  // A chain of distinct elements can't be longer than the number of headers, so a longer climb
  // must be a cycle.
  int32_t bound = header_count(h);
  for (int32_t step = 0; step <= bound; ++step) {
    int32_t t = 0, s = 0;
    el_gettypes(cur, t, s);
    // These types, like the record types below, end the climb at once: the key gets a flag but no
    // record number.
    if ((t >= 5001 && t <= 5100) || (t == 4001 && s >= 1 && s <= 5)) {
      key = static_cast<int32_t>(k | SK_SPECIAL);
      return;
    }
    if ((t >= 20000 && t <= 20499) || (t >= 25000 && t <= 29999)) {
      key = static_cast<int32_t>(k | SK_RECORD);
      return;
    }
    if (t == 2004) {
      k |= SK_CURVIEW;
      int32_t kind = 0;
      view_of_model(h, kind, owner);
      // The mask clears the model byte first, since an element that climbed to a 2004 already has
      // one.
      if (kind == 1 || kind == 2)
        k = (k & 0x00FFFFFFu) | ((static_cast<uint32_t>(owner.hdl) & 0xFFu) << 24);
      break;
    }
    if (is_owner_type(t)) {
      owner = cur;
      break;
    }
    ELEM_REF up{0, 0};
    int32_t lk = 0;
    el_getlinkref(cur, up, lk);
    if (up.off == 0 || step == bound) {
      // No owner (or an owner cycle in a damaged model): the key so far, status 1.
      status = 1;
      key = static_cast<int32_t>(k);
      return;
    }
    // The climb keeps handle h and takes only the offset from the link.
    cur = ELEM_REF{h, up.off};
  }
  int32_t t = 0, s = 0;
  el_gettypes(owner, t, s);
  // Reached when a 2004 led to no view or to one of another type. All ones in the record field
  // mark this, and status stays 0.
  if (owner.off == 0 || !is_owner_type(t)) {
    key = static_cast<int32_t>(k | 0x00FFFF00u);
    return;
  }
  // Bits 8 to 23 are still zero here, so a plain OR is enough.
  k |= recno(owner) << 8;
  if (t == 20601 || t == 20502) k |= s == 20 ? SK_VIEWREC : SK_OTHERSUB;
  // Under the current view these two types drop the record number again, leaving the flags and the
  // model byte.
  if ((t == 20600 || t == 20501) && (k & SK_CURVIEW) != 0) k &= ~0x00FFFF00u;
  if (t == 20501 || t == 20502) k |= SK_FILTER;
  key = static_cast<int32_t>(k);
}

// Reverses el_scopekey: 0x03001200 looks up model number 3 and searches it for record 0x12. An
// owner with offset 0 means nothing was found.
void ctx_keyworker(const int32_t& key, ELEM_REF& owner) {
  owner = ELEM_REF{0, 0};
  uint32_t k = static_cast<uint32_t>(key);
  if ((k & SK_CURVIEW) != 0) {
    md_rootent12(0, owner);
    return;
  }
  int32_t m = md_numtab.hdl[(k >> 24) & 0xFFu];
  // A number no model is registered under names no owner (handle 0 would stand for the
  // current model).
  if ((k >> 24) == 0 || (m & 0xFFFF) == 0 || md_recaddr(m) == 0) return;
  uint32_t want = (k >> 8) & 0xFFFFu;
  int32_t st = 0;
  if ((k & (SK_VIEWREC | SK_RECORD | SK_SPECIAL)) == 0) {
    const int32_t keep[2] = {-1, 0};
    // The filter flag widens the walk so that it matches keys made from 20501 and 20502 owners.
    int32_t walk = (k & SK_FILTER) != 0 ? 0x1FF : 0xFF;
    int32_t scope = (k & SK_OTHERSUB) != 0 ? static_cast<int32_t>(0xFFFF0401u) : 4;
    const int32_t depth = ctx_stack.top;
    ctx_push(walk, keep, scope, m, -99, st);
    if (st == 0) {
      ELEM_REF p{0, 0}, n{0, 0};
      // Starts from an empty reference and feeds each hit back in as the next starting point.
      while (ctx_nextrel(p, n) != 0) {
        if (recno(n) == want) {
          owner = ELEM_REF{m, n.off};
          // Leaves by break and not by return, because the pushed context must still be popped
          // below.
          break;
        }
        p = n;
      }
    }
    int32_t s2 = 0;
    ctx_popto(depth, s2);
  } else if ((k & SK_SPECIAL) != 0) {
    md_rootent(m, 19, owner, st);
    if (st != 0) owner = ELEM_REF{0, 0};
  } else if ((k & SK_RECORD) != 0) {
    md_rootent(m, 17, owner, st);
    if (st != 0) owner = ELEM_REF{0, 0};
  } else {
    // View records lie two levels down: entry 15 lists containers, and their members are compared.
    // Component numbers start at 1 and empty places are skipped. Returning directly is fine as no
    // context was pushed.
    ELEM_REF cont{0, 0};
    md_rootent(m, 15, cont, st);
    if (st != 0 || cont.off == 0) return;
    int32_t n = el_datlen(cont);
    for (int32_t i = 1; i <= n; ++i) {
      ELEM_REF vc{0, 0};
      el_getcomp(cont, i, vc, st);
      if (st != 0 || vc.off == 0) continue;
      int32_t nm = el_datlen(vc);
      for (int32_t j = 1; j <= nm; ++j) {
        ELEM_REF mb{0, 0};
        el_getcomp(vc, j, mb, st);
        if (st == 0 && mb.off != 0 && recno(mb) == want) {
          owner = mb;
          return;
        }
      }
    }
  }
}

// Adds a context that the caller has to pop; ctx_keyset goes through ctx_set instead.
void ctx_keypush(const int32_t& key, int32_t& status) {
  key_context(true, key, status);
}
void ctx_keyset(const int32_t& key, int32_t& status) {
  key_context(false, key, status);
}

// Status 1 means there is no element at entry 11 or no owner above it, 2 that el_getdisp gives 0
// for it, 3 no current view, 4 a failed push.
void el_viewkey(const int32_t& flag, int32_t& key, int32_t& status) {
  key = 0;
  const int32_t kinds[2] = {8, 0};
  int32_t st = 0;
  const int32_t depth = ctx_stack.top;
  ctx_push(-1, kinds, static_cast<int32_t>(0xFFFF0001u), 0, -99, st);
  status = 0;
  if (st != 0) {
    status = 4;  // no memory for the context
    ctx_popto(depth, st);
    return;
  }
  if (flag != 0) {
    int32_t kind = 0, r[2] = {0, 0};
    getvdt(&kind, r);
    if (kind == 0) {
      status = 3;
    } else {
      int32_t* rec = md_recptr(md_curhdl());
      // A non-zero flag changes the model: with the auxiliary view cleared, md_curlist falls back
      // to the main view.
      if (rec != nullptr) rec[MR_AUXVIEW] = 0;
    }
  }
  if (status == 0) {
    ELEM_REF e{0, 0};
    md_rootent(md_curhdl(), 11, e, st);
    if (st != 0 || e.off == 0) {
      status = 1;
    } else if (el_getdisp(e) == 0) {
      status = 2;
    } else {
      el_scopekey(e, key, status);
      // el_scopekey leaves a partial key when it finds no owner; it is dropped so that a failure
      // yields 0.
      if (status != 0) key = 0;
    }
  }
  int32_t s2 = 0;
  ctx_popto(depth, s2);
}
