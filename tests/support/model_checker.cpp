/*
 * Builds small models directly in the store and checks stored models against the rules of their
 * layout. The tm_ builders write header slots and data blocks that md_check can then walk, while
 * shadow_compare holds a model against expected contents and md_checkreals looks for reals that
 * are not finite. These three checkers return an empty string when they find nothing wrong, and
 * otherwise a text on the first problem. Elements are passed as handle and offset, and the
 * builders fetch addresses again after calls that may move the arrays.
 */
#include "support/model_checker.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "base/arena.h"
#include "model/hooks.h"
#include "model/weight.h"
#include "modelfile/mfrecs.h"
#include "modelfile/mfstore.h"

void store_start() {
  // The arena is reset before the parts start, so what they set up belongs to the new state.
  // Handles and references from before this call must not be used after it.
  arena_reset_for_tests();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

// The slot number itself serves as the handle, and 0 reports failure, so a slot of 0 could not be
// told from an error.
int32_t tm_newmodel(int32_t slot, int32_t precision) {
  int32_t sizes[10] = {1, 1, 1, 0, precision, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(slot, sizes, ref, st);
  return st == 0 ? slot : 0;
}

// A slot counts as live when it names a data block. Freed slots have that word cleared and drop
// out, but so does an element that has no data block.
int32_t tm_livecount(int32_t h) {
  const int32_t* rec = md_recptr(h);
  int32_t n = 0;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
    if (el_hdrp(rec, off)[EH_DATA] != 0) ++n;
  return n;
}

// Takes the first free slot, or appends one at the end mark if the free list is empty, and gives
// it a zero-initialised header, an id and a data block. A returned offset of 0 means failure.
ELEM_REF tm_newelem(int32_t h, int32_t type, int32_t sub, int32_t nvals, bool dbl) {
  int32_t st = 0;
  // A double takes two words, so 5 doubles need 10 value words and, with the length and owner
  // words, a block of 12.
  int32_t words = dbl ? 2 * nvals : nvals;
  // Space is reserved before the record and header pointers are taken, because growth may move the
  // arrays.
  el_reserve(h, EL_HDRWORDS, words + 2, st);
  if (st != 0) return ELEM_REF{h, 0};
  int32_t* rec = md_recptr(h);
  if (rec == nullptr) return ELEM_REF{h, 0};
  // A free head equal to the end mark means an empty list. Slots are appended only in that state,
  // so the end mark stored as the link of the last free slot cannot become stale.
  const bool reuse = rec[MR_FREE] != rec[MR_ELEMEND];
  const int32_t off = reuse ? rec[MR_FREE] : rec[MR_ELEMEND];
  int32_t* hd = el_hdrp(rec, off);
  if (hd == nullptr) return ELEM_REF{h, 0};
  if (reuse) {
    rec[MR_FREE] = hd[EH_NEXT];
  } else {
    rec[MR_ELEMEND] += EL_HDRWORDS;
    // The head moves along with the end mark, which keeps the list empty.
    rec[MR_FREE] = rec[MR_ELEMEND];
  }
  std::memset(hd, 0, 4 * EL_HDRWORDS);
  // The type fills the low 16 bits and the subtype bits 16 to 23; bit 31 marks double-precision
  // values. Bit 30, clear here, would mean that the EH_ID word names a property block instead of
  // holding an id.
  hd[EH_TYPE] =
      static_cast<int32_t>((static_cast<uint32_t>(type) & 0xFFFFu) |
                           ((static_cast<uint32_t>(sub) & 255u) << 16) | (dbl ? 0x80000000u : 0u));
  int32_t id = 0;
  md_nextid(type, h, id, st);
  hd[EH_ID] = id;
  ELEM_REF e{h, off};
  int32_t out = 0;
  el_blkaddr(1, e, 0, words, out, st);
  if (st != 0) return ELEM_REF{h, 0};
  // The header is looked up again, since making the block may have moved the arrays.
  el_hdrw(e)[EH_DATA] = out;
  return e;
}

// Frees the slot and its blocks but does not touch other elements, so component lists, back
// references or member chains that still name this element must be mended by the caller.
void tm_freeelem(const ELEM_REF& e) {
  int32_t* rec = md_recptr(e.hdl);
  int32_t* h = el_hdrp(rec, e.off);
  // A zero owner word marks a block as dead. Its length word stays, so the blocks still follow one
  // another without gaps.
  const int ws[3] = {EH_DATA, EH_BREF, EH_REL};
  for (int w : ws)
    if (h[w] != 0) md_datw(rec, h[w])[1] = 0;
  if ((static_cast<uint32_t>(h[EH_TYPE]) >> 30 & 1u) != 0 && h[EH_ID] != 0)
    md_datw(rec, h[EH_ID])[1] = 0;
  // The header is cleared before the link is set; the other order would wipe the link.
  std::memset(h, 0, 4 * EL_HDRWORDS);
  h[EH_NEXT] = rec[MR_FREE];
  rec[MR_FREE] = e.off;
}

// Replaces all values of e with an empty sectioned layout: five descriptor words, a fixed part and
// spare room. A descriptor holds a position in its upper half and a count in its lower half. With
// fixed 2 and spare 4 there are 13 words, the last section starts at 9, and its descriptor is 9 <<
// 16 | 4.
void tm_sectioned(const ELEM_REF& e, int32_t fixed, int32_t spare) {
  int32_t n = 5 + fixed + 2 + spare;
  int32_t st = 0;
  el_datresize(0, e, n, st);
  std::vector<int32_t> w(static_cast<std::size_t>(n), 0);
  int32_t p3 = 5 + fixed + 2;
  w[0] = (5 << 16) | fixed;
  w[1] = 0;
  w[2] = p3 << 16;
  w[3] = p3 << 16;
  w[4] = (p3 << 16) | spare;
  el_putwords(e, n, 0, w.data());
}

// Writes both directions of the link: c's offset goes to the end of e's values and e's offset to
// the end of c's back-reference list. Adding the same component twice makes two entries on each
// side, as md_check expects.
void tm_addcomp(const ELEM_REF& e, const ELEM_REF& c) {
  int32_t st = 0;
  int32_t n = el_datlen(e);
  el_datresize(1, e, n + 1, st);
  el_putwords(e, 1, n, &c.off);
  int32_t* h = el_hdrw(c);
  int32_t cur = h[EH_BREF], out = 0;
  // The stored length includes two head words, so a block of length 4 holds 2 references and the
  // new one goes to word 4. Without a list the count is 0.
  int32_t len = cur != 0 ? el_hdrw(c) != nullptr ? md_datw(md_recptr(c.hdl), cur)[0] - 2 : 0 : 0;
  el_blkaddr(3, c, cur, len + 1, out, st);
  // The block may have a new offset after growing, so the header word is written again each time.
  el_hdrw(c)[EH_BREF] = out;
  md_datw(md_recptr(c.hdl), out)[2 + len] = e.off;
}

// ---- The checker ----

namespace {

// Collects the message of the first failure. Checks may go on calling fail afterwards; later
// messages are dropped.
struct Ctx {
  std::ostringstream err;
  bool bad = false;
  template <typename... A>
  void fail(A&&... a) {
    if (bad) return;  // the first failure is the one that matters
    bad = true;
    (err << ... << a);
  }
};

// A valid offset is 1 plus a multiple of EL_HDRWORDS, and the whole slot lies before the end mark.
// Offsets read from a model must pass this before they are used to reach a header.
bool hdr_ok(const int32_t* rec, int32_t off) {
  return off >= 1 && (off - 1) % EL_HDRWORDS == 0 && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
}

int32_t count_of(const std::vector<int32_t>& v, int32_t x) {
  int32_t n = 0;
  for (int32_t y : v) n += y == x;
  return n;
}

}  // namespace

// Adds up the weight mf_walkel reports for each slot whose type word is not 0. The second size
// word is zero during the walk and restored afterwards. The record is looked up anew at each step,
// so no pointer is held across a call of mf_walkel.
int32_t tm_walksize(int32_t handle) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return 0;
  const int32_t count2 = rec[MR_SIZE + 1];
  rec[MR_SIZE + 1] = 0;
  int64_t sum = 0;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < md_recptr(handle)[MR_ELEMEND]; off += EL_HDRWORDS) {
    if (el_hdrp(md_recptr(handle), off)[EH_TYPE] == 0) continue;  // a free slot
    int32_t w = 0, st = 0;
    mf_walkel(ELEM_REF{handle, off}, w, st);
    sum += w;
  }
  md_recptr(handle)[MR_SIZE + 1] = count2;
  return static_cast<int32_t>(sum);
}

// The checks run in stages, and a failed stage ends the run, because later stages follow offsets
// that earlier ones have proved to lie inside the arrays.
std::string md_check(int32_t handle, const CheckOptions& opt) {
  Ctx c;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return "no model";
  // The end mark is the first unused word, counted from 1, so a full array of 8192 words has the
  // mark 8193.
  if (rec[MR_ELEMEND] < 1 || rec[MR_ELEMEND] > rec[MR_ELEMALLOC] + 1 ||
      (rec[MR_ELEMEND] - 1) % EL_HDRWORDS != 0)
    c.fail("element end mark ", rec[MR_ELEMEND], " bad for allocation ", rec[MR_ELEMALLOC]);
  if (rec[MR_DATAEND] < 1 || rec[MR_DATAEND] > rec[MR_DATAALLOC] + 1)
    c.fail("data end mark ", rec[MR_DATAEND], " bad for allocation ", rec[MR_DATAALLOC]);
  if (rec[MR_ELEMALLOC] % MR_GROW != 0 || rec[MR_DATAALLOC] % MR_GROW != 0)
    c.fail("allocation not a multiple of 8192");
  if (rec[MR_ELEMIDX] != md_anchoridx(static_cast<addr32>(rec[MR_ELEM])) ||
      rec[MR_DATAIDX] != md_anchoridx(static_cast<addr32>(rec[MR_DATA])))
    c.fail("anchor index does not match the array address");
  if (c.bad) return c.err.str();

  // Free list: bounded, no cycle, only cleared headers, ends with the end mark.
  std::set<int32_t> freed;
  int32_t f = rec[MR_FREE];
  // An empty list starts at the end mark, so the loop does not run. Each slot is checked before
  // its link is followed, and a slot seen twice stops the walk.
  while (f != rec[MR_ELEMEND]) {
    if (!hdr_ok(rec, f)) {
      c.fail("free list entry ", f, " is no header slot");
      break;
    }
    if (!freed.insert(f).second) {
      c.fail("free list cycle at ", f);
      break;
    }
    const int32_t* h = el_hdrp(rec, f);
    for (int k = 0; k < EH_NEXT; ++k)
      if (h[k] != 0) c.fail("freed header ", f, " word ", k, " not cleared");
    f = h[EH_NEXT];
  }
  if (c.bad) return c.err.str();

  // Data blocks tile the array exactly.
  std::map<int32_t, int32_t> live;  // block offset -> owner
  int32_t p = 1;
  while (p < rec[MR_DATAEND]) {
    int32_t L = md_datw(rec, p)[0];
    // A length below 1 would keep the walk from moving on. Length 1 is allowed as a single filler
    // word, which has no room for an owner.
    if (L < 1 || (L >= 2 && p + L > rec[MR_DATAEND])) {
      c.fail("data block at ", p, " has length ", L);
      break;
    }
    // Blocks whose owner word is 0 are dead: they are stepped over but not recorded.
    if (L >= 2 && md_datw(rec, p)[1] != 0) live[p] = md_datw(rec, p)[1];
    p += L;
  }
  if (!c.bad && p != rec[MR_DATAEND])
    c.fail("blocks end at ", p, " not at the end mark ", rec[MR_DATAEND]);
  if (c.bad) return c.err.str();

  // Owners and header words agree both ways.
  std::set<int32_t> claimed;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    if (freed.count(off) != 0) continue;
    const int32_t* h = el_hdrp(rec, off);
    const int ws[4] = {EH_DATA, EH_BREF, EH_REL, EH_ID};
    for (int w : ws) {
      // Without bit 30 this word is an id number and must not be taken for a block offset.
      if (w == EH_ID && ((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) == 0) continue;
      if (h[w] == 0) continue;
      auto it = live.find(h[w]);
      if (it == live.end()) {
        c.fail("header ", off, " word ", w, " names ", h[w], " which is no live block");
      } else if (it->second != off) {
        c.fail("block ", h[w], " owned by ", it->second, " but named by header ", off);
      } else if (!claimed.insert(h[w]).second) {
        c.fail("block ", h[w], " named twice");
      }
    }
  }
  // The reverse direction finds blocks that no header names, which the loop over the headers
  // cannot see.
  for (auto& [b, owner] : live) {
    if (claimed.count(b) == 0)
      c.fail("live block ", b, " owner ", owner, " does not point back to it");
    if (!hdr_ok(rec, owner) || freed.count(owner) != 0)
      c.fail("block ", b, " owner ", owner, " is no live header");
  }
  if (c.bad) return c.err.str();

  // Component lists and back-reference lists agree.
  if (opt.lists) {
    // Copies the entries behind a block's two head words; a header word of 0 gives an empty list.
    auto vals = [&](int32_t off, int w) {
      std::vector<int32_t> v;
      const int32_t* h = el_hdrp(rec, off);
      if (h[w] == 0) return v;
      const int32_t* b = md_datw(rec, h[w]);
      for (int32_t k = 2; k < b[0]; ++k) v.push_back(b[k]);
      return v;
    };
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      if (freed.count(off) != 0) continue;
      int32_t type = el_hdrp(rec, off)[EH_TYPE] & 0xFFFF;
      // Only for types with a reference kind are the values read as element offsets; other values
      // may be plain numbers.
      if (el_refkindof(type) != 0) {
        std::vector<int32_t> comps = vals(off, EH_DATA);
        for (int32_t x : comps) {
          if (x == 0) continue;
          if (!hdr_ok(rec, x) || freed.count(x) != 0) {
            c.fail("component ", x, " of ", off, " is no live element");
            continue;
          }
          // The counts must be equal, not merely above zero: a component listed twice needs two
          // back references.
          if (count_of(vals(x, EH_BREF), off) != count_of(comps, x))
            c.fail("back references of ", x, " do not match the component list of ", off);
        }
      }
      for (int32_t r : vals(off, EH_BREF)) {
        if (r == 0) {
          c.fail("back-reference list of ", off, " holds an empty entry");
          continue;
        }
        if (!hdr_ok(rec, r) || freed.count(r) != 0) {
          c.fail("back reference ", r, " of ", off, " is no live element");
          continue;
        }
        // Presence is enough here, since the loop over components has compared the counts.
        if (count_of(vals(r, EH_DATA), off) == 0)
          c.fail("element ", r, " does not list ", off, " among its components");
      }
    }
  }
  if (c.bad) return c.err.str();

  // Member chains agree with their tables.
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    if (freed.count(off) != 0) continue;
    int32_t type = el_hdrp(rec, off)[EH_TYPE] & 0xFFFF;
    // Types from 20000 to 24999 are taken as sectioned in every run; the caller can name further
    // ones in the options.
    bool sect = (type >= 20000 && type <= 24999) || opt.sectioned_types.count(type) != 0;
    if (!sect) continue;
    ELEM_REF o{handle, off};
    int32_t index = 0, count = 0;
    if (el_tabfind(0, o, 0, index, count) == 0) continue;
    int32_t pos = el_tabfind(0, o, 0, index, count);
    std::set<int32_t> members;
    for (int32_t i = 0; i < count; ++i) {
      int32_t ent[ME_WORDS];
      el_getwords(o, ME_WORDS, pos + ME_WORDS * i, ent);
      // An empty member list has both ends 0, so one end alone is an error.
      if ((ent[ME_FIRST] == 0) != (ent[ME_LAST] == 0)) {
        c.fail("entry ", ent[ME_KEY], " of ", off, " has first ", ent[ME_FIRST], " last ",
               ent[ME_LAST]);
        continue;
      }
      int32_t prev = off, m = ent[ME_FIRST];
      int32_t steps = 0;
      // A chain may end with 0 or lead back to its owner. The step count stops a chain that loops
      // among its members.
      while (m != 0 && m != off) {
        if (!hdr_ok(rec, m) || freed.count(m) != 0 || ++steps > rec[MR_ELEMEND]) {
          c.fail("member chain of ", off, " key ", ent[ME_KEY], " broken at ", m);
          break;
        }
        const int32_t* mh = el_hdrp(rec, m);
        if (mh[EH_OWNER] != off) c.fail("member ", m, " names owner ", mh[EH_OWNER], " not ", off);
        if ((mh[EH_KIND] >> 16) != ent[ME_KEY])
          c.fail("member ", m, " key ", mh[EH_KIND] >> 16, " not ", ent[ME_KEY]);
        // The first member's previous link names the owner, which is why prev starts as off.
        if (mh[EH_PREV] != prev) c.fail("member ", m, " previous ", mh[EH_PREV], " not ", prev);
        members.insert(m);
        prev = m;
        m = mh[EH_NEXT];
      }
      if (ent[ME_FIRST] != 0 && prev != ent[ME_LAST])
        c.fail("last member of ", off, " key ", ent[ME_KEY], " is ", prev);
    }
    // Looks for elements that name this owner but were not met in any of its chains. Owners
    // without a member table were skipped above and do not get this test.
    for (int32_t x = 1; x + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; x += EL_HDRWORDS)
      if (freed.count(x) == 0 && el_hdrp(rec, x)[EH_OWNER] == off && members.count(x) == 0)
        c.fail("element ", x, " names owner ", off, " but is in none of its member lists");
  }
  // The size is compared last and only for a model without failures, since the walk visits the
  // elements themselves.
  if (opt.size && !c.bad) {
    const int32_t walked = tm_walksize(handle);
    if (md_getsize(handle) != walked)
      c.fail("size count ", md_getsize(handle), " but the live elements weigh ", walked);
  }
  return c.err.str();
}

// Maps code and subcode to the form and value words of each property sub-record. The result is
// empty when bit 30 of the type word is clear.
std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::vector<int32_t>>> tm_props(
    const ELEM_REF& e) {
  std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::vector<int32_t>>> out;
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || ((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) == 0) return out;
  const int32_t* b = md_datw(rec, h[EH_ID]);
  for (int32_t p = PB_FIRST; p < b[0];) {
    uint32_t code = static_cast<uint32_t>(b[p]) >> 16;
    int32_t len = b[p] & 0xFFFF;
    // The first word holds the code above the length, and the length counts the head words. Codes
    // from 11 on have a second head word with subcode and form. For example, 0x00030002 is code 3
    // with one value word, stored under {3, 0}.
    int hs = code >= 11 ? 2 : 1;
    // Stopping here also prevents an endless loop on a length of 0.
    if (len < hs) break;
    int32_t sub = hs == 2 ? static_cast<int32_t>(static_cast<uint32_t>(b[p + 1]) >> 16) : 0;
    int32_t form = hs == 2 ? (b[p + 1] & 0xFFFF) : 0;
    auto key = std::make_pair(static_cast<int32_t>(code), sub);
    // If a key occurs twice, the first sub-record is kept.
    if (out.count(key) == 0) out[key] = {form, std::vector<int32_t>(b + p + hs, b + p + len)};
    p += len;
  }
  return out;
}

// Only elements known to the shadow are compared, so an extra element in the model goes
// unreported.
std::string shadow_compare(const ShadowModel& m) {
  std::ostringstream err;
  for (auto& [off, s] : m.elems) {
    ELEM_REF e{m.handle, off};
    if (el_gettype(e) != s.type || el_getsubtype(e) != s.sub) {
      err << "element " << off << " type " << el_gettype(e) << "/" << el_getsubtype(e);
      return err.str();
    }
    int32_t n = el_datlen(e);
    // The lengths must agree before the words are read and compared.
    if (n != static_cast<int32_t>(s.words.size())) {
      err << "element " << off << " has " << n << " value words, expected " << s.words.size();
      return err.str();
    }
    std::vector<int32_t> got(static_cast<std::size_t>(n));
    if (n > 0) el_getwords(e, n, 0, got.data());
    if (got != s.words) {
      err << "element " << off << " values differ";
      return err.str();
    }
    if (tm_props(e) != s.props) {
      err << "element " << off << " property sub-records differ";
      return err.str();
    }
  }
  return "";
}

namespace {

// The values of an element read from its data block as the stored form keeps them: four-byte
// reals, or eight-byte reals when the element's precision bit is set.
std::vector<double> stored_values(const int32_t* rec, const int32_t* h) {
  std::vector<double> v;
  const int32_t* b = md_datw(rec, h[EH_DATA]);
  const int32_t words = b[0] - 2;
  const bool dbl = (static_cast<uint32_t>(h[EH_TYPE]) >> 31) != 0;
  // A double needs two whole words, so an odd word at the end is left out: 11 words give 5 values.
  for (int32_t k = 0; k + (dbl ? 1 : 0) < words; k += dbl ? 2 : 1) {
    if (dbl) {
      double d = 0.0;
      std::memcpy(&d, b + 2 + k, sizeof d);
      v.push_back(d);
    } else {
      float f = 0.0f;
      std::memcpy(&f, b + 2 + k, sizeof f);
      v.push_back(static_cast<double>(f));
    }
  }
  return v;
}

// The value positions of a type that are reals: [from, to) (to -1: to the last value).
bool real_range(int32_t type, int32_t sub, int32_t& from, int32_t& to) {
  // Without a narrower case the range covers all values. The subtype matters only for type 12,
  // where four subtypes stop after value 4.
  from = 0, to = -1;
  switch (type) {
    case 1:
    case 3009:
    case 3050:
      return true;
    case 2:
    case 3:
    case 2000:
      to = 5;
      return true;
    case 12:
      if (sub == 2 || sub == 5 || sub == 6 || sub == 7) to = 5;
      return true;
    case 21:
      from = 1;  // value 0 is the selected segment number
      return true;
    case 2010:
      from = 4;  // values 0-3 are integers
      return true;
    case 3006:
    case 16000:
      to = 12;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns a text on the first real that is infinite or not a number. Only positions known to hold
// reals are tested, because integers and text read as reals could give false alarms.
std::string md_checkreals(int32_t handle) {
  std::ostringstream err;
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return "no model";
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const int32_t* h = el_hdrp(rec, off);
    // Freed slots are passed over here too, as their data word is cleared.
    if (h[EH_DATA] == 0) continue;
    const int32_t type = h[EH_TYPE] & 0xFFFF, sub = (h[EH_TYPE] >> 16) & 0xFF;
    auto bad = [&](const char* what, int32_t k, double x) {
      err << "element " << off << " (" << type << "/" << sub << ") " << what << " " << k << " is "
          << x;
      return err.str();
    };
    int32_t from = 0, to = -1;
    if (real_range(type, sub, from, to)) {
      const std::vector<double> v = stored_values(rec, h);
      const int32_t n = static_cast<int32_t>(v.size());
      // The end is cut to the values present, so a short block is not read past its end.
      const int32_t end = to < 0 || to > n ? n : to;
      for (int32_t k = from; k < end; ++k)
        if (!std::isfinite(v[static_cast<std::size_t>(k)]))
          return bad("value", k, v[static_cast<std::size_t>(k)]);
    }
    if (type == 1002 || type == 13000) {
      // Height, origin, width, pitch, line pitch and weight: single-precision words.
      const int32_t* b = md_datw(rec, h[EH_DATA]);
      // Words 1 and 5 are not tested. The positions ascend, so the first one beyond the block ends
      // the loop.
      for (int32_t k : {0, 2, 3, 4, 6, 7, 8}) {
        if (k >= b[0] - 2) break;
        float f = 0.0f;
        std::memcpy(&f, b + 2 + k, sizeof f);
        if (!std::isfinite(f)) return bad("text word", k, static_cast<double>(f));
      }
    }
    if (type == 21 && sub == 2) {
      // The sketch line's control record: its factor and control points.
      const auto props = tm_props(ELEM_REF{handle, off});
      // Code 6 is below 11 and has no subcode, so tm_props files it under 0.
      const auto it = props.find({6, 0});
      if (it != props.end())
        for (std::size_t k = 0; k < it->second.second.size(); ++k) {
          float f = 0.0f;
          std::memcpy(&f, &it->second.second[k], sizeof f);
          if (!std::isfinite(f))
            return bad("control word", static_cast<int32_t>(k), static_cast<double>(f));
        }
    }
  }
  return "";
}
