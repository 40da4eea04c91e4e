// The element reference list: additions, removal in place, the cursor-driven steps,
// compaction, the save stack, the page exchange and the clearing with its notice to
// the host's window library.
#include "model/sellist.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtnote.h"
#include "base/memory.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/filter.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "model/walkrels.h"
#include "tasks/edmsg.h"
#include "winlib/winlib.h"

SEL_LIST sel_list;

namespace {

constexpr int32_t kPool = 1;
constexpr int32_t kClearNotice = 11;

// Side index: the entries by element offset, in an open-addressed table of (offset,
// entry index) slots that an addition fills without allocating. Entries of one offset in
// several models take a slot each; a removed entry leaves its slot marked removed until
// the table is rebuilt. The entries from `indexed` to the count are kept out of the
// table while their offsets rise strictly (the order a walk over a model adds them in):
// they are searched by bisection, and an addition past the last of them touches no slot.
// Valid while the list words it was built for are unchanged.
struct SideIndex {
  struct Slot {
    int32_t off;    // 0: never used
    int32_t entry;  // entry index; -1 removed
  };
  std::vector<Slot> slots;  // a power of two in size, or empty
  int32_t used = 0;         // slots with an offset, removed ones included
  int32_t lo = 0, hi = -1;  // range of the offsets put since the last clearing
  int32_t indexed = 0;      // entries below this index are in the table
  int32_t array = -1, count = -1, capacity = -1;

  std::size_t mask() const { return slots.size() - 1; }
  // The high bits of a multiplicative hash: offsets lie on a stride of header words, which
  // the low bits would keep.
  static std::size_t hash(int32_t off) {
    return static_cast<std::size_t>(
        (static_cast<uint64_t>(static_cast<uint32_t>(off)) * 0x9E3779B97F4A7C15ull) >> 40);
  }
  void clear() {
    // A very large table goes; a smaller one is kept for the next list.
    if (slots.size() > (std::size_t{1} << 16))
      std::vector<Slot>().swap(slots);
    else if (used != 0)
      std::fill(slots.begin(), slots.end(), Slot{0, 0});
    used = 0;
    lo = 0;
    hi = -1;
    indexed = 0;
  }
  void put(int32_t off, int32_t entry) {
    if (2 * static_cast<std::size_t>(used + 1) > slots.size()) rehash();
    std::size_t k = hash(off) & mask();
    while (slots[k].off != 0) k = (k + 1) & mask();
    slots[k] = Slot{off, entry};
    if (used == 0 || off < lo) lo = off;
    if (used == 0 || off > hi) hi = off;
    ++used;
  }
  // Calls f(entry index) for each present entry of the offset until f returns true.
  template <class F>
  void each(int32_t off, F f) const {
    if (used == 0 || off < lo || off > hi) return;
    for (std::size_t k = hash(off) & mask(); slots[k].off != 0; k = (k + 1) & mask())
      if (slots[k].off == off && slots[k].entry >= 0 && f(slots[k].entry)) return;
  }
  void erase(int32_t off, int32_t entry) {
    if (slots.empty()) return;
    for (std::size_t k = hash(off) & mask(); slots[k].off != 0; k = (k + 1) & mask())
      if (slots[k].off == off && slots[k].entry == entry) {
        slots[k].entry = -1;
        return;
      }
  }
  // Twice the present entries' room at least, without the removed slots.
  void rehash() {
    std::vector<Slot> old;
    old.swap(slots);
    std::size_t live = 0;
    for (const Slot& x : old) live += x.off != 0 && x.entry >= 0 ? 1 : 0;
    std::size_t n = 64;
    while (n < 4 * (live + 1)) n *= 2;
    slots.assign(n, Slot{0, 0});
    used = 0;
    lo = 0;
    hi = -1;
    for (const Slot& x : old)
      if (x.off != 0 && x.entry >= 0) put(x.off, x.entry);
  }
} g_idx;

int32_t* entries() {
  return sel_list.array == 0 ? nullptr : arena_as<int32_t>(static_cast<addr32>(sel_list.array));
}

void idx_stamp() {
  g_idx.array = sel_list.array;
  g_idx.count = sel_list.count;
  g_idx.capacity = sel_list.capacity;
}

void idx_drop() {
  g_idx.clear();
  g_idx.array = g_idx.count = g_idx.capacity = -1;
}

// The index for the present list, rebuilt when the list words changed without it.
SideIndex& idx() {
  if (g_idx.array != sel_list.array || g_idx.count != sel_list.count ||
      g_idx.capacity != sel_list.capacity) {
    g_idx.clear();
    const int32_t* a = entries();
    for (int32_t i = 0; a != nullptr && i < sel_list.count; ++i)
      if (a[2 * i] != 0) g_idx.put(a[2 * i + 1], i);
    g_idx.indexed = sel_list.count;
    idx_stamp();
  }
  return g_idx;
}

// Puts the rising entries into the table.
void idx_settle(SideIndex& x) {
  const int32_t* a = entries();
  for (int32_t i = x.indexed; i < sel_list.count; ++i) x.put(a[2 * i + 1], i);
  x.indexed = sel_list.count;
}

// The model a handle designates: its record, or the raw page and slot when the slot
// holds no model (so stale entries still compare with themselves).
uint64_t mdl_key(int32_t h) {
  addr32 r = md_recaddr(h);
  if (r != 0) return r;
  return 0x100000000ull | (static_cast<uint32_t>(h) & 0xFFFFu);
}

bool same_model(int32_t a, int32_t b) {
  return mdl_key(a) == mdl_key(b);
}

// 0-based index of the first entry equal to r, -1 when there is none; x is idx().
int32_t find_in(const SideIndex& x, const ELEM_REF& r) {
  if (r.off == 0 || (r.hdl == 0 && md_recaddr(0) == 0)) return -1;
  const int32_t* a = entries();
  int32_t found = -1;
  // The first equal entry: the smallest index among those of the offset in r's model.
  x.each(r.off, [&](int32_t i) {
    if ((found < 0 || i < found) && same_model(a[2 * i], r.hdl)) found = i;
    return false;
  });
  if (found >= 0 || x.indexed >= sel_list.count || r.off > a[2 * sel_list.count - 1])
    return found;
  // The rising entries after the table's: one entry at most has the offset.
  int32_t b = x.indexed, e = sel_list.count;
  while (b < e) {
    int32_t m = b + (e - b) / 2;
    if (a[2 * m + 1] < r.off)
      b = m + 1;
    else
      e = m;
  }
  if (b < sel_list.count && a[2 * b + 1] == r.off && same_model(a[2 * b], r.hdl)) return b;
  return -1;
}

int32_t find(const ELEM_REF& r) {
  return find_in(idx(), r);
}

// Makes the list exist; status of the allocation.
void create(int32_t& status) {
  status = 0;
  if (sel_list.capacity != 0) return;
  int32_t st = 0;
  int32_t a = ut_getmem(kPool, SEL_FIRSTBYTES, &st);
  if (a == 0) {
    status = st != 0 ? st : 1;
    return;
  }
  std::memset(arena_ptr(static_cast<addr32>(a)), 0, SEL_FIRSTBYTES);
  sel_list.array = a;
  sel_list.capacity = SEL_FIRSTBYTES;
  sel_list.count = 0;
  sel_list.cursor = -1;
  idx_drop();
}

void notify_cleared() {
  int32_t code = kClearNotice;
  winlib_call(8, {&code});
}

// Puts the cursor for a step from r (steps 1-3 of the positioning).
void position(const ELEM_REF& r) {
  if (r.off == 0) {
    sel_list.cursor = -1;
    return;
  }
  const int32_t* a = entries();
  int32_t c = sel_list.cursor;
  if (a != nullptr && c >= 0 && c < sel_list.count) {
    ELEM_REF e{a[2 * c], a[2 * c + 1]};
    if (e.hdl == 0 && e.off == 0) return;  // r was removed here
    if (e.hdl != 0 && e.off == r.off && same_model(e.hdl, r.hdl)) return;
  }
  int32_t i = find(r);
  sel_list.cursor = i >= 0 ? i : sel_list.count - 1;
}

}  // namespace

bool sel_same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.off == b.off && same_model(a.hdl, b.hdl);
}

ELEM_REF sel_entry(int32_t index) {
  const int32_t* a = entries();
  return ELEM_REF{a[2 * index], a[2 * index + 1]};
}

void sel_liststart() {
  std::memset(&sel_list, 0, sizeof sel_list);
  sel_list.cursor = -1;
  idx_drop();
}

void sel_addnew(const ELEM_REF& ref, int32_t& status) {
  status = 0;
  ELEM_REF r = ref;
  if (r.off == 0) {
    status = 1;
    return;
  }
  // A handle word 0 would read as an empty entry: keep the model it designates now.
  if (r.hdl == 0) {
    r.hdl = (md_ctl.curpage << 8) | md_ctl.curmdl;
    if (md_recaddr(r.hdl) == 0) {
      status = 1;
      return;
    }
  }
  SideIndex* x = &idx();
  if (find_in(*x, r) >= 0) return;
  if (sel_list.capacity == 0) {
    create(status);
    if (status != 0) return;
    x = &idx();  // the creation dropped it
  } else if (sel_list.count >= sel_list.capacity / 8) {
    int32_t st = 0;
    int32_t nb = sel_list.capacity + SEL_GROWBYTES;
    int32_t a = ut_growtab(kPool, sel_list.array, nb, &st);
    if (a == 0) {
      status = st != 0 ? st : 1;
      return;
    }
    std::memset(static_cast<char*>(arena_ptr(static_cast<addr32>(a))) + sel_list.capacity, 0,
                SEL_GROWBYTES);
    sel_list.array = a;
    sel_list.capacity = nb;
    idx_stamp();  // the entries moved with the words: the index holds
  }
  SideIndex& y = *x;
  int32_t i = sel_list.count;
  int32_t* e = entries();
  // The entry joins the rising ones, which go into the table first when it does not rise.
  if (y.indexed < i && r.off <= e[2 * i - 1]) idx_settle(y);
  e[2 * i] = r.hdl;
  e[2 * i + 1] = r.off;
  sel_list.count = i + 1;
  idx_stamp();
}

void sel_remove(const ELEM_REF& ref) {
  int32_t i = find(ref);
  if (i < 0) return;
  if (i >= g_idx.indexed) idx_settle(g_idx);  // an empty entry would break the bisection
  int32_t* e = entries();
  g_idx.erase(e[2 * i + 1], i);
  e[2 * i] = 0;
  e[2 * i + 1] = 0;
}

void sel_has(const ELEM_REF& ref, int32_t& answer) {
  answer = find(ref) >= 0 ? 1 : 0;
}

void sel_clearq() {
  int32_t st = 0;
  create(st);
  sel_list.count = 0;
  sel_list.cursor = -1;
  idx_drop();
  sel_resetdef();
  notify_cleared();
}

void sel_clear() {
  int32_t st = 0;
  create(st);
  sel_list.count = 0;
  sel_list.cursor = -1;
  idx_drop();
  sel_unmark();
  sel_resetdef();
  notify_cleared();
}

void sel_next(const ELEM_REF& given, ELEM_REF& next) {
  const ELEM_REF ref = given;  // the caller may pass one reference for both
  next = ELEM_REF{0, 0};
  const int32_t* a = entries();
  if (a == nullptr) return;
  position(ref);
  for (int32_t i = sel_list.cursor + 1; i < sel_list.count; ++i) {
    if (a[2 * i] != 0) {
      sel_list.cursor = i;
      next = ELEM_REF{a[2 * i], a[2 * i + 1]};
      return;
    }
  }
  sel_list.cursor = sel_list.count;
}

void sel_nextinmdl(const ELEM_REF& given, ELEM_REF& next) {
  const ELEM_REF ref = given;  // the caller may pass one reference for both
  next = ELEM_REF{0, 0};
  const int32_t* a = entries();
  if (a == nullptr) return;
  position(ref);
  for (int32_t i = sel_list.cursor + 1; i < sel_list.count; ++i) {
    if (a[2 * i] != 0 && same_model(a[2 * i], ref.hdl)) {
      sel_list.cursor = i;
      next = ELEM_REF{a[2 * i], a[2 * i + 1]};
      return;
    }
  }
  sel_list.cursor = sel_list.count;
}

void sel_compact() {
  int32_t* a = entries();
  if (a == nullptr) return;
  int32_t n = sel_list.count, k = 0;
  while (k < n && a[2 * k] != 0) ++k;
  if (k == n) return;
  for (int32_t i = k; i < n; ++i) {
    if (a[2 * i] == 0) continue;
    a[2 * k] = a[2 * i];
    a[2 * k + 1] = a[2 * i + 1];
    ++k;
  }
  for (int32_t i = k; i < n; ++i) a[2 * i] = a[2 * i + 1] = 0;
  sel_list.count = k;
  sel_list.cursor = -1;
  idx_drop();
}

void sel_count(int32_t& count) {
  count = sel_list.count;
}

void sel_getpos(int32_t& index) {
  index = sel_list.cursor < 0 ? -1 : sel_list.cursor + 1;
}

void sel_setpos(const int32_t& index) {
  sel_list.cursor = index < 1 ? -1 : index - 1;
}

void sel_push(int32_t& status) {
  if (sel_list.depth >= SEL_MAXDEPTH) {
    status = 2;
    return;
  }
  int32_t st = 0;
  int32_t a = ut_getmem(kPool, SEL_FIRSTBYTES, &st);
  if (a == 0) {
    status = st != 0 ? st : 1;
    return;
  }
  std::memset(arena_ptr(static_cast<addr32>(a)), 0, SEL_FIRSTBYTES);
  SEL_SAVED& s = sel_list.saved[sel_list.depth];
  s.capacity = sel_list.capacity;
  s.count = sel_list.count;
  s.array = sel_list.array;
  ++sel_list.depth;
  sel_list.array = a;
  sel_list.capacity = SEL_FIRSTBYTES;
  sel_list.count = 0;
  sel_list.cursor = -1;
  idx_drop();
  sel_resetdef();
  status = 0;
}

void sel_pop(int32_t& status) {
  if (sel_list.depth < 1) {
    status = 1;
    return;
  }
  int32_t zone = kPool;
  if (sel_list.array != 0) rlvmem(&zone, sel_list.array);
  --sel_list.depth;
  SEL_SAVED& s = sel_list.saved[sel_list.depth];
  sel_list.capacity = s.capacity;
  sel_list.count = s.count;
  sel_list.array = s.array;
  s = SEL_SAVED{};
  sel_list.cursor = -1;
  idx_drop();
  status = 0;
}

void sel_swaplist(const int32_t& newcap, const int32_t& newcount, const int32_t& newarr,
                  int32_t& oldcap, int32_t& oldcount, int32_t& oldarr) {
  int32_t c = sel_list.capacity, n = sel_list.count, a = sel_list.array;
  sel_list.capacity = newcap;
  sel_list.count = newcount;
  sel_list.array = newarr;
  sel_list.cursor = -1;
  idx_drop();
  oldcap = c;
  oldcount = n;
  oldarr = a;
}

void sel_resetdef() {
  for (int32_t& w : ctx_def.w) w = 0;
  ctx_def.w[CA_KINDS] = -1;
  ctx_def.w[CA_MSCOPE] = 1;
  ctx_def.w[CA_VSCOPE] = 1;
  ctx_def.w[CA_MVIEW] = 1;
  ctx_def.w[CA_FILT] = -1;
}

void sel_unmark() {
  if (md_recaddr(0) == 0) return;
  int32_t st = 0;
  const int32_t keep = -1, ovm = -1;
  const int32_t kinds[1] = {-1};
  const int32_t depth = ctx_stack.top;
  ctx_push(ovm, kinds, ctx_scopeword(1), -2, keep, st);
  if (st != 0) {
    // A failed growth of the stack pushed nothing: pop only what was pushed, never the
    // caller's context.
    if (ctx_stack.top > depth) ctx_pop(st);
    return;
  }
  int32_t m = 0, n = 0;
  for (int32_t guard = 0; guard < MD_PAGES * MD_SLOTS && ctx_nextmdl(m, n) != 0; ++guard) {
    m = n;
    ELEM_REF list{n, 0};
    int32_t rs = 0;
    md_rootent(n, 14, list, rs);
    if (rs != 0 || list.off == 0) continue;
    int32_t type = 0, comps = 0, groups = 0;
    el_getmembers(list, type, comps, groups);
    int32_t total = comps + groups;
    if (total <= 0) continue;
    std::vector<ELEM_REF> refs(static_cast<std::size_t>(total));
    el_getrefs(list, total, 0, refs.data());
    for (const ELEM_REF& r : refs) {
      if (r.off == 0) continue;
      int32_t cs = 0;
      el_subcut(r, 32769, 0, -1, 0, cs);
    }
    el_delcomp(list);
  }
  ctx_pop(st);
}

void sel_addrelated(const int32_t& code, int32_t& status) {
  const int32_t c = code;
  bool refused = false, dropped9 = false;
  if (c != 5) {
    int32_t ovm = 0;
    gtovmd(&ovm);
    ELEM_REF cur{0, 0};
    ELEM_REF e{0, 0};
    sel_next(ELEM_REF{0, 0}, e);
    for (int32_t guard = 0; e.hdl != 0 && guard <= sel_list.count; ++guard) {
      ELEM_REF ahead{0, 0};
      sel_next(e, ahead);  // read ahead so that e may be removed
      int32_t t = 0, s = 0;
      el_gettypes(e, t, s);
      int32_t disp = el_getdisp(e);
      bool drop = false;
      if (c < 9) {
        int32_t curh = md_curhdl();
        if (ovm != 2 && !same_model(e.hdl, curh) && c != 1 && c != 5 && c != 8) drop = true;
        int32_t kind = 0, cs = 0;
        md_curlist(0, kind, cur, cs);
        if (!drop && c == 8 && t == 2001 && md_getauxview(curh) == 0) {
          ELEM_REF mem{0, 0};
          int32_t pos = 0;
          el_findrootmem(e, pos, mem);
          if (mem.off != 0 && el_gettype(mem) == 1) drop = true;
        }
        if (!drop && el_viewof(e) != cur.off && ((c != 0 && c != 6) || kind == 1)) drop = true;
        bool added = false;
        if (!drop && c == 6 && (t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022)) {
          ELEM_REF txt{0, 0};
          int32_t ts = 0;
          dim_findtext(e, txt, ts);
          if (ts == 0 && txt.off != 0) {
            ELEM_REF vs{0, 0};
            int32_t vst = 0;
            el_getviewsub(-34000, 31, txt, 1, 0, &vs, vst);
            if (vst == 0 && vs.off != 0) {
              int32_t as = 0;
              sel_addnew(vs, as);
              added = true;
              ELEM_REF got[5];
              int32_t ng = 0, gs = 0;
              dim_gettxtel(vs, ng, got, gs);
              for (int32_t k = 0; gs == 0 && k < ng && k < 5; ++k) sel_addnew(got[k], as);
            }
          }
        }
        if (!drop && (c == 6 || c == 1) && t == 2005) {
          ELEM_REF got[5];
          int32_t ng = 0, gs = 0, as = 0;
          dim_gettxtel(e, ng, got, gs);
          for (int32_t k = 0; gs == 0 && k < ng && k < 5; ++k) {
            sel_addnew(got[k], as);
            added = true;
          }
        }
        if (!drop) {
          if (!(c == 6 && disp == 0 && !added)) {
            if (c == 6 || c == 7) {
              int32_t ans = 0;
              el_selcheck(1, e, ans);
              if (c == 6 && ans != 0 && ans != 3) {
                refused = true;
                drop = true;
              }
              if (c == 7 && ans == 2) refused = true;
            }
          } else {
            drop = true;
          }
        }
      } else if (c == 9) {
        ELEM_REF vs[2] = {{0, 0}, {0, 0}};
        int32_t vst = 0;
        if (t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022) {
          el_getviewsub(34001, 0, e, 2, 0, vs, vst);
          if (vst == 0) {
            int32_t h0 = 0, h1 = 0;
            if (vs[0].off != 0) sel_has(vs[0], h0);
            if (vs[1].off != 0) sel_has(vs[1], h1);
            if (h0 == 0 && h1 == 0) drop = true;
          }
        } else if (t == 3025) {
          el_getviewsub(34001, 20, e, 1, 0, vs, vst);
          if (vst == 0) {
            int32_t h0 = 0;
            if (vs[0].off != 0) sel_has(vs[0], h0);
            if (h0 == 0) drop = true;
          }
        }
        if (drop) dropped9 = true;
      }
      if (drop) {
        sel_remove(e);
        if (disp == 2) ed_hilite(1, e);
      }
      e = ahead;
    }
  }
  ELEM_REF first{0, 0};
  int32_t save = sel_list.cursor;
  sel_next(ELEM_REF{0, 0}, first);
  sel_list.cursor = save;
  if (first.hdl == 0)
    status = 1;
  else if (c == 6 && refused)
    status = 2;
  else if (c == 7 && refused)
    status = 3;
  else if (c == 9 && dropped9)
    status = 4;
  else
    status = 0;
}
