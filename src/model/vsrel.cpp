/*
 * Keeps the relations between elements of one model as sub-records in their property blocks, each
 * holding a code (34000 or 34001), a kind and the offsets of the partners. Lookups go through
 * propblk and the each_vsub walk, while additions go through el_putsubx, which can move a block,
 * so pointers into a block or header are fetched again after growth. A link normally has two
 * halves, one in each partner's block; el_linkvset writes both and rolls back on failure, and
 * el_vsremove takes out one half at a time. el_vsnotice passes an event on an element to its
 * dependants, which are dissolved, checked, deleted, updated or marked according to mode and kind.
 */
#include "model/vsrel.h"

#include <cstring>
#include <set>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimregen.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/viewset.h"
#include "modelfile/mfrecs.h"
#include "regen/afchk.h"

namespace {

constexpr int32_t kDep = 34000;  // lists the elements that depend on this one
constexpr int32_t kDrv = 34001;  // lists the elements this one depends on

// Needs both a valid slot and a nonzero EH_DATA word. It is asked again after each action that may
// delete elements, because a saved reference proves nothing by itself.
bool live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return el_slotok(rec, e.off) && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

// Word 0 of the element's property block, nullptr when it has none or it is unusable.
int32_t* propblk(const ELEM_REF& e) {
  // The returned pointer is good only until the next call that can resize or move blocks; callers
  // that change the model must ask for it again.
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || !el_slotok(rec, e.off) ||
      word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) == 0)
    return nullptr;
  // With bit 30 of the type word set, EH_ID holds the offset of the property block, and the value
  // it held before sits in the block's PB_ID word (see append_sub).
  int32_t off = h[EH_ID];
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  int32_t* b = md_datw(rec, off);
  // The sum is formed in 64 bits so that a damaged length cannot overflow and slip past the check.
  if (b[PB_LEN] < PB_FIRST || static_cast<int64_t>(off) + b[PB_LEN] > rec[MR_DATAEND])
    return nullptr;
  return b;
}

// A view-set sub-record found in a property block: word position, code, kind, partners.
struct VSub {
  int32_t pos = 0;
  int32_t code = 0;
  int32_t kind = 0;
  int32_t count = 0;
};

// Calls f with every view-set relation sub-record of the block, in block order, until f
// returns true; the walk stops at a damaged sub-record.
template <typename F>
void each_vsub(const int32_t* b, F&& f) {
  if (b == nullptr) return;
  int32_t end = b[PB_LEN];
  for (int32_t p = PB_FIRST; p < end;) {
    uint32_t w0 = static_cast<uint32_t>(b[p]);
    // A header word holds the code in its upper 16 bits and the length in words, header included,
    // in its lower 16. Codes from 11 up have a second header word with the kind above and the form
    // below, so a relation of length 5 lists 5 - 2 = 3 partners.
    int32_t c = static_cast<int32_t>(w0 >> 16), len = static_cast<int32_t>(w0 & 0xFFFFu);
    int hs = c >= 11 ? 2 : 1;
    // A length below the header size ends the walk; without this test a length of 0 would leave p
    // in place and loop for ever.
    if (c < 2 || len < hs || static_cast<int64_t>(p) + len > end) break;
    if ((c == kDep || c == kDrv) &&
        f(VSub{p, c, static_cast<int32_t>(static_cast<uint32_t>(b[p + 1]) >> 16), len - 2}))
      return;
    p += len;
  }
}

// Every view-set relation sub-record of the block, in block order.
std::vector<VSub> vsubs(const int32_t* b) {
  std::vector<VSub> out;
  each_vsub(b, [&](const VSub& s) {
    out.push_back(s);
    return false;
  });
  return out;
}

// The sub-record of a code (34000, 34001, or -34000 for either) and link kind; with
// partner x not 0, the first such sub-record that lists x.
bool find_vsub(const int32_t* b, int32_t code, int32_t kind, int32_t x, VSub& out) {
  // Leaves out unchanged when nothing matches, so callers must test the result before they use it.
  bool found = false;
  each_vsub(b, [&](const VSub& s) {
    if (s.kind != kind || (code != -kDep && s.code != code)) return false;
    // With x = 0 the first sub-record of the right code and kind matches, even one with no
    // partners. A caller that looks for a certain partner must therefore pass a nonzero offset.
    bool hit = x == 0;
    for (int32_t i = 0; i < s.count && !hit; ++i) hit = b[s.pos + 2 + i] == x;
    if (hit) {
      out = s;
      found = true;
    }
    return hit;
  });
  return found;
}

// Position of the first entry equal to x, counted from 0, or -1 when the sub-record does not list
// it.
int32_t index_of(const int32_t* b, const VSub& s, int32_t x) {
  for (int32_t i = 0; i < s.count; ++i)
    if (b[s.pos + 2 + i] == x) return i;
  return -1;
}

// Resizes the property block to `words` words in total, keeping its contents.
void resize_prop(const ELEM_REF& e, int32_t words, int32_t& status) {
  int32_t* h = el_hdrw(e);
  int32_t cur = h[EH_ID], out = cur;
  // The size handed to el_blkaddr is the total less 2, as in the other calls here that resize a
  // block. The header is looked up afresh afterwards, since the call may move it, and EH_ID keeps
  // its old value on failure.
  el_blkaddr(3, e, cur, words - 2, out, status);
  if (status == 0) el_hdrw(e)[EH_ID] = out;
}

// Returns copies of the references, so the caller may change blocks while it goes through them.
// Only the first matching sub-record is read, and a missing one gives an empty list.
std::vector<ELEM_REF> partners(const ELEM_REF& e, int32_t code, int32_t kind) {
  std::vector<ELEM_REF> out;
  const int32_t* b = propblk(e);
  VSub s;
  if (!find_vsub(b, code, kind, 0, s)) return out;
  for (int32_t i = 0; i < s.count; ++i) out.push_back(ELEM_REF{e.hdl, b[s.pos + 2 + i]});
  return out;
}

bool listed(const ELEM_REF& e, int32_t code, int32_t kind, int32_t x) {
  VSub s;
  return find_vsub(propblk(e), code, kind, x, s);
}

// Marks each live element of a list that ends at offset 0, and the element el_relfind gives for
// it. For type 2005 the drivers of kind 31 are marked first, by recursion.
void vsmark_rec(const ELEM_REF* refs, std::set<int32_t>& seen) {
  for (int32_t i = 0; refs[i].off != 0; ++i) {
    ELEM_REF x = refs[i];
    if (!live(x)) continue;
    if (el_gettype(x) == 2005 && seen.insert(x.off).second) {
      // Each parametric element's drivers are followed once: a damaged model may hold a
      // cycle of them.
      ELEM_REF drv[11] = {};
      int32_t st = 0;
      // At most ten drivers are read; the eleventh entry stays zero and ends the list for the
      // recursive call.
      el_getviewsub(kDrv, 31, x, 10, 0, drv, st);
      drv[10] = ELEM_REF{0, 0};
      if (st == 0) vsmark_rec(drv, seen);
    }
    el_setbit9_pair(1, x);
    ELEM_REF r{0, 0};
    if (el_relfind(x, r) != 0) el_setbit9(1, r);
  }
}

// Adds the zero reference that el_vsmark needs to find the end of the list.
void vsmark_list(const std::vector<ELEM_REF>& v) {
  std::vector<ELEM_REF> z(v);
  z.push_back(ELEM_REF{0, 0});
  el_vsmark(z.data());
}

}  // namespace

namespace {

// The n values copied out of the model's arrays, which a growth can move.
struct ValueCopy {
  int32_t small[64];
  int32_t* p = nullptr;
  ValueCopy(const int32_t* values, int32_t n) {
    if (n <= 0) return;
    // Up to 64 words stay inside the object and longer lists go to the heap. The destructor tells
    // the two apart by comparing p with small, and copying is barred because a copied p would
    // point into another object.
    p = n <= 64 ? small : new int32_t[static_cast<std::size_t>(n)];
    std::memcpy(p, values, 4u * static_cast<uint32_t>(n));
  }
  ~ValueCopy() {
    if (p != small) delete[] p;
  }
  ValueCopy(const ValueCopy&) = delete;
  ValueCopy& operator=(const ValueCopy&) = delete;
};

// Appends sub-record (code, sub) with the n values to the element's property block, making
// the block when there is none. The code and count are checked by the caller.
void append_sub(const ELEM_REF& e, int32_t* rec, int32_t* h, int32_t code, int32_t sub,
                int32_t form, int32_t n, const int32_t* vals, int32_t& status) {
  // Codes below 11 have one header word and no room for sub or form, so both are dropped for them.
  const int hs = code >= 11 ? 2 : 1;
  const bool hasblk = word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) != 0;
  int32_t at = 0;
  int32_t* b = nullptr;
  if (hasblk && h[EH_ID] >= 1 && h[EH_ID] < rec[MR_DATAEND]) {
    int32_t cur = h[EH_ID], out = cur;
    int32_t blen = md_datw(rec, cur)[0];
    // The new total is the old length plus header and values. A 20-word block that gains a
    // relation with 3 partners grows to 25 words, so 23 is passed.
    el_blkaddr(3, e, cur, blen - 2 + n + hs, out, status);
    if (status != 0) return;
    h = el_hdrw(e, &rec);
    h[EH_ID] = out;
    b = md_datw(rec, out);
    // The new sub-record starts where the old contents ended, so the positions of the earlier ones
    // do not change.
    at = blen;
  } else {
    int32_t out = 0;
    el_blkaddr(2, e, 0, n + hs + 2, out, status);
    if (status != 0) return;
    h = el_hdrw(e, &rec);
    b = md_datw(rec, out);
    // The old EH_ID value must be saved in the block before EH_ID is overwritten with the block's
    // offset, or it would be lost. Bit 30 then tells readers to take EH_ID as an offset.
    b[PB_ID] = h[EH_ID];
    b[PB_PROPNO] = 0;
    h[EH_ID] = out;
    h[EH_TYPE] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1, 1));
    at = PB_FIRST;
  }
  b[at] = static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | static_cast<uint32_t>(n + hs));
  if (hs == 2)
    b[at + 1] = static_cast<int32_t>((static_cast<uint32_t>(sub) << 16) |
                                     (static_cast<uint32_t>(form) & 0xFFFFu));
  if (n > 0) std::memcpy(b + at + hs, vals, 4u * static_cast<uint32_t>(n));
  // Forms 10 and 11 also set bit 12 of the attribute word. The relations linked here are written
  // with form 10, so an element that gains one gets this bit.
  if (form == 10 || form == 11)
    h[EH_ATTR] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_ATTR]), 12, 1, 1));
  status = 0;
}

}  // namespace

// Inserts values into the first sub-record of this code and sub, or makes one when there is none.
// Position p counts values from 0, and -1 appends. Status 1 means no element header and 3 a
// refused argument; other failures come from el_blkaddr.
void el_putsubx(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) {
    status = 1;
    return;
  }
  int hs = code >= 11 ? 2 : 1;
  // The length field has 16 bits and counts the header too, so a relation can hold at most 65533
  // values.
  if (code < 2 || n < 0 || n > 0xFFFF - hs) {
    status = 3;
    return;
  }
  // Copied before any growth because values may point into the very arrays that el_blkaddr moves.
  const ValueCopy tmp(values, n);
  int32_t form0 = 0, count = 0, fsub = 0, st = 0;
  int32_t pos = el_findsub(e, code, sub, form0, count, fsub, st);
  if (pos == 0) {
    // A sub-record that does not exist yet has no values to insert between, so only append or
    // position 0 makes sense.
    if (p != -1 && p != 0) {
      status = 3;
      return;
    }
    append_sub(e, rec, h, code, sub, form, n, tmp.p, status);
    return;
  }
  // Values of a different form cannot be mixed into an existing sub-record, and the combined
  // length must still fit in 16 bits.
  if (p < -1 || p > count || (code > 10 && form0 != (form & 0xFFFF)) || count + n + hs > 0xFFFF) {
    status = 3;
    return;
  }
  int32_t* b = md_datw(rec, h[EH_ID]);
  int32_t blen = b[0];
  int32_t cur = h[EH_ID], out = cur;
  el_blkaddr(3, e, cur, blen - 2 + n, out, status);
  if (status != 0) return;
  h = el_hdrw(e, &rec);
  h[EH_ID] = out;
  b = md_datw(rec, out);
  // With pos 10, two header words and p = 1, the values go in at word 13. The words from there to
  // the old end move up by n, later sub-records included.
  int32_t at = pos + hs + (p == -1 ? count : p);
  std::memmove(b + at + n, b + at, 4u * static_cast<uint32_t>(blen - at));
  if (n > 0) std::memcpy(b + at, tmp.p, 4u * static_cast<uint32_t>(n));
  // Adding n to the whole header word changes only the length half: the limit checked above rules
  // out a carry into the code.
  b[pos] = static_cast<int32_t>(static_cast<uint32_t>(b[pos]) + static_cast<uint32_t>(n));
  if (form == 10 || form == 11)
    h[EH_ATTR] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_ATTR]), 12, 1, 1));
  status = 0;
}

// Unlike el_putsubx, this does not look for an existing sub-record, so an element can end up with
// several of the same code and sub.
void el_putsubnew(const ELEM_REF& e, const int32_t& code, const int32_t& sub,
                  const int32_t& form, const int32_t& n, const int32_t* values, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) {
    status = 1;
    return;
  }
  if (code < 2 || n < 0 || n > 0xFFFF - (code >= 11 ? 2 : 1)) {
    status = 3;
    return;
  }
  const ValueCopy tmp(values, n);
  append_sub(e, rec, h, code, sub, form, n, tmp.p, status);
}

void el_putsubx_e(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                  const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status) {
  el_putsubx(e, code, sub, form, n, values, p, status);
}

// Accepts either code and returns the word position of the first sub-record of the kind, or 0 with
// a count of 0.
int32_t el_findview(const int32_t* block, const int32_t& kind, int32_t& count) {
  count = 0;
  VSub s;
  if (!find_vsub(block, -kDep, kind, 0, s)) return 0;
  count = s.count;
  return s.pos;
}

void el_getviewsub(const int32_t& code, const int32_t& kind, const ELEM_REF& e, const int32_t& n,
                   const int32_t& p, ELEM_REF* refs, int32_t& status) {
  // Clearing first means that entries past the last partner read as zero references, which callers
  // can use as the end of the list, and that a failed call leaves no stale ones.
  for (int32_t i = 0; i < n; ++i) refs[i] = ELEM_REF{0, 0};
  if (n <= 0 || (code != kDep && code != kDrv && code != -kDep)) {
    status = 12;
    return;
  }
  const int32_t* b = propblk(e);
  VSub s;
  if (b == nullptr || !find_vsub(b, code, kind, 0, s)) {
    status = 1;
    return;
  }
  // An empty sub-record has no valid start position, so it gives 12 even for p = 0, while a
  // missing one gives 1.
  if (p < 0 || p >= s.count) {
    status = 12;
    return;
  }
  for (int32_t i = 0; i < n && p + i < s.count; ++i)
    refs[i] = ELEM_REF{e.hdl, b[s.pos + 2 + p + i]};
  status = 0;
}

void el_viewsubs(const ELEM_REF& e, const int32_t& m, int32_t& count, int32_t* codes,
                 int32_t* kinds, int32_t* counts) {
  count = 0;
  each_vsub(propblk(e), [&](const VSub& s) {
    // Only the first m entries are stored but the count goes on, so a caller sees from count > m
    // that its arrays were too short.
    if (count < m) {
      codes[count] = s.code;
      kinds[count] = s.kind;
      counts[count] = s.count;
    }
    ++count;
    return false;
  });
}

void el_linkvset(const int32_t& mode, const int32_t& kind, const ELEM_REF& e, const int32_t& n,
                 const int32_t& p, const ELEM_REF* ps, int32_t& status) {
  // ce is the code written in E's block and cp the one in each partner's. In the odd modes, the
  // bit of value 4 gives E the dependants code and the bit of value 2 gives it to the partner:
  // mode 5 = 4 + 1 makes the partners dependants of E and E their driver.
  int32_t ce = 0, cp = 0;
  switch (mode) {
    case 1:
      ce = kDrv, cp = kDrv;
      break;
    case 3:
      ce = kDrv, cp = kDep;
      break;
    case 5:
      ce = kDep, cp = kDrv;
      break;
    case 7:
      ce = kDep, cp = kDep;
      break;
    default:
      break;
  }
  if (ce == 0 || n < 1) {
    status = 12;
    return;
  }
  // All partners are checked before the first write, so a mixed list fails with nothing changed.
  // Relations store bare offsets, which mean something only within one model.
  for (int32_t i = 0; i < n; ++i)
    if (md_recaddr(ps[i].hdl) != md_recaddr(e.hdl)) {
      status = 702;
      return;
    }
  status = 0;
  // Without E among its own partners, E's side takes every partner in one insertion and
  // each partner then gets E: the same sub-records as pair by pair, but E's block grows
  // once instead of moving past each partner's block once per partner.
  bool self = false;
  for (int32_t i = 0; i < n && !self; ++i) self = ps[i].off == e.off;
  if (n > 1 && !self) {
    std::vector<int32_t> offs(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) offs[static_cast<std::size_t>(i)] = ps[i].off;
    el_putsubx(e, ce, kind, 10, n, offs.data(), p, status);
    if (status != 0) return;
    for (int32_t i = 0; i < n; ++i) {
      int32_t eo = e.off;
      el_putsubx(ELEM_REF{e.hdl, ps[i].off}, cp, kind, 10, 1, &eo, -1, status);
      if (status != 0) {
        // Roll back: E's entries of the partners not yet linked, then every completed pair
        // from the last to the first.
        int32_t fail = status, st = 0;
        // With four partners and a failure at i = 2, E drops its entries for partners 3 and 2,
        // then the full links to 1 and 0 are undone. The separate st keeps the first failure as
        // the result.
        for (int32_t j = n - 1; j >= i; --j) el_vsremove(e, kind, ELEM_REF{e.hdl, ps[j].off}, st);
        for (int32_t j = i - 1; j >= 0; --j) el_unlinkpair(kind, e, ELEM_REF{e.hdl, ps[j].off}, st);
        status = fail;
        return;
      }
    }
    return;
  }
  // A single partner, or a list that includes E itself, is linked pair by pair. An explicit
  // position moves on with each partner to keep the given order: p = 2 puts three partners at 2, 3
  // and 4, while -1 goes on appending.
  int32_t pos = p;
  for (int32_t i = 0; i < n; ++i) {
    ELEM_REF q{e.hdl, ps[i].off};
    int32_t off = q.off;
    el_putsubx(e, ce, kind, 10, 1, &off, pos, status);
    bool eside = status == 0;
    if (eside) {
      int32_t eo = e.off;
      el_putsubx(q, cp, kind, 10, 1, &eo, -1, status);
    }
    if (status != 0) {
      // Roll back: the half-made pair, then every completed pair from the last to the first.
      int32_t fail = status, st = 0;
      if (eside) el_vsremove(e, kind, q, st);
      for (int32_t j = i - 1; j >= 0; --j) el_unlinkpair(kind, e, ELEM_REF{e.hdl, ps[j].off}, st);
      status = fail;
      return;
    }
    if (pos != -1) ++pos;
  }
}

// Makes both elements list each other as dependants. It may be repeated: a complete link is left
// alone with status 0, and where one half exists only the other is added, so no duplicate entry
// arises.
void el_linkpair(const int32_t& kind, const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  if (md_recaddr(a.hdl) != md_recaddr(b.hdl)) {
    status = 702;
    return;
  }
  auto has = [&](const ELEM_REF& x, const ELEM_REF& y) {
    for (const ELEM_REF& q : partners(x, kDep, kind))
      if (q.off == y.off) return true;
    return false;
  };
  const bool ab = has(a, b), ba = has(b, a);
  status = 0;
  if (!ab && !ba) {
    el_linkvset(7, kind, a, 1, -1, &b, status);
    return;
  }
  if (!ab) {
    int32_t off = b.off;
    el_putsubx(a, kDep, kind, 10, 1, &off, -1, status);
  } else if (!ba) {
    int32_t off = a.off;
    el_putsubx(b, kDep, kind, 10, 1, &off, -1, status);
  }
}

void el_unlinkpair(const int32_t& kind, const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  if (md_recaddr(a.hdl) != md_recaddr(b.hdl)) {
    status = 702;
    return;
  }
  // The second half is removed even if the first fails. Status 103, an offset outside the element
  // area, does not count as a failure, and when both halves fail the second status is returned.
  int32_t s1 = 0, s2 = 0;
  el_vsremove(a, kind, b, s1);
  el_vsremove(b, kind, a, s2);
  status = 0;
  if (s1 != 0 && s1 != 103) status = s1;
  if (s2 != 0 && s2 != 103) status = s2;
}

// Removes B from A's list only; B's own entry for A is left to the caller. Status 1 means A has no
// relation of this kind, whereas a relation that does not list B gives 0.
void el_vsremove(const ELEM_REF& a, const int32_t& kind, const ELEM_REF& b, int32_t& status) {
  const int32_t* rec = md_recptr(a.hdl);
  if (rec == nullptr || a.off < 1 || a.off >= rec[MR_ELEMEND]) {
    status = 103;
    return;
  }
  int32_t* blk = propblk(a);
  VSub s;
  if (blk == nullptr || !find_vsub(blk, -kDep, kind, 0, s)) {
    status = 1;
    return;
  }
  status = 0;
  // The sub-record that holds the partner: an element may keep both codes under one kind.
  if (!find_vsub(blk, -kDep, kind, b.off, s)) return;
  int32_t i = index_of(blk, s, b.off);
  if (s.count > 1) {
    int32_t blen = blk[PB_LEN], at = s.pos + 2 + i;
    // Closes the gap by moving the rest of the block, later sub-records included, down one word.
    // This must come before the block is shortened, or its last word would be cut off.
    std::memmove(blk + at, blk + at + 1, 4u * static_cast<uint32_t>(blen - at - 1));
    // Lowers only the length half of the header, which is at least 4 here, so nothing is borrowed
    // from the code.
    blk[s.pos] = static_cast<int32_t>(static_cast<uint32_t>(blk[s.pos]) - 1u);
    resize_prop(a, blen - 1, status);
    md_markrec(md_recptr(a.hdl));
    return;
  }
  // Losing the last member removes a view set's relation altogether, so its node is taken out of
  // the chain first, while the relation can still be read.
  if (s.code == kDrv && kind == 60) {
    int32_t st = 0;
    md_vsnoderm(a, st);
  }
  // el_subcut takes the first sub-record of the code and kind: the one found here.
  el_subcut(a, s.code, kind, -1, -1, status);
}

// Drops the first relation of one kind, or with kind -1 those of every kind, and E's entries at
// the partners with them. Status stays 1 when nothing matched.
void el_dropvsrefs(const int32_t& kind, const ELEM_REF& e, int32_t& status) {
  status = 1;
  const int32_t* b = propblk(e);
  if (b == nullptr) return;
  // Each pass takes the first matching sub-record and deletes it; bounded by the number
  // of sub-records the block held at the start.
  std::size_t passes = vsubs(b).size();
  for (std::size_t k = 0; k < passes; ++k) {
    b = propblk(e);
    VSub s;
    bool found = false;
    for (const VSub& x : vsubs(b))
      if (kind == -1 || x.kind == kind) {
        s = x;
        found = true;
        break;
      }
    if (!found) return;
    // The partners are copied out first, because removing E from their blocks can move E's block
    // too.
    std::vector<ELEM_REF> ps;
    for (int32_t i = 0; i < s.count; ++i) ps.push_back(ELEM_REF{e.hdl, b[s.pos + 2 + i]});
    for (auto it = ps.rbegin(); it != ps.rend(); ++it) {
      int32_t st = 0;
      // An entry of E for itself is skipped, since cutting the whole sub-record below removes it
      // anyway.
      if (it->off != e.off) el_vsremove(*it, s.kind, e, st);
    }
    el_subcut(e, s.code, s.kind, -1, -1, status);
    if (status != 0 || kind != -1) return;
  }
}

// Puts C in B's place within A's list, gives C an entry for A and takes A out of B. B is looked up
// by offset in A's model.
void el_vsreplace(const ELEM_REF& a, const int32_t& code, const int32_t& kind, const ELEM_REF& b,
                  const ELEM_REF& c, int32_t& status) {
  if (md_recaddr(a.hdl) != md_recaddr(c.hdl)) {
    status = 702;
    return;
  }
  if (code != kDep && code != kDrv && code != -kDep) {
    status = 12;
    return;
  }
  int32_t* blk = propblk(a);
  VSub s;
  if (blk == nullptr || !find_vsub(blk, code, kind, 0, s)) {
    status = 1;
    return;
  }
  if (!find_vsub(blk, code, kind, b.off, s)) {
    status = 1;
    return;
  }
  int32_t i = index_of(blk, s, b.off);
  int32_t word = s.pos + 2 + i;  // position in A's block, kept across the growth below
  ELEM_REF bb{a.hdl, b.off}, cc{a.hdl, c.off};
  VSub sb;
  int32_t cb = s.code == kDep ? kDrv : kDep;
  const int32_t* bblk = propblk(bb);
  // C is to list A under the same code as B did. Failing an entry for A, any relation of the kind
  // at B decides, and without one the opposite of A's code is used.
  if (find_vsub(bblk, -kDep, kind, a.off, sb) || find_vsub(bblk, -kDep, kind, 0, sb)) cb = sb.code;
  // Overwriting in place keeps the order of A's partners and needs no growth.
  blk[word] = c.off;
  int32_t ao = a.off;
  el_putsubx(cc, cb, kind, 10, 1, &ao, -1, status);
  if (status != 0) {
    // The failed insertion may have moved A's block, so it is looked up again before B is put
    // back.
    blk = propblk(a);
    if (blk != nullptr && word < blk[PB_LEN]) blk[word] = b.off;
    return;
  }
  md_markrec(md_recptr(a.hdl));
  int32_t st = 0;
  el_vsremove(bb, kind, a, st);
}

// Names the old partner by its position, counted from 0, instead of by reference. The code
// actually found is passed on, so -34000 is settled before the replacement.
void el_vsreplaceat(const ELEM_REF& a, const int32_t& code, const int32_t& kind, const int32_t& p,
                    const ELEM_REF& c, int32_t& status) {
  if (code != kDep && code != kDrv && code != -kDep) {
    status = 12;
    return;
  }
  const int32_t* blk = propblk(a);
  VSub s;
  if (blk == nullptr || !find_vsub(blk, code, kind, 0, s)) {
    status = 1;
    return;
  }
  if (p < 0 || p >= s.count) {
    status = 12;
    return;
  }
  ELEM_REF b{a.hdl, blk[s.pos + 2 + p]};
  el_vsreplace(a, s.code, kind, b, c, status);
}

// Exchanges two entries in A's list. Only the order at A changes, so B and C are not touched, but
// both must be in the first matching sub-record.
void el_vsswap(const ELEM_REF& a, const int32_t& code, const int32_t& kind, const ELEM_REF& b,
               const ELEM_REF& c, int32_t& status) {
  if (md_recaddr(a.hdl) != md_recaddr(b.hdl) || md_recaddr(a.hdl) != md_recaddr(c.hdl)) {
    status = 702;
    return;
  }
  if (code != kDep && code != kDrv && code != -kDep) {
    status = 12;
    return;
  }
  int32_t* blk = propblk(a);
  VSub s;
  if (blk == nullptr || !find_vsub(blk, code, kind, 0, s)) {
    status = 1;
    return;
  }
  int32_t i = index_of(blk, s, b.off), j = index_of(blk, s, c.off);
  if (i < 0 || j < 0) {
    status = 1;
    return;
  }
  std::swap(blk[s.pos + 2 + i], blk[s.pos + 2 + j]);
  md_markrec(md_recptr(a.hdl));
  status = 0;
}

// The list must end with a reference of offset 0. Each call starts with an empty set of visited
// offsets, which all its recursive steps share.
void el_vsmark(const ELEM_REF* refs) {
  std::set<int32_t> seen;
  vsmark_rec(refs, seen);
}

void el_vstextupd(const ELEM_REF& r, const double* values, int32_t& status) {
  // Four doubles fill these eight 32-bit words. An existing sub-record 101 is overwritten,
  // otherwise one is added, and mf_openel runs only once the values are stored.
  int32_t w[8];
  std::memcpy(w, values, sizeof w);
  int32_t f = 0, count = 0, fs = 0, st = 0;
  if (el_findsub(r, 101, 0, f, count, fs, st) != 0 && st == 0)
    mf_dvrec3(r, 101, 0, 6, 8, w, 0, status);
  else
    el_putsub(r, 101, 0, 6, 8, w, status);
  if (status == 0) mf_openel(1, r, 0, 0, status);
}

void el_vsnotice(const int32_t& mode, const ELEM_REF& e, int32_t& status) {
  status = 0;
  // A snapshot of the relations drives the loop, because the actions below can change or move E's
  // block. The hook runs before any dependant is handled, and its status is not passed on.
  std::vector<VSub> subs = vsubs(propblk(e));
  if (subs.empty()) return;
  int32_t marg[1] = {mode};
  int32_t earg[2] = {e.hdl, e.off};
  int32_t st = 0;
  md_hookrun(11, 1, marg, 2, earg, 0, nullptr, st);
  const int32_t etype = el_gettype(e);
  for (const VSub& sr : subs) {
    if (sr.code != kDep) continue;
    // An earlier action may have deleted E or cut this relation, so both are checked again and the
    // partner count is read anew.
    if (!live(e)) break;
    const int32_t k = sr.kind;
    VSub cur;
    if (!find_vsub(propblk(e), kDep, k, 0, cur)) break;
    std::vector<ELEM_REF> ds(static_cast<std::size_t>(cur.count));
    el_getviewsub(kDep, k, e, cur.count, 0, ds.data(), st);
    if (st != 0) {
      status = st;
      break;
    }
    // An action may delete dependants read into ds: each is acted on only while it is
    // still live and still listed among E's dependants.
    auto still = [&](const ELEM_REF& d) { return live(d) && listed(e, kDep, k, d.off); };
    if (mode == 3 && (k == 0 || k == 3)) {
      for (const ELEM_REF& d : ds)
        if (still(d)) dim_dissolve(d, st);
    } else if (mode == 3 && k == 20) {
      for (const ELEM_REF& d : ds)
        if (still(d)) af_chksub(d, st);
    } else if (mode == 3 && (k == 2 || k == 50 || k == 4)) {
      // Dependants of kind 4 survive when E is of type 1002; otherwise these three kinds are
      // deleted along with the event.
      if (k == 4 && etype == 1002) continue;
      for (const ELEM_REF& d : ds)
        if (still(d)) el_delete(d, st);
    } else if (mode == 3 && k == 1) {
      for (const ELEM_REF& d : ds) {
        if (!still(d)) continue;
        int32_t s = el_getsubtype(d);
        // A dependant of kind 1 stays only while it lists more drivers than its subtype's table
        // value: with a value of 2, three drivers keep it and two do not. Subtypes above 41 use 0
        // and so need at least one driver.
        int32_t min = s <= 41 ? el_tabword(s) : 0;
        const int32_t* db = propblk(d);
        VSub dv;
        if (db == nullptr || !find_vsub(db, kDrv, 1, 0, dv) || dv.count <= min) el_delete(d, st);
      }
    } else if ((mode == 3 && (k == 31 || k == 32 || k == 60)) || (mode == 7 && k == 60) ||
               (mode == 6 && (k == 31 || k == 32))) {
      vsmark_list(ds);
    } else if (mode == 6 && k == 4) {
      // Only the first dependant is updated in this case, and any failed read leaves it as it was.
      if (etype != 1002 || ds.empty() || !live(ds[0])) continue;
      int32_t w[8] = {}, form = 0, nread = 0;
      el_propget(ds[0], 101, 0, 8, 0, form, w, nread, st);
      if (st != 0 || nread != 8) continue;
      double v[4];
      std::memcpy(v, w, sizeof v);
      TEXT16 name[260] = {};
      int32_t ns = 0;
      el_getname16(e, name, ns);
      // The length picks the second-to-last character of the name: 'U' there selects the first
      // pair of doubles, anything else, or a failed name read, the second.
      int32_t len = 0;
      while (len < 256 && !name[len].is_end()) ++len;
      // A name shorter than two characters has no second-to-last character.
      int32_t i = ns == 0 && len >= 2 && name[len - 2] == TEXT16::of(u'U') ? 0 : 1;
      int32_t tw[4] = {};
      el_propget(e, 100, 0, 4, 0, form, tw, nread, st);
      // Sixteen bytes are two doubles, so i = 1 replaces v[2] and v[3] and keeps the first pair as
      // read. If the read from E failed, the old values are written back.
      if (st == 0 && nread == 4) std::memcpy(&v[2 * i], tw, 16);
      el_vstextupd(ds[0], v, st);
      if (live(ds[0])) el_setbit9_pair(1, ds[0]);
    } else {
      // Every mode and kind not handled above ends here, where dependants are marked and kept.
      vsmark_list(ds);
      if (k == 0) {
        for (const ELEM_REF& d : ds) {
          if (!live(d)) continue;
          ELEM_REF parts[8];
          el_dimparts(d, parts, st);
          // Marking goes one step further for kind 0: when part 5 of the dependant is live and has
          // bit 12 set, its own dependants of kind 20 are marked too.
          ELEM_REF t = parts[5];
          if (t.off != 0 && live(t) && el_getbit12(t) != 0) vsmark_list(partners(t, kDep, 20));
        }
      } else if (k == 50) {
        for (const ELEM_REF& d : ds)
          if (live(d)) vsmark_list(partners(d, kDep, 0));
      }
      // Elements of these two types are marked themselves as well; for type 2005 el_vsmark also
      // follows the drivers.
      if (etype == 2005 || etype == 1002) {
        ELEM_REF self[2] = {e, ELEM_REF{0, 0}};
        el_vsmark(self);
      }
    }
  }
}
