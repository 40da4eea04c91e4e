/*
 * Edits elements below the level of their meaning: words are inserted into or cut from data
 * blocks, header links are set and checked, and entries of packed tables are read, replaced or
 * dropped. Elements are reached by offset, often through a value word of the root element in slot
 * 1. Value words count from 1, while the positions given to el_getwords and el_putwords count from
 * 0, so word k lies at position k - 1. A chain starts and ends in two neighbouring value words of
 * its owner and runs through header words 9 and 10 of its members.
 */
#include "modelfile/upgrade/mfupgw.h"

#include <cstring>
#include <vector>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/root.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfstore.h"
#include "tavrin.h"

namespace {

// Header words of a chain member. From value word k of the owner, word 10 leads on to the next
// member and word 9 leads back; at both ends the link holds the owner's offset instead of 0.
constexpr int W_OWNER = 3, W_KIND = 4, W_LINK9 = 9, W_LINK10 = 10;

ELEM_REF resolved(const ELEM_REF& e) {
  return ELEM_REF{e.hdl == 0 ? md_curhdl() : e.hdl, e.off};
}

// Value word k (from 1) of an element, 0 when the block has none.
int32_t value_word(const ELEM_REF& e, int32_t k) {
  if (k < 1 || k > el_datlen(e)) return 0;
  int32_t v = 0;
  el_getwords(e, 1, k - 1, &v);
  return v;
}

// Header of a live slot of the used array of the model record rec, else nullptr. The ring
// walks move no array, so they look the record up once.
int32_t* live_hdr_in(int32_t* rec, int32_t off) {
  // Slots start at 1 and lie EL_HDRWORDS apart, so an offset between two starts is refused. The
  // sum is taken in 64 bits, as a damaged offset near the int32_t limit would overflow.
  if (rec == nullptr || rec[MR_ELEM] == 0 || off < 1 || (off - 1) % EL_HDRWORDS != 0 ||
      int64_t{off} + EL_HDRWORDS - 1 >= rec[MR_ELEMEND])
    return nullptr;
  int32_t* hd = el_hdrp(rec, off);
  return (hd[0] & 0xFFFF) != 0 ? hd : nullptr;
}

// Header of a live slot of the model's used array, else nullptr.
int32_t* live_hdr(int32_t h, int32_t off) {
  return live_hdr_in(md_recptr(h), off);
}

// A bound for the chain walks, not an exact count: it is rounded up so that an intact chain never
// reaches it.
int32_t slot_count(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec == nullptr ? 0 : rec[MR_ELEMEND] / EL_HDRWORDS + 1;
}

// The element of root value word k of model h.
ELEM_REF root_word(int32_t h, int32_t k) {
  return ELEM_REF{h, value_word(ELEM_REF{h, 1}, k)};
}

// The six-word table (value word 15 of the element of root value word 20).
bool six_table(ELEM_REF& t, int32_t& count, int32_t& status) {
  int32_t types[2] = {0, 0}, len = 0;
  mf_upg_w16(15, t, types, len, status);
  // Words after the last full group of six are not counted: 20 words give 3 entries.
  count = status == 0 ? len / 6 : 0;
  return status == 0;
}

ELEM_REF model_text(int32_t model) {
  return root_word(model, 5);
}

}  // namespace

void mf_upg_8(const int32_t& mode, const ELEM_REF& ref, const int32_t& n, const int32_t& pos,
              const int32_t* value, int32_t& status) {
  el_datins(mode, resolved(ref), n, pos, value, status);
}

void el_deldata(const ELEM_REF& ref, const int32_t& n, const int32_t& pos, int32_t& status) {
  const ELEM_REF e = resolved(ref);
  int32_t* b = el_datablk(e);
  if (b == nullptr || n < 0 || pos < 0) {
    status = 1;
    return;
  }
  // Word 0 of a block is its length including two head words; the values start at word 2.
  const int32_t len = b[0] - 2;
  if (static_cast<int64_t>(pos) + n > len) {
    status = 1;
    return;
  }
  status = 0;
  if (n == 0) return;
  // With 8 values (length 10), n = 3 and pos = 2, values 5 to 7 move down to 2, the length becomes
  // 7, and the 3 words from b + 7 become a block of length 3. The two lengths still add up to 10.
  std::memmove(b + 2 + pos, b + 2 + pos + n, 4u * static_cast<uint32_t>(len - pos - n));
  b[0] -= n;
  int32_t* freed = b + b[0];
  std::memset(freed, 0, 4u * static_cast<uint32_t>(n));
  freed[0] = n;
}

void mf_upg_6(const ELEM_REF& ref, const int32_t& n, const int32_t& pos, int32_t& status) {
  el_deldata(ref, n, pos, status);
}

void mf_tblhead(const ELEM_REF& ref, int32_t* high, int32_t* low, int32_t& status) {
  el_dsubdir(resolved(ref), high, low, status);
}

// Makes a follow b: word 9 of a names b, word 10 of b names a. Both must be live before either is
// written, so no half link arises. With one offset 0, the other becomes an end of the chain and
// points to its owner; the owner's value words are left to the caller.
void mf_chainlink(const ELEM_REF& a, const ELEM_REF& b) {
  const int32_t h = a.hdl == 0 ? md_curhdl() : a.hdl;
  const int32_t hb = b.hdl == 0 ? h : b.hdl;
  if (hb != h) return;
  int32_t* ha = a.off != 0 ? live_hdr(h, a.off) : nullptr;
  int32_t* hdb = b.off != 0 ? live_hdr(h, b.off) : nullptr;
  if (a.off != 0 && b.off != 0) {
    if (ha == nullptr || hdb == nullptr) return;
    ha[W_LINK9] = b.off;
    hdb[W_LINK10] = a.off;
  } else if (a.off == 0 && hdb != nullptr) {
    hdb[W_LINK10] = hdb[W_OWNER];
  } else if (b.off == 0 && ha != nullptr) {
    ha[W_LINK9] = ha[W_OWNER];
  }
}

// dir 0 walks from word k by link 10, any other dir from word k+1 by link 9. For an intact chain
// bad stays 0; otherwise it names the member where the walk failed, or 0 when the fault lies at
// the start.
void mf_chaincheck(const int32_t& dir, const int32_t& k, const ELEM_REF& owner, int32_t& bad,
                   int32_t& broken) {
  bad = 0;
  broken = 0;
  const ELEM_REF o = resolved(owner);
  if (k < 1 || k + 1 > 18) {
    broken = 1;
    return;
  }
  const int32_t O = o.off;
  const int32_t start = value_word(o, dir == 0 ? k : k + 1);
  const int32_t endw = value_word(o, dir == 0 ? k + 1 : k);
  const int fw = dir == 0 ? W_LINK10 : W_LINK9, bw = dir == 0 ? W_LINK9 : W_LINK10;
  // Both 0 and the owner's own offset stand for an empty chain, but then the other end must be
  // empty too.
  if (start == O || start == 0) {
    if (endw != O && endw != 0) broken = 1;
    return;
  }
  int32_t m = start;
  int32_t* rec = md_recptr(o.hdl);
  int32_t* hm = live_hdr_in(rec, m);
  if (hm == nullptr || hm[bw] != O) {
    broken = 1;
    return;
  }
  const int32_t bound = slot_count(o.hdl);
  for (int32_t steps = 0; steps <= bound; ++steps) {
    const int32_t nx = hm[fw];
    if (nx == 0) {
      broken = 1;
      bad = hm[bw];
      return;
    }
    if (nx == O) {
      // Coming back to the owner is not enough: the last member must be the one that the owner's
      // other value word names.
      if (m != endw) {
        broken = 1;
        bad = m;
      }
      return;
    }
    int32_t* hn = live_hdr_in(rec, nx);
    if (hn == nullptr || hn[bw] != m) {
      broken = 1;
      bad = m;
      return;
    }
    m = nx;
    hm = hn;
  }
  // More steps than the model has slots: the chain runs in a circle.
  broken = 1;
  bad = m;
}

// Follows link 10 alone and does not check link 9. A start word of 0 gives status 1 here, although
// mf_chaincheck takes it as empty. Members passed before a break keep their new owner and group.
void mf_chainown(const int32_t& k, const ELEM_REF& owner, int32_t& status) {
  status = 0;
  const ELEM_REF o = resolved(owner);
  const int32_t O = o.off;
  if (k < 1 || k > 18) return;
  int32_t m = value_word(o, k);
  if (m == O) return;
  const int32_t bound = slot_count(o.hdl);
  // Setting the owner words and value 19 moves no array: the record is looked up once.
  int32_t* rec = md_recptr(o.hdl);
  for (int32_t steps = 0; m != O; ++steps) {
    int32_t* hm = live_hdr_in(rec, m);
    if (hm == nullptr || steps > bound) {
      status = 1;
      return;
    }
    hm[W_OWNER] = O;
    // The group goes into the high half and the low half is cleared: k = 1 gives group 1, k = 4
    // group 2, k = 16 group 6.
    hm[W_KIND] = static_cast<int32_t>(static_cast<uint32_t>(k / 3 + 1) << 16);
    // Value 19 of the owner is where mf_upg_viewlist finds the member of an old 3007 view; with
    // several of type 3006 the last one stays.
    if ((hm[0] & 0xFFFF) == 3006 && el_datlen(o) >= 20) el_putwords(o, 1, 19, &m);
    m = hm[W_LINK10];
  }
}

// The table holds pairs of a name word and an offset. The search starts behind the pair of ref and
// wraps round to the start, so a sole entry yields itself again; an unknown ref starts at the
// first pair. name gets 4 bytes without a terminator, and with no used pair both outputs stay as
// they were.
void mf_nametblnext(const ELEM_REF& ref, ELEM_REF& next, char* name) {
  const int32_t h = ref.hdl == 0 ? md_curhdl() : ref.hdl;
  const ELEM_REF t = root_word(h, 1);
  if (!mf_liveref(t)) return;
  const int32_t n = el_datlen(t) / 2;
  std::vector<int32_t> w(static_cast<std::size_t>(2 * n));
  if (n > 0) el_getwords(t, 2 * n, 0, w.data());
  int32_t from = 0;
  if (ref.off != 0)
    for (int32_t i = 0; i < n; ++i)
      if (w[static_cast<std::size_t>(2 * i + 1)] == ref.off) {
        from = i + 1;
        break;
      }
  auto take = [&](int32_t lo, int32_t hi) {
    for (int32_t i = lo; i < hi; ++i)
      if (w[static_cast<std::size_t>(2 * i + 1)] != 0) {
        next = ELEM_REF{h, w[static_cast<std::size_t>(2 * i + 1)]};
        std::memcpy(name, &w[static_cast<std::size_t>(2 * i)], 4);
        return true;
      }
    return false;
  };
  if (from > 0 && take(from, n)) return;
  take(0, n);
}

// Works on the current model. Status is 1 until the element is found, and until then the other
// outputs are left alone.
void mf_upg_w16(const int32_t& k, ELEM_REF& ref, int32_t* types, int32_t& length, int32_t& status) {
  const int32_t h = md_curhdl();
  status = 1;
  const ELEM_REF holder = root_word(h, 20);
  if (!mf_liveref(holder)) return;
  const int32_t off = value_word(holder, k);
  const ELEM_REF e{h, off};
  if (off == 0 || !mf_liveref(e)) return;
  ref = e;
  el_gettypes(e, types[0], types[1]);
  length = el_datlen(e);
  status = 0;
}

void mf_upg_13c(int32_t& count, int32_t& status) {
  ELEM_REF t{0, 0};
  six_table(t, count, status);
}

void mf_upg_13b(const int32_t& n, double& d1, double& d2, int32_t& i1, int32_t& i2, int32_t& status) {
  ELEM_REF t{0, 0};
  int32_t count = 0;
  if (!six_table(t, count, status)) return;
  if (n < 1 || n > count) {
    status = 1;
    return;
  }
  // Entry n = 2 covers positions 6 to 11: two doubles of two words each, then two integers. The
  // doubles are copied bytewise, as the words need not be aligned for them.
  int32_t w[6];
  el_getwords(t, 6, (n - 1) * 6, w);
  std::memcpy(&d1, w, 8);
  std::memcpy(&d2, w + 2, 8);
  i1 = w[4];
  i2 = w[5];
}

void mf_upg_13d(const int32_t& n, const double& d1, const double& d2, const int32_t& i1,
                const int32_t& i2, int32_t& status) {
  ELEM_REF t{0, 0};
  int32_t count = 0;
  if (!six_table(t, count, status)) return;
  if (n < 1 || n > count) {
    status = 1;
    return;
  }
  int32_t w[6];
  std::memcpy(w, &d1, 8);
  std::memcpy(w + 2, &d2, 8);
  w[4] = i1;
  w[5] = i2;
  el_putwords(t, 6, (n - 1) * 6, w);
}

// Follows offsets from root value word 17 through two directories to the element of slot k; a step
// that leads nowhere leaves ref (0, 0) and first 0.
void mf_upg_6b(const int32_t& k, ELEM_REF& ref, int32_t& first) {
  ref = ELEM_REF{0, 0};
  first = 0;
  int32_t mode = 0;
  gtovmd(&mode);
  const int32_t h = mode != 0 ? 227 : md_curhdl();
  if (k < 1 || k > 20 || md_recptr(h) == nullptr) return;
  const ELEM_REF e = root_word(h, 17);
  if (e.off == 0 || !mf_liveref(e)) return;
  // The directory is named by data word 1 of the model list; the slots' entries follow.
  const ELEM_REF f{h, value_word(e, 2)};
  if (f.off == 0 || !mf_liveref(f)) return;
  const ELEM_REF g{h, value_word(f, k)};
  if (g.off == 0 || !mf_liveref(g)) return;
  ref = g;
  first = value_word(g, 1);
}

void mf_upg_w7(const int32_t& model, const int32_t& value) {
  const ELEM_REF t = model_text(model);
  if (mf_liveref(t) && el_datlen(t) >= 4) el_putwords(t, 1, 3, &value);
}

void mf_upg_w8(const int32_t& model, const int32_t& value) {
  const ELEM_REF t = model_text(model);
  if (mf_liveref(t) && el_datlen(t) >= 3) el_putwords(t, 1, 2, &value);
}

// Reads back the word that mf_upg_w8 writes; a missing text element or a value outside the list
// gives 8.
void mf_upg_w9(const int32_t& model, int32_t& code) {
  const ELEM_REF t = model_text(model);
  const int32_t v = mf_liveref(t) ? value_word(t, 3) : 0;
  code = v == 6 || v == 9 || v == 10 || v == 101 ? v : 8;
}

void mf_rootattach(const ELEM_REF& record, const int32_t& /*hdrpos*/, const int32_t& model,
                   int32_t& status) {
  const int32_t t = el_gettype(record);
  const int32_t pos = t == 20000 ? 18 : t == 20500 ? 19 : 0;
  if (pos == 0) {
    status = 3;
    return;
  }
  int32_t* hd = el_hdrw(record);
  if (hd == nullptr) {
    status = 3;
    return;
  }
  // Offset 1 is the root's slot: the record starts as a chain of its own, closed on the root at
  // both ends, before it is added.
  hd[W_OWNER] = 1;
  hd[W_LINK9] = 1;
  hd[W_LINK10] = 1;
  int32_t st = 0;
  el_addmember(ELEM_REF{model, 1}, pos, record, st);
  status = st != 0 ? 4 : 0;
}

void mf_tabdrop(const ELEM_REF& ref, const int32_t& key, int32_t& status) {
  const ELEM_REF e = resolved(ref);
  int32_t index = 0, count = 0;
  const int32_t pos = el_tabfind(1, e, key, index, count);
  if (pos == 0) {
    status = 1;
    return;
  }
  int32_t first = 0;
  el_getwords(e, 1, pos + ME_FIRST, &first);
  // An entry that still names a first member is kept, as dropping it would cut the chain off from
  // its owner.
  if (first >= 1) {
    status = 2;
    return;
  }
  // The count of the entry table is the low half of value word 3.
  int32_t w3 = 0;
  el_getwords(e, 1, 2, &w3);
  const uint32_t u = static_cast<uint32_t>(w3);
  const uint32_t c = (u & 0xFFFFu) > 0 ? (u & 0xFFFFu) - 1 : 0;
  const int32_t nw = static_cast<int32_t>((u & 0xFFFF0000u) | c);
  el_dsubdel(e, 3, pos, ME_WORDS, status);
  // The count is lowered only after the entry is gone, so a failed removal leaves both as they
  // were; the high half, the position, is kept.
  if (status == 0) el_putwords(e, 1, 2, &nw);
}

void mf_vsfirst(const ELEM_REF& ref, ELEM_REF& first) {
  const ELEM_REF e = resolved(ref);
  int32_t st = 0;
  el_getviewsub(34001, 10, e, 1, 0, &first, st);
  if (st != 0) first = ELEM_REF{e.hdl, 0};
}

void mf_upg_w12(const int32_t& mode, const ELEM_REF& ref, const int32_t& code,
                const int32_t& subcode, int32_t& status) {
  const ELEM_REF e = resolved(ref);
  int32_t pos[5] = {}, cnt[5] = {};
  el_dsubdir(e, pos, cnt, status);
  if (status != 0 || pos[3] <= 0) {
    status = 1;
    return;
  }
  const int32_t nvals = el_datlen(e);
  // The table ends where the next one starts, or at the end of the block when word 5 gives no
  // position inside it.
  const int32_t end = pos[4] > 0 && pos[4] < nvals ? pos[4] : nvals;
  int32_t from = pos[3], words = 0, removed = 0;
  if (mode == 1) {
    el_dsubfind(e, code, subcode, from, status);
    if (status != 0) return;
    int32_t w0 = 0;
    el_getwords(e, 1, from, &w0);
    words = w0 & 0xFFFF;
    removed = 1;
    if (words < 1 || from + words > end) {
      status = 2;
      return;
    }
  } else {
    // Every sub-record of the table; a damaged length changes nothing.
    for (int32_t p = from; p < end; ++removed) {
      int32_t w0 = 0;
      el_getwords(e, 1, p, &w0);
      const int32_t len = w0 & 0xFFFF;
      if (len < 1 || p + len > end) {
        status = 2;
        return;
      }
      p += len;
      words += len;
    }
  }
  int32_t w4 = 0;
  el_getwords(e, 1, 3, &w4);
  el_dsubdel(e, 4, from, words, status);
  if (status != 0) return;
  const uint32_t u = static_cast<uint32_t>(w4);
  // The count in the low half of word 4 falls by the records removed and stops at 0, so that a
  // wrong count cannot borrow from the position in the high half.
  const int32_t c = static_cast<int32_t>(u & 0xFFFFu) - removed;
  w4 = static_cast<int32_t>((u & 0xFFFF0000u) | static_cast<uint32_t>(c > 0 ? c : 0));
  el_putwords(e, 1, 3, &w4);
}
