// Symbol tables and model-reference lists.
#include "modelfile/symbols/mfsymtab.h"

#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"

namespace {

ELEM_REF table_of(int32_t h) {
  ELEM_REF dt{h, 0};
  int32_t st = 0;
  md_rootent(h, 2, dt, st);
  if (st != 0) dt.off = 0;
  return dt;
}

ELEM_REF reflist_of(int32_t h) {
  ELEM_REF l{h, 0};
  int32_t st = 0;
  md_rootent(h, 13, l, st);
  if (st != 0) l.off = 0;
  return l;
}

std::string trimmed(const char* t, size_t n) {
  std::string s;
  for (size_t i = 0; t != nullptr && i < n && t[i] != '\0'; ++i) s.push_back(t[i]);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int32_t* entry_ptr(const ELEM_REF& dt, int32_t entry) {
  int32_t* b = el_datablk(dt);
  return b == nullptr ? nullptr : b + 2 + 4 * (entry - 1);
}

// The look-up index of a model's symbol table: for each (external, parametric, index)
// word and key, the first entry that has them. It stands for the table while the table
// keeps its place and its length; otherwise it is built again by one pass over the
// table. Whatever else writes the table in place is met by the look-up itself: an entry
// the index names is read to be sure of its key, and a key the index does not know is
// looked for in the table.
constexpr uint32_t kKeyMask = SYM_EXTERNAL | SYM_VIEWS | SYM_INDEXMASK;
uint64_t entry_key(uint32_t w1, int32_t key) {
  return static_cast<uint64_t>(w1 & kKeyMask) << 32 | static_cast<uint32_t>(key);
}

// An open-addressing table of entry numbers by key, four times as many slots as entries;
// 0 marks a free slot. The key of a slot is read from the table's entry, which a look-up
// reads anyway to be sure of it.
struct FIRST_MAP {
  std::vector<int32_t> slots;
  size_t used = 0;
  static uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
  }
  // The key of an entry of the table block b of len words; false outside the table.
  static bool key_at(const int32_t* b, int32_t len, int32_t entry, uint64_t& k) {
    if (entry < 4 || static_cast<int64_t>(entry) * 4 > len) return false;
    const int32_t* w = b + 2 + 4 * (entry - 1);
    k = entry_key(static_cast<uint32_t>(w[1]), w[2]);
    return true;
  }
  void clear(size_t n) {
    size_t cap = 16;
    while (cap < 4 * n + 4) cap *= 2;
    slots.assign(cap, 0);
    used = 0;
  }
  // Keeps the first entry of a key (the entries named lie in b).
  void emplace(const int32_t* b, int32_t len, uint64_t k, int32_t entry) {
    if (2 * (used + 1) > slots.size()) {
      std::vector<int32_t> old = std::move(slots);
      clear(used + 1);
      for (int32_t e : old) {
        uint64_t ok = 0;
        if (e != 0 && key_at(b, len, e, ok)) emplace(b, len, ok, e);
      }
    }
    const size_t mask = slots.size() - 1;
    for (size_t i = static_cast<size_t>(mix(k)) & mask;; i = (i + 1) & mask) {
      int32_t& sl = slots[i];
      if (sl == 0) {
        sl = entry;
        ++used;
        return;
      }
      uint64_t have = 0;
      if (key_at(b, len, sl, have) && have == k) return;
    }
  }
  // The entry of the key, checked against the table; 0 when the index names none.
  int32_t find(const int32_t* b, int32_t len, uint64_t k) const {
    if (slots.empty()) return 0;
    const size_t mask = slots.size() - 1;
    for (size_t i = static_cast<size_t>(mix(k)) & mask;; i = (i + 1) & mask) {
      const int32_t sl = slots[i];
      if (sl == 0) return 0;
      uint64_t have = 0;
      if (key_at(b, len, sl, have) && have == k) return sl;
    }
  }
};
struct TAB_INDEX {
  int32_t off = 0, data = 0, len = 0;
  FIRST_MAP first;
};
std::unordered_map<uint32_t, TAB_INDEX> g_tabindex;
// The index used last and the model record it belongs to.
uint32_t g_lastrec = 0;
TAB_INDEX* g_last = nullptr;

// Set when an index is built again, dropped or grown: the memo of the last table (below)
// no longer vouches for its index.
bool g_indexchanged = false;

TAB_INDEX& index_at(addr32 rec) {
  if (g_last == nullptr || g_lastrec != rec) {
    g_last = &g_tabindex[rec];
    g_lastrec = rec;
  }
  return *g_last;
}

// The index of the table block b (at off and data) of the model record rec, built again
// when the table moved or changed its length.
TAB_INDEX& index_of(addr32 rec, int32_t off, int32_t data, const int32_t* b) {
  TAB_INDEX& ix = index_at(rec);
  const int32_t len = b[0] - 2;
  if (ix.off == off && ix.data == data && ix.len == len) return ix;
  g_indexchanged = true;
  ix.off = off;
  ix.data = data;
  ix.len = len;
  ix.first.clear(static_cast<size_t>(len / 4));
  for (int32_t p = 12; p + 3 < len; p += 4) {
    const int32_t* w = b + 2 + p;
    ix.first.emplace(b, len, entry_key(static_cast<uint32_t>(w[1]), w[2]), p / 4 + 1);
  }
  return ix;
}

// What one resolution of a model's symbol table read: the handle, the page block and
// record it named, the record's array words, and the four words inside the arrays that
// led to the table's block, with their places. While every one of them still holds its
// value the resolution would end at the same block, so it is read again in that order
// (page, record, arrays) without walking the chain, and each place is read only once
// the words it depends on are known to be current.
struct TABLE_MEMO {
  int32_t model = 0;
  addr32 page = 0, rec = 0;
  int32_t elem = 0, elemend = 0, data = 0, dataend = 0, dataidx = 0;
  const int32_t* at[4] = {};  // root header's data word, root data words 0 and 4, table
  int32_t val[4] = {};        // header's data word
  int32_t* b = nullptr;       // the table's block (its word 0 is checked too)
  int32_t blen = 0, off = 0, pos = 0;
  TAB_INDEX* ix = nullptr;  // the index found current for this table since it last changed
};
TABLE_MEMO g_tabmemo;

// The data block of a model's symbol table (root entry 2), every offset checked against
// the model's arrays; nullptr when there is none. off receives the table's offset, data
// the anchor-based position of its block and recaddr the model record's address; memo
// what the resolution read.
int32_t* table_walk(int32_t h, int32_t& off, int32_t& data, addr32& recaddr, TABLE_MEMO& memo) {
  off = 0;
  memo.b = nullptr;
  memo.ix = nullptr;
  recaddr = md_recaddr(h);
  int32_t* rec = recaddr == 0 ? nullptr : arena_as<int32_t>(recaddr);
  if (rec == nullptr || rec[MR_ELEM] == 0 || rec[MR_ELEMEND] <= EL_HDRWORDS) return nullptr;
  const int32_t dend = rec[MR_DATAEND];
  const int32_t* rh = el_hdrp(rec, 1) + EH_DATA;
  const int32_t rd = *rh;
  if (rd < 1 || rd >= dend) return nullptr;
  const int32_t* rb = md_datw(rec, rd);
  if (rb[0] < 5 || static_cast<int64_t>(rd) + rb[0] > dend) return nullptr;
  const int32_t t = rb[4];
  if (t < 1 || static_cast<int64_t>(t) + EL_HDRWORDS - 1 >= rec[MR_ELEMEND]) return nullptr;
  const int32_t* th = el_hdrp(rec, t) + EH_DATA;
  const int32_t td = *th;
  if (td < 1 || td >= dend) return nullptr;
  int32_t* b = md_datw(rec, td);
  if (b[0] < 2 || static_cast<int64_t>(td) + b[0] > dend) return nullptr;
  off = t;
  data = rec[MR_DATAIDX] + td - 1;
  memo.model = h;
  memo.page = md_ctl.pages[(static_cast<uint32_t>(h) >> 8) & 255u];
  memo.rec = recaddr;
  memo.elem = rec[MR_ELEM];
  memo.elemend = rec[MR_ELEMEND];
  memo.data = rec[MR_DATA];
  memo.dataend = dend;
  memo.dataidx = rec[MR_DATAIDX];
  memo.at[0] = rh;
  memo.at[1] = rb;
  memo.at[2] = rb + 4;
  memo.at[3] = th;
  for (int k = 0; k < 4; ++k) memo.val[k] = *memo.at[k];
  memo.b = b;
  memo.blen = b[0];
  memo.off = off;
  memo.pos = data;
  return b;
}

// Whether the memo still holds for the model h: its page block and record, then the
// record's array words, then the words inside the arrays, each read only after what
// locates it is known to be current.
inline bool memo_holds(const TABLE_MEMO& m, int32_t h) {
  if (m.b == nullptr || m.model != h ||
      md_ctl.pages[(static_cast<uint32_t>(h) >> 8) & 255u] != m.page ||
      static_cast<addr32>(arena_as<MD_PAGE>(m.page)->rec[static_cast<uint32_t>(h) & 255u]) != m.rec)
    return false;
  const int32_t* rec = arena_as<int32_t>(m.rec);
  if (((rec[MR_ELEM] ^ m.elem) | (rec[MR_ELEMEND] ^ m.elemend) | (rec[MR_DATA] ^ m.data) |
       (rec[MR_DATAEND] ^ m.dataend) | (rec[MR_DATAIDX] ^ m.dataidx)) != 0)
    return false;
  return ((*m.at[0] ^ m.val[0]) | (*m.at[1] ^ m.val[1]) | (*m.at[2] ^ m.val[2]) |
          (*m.at[3] ^ m.val[3]) | (m.b[0] ^ m.blen)) == 0;
}

// table_walk through the memo of the last resolution while it still holds; ix receives
// the memo's index (nullptr when it has none or the memo no longer holds).
int32_t* table_block(int32_t h, int32_t& off, int32_t& data, addr32& recaddr, TAB_INDEX*& ix) {
  ix = nullptr;
  const TABLE_MEMO& m = g_tabmemo;
  if (memo_holds(m, h)) {
    off = m.off;
    data = m.pos;
    recaddr = m.rec;
    ix = g_indexchanged ? nullptr : m.ix;
    return m.b;
  }
  return table_walk(h, off, data, recaddr, g_tabmemo);
}

}  // namespace

int32_t* sym_findentry(const int32_t& model, const int32_t& external, const int32_t& parametric,
                       const int32_t& index, const int32_t& key, int32_t& entry, int32_t& status) {
  const uint32_t want = (external != 0 ? SYM_EXTERNAL : 0u) | (parametric != 0 ? SYM_VIEWS : 0u) |
                        (static_cast<uint32_t>(index) & SYM_INDEXMASK);
  // The common case first: the table of the last look-up, unchanged, with its index.
  {
    const TABLE_MEMO& m = g_tabmemo;
    if (m.ix != nullptr && !g_indexchanged && memo_holds(m, model)) {
      const int32_t found = m.ix->first.find(m.b, m.blen - 2, entry_key(want, key));
      if (found != 0) {
        entry = found;
        status = 0;
        return m.b + 2 + 4 * (found - 1);
      }
    }
  }
  entry = 0;
  status = 201;
  int32_t off = 0, data = 0;
  addr32 rec = 0;
  TAB_INDEX* ix = nullptr;
  int32_t* b = table_block(model, off, data, rec, ix);
  if (b == nullptr) return nullptr;
  // The index names the first entry with these fields; the entry is read to be sure. A
  // miss is made sure of by one pass over the table (a table rewritten in place without
  // moving or changing its length is not seen by the index), and an index found wrong
  // either way is built again.
  {
    if (ix == nullptr) {
      ix = &index_of(rec, off, data, b);
      if (g_tabmemo.b == b) {
        g_tabmemo.ix = ix;
        g_indexchanged = false;
      }
    }
    const int32_t found = ix->first.find(b, b[0] - 2, entry_key(want, key));
    if (found != 0) {
      entry = found;
      status = 0;
      return b + 2 + 4 * (found - 1);
    }
  }
  const int32_t n = b[0] - 2;
  for (int32_t p = 12; p + 3 < n; p += 4) {
    int32_t* w = b + 2 + p;
    if ((static_cast<uint32_t>(w[1]) & kKeyMask) == want && w[2] == key) {
      index_at(rec).off = 0;
      g_indexchanged = true;
      entry = p / 4 + 1;
      status = 0;
      return w;
    }
  }
  return nullptr;
}

int32_t* sym_addentry(const int32_t& model, const int32_t& external, const int32_t& parametric,
                      const int32_t& index, const int32_t& key, int32_t& entry, int32_t& status) {
  entry = 0;
  ELEM_REF dt = table_of(model);
  if (dt.off == 0) {
    status = 1;
    return nullptr;
  }
  const int32_t n = el_datlen(dt);
  if (n < 12) {
    status = 1;
    return nullptr;
  }
  // A table whose length is not a whole number of entries is padded to the next entry.
  const int32_t at = (n + 3) / 4 * 4;
  const int32_t before_data = el_dataidx(dt);
  const int32_t saved = md_curhdl();
  md_select(model);
  el_datresize(1, dt, at + 4, status);
  md_select(saved);
  if (status != 0) return nullptr;
  const uint32_t w1 = (static_cast<uint32_t>(index) & SYM_INDEXMASK) |
                      (external != 0 ? SYM_EXTERNAL : 0u) | (parametric != 0 ? SYM_VIEWS : 0u);
  const int32_t w[4] = {0, static_cast<int32_t>(w1), key, 0};
  el_putints(dt, 4, at, w);
  if (external != 0) {
    ELEM_REF list = reflist_of(model), r{0, 0};
    int32_t st = 0;
    if (list.off != 0) el_getcomp(list, index, r, st);
    if (st == 0 && r.off != 0 && el_datlen(r) >= 1) {
      int32_t uses = 0;
      el_getwords(r, 1, 0, &uses);
      ++uses;
      el_putwords(r, 1, 0, &uses);
    }
  }
  entry = at / 4 + 1;
  status = 0;
  const ELEM_REF now = table_of(model);
  // An index that was current before the entry came keeps up with it.
  TAB_INDEX& ix = g_tabindex[md_recaddr(model)];
  if (ix.off == dt.off && ix.data == before_data && ix.len == n) {
    ix.data = el_dataidx(now);
    ix.len = el_datlen(now);
    ix.first.emplace(el_datablk(now), ix.len, entry_key(w1, key), entry);
    g_indexchanged = true;
  }
  return entry_ptr(now, entry);
}

void sym_findmdlref(const int32_t& model, const char* group, const char* subgroup, const char* name,
                    int32_t& pos, int32_t& status) {
  pos = 0;
  ELEM_REF tbl = reflist_of(model);
  if (tbl.off == 0) {
    status = 601;
    return;
  }
  const int32_t n = el_datlen(tbl);
  for (int32_t p = 1; p <= n; ++p) {
    ELEM_REF r{0, 0};
    int32_t st = 0;
    el_getcomp(tbl, p, r, st);
    if (st != 0 || r.off == 0) continue;
    md_cmpcsname(r, group, subgroup, name, st);
    if (st == 0) {
      pos = p;
      status = 0;
      return;
    }
  }
  status = 201;
}

void sym_addmdlref(const int32_t& model, const char* group, const char* subgroup, const char* name,
                   int32_t& pos, int32_t& status) {
  const int32_t saved = md_curhdl();
  md_select(model);
  const int32_t h = md_curhdl();
  ELEM_REF tbl = reflist_of(h);
  status = 0;
  if (tbl.off == 0) {
    const int32_t cdesc[8] = {4001, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    el_create(cdesc, 1, tbl, idx, status);
    tbl.hdl = h;
    if (status == 0) md_setrootent(1, 14, ELEM_REF{h, 1}, tbl, 0, status);
    if (status != 0) {
      md_select(saved);
      return;
    }
  }
  const int32_t rdesc[8] = {4700, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t idx = 0;
  el_create(rdesc, 13, r, idx, status);
  r.hdl = h;
  if (status == 0) {
    std::string g = trimmed(group, 14), s = trimmed(subgroup, 14), n = trimmed(name, 20);
    el_setmdlname(r, g.c_str(), s.c_str(), n.c_str(), status);
  }
  if (status == 0) {
    const int32_t len = el_datlen(tbl);
    int32_t p = 1;
    for (; p <= len; ++p) {
      ELEM_REF x{0, 0};
      int32_t st = 0;
      el_getcomp(tbl, p, x, st);
      if (x.off == 0) break;
    }
    el_addmember(tbl, p, r, status);
    if (status == 0) pos = p;
  }
  md_select(saved);
}

int32_t sym_contentchk(const ELEM_REF& rec) {
  std::set<int32_t> seen;
  int32_t key = 0;
  for (;;) {
    int32_t next = 0, more = 0;
    el_listnext(rec, key, next, more);
    if (more == 0 || !seen.insert(next).second) return -1;
    int32_t kind = 0, st = 0;
    int32_t words[3] = {};
    el_typeinfo(rec, next, kind, words, st);
    if (st == 0 && words[0] != 0 && words[0] != rec.off) return 0;
    key = next;
  }
}

int32_t mf_symfind(const int32_t& handle, const int32_t& external, const int32_t& b30,
                   const int32_t& index, const int32_t& number, int32_t& pos, int32_t& status) {
  int32_t entry = 0;
  sym_findentry(handle, external, b30, index, number, entry, status);
  pos = entry > 0 ? 4 * (entry - 1) : 0;
  return entry;
}

int32_t mf_symadd(const int32_t& handle, const int32_t& external, const int32_t& b30,
                  const int32_t& index, const int32_t& number, int32_t& pos, int32_t& status) {
  int32_t entry = 0;
  sym_addentry(handle, external, b30, index, number, entry, status);
  pos = entry > 0 ? 4 * (entry - 1) : 0;
  return entry;
}

void mf_symtabfind(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                   int32_t& pos, int32_t& status) {
  sym_findmdlref(handle, group, subgroup, name, pos, status);
}

void mf_symtabadd(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                  int32_t& pos, int32_t& status) {
  sym_addmdlref(handle, group, subgroup, name, pos, status);
}

void el_mreffind(const int32_t& model, const char* group, const char* subgroup, const char* name,
                 int32_t& pos, int32_t& status) {
  sym_findmdlref(model, group, subgroup, name, pos, status);
}

void el_mrefadd(const int32_t& model, const char* group, const char* subgroup, const char* name,
                int32_t& pos, int32_t& status) {
  sym_addmdlref(model, group, subgroup, name, pos, status);
}

void el_symentfind(const int32_t& model, const int32_t& external, const int32_t& parametric,
                   const int32_t& pos, const int32_t& key, int32_t& entry, int32_t& status) {
  sym_findentry(model, external, parametric, pos, key, entry, status);
}

void el_symentadd(const int32_t& model, const int32_t& external, const int32_t& parametric,
                  const int32_t& pos, const int32_t& key, int32_t& entry, int32_t& status) {
  sym_addentry(model, external, parametric, pos, key, entry, status);
}

void mf_symdef(const ELEM_REF& inst, ELEM_REF& def, int32_t& status) {
  def = ELEM_REF{0, 0};
  int32_t w = 0;
  if (el_getsubtype(inst) >= 40) {
    int32_t n = 0;
    if (el_datablk(inst) != nullptr) el_datcount(2, inst, n);
    if (n > 5) el_getints(inst, 1, 5, &w);
  } else {
    int32_t entry = 0;
    el_reftarget(inst, entry, status);
    if (status != 0) {
      status = 12;
      return;
    }
    ELEM_REF dt = table_of(inst.hdl);
    el_getints(dt, 1, 4 * (entry - 1), &w);
  }
  if (w == 0) {
    status = 201;
    return;
  }
  def = ELEM_REF{MD_SLOT_ALIAS, w};
  status = 0;
}
