/*
 * Maintains the lists that tie elements of one model together: an owner's data block names its
 * components, a component's back-reference list names its owners, and relation lists name related
 * elements. These blocks share one layout: word 0 the length in words, word 1 the owner's offset,
 * entries from word 2, with 0 for an empty entry. el_insrels writes both directions of a component
 * link and el_delmember removes both, while el_detachcomp and el_dropref each handle one side.
 * Removing the last entry can delete the owner itself, so callers must test that it still lives.
 * Block pointers are fetched again after calls that resize or delete.
 */
#include "model/complist.h"

#include <map>
#include <set>
#include <vector>

#include "model/delete.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"

namespace {

// An element in use: a header slot with a data block.
bool live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return el_slotok(rec, e.off) && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

// The type of the element at off in the model of record rec when it is in use (as live
// tells), else -1: for the members of one element, whose model is resolved once.
int32_t live_type(const int32_t* rec, int32_t off) {
  // The slot check must precede el_hdrp, since off may come from a damaged list. The type is the
  // low half of its header word.
  if (off == 0 || !el_slotok(rec, off)) return -1;
  const int32_t* h = el_hdrp(rec, off);
  return h[EH_DATA] != 0 ? static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) & 0xFFFFu) : -1;
}

// Word 0 of the list block that header word w names, nullptr when absent or unusable.
int32_t* list_block(const ELEM_REF& e, int w) {
  int32_t* rec = md_recptr(e.hdl);
  if (!el_slotok(rec, e.off)) return nullptr;
  int32_t off = el_hdrp(rec, e.off)[w];
  // A block at offset 100 with length 5 holds three entries and must end by MR_DATAEND, so 105 may
  // not exceed it. The sum is taken in 64 bits so that a damaged length cannot wrap. The owner
  // word is not tested here; callers that change a list compare it themselves.
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  int32_t* b = md_datw(rec, off);
  if (b[0] < 2 || static_cast<int64_t>(off) + b[0] > rec[MR_DATAEND]) return nullptr;
  return b;
}

// Resizes the list block of header word w to n entries (0 releases it), keeping entries.
void resize_list(const ELEM_REF& e, int w, int32_t n, int32_t& status) {
  int32_t* h = el_hdrw(e);
  int32_t cur = h[w], out = cur;
  el_blkaddr(1, e, cur, n, out, status);
  // The header is looked up anew after the call and changed only on success, so a failed resize
  // leaves the old list attached.
  if (status == 0) el_hdrw(e)[w] = out;
}

// Removes every entry equal to x from the list of header word w, closing up; an emptied
// list is released. Returns the number removed.
int32_t close_up(const ELEM_REF& e, int w, int32_t x) {
  int32_t* b = list_block(e, w);
  // A block whose owner word names another element is left alone. Removing 7 from 7, 9, 7 packs
  // the list to a single 9 and returns 2.
  if (b == nullptr || b[1] != e.off) return 0;
  int32_t n = b[0] - 2, k = 0;
  for (int32_t i = 0; i < n; ++i)
    if (b[2 + i] != x) b[2 + k++] = b[2 + i];
  int32_t removed = n - k;
  if (removed > 0) {
    int32_t st = 0;
    resize_list(e, w, k, st);
  }
  return removed;
}

// Status 0 means b was not found, 1 that b is a itself or a direct component, 2 that it lies
// deeper. The search stops at the first hit in list order. The shared set also lets a group
// reached by two paths be skipped the second time, because a hit on the first visit would have
// ended the search.
void contains_rec(const ELEM_REF& a, const ELEM_REF& b, std::set<int32_t>& seen, int32_t& status) {
  status = 0;
  if (md_recaddr(a.hdl) != md_recaddr(b.hdl) || md_recaddr(a.hdl) == 0) return;
  int32_t kind = 0, g = 0;
  el_refkind(a, kind, g);
  if (kind == 0) return;
  if (b.off == a.off) {
    status = 1;
    return;
  }
  // A damaged model may hold a cycle of component lists: each element is searched once.
  if (!seen.insert(a.off).second) return;
  int32_t n = el_datlen(a) - g;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    ELEM_REF c{0, 0};
    el_getrefs(a, 1, i, &c);
    if (c.off == 0 || !live(ELEM_REF{a.hdl, c.off})) continue;
    c.hdl = a.hdl;
    if (c.off == b.off) {
      status = 1;
      break;
    }
    if (el_refkindof(el_gettype(c)) != 0) {
      int32_t s = 0;
      contains_rec(c, b, seen, s);
      if (s != 0) status = 2;
    }
  }
}

}  // namespace

void el_refcpy(const ELEM_REF& in, ELEM_REF& out) {
  out = in;
}

void el_relbits(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& bits) {
  int32_t t = 0, s = 0;
  // Mode 0 takes a handle and offset, reads the types and returns them in pair; other modes take
  // type and subtype directly and leave pair untouched. A result of 0 bits marks an element that
  // el_unrelate does not treat as a relation element.
  if (mode == 0) {
    el_gettypes(ELEM_REF{arg[0], arg[1]}, t, s);
    pair[0] = t;
    pair[1] = s;
  } else {
    t = arg[0];
    s = arg[1];
  }
  if (t == 3008 || t == 17040)
    bits = s == 0 ? 31 : s == 1 ? 61 : s == 2 ? 5 : 29;
  else if (t == 31500)
    bits = 25;
  else if (t == 3998)
    bits = 1;
  else
    bits = 0;
  if (bits == 0 && mode == 0) pair[0] = pair[1] = 0;
}

void el_refkind(const ELEM_REF& e, int32_t& kind, int32_t& groups) {
  kind = el_refkindof(el_gettype(e));
  groups = 0;
  if (kind == 0) return;
  int32_t n = el_datlen(e);
  int32_t* b = el_datablk(e);
  const int32_t* rec = md_recptr(e.hdl);
  // Only the unbroken run of live groups at the front counts: for group, group, component, group
  // the result is 2, while el_getmembers counts 3 groups. el_insrels uses this run to place new
  // components behind it.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t t = live_type(rec, b[2 + k]);
    if (t < 0 || !el_isgroupkind(t)) break;
    ++groups;
  }
}

void el_getmembers(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& groups) {
  int32_t t = el_gettype(e);
  type = comps = groups = 0;
  if (el_refkindof(t) == 0) return;
  type = t;
  int32_t n = el_datlen(e);
  int32_t* b = el_datablk(e);
  const int32_t* rec = md_recptr(e.hdl);
  for (int32_t k = 0; k < n; ++k) {
    if (b[2 + k] == 0) continue;
    const int32_t t = live_type(rec, b[2 + k]);
    // A non-zero entry that names no live element counts as a component, so comps can exceed the
    // number of usable components.
    if (t >= 0 && el_isgroupkind(t))
      ++groups;
    else
      ++comps;
  }
}

void el_memrelcnt(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& brefs,
                  int32_t& groups) {
  el_getmembers(e, type, comps, groups);
  el_relcount(e, brefs);
}

void el_relcount(const ELEM_REF& e, int32_t& count) {
  count = 0;
  int32_t* b = list_block(e, EH_BREF);
  if (b == nullptr) return;
  for (int32_t k = 2; k < b[0]; ++k)
    if (b[k] != 0) ++count;
}

void el_getrels(const ELEM_REF& e, const int32_t& n, const int32_t& p, ELEM_REF* refs) {
  int32_t* b = list_block(e, EH_BREF);
  for (int32_t i = 0; i < n; ++i) {
    // Positions past the end of the list give offset 0 with the handle of e; without a list the
    // handle is 0 too. With three entries, p = 2 and n = 3, only refs[0] names an element.
    refs[i] = ELEM_REF{b == nullptr ? 0 : e.hdl, 0};
    int32_t k = p + i;
    if (b != nullptr && k >= 0 && k < b[0] - 2) refs[i].off = b[2 + k];
  }
}

void el_findrel(const int32_t* pair, const ELEM_REF& e, const int32_t& n, const int32_t& skip,
                ELEM_REF* refs) {
  for (int32_t i = 0; i < n; ++i) refs[i] = ELEM_REF{0, 0};
  int32_t* b = list_block(e, EH_BREF);
  if (b == nullptr) return;
  int32_t got = 0, matched = 0;
  for (int32_t k = 2; k < b[0] && got < n; ++k) {
    ELEM_REF r{e.hdl, b[k]};
    if (r.off == 0 || !live(r)) continue;
    int32_t t = 0, s = 0;
    el_gettypes(r, t, s);
    // A subtype of -1 in pair matches any subtype. Skipped matches are counted before storing, so
    // with three matches, skip = 1 and n = 1 the second one is returned.
    if (t != pair[0] || (pair[1] != -1 && s != pair[1])) continue;
    if (matched++ < skip) continue;
    refs[got++] = r;
    b = list_block(e, EH_BREF);
  }
}

int32_t el_relfind(const ELEM_REF& e, ELEM_REF& ref) {
  ref = ELEM_REF{0, 0};
  int32_t* b = list_block(e, EH_BREF);
  if (b == nullptr) return 0;
  for (int32_t k = 2; k < b[0]; ++k) {
    ELEM_REF r{e.hdl, b[k]};
    if (r.off != 0 && live(r) && el_refkindof(el_gettype(r)) == 1) {
      ref = r;
      return 1;
    }
  }
  return 0;
}

void el_dropref(const ELEM_REF& m, const ELEM_REF& o, int32_t& status) {
  // Every entry naming o goes, and status 1 means there was none. Only the list of m changes; the
  // data block of o still names m unless the caller detaches it, as el_delmember does.
  int32_t removed = close_up(m, EH_BREF, o.off);
  status = removed > 0 ? 0 : 1;
  md_markrec(md_recptr(m.hdl));
}

void el_hasrels(const ELEM_REF& m, const ELEM_REF& o, int32_t& status) {
  // This is no query: it removes o from the back references of m, and status 0 reports that
  // something was removed.
  el_dropref(m, o, status);
}

void el_owngroup(const ELEM_REF& e, ELEM_REF& ref) {
  ref = ELEM_REF{0, 0};
  int32_t* b = el_datablk(e);
  if (b == nullptr || el_datlen(e) < 1) return;
  // Only the first entry is examined, so a group further back is not found.
  ELEM_REF g{e.hdl, b[2]};
  if (g.off != 0 && live(g) && el_isgroupkind(el_gettype(g))) ref = g;
}

void el_delmember(const ELEM_REF& o, const ELEM_REF& m, int32_t& status) {
  // The status tells only whether o named m. The detaching may delete o, but its offset is still
  // good as the value to remove from m. With m.off 0 the call merely packs the list of o.
  el_detachcomp(o, m, status);
  if (m.off != 0) {
    int32_t st = 0;
    el_dropref(m, o, st);
  }
}

void el_detachcomp(const ELEM_REF& o, const ELEM_REF& m, int32_t& status) {
  int32_t kind = el_refkindof(el_gettype(o));
  status = 1;
  // A component list whose length runs past the data array's end is damage: nothing
  // is detached (status 1).
  int32_t* b = kind != 0 && live(o) ? list_block(o, EH_DATA) : nullptr;
  if (b != nullptr) {
    int32_t L = b[0], z = 0;
    // z counts the empty entries passed so far, and each remaining entry moves left by that many.
    // Removing 8 from 5, 0, 8, 9 gives 5, 9, 0, 0 with z = 2. The block keeps its length.
    for (int32_t i = 0; i < L - 2; ++i) {
      int32_t& w = b[2 + i];
      if (w != 0 && w == m.off) {
        w = 0;
        ++z;
        status = 0;
        md_markrec(md_recptr(o.hdl));
      } else if (w == 0) {
        ++z;
      } else if (z > 0) {
        b[2 + i - z] = w;
        w = 0;
      }
    }
    bool keep = (el_hw(o, EH_COLR) & 2u) != 0;
    // One entry is left, and packing has put it in the first place, where el_owngroup looks. If it
    // is a group it is deleted, unless bit 1 of the EH_COLR word tells the element to outlive its
    // components.
    if (z == L - 3 && !keep) {
      ELEM_REF g{0, 0};
      el_owngroup(o, g);
      if (g.off != 0) {
        int32_t st = 0;
        el_delete(g, st);
      }
    }
    // A list that holds only zeros leads here even when m was not found, so a plain packing call
    // can delete o.
    if (z == L - 2 && !keep && live(o)) {
      el_datablk(o)[1] = 0;
      int32_t st = 0;
      el_delete(o, st);
      // A deletion that was refused leaves the element with its block, never half-released.
      if (st != 0 && live(o)) el_datablk(o)[1] = o.off;
    }
  }
}

void el_packmembers(const ELEM_REF& e, int32_t& status) {
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  if (type == 0) {
    status = 1;
    return;
  }
  status = 0;
  bool keep = (el_hw(e, EH_COLR) & 2u) != 0;
  // Without components and without the keep bit, the packing below may delete e, so 0 is
  // remembered and no resize follows.
  int32_t remembered = comps == 0 && !keep ? 0 : el_datlen(e);
  el_delmember(e, ELEM_REF{e.hdl, 0}, status);
  status = 0;
  // One spare empty entry stays: ten entries holding one group and six components shrink to 8. A
  // list that is already that short is not resized.
  if (comps + groups + 1 < remembered && live(e)) el_datresize(1, e, comps + groups + 1, status);
}

void el_contains(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  std::set<int32_t> seen;
  contains_rec(a, b, seen, status);
}

void el_mergegrp(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  int32_t st = 0;
  el_packmembers(a, st);
  int32_t ta = 0, ca = 0, ga = 0, tb = 0, cb = 0, gb = 0;
  el_getmembers(a, ta, ca, ga);
  el_getmembers(b, tb, cb, gb);
  if (ta == 0 || tb == 0) {
    status = 701;
    return;
  }
  if (md_recaddr(a.hdl) != md_recaddr(b.hdl)) {
    status = 5;
    return;
  }
  int32_t s1 = 0, s2 = 0;
  el_contains(a, b, s1);
  el_contains(b, a, s2);
  // b may be a direct component of a, but not lie deeper, and a may not lie in b. Merging an
  // element into itself is refused too, since el_contains then returns 1 both ways.
  if (s1 == 2 || s2 == 2 || (s1 != 0 && s1 != 1) || s2 != 0) {
    status = 4;
    return;
  }
  el_datresize(1, a, ca + ga + cb + gb + 2, status);
  if (status != 0) return;
  // The packing at the start makes the entries of a contiguous, so the first free one follows its
  // count. With 3 components and 1 group in a, and 2 components behind 1 group in b, entries 1 and
  // 2 of b go to entries 4 and 5 of a. The groups of b are not moved.
  int32_t used = ca + ga;
  for (int32_t i = 0; i < cb; ++i) {
    int32_t* bb = el_datablk(b);
    if (bb == nullptr || gb + i >= bb[0] - 2) break;
    int32_t c = bb[2 + gb + i];
    if (c == 0) continue;
    ELEM_REF cr{b.hdl, c};
    int32_t* br = list_block(cr, EH_BREF);
    // The back reference is rewritten in place, which keeps the order of the component's owners.
    // The entry in b is then zeroed, so b no longer names the component when it is deleted below.
    for (int32_t k = 2; br != nullptr && k < br[0]; ++k)
      if (br[k] == b.off) br[k] = a.off;
    int32_t* ab = el_datablk(a);
    if (used < ab[0] - 2) ab[2 + used++] = c;
    el_datablk(b)[2 + gb + i] = 0;
  }
  md_markrec(md_recptr(a.hdl));
  el_delete(b, status);
}

void el_setnum_grp(const double& value, const ELEM_REF& e, int32_t& status) {
  status = 0;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  if (t == 3018 && s == 4 && comps > 0) {
    int32_t n = el_datlen(e);
    for (int32_t i = 0; i < n && status == 0; ++i) {
      ELEM_REF c{0, 0};
      el_getrefs(e, 1, i, &c);
      if (c.off == 0) continue;
      c.hdl = e.hdl;
      int32_t f = el_fontof(c);
      if (f >= 20 && f <= 38) {
        int32_t st = 0;
        el_setpatval(value, c, st);
      } else if (el_gettype(c) == 2) {
        // A type 2 component whose font lies outside 20-38 ends the loop, and components handled
        // before it keep their new value. Other types with such a font are passed over.
        status = 12;
      }
    }
    return;
  }
  int32_t f = el_fontof(e);
  if (f >= 20 && f <= 38)
    el_setpatval(value, e, status);
  else
    status = 12;
}

void el_insrels(const ELEM_REF& e, const int32_t& n, const int32_t& p, const ELEM_REF* refs,
                int32_t& status) {
  int32_t type = el_gettype(e);
  if (el_refkindof(type) == 0 || !live(e) || n < 0) {
    status = 1;
    return;
  }
  // Every component must be an element of E's model.
  for (int32_t i = 0; i < n; ++i)
    if (md_recaddr(refs[i].hdl) != md_recaddr(e.hdl) || !live(ELEM_REF{e.hdl, refs[i].off})) {
      status = 1;
      return;
    }
  std::vector<int32_t> offs(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) offs[static_cast<std::size_t>(i)] = refs[i].off;
  int32_t len = el_datlen(e);
  int32_t* b = el_datablk(e);
  int32_t T = 0;
  while (T < len && b[2 + len - 1 - T] == 0) ++T;
  int32_t U = len - T;
  int32_t G = 0;
  // T counts the empty entries at the end and U the length before them. An insertion at or past U
  // simply appends, so the leading groups matter only for an earlier place.
  if (U > p) {
    int32_t kind = 0;
    el_refkind(e, kind, G);
  }
  // Room for a data block that must move (its two leading words included) and for every
  // back-reference list that grows by one entry, counting a component named twice twice.
  int64_t room = n > T ? static_cast<int64_t>(U) + n + 2 : 0;
  std::map<int32_t, int32_t> counts;
  for (int32_t c : offs) {
    auto it = counts.find(c);
    if (it == counts.end()) {
      int32_t k = 0;
      el_relcount(ELEM_REF{e.hdl, c}, k);
      int32_t* bl = list_block(ELEM_REF{e.hdl, c}, EH_BREF);
      it = counts.emplace(c, bl != nullptr ? bl[0] - 2 : k).first;
    }
    // Each back-reference list needs its entries, one more, and two leading words. A component
    // with no list that is named twice adds 3 and then 4.
    room += it->second + 3;
    ++it->second;
  }
  if (type < 3999 && type != 3018) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      int32_t saved = md_ctl.curmdl, savedpage = md_ctl.curpage;
      md_select(e.hdl);
      int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      int32_t st = 0;
      md_addsize(info, (n + 1) / 2, nullptr, st);
      // Page and model are put back before the result is tested, so the early return leaves the
      // caller's selection as it was. Only -3 stops the insertion.
      if (md_ctl.curpage != savedpage) md_setpage(savedpage);
      md_select(saved);
      if (st == -3) {
        status = -3;
        return;
      }
    }
  }
  if (room > INT32_MAX / 2) {
    status = -1;
    return;
  }
  // All space is requested before any list is changed, so a refusal here leaves e and its
  // components as they were.
  el_reserve(e.hdl, 0, static_cast<int32_t>(room), status);
  if (status != 0) return;
  if (n > T) {
    el_datresize(1, e, U + n, status);
    if (status != 0) return;
  }
  b = el_datablk(e);
  // p counts from behind the leading groups, and a negative p appends. For group, 5, 8, 0, 0, 0
  // with p = 1 and two new components x and y, q is 2, the 8 moves to entry 4 and the list becomes
  // group, 5, x, y, 8, 0.
  int32_t q = p < 0 ? U : p + G;
  if (U > q) {
    // Copying from the end downward keeps the overlapping move from overwriting entries not yet
    // moved.
    for (int32_t i = U - 1; i >= q; --i) b[2 + i + n] = b[2 + i];
  } else {
    q = U;
  }
  for (int32_t i = 0; i < n; ++i) b[2 + q + i] = offs[static_cast<std::size_t>(i)];
  int32_t s = el_getsubtype(e);
  bool front = type == 3011 && s == 1;
  for (int32_t c : offs) {
    ELEM_REF cr{e.hdl, c};
    int32_t* bl = list_block(cr, EH_BREF);
    int32_t k = bl != nullptr && bl[1] == c ? bl[0] - 2 : 0;
    // Clearing the header makes resize_list start a fresh list instead of changing a block that
    // belongs to another element.
    if (bl != nullptr && bl[1] != c) el_hdrw(cr)[EH_BREF] = 0;  // a block of another owner
    resize_list(cr, EH_BREF, k + 1, status);
    if (status != 0) return;
    bl = list_block(cr, EH_BREF);
    // An owner of type 3011, subtype 1, goes first in the list, so el_relfind and el_findrel meet
    // it before the other owners. Any other owner is added at the end.
    if (front) {
      for (int32_t i = k; i >= 1; --i) bl[2 + i] = bl[2 + i - 1];
      bl[2] = e.off;
    } else {
      bl[2 + k] = e.off;
    }
  }
  md_markrec(md_recptr(e.hdl));
  status = 0;
}

void el_relremove(const int32_t& keep, const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  status = 1;
  if (a.off == 0 || b.off == 0) return;
  int32_t* l = list_block(a, EH_REL);
  if (l == nullptr || l[1] != a.off) return;
  bool alone = true, removed = false, released = false;
  int32_t i = 0;
  for (int32_t guard = 0; guard < 1 << 20; ++guard) {
    l = list_block(a, EH_REL);
    if (l == nullptr) break;
    int32_t n = l[0] - 2;
    if (i >= n) break;
    int32_t w = l[2 + i];
    // Status ends as 1 when b was not listed, 0 when other entries remain and 2 when none do. With
    // keep set, removing 7 from 7, 0, 9, 7 gives 0, 9, 0, 0 and status 0; with keep 0 the list
    // shrinks at each removal and is released when empty.
    if (w == b.off) {
      removed = true;
      status = 0;
      for (int32_t k = i; k + 1 < n; ++k) l[2 + k] = l[2 + k + 1];
      if (keep == 0) {
        int32_t st = 0;
        resize_list(a, EH_REL, n - 1, st);
        if (el_hdrc(a)[EH_REL] == 0) {
          released = true;
          status = 2;
          break;
        }
      } else {
        l[2 + n - 1] = 0;
      }
      continue;  // the entry that moved into place is examined next
    }
    if (w != 0) alone = false;
    ++i;
  }
  // "Nothing else left" only means something when an entry was taken out.
  if (removed && (alone || released)) status = 2;
  md_markrec(md_recptr(a.hdl));
}

void el_unrelate(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  int32_t s1 = 1, s2 = 1;
  bool relel = false;
  const int32_t* ra = md_recptr(a.hdl);
  if (ra != nullptr && a.off >= 1 && a.off < ra[MR_ELEMEND]) {
    int32_t arg[2] = {a.hdl, a.off}, pair[2] = {0, 0}, bits = 0;
    el_relbits(0, arg, pair, bits);
    relel = bits != 0;
    // A relation element must be passed as a: only a keeps its list length here, and only a is
    // deleted once its list is empty and the keep bit is off. That deletion waits until b has
    // dropped its entry as well.
    el_relremove(relel ? 1 : 0, a, b, s1);
  }
  const int32_t* rb = md_recptr(b.hdl);
  if (rb != nullptr && b.off >= 1 && b.off < rb[MR_ELEMEND]) el_relremove(0, b, a, s2);
  if (s1 == 2 && relel && (el_hw(a, EH_COLR) & 2u) == 0 && live(a)) {
    int32_t st = 0;
    el_delete(a, st);
  }
  status = s1 == 1 && s2 == 1 ? 1 : 0;
}

void el_unlinkrel(const ELEM_REF& e, int32_t& status) {
  int32_t* l = list_block(e, EH_REL);
  if (l == nullptr) {
    status = 1;
    return;
  }
  if (l[1] != e.off) {
    status = 2;
    return;
  }
  // The list offset is kept from the start: a nested deletion of e clears its header.
  const int32_t listoff = el_hdrc(e)[EH_REL];
  int32_t arg[2] = {e.hdl, e.off}, pair[2] = {0, 0}, bits = 0;
  el_relbits(0, arg, pair, bits);
  status = 0;
  int32_t i = l[0] - 3;
  for (; i >= 0; --i) {
    l = list_block(e, EH_REL);
    if (l == nullptr || el_hdrc(e)[EH_REL] != listoff) break;  // released, or e is gone
    // One call can remove several entries. With 4, 9, 9 the first pass takes out both 9s, and i is
    // pulled back from 1 to 0, where the 4 is still to be handled.
    if (i > l[0] - 3) i = l[0] - 3;
    if (i < 0) break;
    int32_t x = l[2 + i];
    if (x == 0) continue;
    ELEM_REF xr{e.hdl, x};
    // The relation element goes first in the call, so whichever side is one can be deleted when
    // its list runs empty.
    if (bits != 0)
      el_unrelate(e, xr, status);
    else
      el_unrelate(xr, e, status);
  }
  if (bits != 0) status = -1;
  // Release the list only while e still holds it; a deleted e has nothing left to release.
  int32_t* rec = md_recptr(e.hdl);
  // The owner word is compared once more, so a block that now belongs to another element is not
  // released. Releasing means zeroing both the owner word and the header's offset.
  if (rec != nullptr && el_hdrc(e)[EH_REL] == listoff && listoff >= 1 &&
      listoff < rec[MR_DATAEND] && md_datw(rec, listoff)[1] == e.off) {
    md_datw(rec, listoff)[1] = 0;
    el_hdrw(e)[EH_REL] = 0;
  }
}
