#include "model/delete.h"

#include <cstring>
#include <vector>

#include "annotation/txreplace.h"
#include "base/memory.h"
#include "curves/blkabort.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "raster/rasreg.h"
#include "raster/rasstate.h"
#include "textlib/textlib.h"

namespace {

bool live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return el_slotok(rec, e.off) && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

// Nesting of deletions: a chain of components or records in a damaged model ends with a
// refusal instead of exhausting the stack.
int g_depth = 0;
constexpr int kMaxDepth = 1000;
struct Depth {
  bool ok;
  Depth() : ok(++g_depth <= kMaxDepth) {}
  ~Depth() { --g_depth; }
};

// Elements whose deletion is under way. A nested request to delete one of them (a cycle
// of view-set dependants, a relation element losing its last relation inside its own
// deletion) returns at once: the deletion under way finishes it.
struct InProgress {
  std::vector<std::pair<addr32, int32_t>> stack;
  bool has(addr32 r, int32_t off) const {
    for (const auto& p : stack)
      if (p.first == r && p.second == off) return true;
    return false;
  }
};
InProgress g_deleting;
struct Deleting {
  Deleting(addr32 r, int32_t off) { g_deleting.stack.emplace_back(r, off); }
  ~Deleting() { g_deleting.stack.pop_back(); }
};

// The component offsets of an element (after its group entries), copied out.
std::vector<int32_t> components(const ELEM_REF& e) {
  std::vector<int32_t> out;
  int32_t kind = 0, g = 0;
  el_refkind(e, kind, g);
  if (kind == 0) return out;
  int32_t n = el_datlen(e);
  int32_t* b = el_datablk(e);
  for (int32_t i = g; b != nullptr && i < n; ++i) out.push_back(b[2 + i]);
  return out;
}

bool has_brefs(const ELEM_REF& e) {
  int32_t c = 0;
  el_relcount(e, c);
  return c != 0;
}

bool referenced_by(const ELEM_REF& e, int32_t type, int32_t sub) {
  int32_t pair[2] = {type, sub};
  ELEM_REF r{0, 0};
  el_findrel(pair, e, 1, 0, &r);
  return r.off != 0;
}

// The back-reference list that header word 7 of the element at off names, when its owner
// word names the element (nullptr when there is none). `damaged` is set when such a list
// has a length that runs past the end of the data array.
const int32_t* own_brefs(const int32_t* rec, int32_t off, bool& damaged) {
  damaged = false;
  const int32_t bl = el_hdrp(rec, off)[EH_BREF];
  if (bl < 1 || bl >= rec[MR_DATAEND]) return nullptr;
  const int32_t* b = md_datw(rec, bl);
  if (b[1] != off) return nullptr;
  damaged = b[0] < 2 || static_cast<int64_t>(bl) + b[0] > rec[MR_DATAEND];
  return damaged ? nullptr : b;
}

void del_if_live(const ELEM_REF& e) {
  int32_t st = 0;
  if (live(e)) el_delete(e, st);
}

}  // namespace

void el_setw2bit(const ELEM_REF& e, const int32_t& v, const int32_t& n, int32_t& status) {
  int32_t* h = el_hdrw(e);
  status = 0;
  if (h == nullptr) {
    status = 1;
    return;
  }
  if (n >= 1 && n <= 6) {
    h[EH_COLR] = static_cast<int32_t>(
        word_setbits(static_cast<uint32_t>(h[EH_COLR]), n - 1, 1, static_cast<uint32_t>(v) & 1u));
  } else if (n == 0 && v == 0) {
    h[EH_COLR] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_COLR]) & 0xFFFF0000u);
  } else {
    status = 1;
  }
}

void el_ownerkind(const ELEM_REF& e, int32_t& kind, ELEM_REF& owner, int32_t& otype,
                  int32_t& status) {
  status = 1;
  owner = ELEM_REF{e.hdl, el_hdrc(e)[EH_OWNER]};
  otype = 0;
  if (owner.off == 0 || !live(owner)) return;
  otype = el_gettype(owner);
  int32_t t = el_gettype(e);
  if (otype >= 20000 && otype <= 24999)
    kind = 1;
  else if (otype == 3005 || otype == 3007)
    kind = 0;
  else if (otype == 3002 || otype == 3003 || otype == 3100 || otype == 3102 || otype == 4001)
    kind = 2;
  else if (otype == 4000)
    kind = t == 3002 || t == 3003 || t == 3004 || t == 2003 || t == 4503 || t == 4504 ? 3 : 2;
  else
    return;
  status = 0;
}

void el_unlinktab(const ELEM_REF& e, int32_t& code, int32_t* rec5, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  status = 0;
  if (h == nullptr || !el_slotok(rec, e.off)) {
    status = 1;
    return;
  }
  const int32_t o = h[EH_OWNER];
  const int32_t k = el_getw4hi(e);
  const int32_t prev = h[EH_PREV], next = h[EH_NEXT];
  h[EH_OWNER] = 0;
  h[EH_KIND] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_KIND]) & 0xFFFFu);
  ELEM_REF owner{e.hdl, o};
  int32_t index = 0, count = 0;
  int32_t pos = o != 0 ? el_tabfind(1, owner, k, index, count) : 0;
  code = 1;
  rec5[0] = e.hdl;
  rec5[1] = o;
  rec5[2] = k;
  rec5[3] = -1;
  rec5[4] = 0;
  int32_t ent[ME_WORDS] = {};
  if (pos != 0) el_getwords(owner, ME_WORDS, pos, ent);
  auto hdr = [&](int32_t off) { return el_slotok(rec, off) ? el_hdrp(rec, off) : nullptr; };
  if (prev == o && next == o) {
    ent[ME_FIRST] = ent[ME_CUR] = ent[ME_LAST] = 0;
    rec5[3] = -1;
  } else if (prev == o) {
    ent[ME_FIRST] = next;
    if (ent[ME_CUR] == e.off) ent[ME_CUR] = 0;
    if (int32_t* nh = hdr(next)) nh[EH_PREV] = o;
    rec5[3] = 0;
  } else if (next == o) {
    ent[ME_LAST] = prev;
    if (ent[ME_CUR] == e.off) ent[ME_CUR] = prev;
    if (int32_t* ph = hdr(prev)) ph[EH_NEXT] = o;
    rec5[3] = -1;
  } else {
    if (ent[ME_CUR] == e.off) ent[ME_CUR] = prev;
    if (int32_t* ph = hdr(prev)) ph[EH_NEXT] = next;
    if (int32_t* nh = hdr(next)) nh[EH_PREV] = prev;
    code = 2;
    rec5[3] = prev;
    rec5[4] = -1;
  }
  if (pos != 0)
    el_putwords(owner, ME_WORDS, pos, ent);
  else
    status = 1;  // the owner keeps no list for the element's kind
  h = el_hdrp(rec, e.off);
  h[EH_PREV] = h[EH_NEXT] = 0;
}

void el_unlinkowner(const ELEM_REF& e, int32_t& owner) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  owner = 0;
  if (h == nullptr || !el_slotok(rec, e.off)) return;
  const int32_t o = h[EH_OWNER];
  owner = o;
  int32_t ot = el_gettype(ELEM_REF{e.hdl, o});
  if (ot != 3005 && ot != 3007) {
    int32_t code = 0, r[5] = {}, st = 0;
    el_unlinktab(e, code, r, st);
    return;
  }
  ELEM_REF ow{e.hdl, o};
  if (h[EH_PREV] != 0 && live(ow) && el_datlen(ow) >= 18) {
    int32_t prev = h[EH_PREV], next = h[EH_NEXT];
    int32_t* t = el_datablk(ow) + 2;
    for (int k = 0; k < 6; ++k)
      if (t[3 * k + 2] == e.off) {
        t[3 * k + 2] = prev;
        break;
      }
    if (prev != o && el_slotok(rec, prev)) {
      el_hdrp(rec, prev)[EH_NEXT] = next;
    } else {
      for (int k = 0; k < 6; ++k)
        if (t[3 * k] == e.off) {
          t[3 * k] = next;
          break;
        }
    }
    if (next != o && el_slotok(rec, next)) {
      el_hdrp(rec, next)[EH_PREV] = prev;
    } else {
      for (int k = 0; k < 6; ++k)
        if (t[3 * k + 1] == e.off) {
          t[3 * k + 1] = prev;
          break;
        }
    }
    md_markrec(rec);
  }
  h = el_hdrp(rec, e.off);
  h[EH_OWNER] = 0;
  h[EH_KIND] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_KIND]) & 0xFFFFu);
  h[EH_PREV] = h[EH_NEXT] = 0;
}

void el_unlinkcont(const ELEM_REF& e, const ELEM_REF& cont, int32_t& status) {
  int32_t t = el_gettype(cont);
  if (t != 3002 && t != 3003 && t != 3100 && t != 3102 && t != 4000 && t != 4001) {
    status = 2;
    return;
  }
  status = 1;
  int32_t n = el_datlen(cont);
  int32_t* b = el_datablk(cont);
  for (int32_t i = 0; b != nullptr && i < n; ++i)
    if (b[2 + i] == e.off) {
      b[2 + i] = 0;
      md_markrec(md_recptr(cont.hdl));
      status = 0;
      break;
    }
  int32_t* h = el_hdrw(e);
  if (h != nullptr && h[EH_OWNER] == cont.off) h[EH_OWNER] = 0;
}

void el_delcont(const int32_t& type, const ELEM_REF& e) {
  if (type != 4001 && type != 3100 && type != 3102) return;
  // A 3100 container keeps two leading words in front of its members.
  int32_t from = type == 3100 ? 2 : 0;
  for (int32_t i = from; i < el_datlen(e); ++i) {
    int32_t* b = el_datablk(e);
    if (b == nullptr) return;
    int32_t m = b[2 + i];
    if (m == 0 || m == e.off) continue;
    int32_t st = 0;
    if (live(ELEM_REF{e.hdl, m})) el_deltree(ELEM_REF{e.hdl, m}, st);
  }
}

void el_del2005(const int32_t& /*mode*/, const ELEM_REF& e, int32_t& status) {
  status = 0;
  auto read = [&](int32_t kind) {
    std::vector<ELEM_REF> v(20);
    int32_t st = 0;
    el_getviewsub(-34000, kind, e, 20, 0, v.data(), st);
    if (st != 0) v.clear();
    return v;
  };
  for (const ELEM_REF& p : read(32))
    if (p.off != 0) del_if_live(p);
  for (const ELEM_REF& p : read(31)) {
    if (p.off == 0 || !live(p)) continue;
    ELEM_REF r{0, 0};
    del_if_live(el_relfind(p, r) != 0 ? r : p);
  }
  for (const ELEM_REF& p : read(33))
    if (p.off != 0) del_if_live(p);
  std::vector<ELEM_REF> v30 = read(30);
  if (!v30.empty() && v30[0].off != 0 && live(v30[0])) {
    int32_t st = 0;
    el_deltree(v30[0], st);
  }
}

void el_del12000(const ELEM_REF& e) {
  int32_t pair[2] = {17030, 0};
  ELEM_REF r{0, 0};
  el_findrel(pair, e, 1, 0, &r);
  if (r.off != 0) del_if_live(r);
}

void el_del17010(const int32_t& flag, const ELEM_REF& x) {
  if (!live(x) || has_brefs(x)) return;
  std::vector<int32_t> c = components(x);
  el_delcomp(x);
  const int32_t n = static_cast<int32_t>(c.size());
  auto ref = [&](int32_t i) { return ELEM_REF{x.hdl, c[static_cast<std::size_t>(i)]}; };
  if (n >= 2 && ref(n - 2).off != 0 && live(ref(n - 2)) && !has_brefs(ref(n - 2)))
    del_if_live(ref(n - 2));
  if (n >= 1 &&
      (n < 2 || c[static_cast<std::size_t>(n - 1)] != c[static_cast<std::size_t>(n - 2)]) &&
      ref(n - 1).off != 0 && live(ref(n - 1)) && !has_brefs(ref(n - 1)))
    del_if_live(ref(n - 1));
  if (n == 3 && ref(0).off != 0 && live(ref(0)) && !referenced_by(ref(0), 17010, 2)) {
    el_setsubtyp(2, ref(0));
    if (flag == 1) del_if_live(ref(0));
  }
}

void el_del12005part(const int32_t flag, const ELEM_REF& r) {
  if (!live(r)) return;
  std::vector<int32_t> c = components(r);
  el_delcomp(r);
  for (int32_t off : c) {
    ELEM_REF x{r.hdl, off};
    if (off == 0 || !live(x)) continue;
    int32_t t = 0, s = 0;
    el_gettypes(x, t, s);
    if (t == 17010 && s == 2)
      el_del17010(flag, x);
    else
      del_if_live(x);
  }
}

void el_del12005part_r(const int32_t& flag, const ELEM_REF& r) {
  el_del12005part(flag, r);
}

void el_del12005(const int32_t& mode, const ELEM_REF& e) {
  const int32_t f = mode == 4 || mode == 7 ? 0 : 1;
  int32_t pair[2] = {17010, 0};
  ELEM_REF fr{0, 0};
  el_findrel(pair, e, 1, 0, &fr);
  // A damaged model may lack the 17010 record: then there is nothing to take apart.
  if (fr.off != 0 && live(fr)) {
    std::vector<int32_t> c = components(fr);
    for (std::size_t i = 2; i < c.size(); ++i) {
      ELEM_REF x{e.hdl, c[i]};
      if (c[i] != 0 && live(x)) el_del12005part(f, x);
    }
    el_delcomp(fr);
    if (mode == 6 && !c.empty() && c[0] != 0) {
      ELEM_REF first{e.hdl, c[0]};
      if (live(first) && !referenced_by(first, 17010, 0)) del_if_live(first);
    }
  }
  if (mode != 7 && live(e)) {
    el_settype(11008, e);
    del_if_live(e);
  }
}

void el_freeimg(int32_t& holder, int32_t& status) {
  status = 1;
  addr32 a = static_cast<addr32>(holder);
  if (holder == 0 || arena_block_size(a) < 16) return;
  status = 0;
  int32_t* hs = arena_as<int32_t>(a);
  for (int k = 0; k < 4; ++k) {
    int32_t handle = hs[k];
    if (textlib_call(14, {&handle}) == 0) {
      status = 1;
      break;
    }
  }
  int32_t zone = 0;
  ras_blkdrop(holder);
  rlvmem(&zone, holder);
}

void el_delimage(const ELEM_REF& e) {
  if (el_datlen(e) < 7) return;
  int32_t v = 0;
  el_getwords(e, 1, 6, &v);
  if (v == 0) return;
  // Only a reference that the raster code made for this element is released: a word that
  // came with the model names nothing of this session.
  int32_t st = 0;
  const int32_t kind = ras_refkind(e, v);
  if (kind == RAS_REF_HANDLES)
    el_freeimg(v, st);
  else if (kind == RAS_REF_BITMAP)
    ut_freearr(0, ras_arrbase(), v);
  ras_refdrop(e);
  int32_t zero = 0;
  el_putwords(e, 1, 6, &zero);
}

void el_delcomp(const ELEM_REF& e) {
  if (!live(e)) return;
  int32_t n = el_datlen(e);
  for (int32_t i = n - 1; i >= 0; --i) {
    int32_t* b = el_datablk(e);
    if (b == nullptr) return;
    if (i >= b[0] - 2) continue;
    int32_t c = b[2 + i];
    if (c == 0) continue;
    int32_t st = 0;
    el_delmember(e, ELEM_REF{e.hdl, c}, st);
  }
  del_if_live(e);
}

void el_deltree(const ELEM_REF& e, int32_t& status) {
  Depth depth;
  if (!depth.ok) {
    status = 1;
    return;
  }
  int32_t t = el_gettype(e);
  if (t >= 20000 && t <= 24999 && live(e)) {
    int32_t key = 0, next = 0, more = 0;
    int32_t index = 0, count = 0;
    el_tabfind(0, e, 0, index, count);
    for (int32_t k = 0; k <= count; ++k) {
      el_listnext(e, key, next, more);
      if (more == 0) break;
      int32_t st = 0;
      el_delent(e, next, st);
      key = next;
    }
    el_delete(e, status);
    status = 0;
  } else if (t == 3010 || t == 3013) {
    el_delcomp(e);
    status = 0;
  } else {
    el_delete(e, status);
  }
}

void el_delete(const ELEM_REF& e, int32_t& status) {
  status = 1;
  int32_t* rec = md_recptr(e.hdl);
  if (e.off <= 0 || !el_slotok(rec, e.off) || el_hdrp(rec, e.off)[EH_DATA] == 0) return;
  bool damaged = false;
  own_brefs(rec, e.off, damaged);
  if (damaged) return;  // a back-reference list past the array's end: refused, unchanged
  const addr32 recaddr = md_recaddr(e.hdl);
  if (g_deleting.has(recaddr, e.off)) {
    status = 0;
    return;
  }
  Depth depth;
  if (!depth.ok) return;
  Deleting mark(recaddr, e.off);
  int32_t okind = -1, otype = 0, st = 0;
  ELEM_REF owner{0, 0};
  el_ownerkind(e, okind, owner, otype, st);
  if (st != 0) okind = -1;
  if (okind == 3) return;
  status = 0;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);

  el_prechange(3, e, st);
  if (!live(e)) return;
  if (type == 2005) el_del2005(7, e, st);
  if (type == 1002 && (sub == 50 || sub == 51 || sub == 52)) tx_replace(e);
  if (!live(e)) return;
  if (el_getbit12(e) != 0) el_dropvsrefs(-1, e, st);

  if (type == 2001 || type == 14000) {
    el_shiftval(e, -1);
  } else if ((type == 2002 || type == 14010) && sub < 30) {
    el_unreftarget(e, -1);
  } else if (type == 12005) {
    el_del12005(7, e);
  } else if (type == 12000) {
    el_del12000(e);
  } else if (type == 4001 || type == 3100 || type == 3102) {
    el_delcont(type, e);
  } else if (type == 2050) {
    el_delimage(e);
  } else if (el_refkindof(type) != 0 && live(e) && el_datablk(e)[1] == e.off) {
    el_setw2bit(e, 0, 6, st);
    el_setw2bit(e, 1, 2, st);
    if (type == 3011 && sub == 3 && otype == 20601) el_setsubtype(0, owner);
    for (int32_t i = el_datlen(e) - 1; i >= 0; --i) {
      int32_t* b = el_datablk(e);
      if (b == nullptr) break;
      if (i >= b[0] - 2) continue;
      ELEM_REF c{e.hdl, b[2 + i]};
      if (c.off == 0) continue;
      el_delmember(e, c, st);
      if (!live(c)) continue;
      if (type == 17030) {
        int32_t pair[2] = {17030, 0};
        ELEM_REF r{0, 0};
        el_findrel(pair, c, 1, 0, &r);
        if (r.off == 0) el_setsubtyp(0, c);
      } else {
        el_delete(c, st);
      }
    }
  }
  if (!live(e)) return;

  // Back references: each referencing element detaches e (and may go with it). The list
  // is read once and released whole at the end, so a thousand referencing elements cost
  // a thousand detachments, not a close-up of the list after each one.
  rec = md_recptr(e.hdl);
  int32_t* h = el_hdrp(rec, e.off);
  const int32_t* b = own_brefs(rec, e.off, damaged);
  if (damaged) {
    // Checked on entry, so the steps above damaged it: the model cannot be trusted.
    int32_t flag = 0;
    blk_abort("el_delete", 5, flag);
    return;
  }
  if (b != nullptr) {
    std::vector<int32_t> refs(b + 2, b + b[0]);
    int32_t prev = 0;
    for (int32_t r : refs) {
      if (r == 0 || r == prev) continue;  // one detachment clears every entry naming e
      prev = r;
      if (!live(e)) break;
      ELEM_REF rr{e.hdl, r};
      if (live(rr)) el_detachcomp(rr, e, st);
    }
    rec = md_recptr(e.hdl);
    h = el_hdrp(rec, e.off);
    if (h[EH_DATA] != 0 && h[EH_BREF] != 0) {
      int32_t cur = h[EH_BREF];
      if (cur >= 1 && cur < rec[MR_DATAEND] && md_datw(rec, cur)[1] == e.off)
        md_datw(rec, cur)[1] = 0;
      h[EH_BREF] = 0;
    }
  }

  el_unlinkrel(e, st);

  rec = md_recptr(e.hdl);
  h = el_hdrp(rec, e.off);
  if (h[EH_DATA] != 0) {
    if (okind == 1) {
      int32_t code = 0, r[5] = {};
      el_unlinktab(e, code, r, st);
    } else if (okind == 2) {
      el_unlinkcont(e, owner, status);
    } else if (okind == 0) {
      int32_t o = 0;
      el_unlinkowner(e, o);
    }
  }
  rec = md_recptr(e.hdl);
  h = el_hdrp(rec, e.off);
  if (word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) != 0 && h[EH_ID] >= 1 &&
      h[EH_ID] < rec[MR_DATAEND] && md_datw(rec, h[EH_ID])[1] == e.off)
    md_datw(rec, h[EH_ID])[1] = 0;
  if (h[EH_DATA] != 0) {
    if (h[EH_DATA] >= 1 && h[EH_DATA] < rec[MR_DATAEND] && md_datw(rec, h[EH_DATA])[1] == e.off)
      md_datw(rec, h[EH_DATA])[1] = 0;
    // A list block still named by the header goes with it (its owner word names e).
    const int lists[2] = {EH_BREF, EH_REL};
    for (int w : lists)
      if (h[w] >= 1 && h[w] < rec[MR_DATAEND] && md_datw(rec, h[w])[1] == e.off)
        md_datw(rec, h[w])[1] = 0;
    for (int k = 0; k < EL_HDRWORDS; ++k) h[k] = 0;
    h[EH_NEXT] = rec[MR_FREE];
    rec[MR_FREE] = e.off;
    sel_remove(e);
  }
  md_markrec(rec);
  if (type == 2050 && ras_curelem.off == e.off && md_recaddr(ras_curelem.hdl) == md_recaddr(e.hdl))
    ras_curelem = ELEM_REF{0, 0};
}

namespace {

// True when el_delete would only unlink the element with header h from its owner's
// member list and free it: no relations or back references, no view-set notice, no
// type-specific step, no component list of its own.
bool plain_member(const int32_t* h) {
  if ((h[EH_BREF] | h[EH_REL]) != 0 || word_bits(static_cast<uint32_t>(h[1]), 12, 1) != 0)
    return false;
  const uint32_t w = static_cast<uint32_t>(h[EH_TYPE]);
  const int32_t type = static_cast<int32_t>(w & 0xFFFFu);
  switch (type) {  // the types el_delete gives a step of their own
    case 2001:
    case 2002:
    case 2005:
    case 2050:
    case 3100:
    case 3102:
    case 4001:
    case 12000:
    case 12005:
    case 14000:
    case 14010:
      return false;
    case 1002: {
      const int32_t sub = static_cast<int32_t>((w >> 16) & 0xFFu);
      if (sub >= 50 && sub <= 52) return false;
      break;
    }
    default:
      break;
  }
  return el_refkindof(type) == 0;
}

int32_t member_key(const int32_t* h) {
  return el_sext(word_bits(static_cast<uint32_t>(h[4]), 16, 16), 16);
}

}  // namespace

bool el_purgelist(const ELEM_REF& first) {
  if (!g_deleting.stack.empty() || g_depth != 0) return false;
  int32_t* rec = md_recptr(first.hdl);
  if (first.off <= 0 || !el_slotok(rec, first.off)) return false;
  const int32_t* fh = el_hdrp(rec, first.off);
  const int32_t o = fh[EH_OWNER];
  if (fh[EH_DATA] == 0 || o <= 1 || fh[EH_PREV] != o || !el_slotok(rec, o)) return false;
  const ELEM_REF owner{first.hdl, o};
  if (!live(owner)) return false;
  const int32_t otype = el_gettype(owner);
  if (otype < 20000 || otype > 24999) return false;
  const int32_t key = member_key(fh);
  int32_t index = 0, count = 0;
  const int32_t pos = el_tabfind(1, owner, key, index, count);
  if (pos == 0) return false;
  int32_t ent[ME_WORDS] = {};
  el_getwords(owner, ME_WORDS, pos, ent);
  if (ent[ME_FIRST] != first.off) return false;

  // The whole list is checked before anything changes: one member that needs more than
  // unlinking leaves the list to the one-by-one deletion. A plain member has no
  // back-references and no view-set bit, so the change notice el_delete sends first has
  // nothing to reach for it and is not sent. Headers and data words are
  // reached from the arrays' first words: nothing here moves the arrays.
  const int32_t end = rec[MR_ELEMEND], dend = rec[MR_DATAEND];
  int32_t* const hdrs = el_hdrp(rec, 1);  // hdrs + off - 1: the header at off
  int32_t* const data = md_datw(rec, 1);  // data + off - 1: the data word at off
  const int32_t bound = (end - 1) / EL_HDRWORDS;
  // el_slotok in 32 bits (end > first.off + EL_HDRWORDS here, so nothing overflows), x - 1
  // tested for a multiple of 11 by its product with the inverse of 11 modulo 2^32: a
  // multiple maps onto 0 .. (2^32 - 1) / 11, anything else above (no division in the walk).
  static_assert(EL_HDRWORDS == 11);
  const auto slot = [end](int32_t x) {
    return x >= 1 && x <= end - EL_HDRWORDS &&
           (static_cast<uint32_t>(x) - 1u) * 0xBA2E8BA3u <= 0xFFFFFFFFu / 11u;
  };
  int32_t n = 0, last = 0;
  for (int32_t x = first.off; x != o; ++n) {
    if (n >= bound || !slot(x)) return false;
    const int32_t* h = hdrs + (x - 1);
    if (h[EH_DATA] == 0 || h[EH_OWNER] != o || member_key(h) != key || !plain_member(h))
      return false;
    last = x;
    x = h[EH_NEXT];
  }
  if (ent[ME_LAST] != last) return false;

  ent[ME_FIRST] = ent[ME_CUR] = ent[ME_LAST] = 0;
  el_putwords(owner, ME_WORDS, pos, ent);
  const bool selected = sel_list.count != 0;
  // Freed in list order, as deleting them one by one from the front does, so the free
  // list comes out the same.
  int32_t freed = rec[MR_FREE];
  for (int32_t x = first.off; x != o;) {
    int32_t* h = hdrs + (x - 1);
    const int32_t next = h[EH_NEXT];
    const int32_t id = h[EH_ID], dat = h[EH_DATA];
    if (word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) != 0 && id >= 1 && id < dend &&
        data[id] == x)
      data[id] = 0;
    if (dat >= 1 && dat < dend && data[dat] == x) data[dat] = 0;
    // Cleared word by word: a fill or a copy here becomes a string instruction, slow to start.
    h[EH_TYPE] = h[EH_ATTR] = h[EH_COLR] = h[EH_OWNER] = h[EH_KIND] = h[EH_ID] = 0;
    h[EH_DATA] = h[EH_BREF] = h[EH_REL] = h[EH_PREV] = 0;
    h[EH_NEXT] = freed;
    freed = x;
    if (selected) sel_remove(ELEM_REF{first.hdl, x});
    x = next;
  }
  rec[MR_FREE] = freed;
  md_markrec(rec);
  return true;
}
