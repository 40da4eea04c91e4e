/*
 * Follows an element to the table entry or element it refers to and changes the count kept there.
 * el_unreftarget finds the entry through el_reftarget, adds the change and hands an entry that
 * drops to zero to el_dsgrelease, which also lowers the count of the model reference behind an
 * external entry. el_shiftval does the same for counts kept in value block 10, reading and
 * rewriting that block. Entry pointers lead straight into the model's data, so they must be
 * fetched again after a call that may move the table.
 */
#include "model/usecount.h"

#include <algorithm>
#include <cstring>

#include "model/delete.h"
#include "model/elarray.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"

namespace {

// A handle whose low 16 bits are zero means the current model.
int32_t model_of(int32_t h) {
  return (h & 0xFFFF) == 0 ? md_ctl.curmdl : h;
}

// Missing data and a position past the end both give 0, which callers then meet as an invalid
// entry number or an empty reference.
int32_t int_value(const ELEM_REF& e, int32_t k) {
  int32_t v = 0;
  if (el_datablk(e) == nullptr) return 0;
  int32_t n = 0;
  el_datcount(2, e, n);
  if (k >= n) return 0;
  el_getints(e, 1, k, &v);
  return v;
}

// The designating element: e itself, or for type 3018 its first component.
ELEM_REF designator(const ELEM_REF& e) {
  if (el_gettype(e) != 3018) return e;
  ELEM_REF c{0, 0};
  el_getrefs(e, 1, 0, &c);
  return c;
}

// Word 0 of entry i (1-based) of the designation table of model m; nullptr when absent.
int32_t* dsg_entry(int32_t m, int32_t i, int32_t& status) {
  ELEM_REF tab{0, 0};
  md_rootent(m, 2, tab, status);
  if (status != 0) return nullptr;
  int32_t n = el_datlen(tab);
  // Entry 4 needs 16 value words and starts at value word 12, behind the two head words of the
  // block. The product is taken in 64 bits so that a large i cannot overflow.
  if (i < 1 || static_cast<int64_t>(4) * i > n) {
    status = 12;
    return nullptr;
  }
  return el_datablk(tab) + 2 + 4 * (i - 1);
}

}  // namespace

void el_reftarget(const ELEM_REF& e, int32_t& entry, int32_t& status) {
  entry = 0;
  ELEM_REF d = designator(e);
  int32_t t = el_gettype(d);
  if (d.off == 0 || (t != 2002 && t != 14010)) {
    status = 12;
    return;
  }
  int32_t i = int_value(d, t == 2002 ? 5 : 0);
  if (dsg_entry(model_of(e.hdl), i, status) == nullptr) return;
  entry = i;
}

void el_unreftarget(const ELEM_REF& e, const int32_t& d) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (!(t == 2002 || t == 14010 || (t == 3018 && s == 5))) return;
  int32_t i = 0, st = 0;
  el_reftarget(e, i, st);
  if (st != 0) return;
  int32_t m = model_of(e.hdl);
  int32_t* w = dsg_entry(m, i, st);
  if (w == nullptr) return;
  w[3] += d;
  md_markrec(md_recptr(m));
  // The first three entries and those of the alias model are kept even at a count of zero.
  if (w[3] == 0 && i >= 4 && (m & 255) != MD_SLOT_ALIAS) el_dsgrelease(ELEM_REF{m, e.off}, i, st);
}

void el_dsgrelease(const ELEM_REF& e, const int32_t& i, int32_t& status) {
  int32_t m = model_of(e.hdl);
  int32_t* w = dsg_entry(m, i, status);
  if (w == nullptr) return;
  if (w[3] != 0) {
    status = 12;
    return;
  }
  status = 0;
  // A negative word 1 means that bit 31, the external flag, is set. The model reference then loses
  // one user and is deleted when none is left.
  if (w[1] < 0) {
    int32_t p = w[1] & 0xFFFFFF;
    ELEM_REF symtab{0, 0};
    int32_t st = 0;
    md_rootent(m, 13, symtab, st);
    ELEM_REF mr{m, 0};
    if (st == 0) el_getcomp(symtab, p, mr, st);
    if (st == 0 && mr.off != 0 && el_datlen(mr) >= 1) {
      mr.hdl = m;
      int32_t c = int_value(mr, 0) - 1;
      el_putints(mr, 1, 0, &c);
      if (c <= 0) el_delete(mr, st);
    }
    w = dsg_entry(m, i, st);  // the deletion may have moved the table
    if (w == nullptr) return;
  }
  // The four words are cleared in place, not removed, so the numbers of later entries stay valid.
  std::memset(w, 0, 16);
  md_markrec(md_recptr(m));
}

void el_shiftval(const ELEM_REF& e, const int32_t& d) {
  ELEM_REF x{0, 0};
  int32_t t = el_gettype(e);
  int32_t st = 0;
  if (t == 2001 || t == 2005) {
    int32_t pos = 0;
    el_findrootmem(e, pos, x);
  } else {
    double v[15];
    el_getvals16(1, e, x, v, st);
    if (st != 0) return;
  }
  if (x.off == 0) return;
  int32_t vals[10] = {};
  el_getvals10(x, vals, st);
  if (st != 0) return;
  int64_t c = static_cast<int64_t>(vals[0]) + d;
  // The sum is formed in 64 bits and clamped: a count of 2 with d = -5 becomes 0.
  vals[0] = static_cast<int32_t>(std::clamp<int64_t>(c, 0, INT32_MAX));
  el_putcount10(x, vals, st);
}

void el_findrootmem(const ELEM_REF& e, int32_t& pos, ELEM_REF& ref) {
  ref = ELEM_REF{model_of(e.hdl), int_value(e, 5)};
  pos = 0;
  if (ref.off != 0) md_findmember(ref, pos);
}

void el_getvals(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind2,
                int32_t& form, int32_t& count, int32_t* values, const int32_t& cap,
                int32_t& status) {
  int32_t p = 0;
  el_dsubfind(e, code, sub, p, status);
  if (status != 0) return;
  int32_t n = el_datlen(e);
  if (p < 0 || p + 2 > n) {
    status = 2;
    return;
  }
  int32_t* b = el_datablk(e) + 2;  // value words
  uint32_t w0 = static_cast<uint32_t>(b[p]), w1 = static_cast<uint32_t>(b[p + 1]);
  int32_t S = static_cast<int32_t>(w0 & 0xFFFFu);
  if (p + S > n) S = n - p;  // a length past the block reads only what the block holds
  kind2 = static_cast<int32_t>((w1 >> 8) & 0xFFu);
  form = static_cast<int32_t>(w1 & 0xFFu);
  if (S < 3) {
    count = 0;
    return;
  }
  const int32_t room = cap < 0 ? 0 : cap;
  if (form == 3) {
    count = S - 2;
    int32_t k = std::min(count, room);
    if (k > 0) std::memcpy(values, b + p + 2, 4u * static_cast<uint32_t>(k));
  } else if (form == 2) {
    int32_t c = b[p + 2];
    // Form 2 packs two signed 16-bit values in a word, low half first, behind a count word. A
    // length of 5 leaves two such words, so the count is held to at most 4.
    c = std::clamp(c, 0, 2 * (S - 3));
    count = c;
    int32_t k = std::min(c, room);
    for (int32_t i = 0; i < k; ++i) {
      uint32_t w = static_cast<uint32_t>(b[p + 3 + i / 2]);
      uint16_t half = static_cast<uint16_t>(i % 2 == 0 ? (w & 0xFFFFu) : (w >> 16));
      values[i] = static_cast<int16_t>(half);
    }
  }
}

void el_getvals10(const ELEM_REF& e, int32_t* values, int32_t& status) {
  int32_t kind2 = 0, form = 0, count = 0;
  el_getvals(e, 10, 0, kind2, form, count, values, 10, status);
  if (status != 0) values[0] = 0;
}

void el_getvals16(const int32_t& mode, const ELEM_REF& e, ELEM_REF& ref, double* values,
                  int32_t& status) {
  if (mode != 1 && mode != -1) {
    status = 102;
    return;
  }
  double v[16] = {};
  int32_t n = 0;
  el_datcount(2, e, n);
  if (n > 16) n = 16;
  if (n > 0) el_getpts(e, n, 0, v);
  int64_t bits = 0;
  // The first double is a container, not a number: its low 32 bits are the element offset.
  std::memcpy(&bits, &v[0], sizeof bits);
  ref = ELEM_REF{model_of(e.hdl), static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFF))};
  std::memcpy(values, v + 1, 15 * sizeof(double));
  status = 0;
}

void el_putcount10(const ELEM_REF& e, const int32_t* values, int32_t& status) {
  int32_t cur[64] = {};
  int32_t kind2 = 0, form = 0, count = 0;
  el_getvals(e, 10, 0, kind2, form, count, cur, 64, status);
  if (status != 0) return;
  // The whole block is written back to keep its other values, so one longer than cur is refused.
  if (count < 1 || count > 64) {
    status = 1;
    return;
  }
  cur[0] = values[0];
  el_putblock(e, 10, 0, count, cur, status);
}
