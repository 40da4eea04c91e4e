/*
 * Steps through the member lists of an owner element and keeps their cursors. Members are chained
 * by header links, and a chain ends where a link is 0 or leads back to the owner. Longer walks
 * start from the owner's member-table entry (first, current, last) and build on the single step.
 * The current word is the cursor: walks with m = 1 deliver only members beyond it, and the reset
 * moves it to the last member.
 */
#include "model/member.h"

#include "model/elarray.h"
#include "model/filter.h"
#include "model/propblk.h"

namespace {

// Steps a walk may take in one model: one per header slot, so a damaged chain ends.
int64_t step_limit(const int32_t* rec) {
  return rec == nullptr ? 0 : rec[MR_ELEMEND] / EL_HDRWORDS + 2;
}

// The member-table entry of owner o for key k: first, current, last. False when absent.
bool entry_of(const ELEM_REF& o, int32_t k, int32_t* w) {
  int32_t kind = 0, st = 0;
  el_typeinfo(o, k, kind, w, st);
  return st == 0;
}

// A negative f means no filter. Offset 0 counts as not failing, so a skipping loop stops at the
// end of a list.
bool fails(int32_t f, const ELEM_REF& r) {
  return f >= 0 && r.off != 0 && el_fltpass(r, f) == 0;
}

}  // namespace

int32_t el_relentry(const int32_t& d, const int32_t& m, const int32_t& k, const ELEM_REF& o,
                    const ELEM_REF& c, ELEM_REF& result) {
  result = ELEM_REF{0, 0};
  const int32_t* rec = md_recptr(o.hdl);
  if (c.off == 0 || !el_slotok(rec, c.off)) return 0;
  int32_t next = el_hdrp(rec, c.off)[d == 1 ? EH_PREV : EH_NEXT];
  if (next == o.off || next == 0 || !el_slotok(rec, next)) return 0;
  // With m = 1 a backward walk ends at the cursor: in a list A B C D with current B, the step from
  // C gives nothing.
  if (d == 1 && m == 1) {
    int32_t w[3] = {};
    if (!entry_of(o, k, w) || next == w[1]) return 0;
  }
  result = ELEM_REF{o.hdl, next};
  return -1;
}

int32_t el_nextrel(const int32_t& d, const int32_t& m, const int32_t* kinds, const int32_t& f,
                   const ELEM_REF& o, const ELEM_REF& c, ELEM_REF& result) {
  result = ELEM_REF{o.hdl, 0};
  const int32_t* rec = md_recptr(o.hdl);
  if (rec == nullptr) return 0;
  const int64_t limit = step_limit(rec);
  // Steps on from r in list k while r fails the filter.
  auto skip_failing = [&](int32_t k, ELEM_REF r) {
    for (int64_t s = 0; s < limit && fails(f, r); ++s) {
      ELEM_REF n{0, 0};
      el_relentry(d, m, k, o, r, n);
      r = n;
    }
    // Still failing here means the step limit ran out, which counts as nothing found.
    return fails(f, r) ? ELEM_REF{0, 0} : r;
  };
  int32_t ki = 0;  // index into kinds of the next list kind to take up
  if (c.off != 0) {
    // The list kind is read from c itself. Once that list is used up, the search goes on with the
    // kind after it in kinds; a kind not listed there ends the walk.
    int32_t k = el_getw4hi(ELEM_REF{o.hdl, c.off});
    ELEM_REF r{0, 0};
    el_relentry(d, m, k, o, c, r);
    r = skip_failing(k, r);
    if (r.off != 0) {
      result = ELEM_REF{o.hdl, r.off};
      return -1;
    }
    if (k == 0 || kinds == nullptr) return 0;
    int32_t i = 0;
    while (i < 4096 && kinds[i] != 0 && kinds[i] != k) ++i;
    if (i >= 4096 || kinds[i] == 0) return 0;
    ki = i + 1;
  }
  if (kinds == nullptr) return 0;
  for (; ki < 4096 && kinds[ki] != 0; ++ki) {
    int32_t k = kinds[ki];
    int32_t w[3] = {};
    if (!entry_of(o, k, w)) continue;
    int32_t cand = 0;
    // With first 40, current 80 and last 120, backward starts at 120, forward with m = 1 at the
    // member after 80, and other forward walks at 40.
    if (d == 1) {
      if (!(m == 1 && w[1] == w[2])) cand = w[2];
    } else if (m == 1) {
      if (w[1] == 0 || w[1] == o.off)
        cand = w[0];
      else if (w[1] != w[2] && el_slotok(rec, w[1]))
        cand = el_hdrp(rec, w[1])[EH_NEXT];
    } else {
      cand = w[0];
    }
    if (cand == 0 || cand == o.off || !el_slotok(rec, cand)) continue;
    ELEM_REF r = skip_failing(k, ELEM_REF{o.hdl, cand});
    if (r.off != 0) {
      result = ELEM_REF{o.hdl, r.off};
      return -1;
    }
  }
  return 0;
}

void el_firstof(const ELEM_REF& e, ELEM_REF& result) {
  result = ELEM_REF{0, 0};
  int32_t w[3] = {};
  if (!entry_of(e, 15, w)) return;
  const int32_t* rec = md_recptr(e.hdl);
  ELEM_REF r{e.hdl, w[0]};
  for (int64_t s = 0, lim = step_limit(rec); s < lim && r.off != 0 && r.off != e.off; ++s) {
    if (!el_slotok(rec, r.off)) return;
    if (el_gettype(r) == 3006) {
      result = r;
      return;
    }
    ELEM_REF n{0, 0};
    el_relentry(0, 0, 15, e, r, n);
    r = n;
  }
}

void el_relreset(const ELEM_REF& e, int32_t& status) {
  int32_t n = el_datlen(e);
  if (n < 5) {
    status = 1;
    return;
  }
  int32_t* b = el_datablk(e);
  // Value 2 packs the table position in its upper half and the entry count in its lower:
  // 0x00070002 means two entries from value 7 on.
  uint32_t dw = static_cast<uint32_t>(b[2 + 2]);
  int32_t pos = static_cast<int32_t>(dw >> 16), count = static_cast<int32_t>(dw & 0xFFFFu);
  if (pos == 0) {
    status = 2;
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t at = pos + ME_WORDS * i;
    if (at + ME_WORDS > n) break;
    b[2 + at + ME_CUR] = b[2 + at + ME_LAST];
  }
  status = 0;
}

void el_nextmember(const ELEM_REF& e, ELEM_REF& result) {
  const int32_t* h = el_hdrc(e);
  if (e.off <= 0 || h[EH_NEXT] == h[EH_OWNER] || h[EH_NEXT] == 0) {
    result = ELEM_REF{0, 0};
    return;
  }
  result = ELEM_REF{e.hdl, h[EH_NEXT]};
}

int32_t el_viewof(const ELEM_REF& e) {
  int32_t owner = el_hdrc(e)[EH_OWNER];
  if (owner == 0) return 0;
  ELEM_REF o{e.hdl, owner};
  if (el_gettype(o) == 20504) return el_hdrc(o)[EH_OWNER];
  return owner;
}

void el_setprop(const ELEM_REF& e, const int32_t& value, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  status = 0;
  if (h == nullptr) {
    status = 1;
    return;
  }
  if (el_hasprop(e) != 0 && h[EH_ID] >= 1 && h[EH_ID] + PB_PROPNO < rec[MR_DATAEND]) {
    md_datw(rec, h[EH_ID])[PB_PROPNO] = value;
    md_markrec(rec);
    return;
  }
  int32_t out = 0;
  el_blkaddr(2, e, 0, 2, out, status);
  if (status != 0) return;
  h = el_hdrw(e, &rec);
  int32_t* b = md_datw(rec, out);
  // The old id must go into the block before EH_ID is overwritten with the block's position; bit
  // 30 of the type word then tells readers to look there.
  b[PB_ID] = h[EH_ID];
  b[PB_PROPNO] = value;
  h[EH_ID] = out;
  h[EH_TYPE] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1, 1));
  md_markrec(rec);
}
