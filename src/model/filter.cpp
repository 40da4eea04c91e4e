// Element filters: the handle table, the filter records and their criteria, the
// predicates, the attribute-applicability rules and the data-block exchange.
#include "model/filter.h"

#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "base/words.h"
#include "display/fills/dpredrawm.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfstore.h"

EL_FILTER el_filter;

namespace {

// Blocks are taken, grown and released with this same pool number.
constexpr int32_t kPool = 0;

// The filter of el_vsclean, built on its first call; -99 until then.
int32_t g_vsclean_filter = -99;

// Worked out afresh on each call because growing the table can change its address; a pointer from
// here must not be kept across el_fltnew.
int32_t* table() {
  return el_filter.tab == 0 ? nullptr : arena_as<int32_t>(static_cast<addr32>(el_filter.tab));
}

// Head-word fields of a record.
uint32_t refs_of(uint32_t w0) {
  // Word 0 of a record holds the reference count in bits 1-15, the words in use (word 0 included)
  // in bits 16-23 and the capacity in words in bits 24-31.
  return word_bits(w0, 1, 15);
}
uint32_t used_of(uint32_t w0) {
  return word_bits(w0, 16, 8);
}
uint32_t cap_of(uint32_t w0) {
  return word_bits(w0, 24, 8);
}

// An empty list matches nothing, so a list criterion without arguments is false before negation.
bool in_list(int32_t v, int32_t n, const int32_t* a) {
  for (int32_t k = 0; k < n; ++k)
    if (a[k] == v) return true;
  return false;
}

// The drawn part of an element for the line-font predicate (all three rules) or for the
// width predicates (the note-group rule only).
ELEM_REF drawn_part(const ELEM_REF& e, bool all) {
  // Falls back to e itself when a reference is absent, so callers can use the result without a
  // test. For 3018/4 the first reference wins if it is of type 2, otherwise the second is taken.
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t == 3018 && s == 4) {
    if (el_datlen(e) < 2) return e;
    ELEM_REF r[2];
    el_getrefs(e, 2, 0, r);
    if (r[0].off != 0 && el_gettype(r[0]) == 2) return r[0];
    return r[1].off != 0 ? r[1] : e;
  }
  if (all && (t == 3025 || t == 15000)) {
    if (el_datlen(e) < 1) return e;
    ELEM_REF r;
    el_getrefs(e, 1, 0, &r);
    return r.off != 0 ? r : e;
  }
  return e;
}

int32_t width_of(const ELEM_REF& e) {
  return el_getwidthb(e);
}
// Tested apart from the width number because an element with this bit set is matched as default,
// whatever number it stores.
bool default_width(const ELEM_REF& e) {
  return word_bits(el_hw(e, 1), 8, 1) != 0;
}

bool widthapp_ok(const ELEM_REF& e, const int32_t* pair) {
  int32_t cls = 0, st = 0;
  // Mode 3 keeps at_widthapp from looking at the element's font, so a non-zero status here means
  // that the type itself takes no width.
  at_widthapp(3, e, pair, cls, st);
  return st == 0;
}

// One predicate; non-zero when true.
bool predicate(int32_t code, const ELEM_REF& e, int32_t n, const int32_t* a) {
  // The arguments in a are the raw words that follow the criterion head in the record; their
  // meaning depends on the code. A code without a case answers false, which a negated criterion
  // turns into true.
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  switch (code) {
    case 0:
      return t != 1 && in_list(el_getcolor(e), n, a);
    case 1: {
      ELEM_REF r{0, 0};
      return el_relfind(e, r) != 0;
    }
    case 2: {
      int32_t f = el_fontof(e), st = 0;
      // The cheap list test comes first; the font must then also be one that at_fontspec allows
      // for this element.
      if (!in_list(f, n, a)) return false;
      at_fontspec(0, e, nullptr, f, st);
      return st == 0;
    }
    case 3: {
      int32_t ans = 0;
      sel_has(e, ans);
      return ans == 1;
    }
    case 4:
      for (int32_t k = 0; k < n; ++k) {
        // An argument word has the type in the high half, the sub-type in bits 8-15, bit 1 for any
        // sub-type and bit 0 for all but that one. 0x00020900 matches type 2 sub-type 9, and
        // 0x00020901 matches type 2 with any sub-type except 9.
        uint32_t w = static_cast<uint32_t>(a[k]);
        if (static_cast<int32_t>(w >> 16) != t) continue;
        int32_t as = static_cast<int32_t>((w >> 8) & 0xFFu);
        bool any = (w & 2u) != 0, except = (w & 1u) != 0;
        if (any || (as == s && !except) || (as != s && except)) return true;
      }
      return false;
    case 5:
      return in_list(el_getdisp(e), n, a);
    case 6: {
      ELEM_REF p = drawn_part(e, true);
      int32_t f = el_fontof(p), st = 0;
      if (!in_list(f, n, a)) return false;
      at_fontapp(0, p, nullptr, f, st);
      return st == 0;
    }
    case 7: {
      ELEM_REF p = drawn_part(e, false);
      // A default width is matched by argument 0 alone, without asking whether a width applies.
      if (default_width(p)) return in_list(0, n, a);
      int32_t pair[2] = {t, s};
      return in_list(width_of(p), n, a) && widthapp_ok(e, pair);
    }
    case 8: {
      ELEM_REF p = drawn_part(e, false);
      int32_t pp[2] = {0, 0};
      el_gettypes(p, pp[0], pp[1]);
      int32_t w = width_of(p);
      // A real width number is first turned into its value by at_entry, and that value is compared
      // with the arguments to within 0.0001.
      if (w != 0 && !default_width(p)) {
        if (!widthapp_ok(p, pp)) return false;
        int32_t flag = 0, st = 0;
        double v = 0.0;
        at_entry(1, 1, w, flag, v, st);
        if (st != 0) return false;
        for (int32_t k = 0; k < n; ++k) {
          float f = 0.0f;
          // The argument words hold the bits of a float, so they are copied and not converted.
          std::memcpy(&f, &a[k], 4);
          if (std::fabs(v - static_cast<double>(f)) < 0.0001) return true;
        }
        return false;
      }
      // Width number 0 or a default width has no value to look up; it matches when some argument
      // is below 0.0001, for instance 0.0.
      bool small = false;
      for (int32_t k = 0; k < n && !small; ++k) {
        float f = 0.0f;
        std::memcpy(&f, &a[k], 4);
        small = static_cast<double>(f) < 0.0001;
      }
      return small && widthapp_ok(p, pp);
    }
    case 9:
      return at_hasattr(e, nullptr) == 1;
    case 10: {
      if (!default_width(e)) {
        int32_t st = 0;
        at_fontapp(0, e, nullptr, 21, st);
        return in_list(0, n, a) && st == 0;
      }
      return in_list(width_of(e), n, a);
    }
    case 11:
      return in_list(el_catfilt(e), n, a);
    case 12: {
      ELEM_REF p = t == 3018 && s == 4 ? drawn_part(e, false) : e;
      return in_list(el_fontclass(p), n, a);
    }
    case 13:
      return el_getbit12(e) != 0;
    case 14:
      return el_getbit9(e) != 0;
    case 15:
      return t != 1 && in_list(el_gettop(e), n, a);
    case 16:
      return in_list(el_getlink(e), n, a);
    case 17: {
      int32_t form = 0, count = 0, fsub = 0, st = 0;
      return el_findsub(e, 37000, 1, form, count, fsub, st) != 0 && st == 0;
    }
    case 18:
      return el_getbit27(e) != 0;
    case 19:
      return mf_txttest(e) == -1;
    case 20: {
      int32_t number = 0, st = 0;
      ELEM_REF rec{0, 0};
      mf_txtfind(e, number, rec, st);
      if (st != 0) return false;  // a failed look-up is no match
      if (n >= 2) {
        for (int32_t k = 0; k + 1 < n; k += 2) {
          // Handle 0 stands for the current model on either side, so both are resolved before
          // md_same compares them. Arguments come as (handle, offset) pairs here; a single
          // argument is compared with the number instead.
          int32_t h = rec.hdl == 0 ? md_curhdl() : rec.hdl;
          int32_t ah = a[k] == 0 ? md_curhdl() : a[k];
          if (a[k + 1] == rec.off && md_same(h, ah) != 0) return true;
        }
        return false;
      }
      return n == 1 && a[0] == number;
    }
    case 21:
      return in_list(el_getbits28(e), n, a);
    default:
      return false;
  }
}

// Appends a criterion head and n argument words; args may be null (filled by the caller).
int32_t* append(const int32_t& handle, const int32_t& flags, int32_t code, int32_t n,
                int32_t& status) {
  // The count must fit the 16-bit field of the criterion head; the record's own limit of 255 words
  // is checked by el_fltgrow.
  if (n < 0 || n > 0xFFFF) {
    status = 12;
    return nullptr;
  }
  // Growing can move the record, so the record pointer is fetched after this call and not before.
  el_fltgrow(handle, n, status);
  if (status != 0) return nullptr;
  int32_t* r = el_fltget(handle);
  uint32_t w0 = static_cast<uint32_t>(r[0]);
  uint32_t used = used_of(w0);
  // Head word: code in bits 0-7, and-join in bit 8, negation in bit 9, argument count in bits
  // 16-31. In flags, bit 0 asks for the and-join and bit 1 for negation; flags 3, code 5 and one
  // argument give 0x00010305.
  uint32_t head = static_cast<uint32_t>(code) & 0xFFu;
  // The first criterion is forced to and-join. el_fltpass starts from true, so an or-joined first
  // criterion would be skipped and never tested.
  uint32_t join = used <= 1 ? 1u : (static_cast<uint32_t>(flags) & 1u);
  head |= join << 8;
  head |= ((static_cast<uint32_t>(flags) >> 1) & 1u) << 9;
  head |= static_cast<uint32_t>(n) << 16;
  r[used] = static_cast<int32_t>(head);
  // The argument words count as used from here on, so the caller must fill them before the filter
  // is evaluated or extended.
  r[0] = static_cast<int32_t>(word_setbits(w0, 16, 8, used + 1u + static_cast<uint32_t>(n)));
  return r + used + 1;
}

}  // namespace

void el_fltstart() {
  el_filter = EL_FILTER{};
  // Must be reset along with the table: a handle left over from before could name some other
  // filter made later, and vsclean_filter would accept it.
  g_vsclean_filter = -99;
}

void el_fltinit(int32_t& status) {
  status = 0;
  // Repeated calls are harmless; an existing table and its filters are kept.
  if (el_filter.tab != 0) return;
  int32_t st = 0;
  int32_t a = ut_getmem(kPool, 4 * FLT_TABSTEP, &st);
  if (a == 0) {
    status = -1;
    return;
  }
  // Zero marks a free entry, so the whole table has to be cleared before el_fltnew searches it.
  std::memset(arena_ptr(static_cast<addr32>(a)), 0, 4 * FLT_TABSTEP);
  el_filter.tab = a;
  el_filter.cap = FLT_TABSTEP;
}

void el_fltnew(int32_t& handle, int32_t& status) {
  handle = -1;
  el_fltinit(status);
  if (status != 0) return;
  int32_t* t = table();
  int32_t h = -1;
  // Takes the lowest free entry, so the number of a released filter is soon given out again and
  // must not be used after its last el_fltfree.
  for (int32_t k = 0; k < el_filter.cap; ++k)
    if (t[k] == 0) {
      h = k;
      break;
    }
  if (h < 0) {
    int32_t st = 0;
    int32_t ncap = el_filter.cap + FLT_TABSTEP;
    // The new address goes to a local first; if growth fails, the table address and capacity stay
    // as they were.
    int32_t a = ut_growtab(kPool, el_filter.tab, 4 * ncap, &st);
    if (a == 0) {
      status = -1;
      return;
    }
    // Clears just the added tail. This relies on el_filter.cap still being the old capacity, which
    // is also the first new handle.
    std::memset(arena_as<int32_t>(static_cast<addr32>(a)) + el_filter.cap, 0, 4 * FLT_TABSTEP);
    h = el_filter.cap;
    el_filter.tab = a;
    el_filter.cap = ncap;
    // The earlier pointer refers to the table before growth and must be renewed before the record
    // is entered.
    t = table();
  }
  int32_t st = 0;
  int32_t r = ut_getmem(kPool, 4 * FLT_RECFIRST, &st);
  if (r == 0) {
    status = -1;
    return;
  }
  int32_t* w = arena_as<int32_t>(static_cast<addr32>(r));
  std::memset(w, 0, 4 * FLT_RECFIRST);
  // Capacity 20, one word in use (this one) and one reference: 0x14010002.
  w[0] = static_cast<int32_t>((static_cast<uint32_t>(FLT_RECFIRST) << 24) | (1u << 16) | (1u << 1));
  t[h] = r;
  handle = h;
  status = 0;
}

int32_t* el_fltget(const int32_t& handle) {
  // Before the table exists cap is 0, so this test also keeps table() from being indexed while it
  // is null. The pointer returned holds until the record next grows or is released.
  if (handle < 0 || handle >= el_filter.cap) return nullptr;
  int32_t a = table()[handle];
  return a == 0 ? nullptr : arena_as<int32_t>(static_cast<addr32>(a));
}

// Each successful call must be balanced by one more el_fltfree; the creator's own reference is
// already counted by el_fltnew.
void el_fltref(const int32_t& handle, int32_t& status) {
  int32_t* r = el_fltget(handle);
  if (r == nullptr) {
    status = 7;
    return;
  }
  uint32_t w0 = static_cast<uint32_t>(r[0]);
  uint32_t n = refs_of(w0);
  if (n >= static_cast<uint32_t>(FLT_REFMAX)) {  // the count field would overflow
    status = 12;
    return;
  }
  r[0] = static_cast<int32_t>(word_setbits(w0, 1, 15, n + 1u));
  status = 0;
}

void el_fltfree(const int32_t& handle, int32_t& status) {
  int32_t* r = el_fltget(handle);
  if (r == nullptr) {
    status = 7;
    return;
  }
  uint32_t w0 = static_cast<uint32_t>(r[0]);
  uint32_t n = refs_of(w0);
  n = n == 0 ? 0 : n - 1;
  status = 0;
  // The last reference releases the record, and the zero entry makes the handle free for reuse.
  // With references left, only the count is written back.
  if (n == 0) {
    int32_t zone = kPool;
    rlvmem(&zone, table()[handle]);
    table()[handle] = 0;
    return;
  }
  r[0] = static_cast<int32_t>(word_setbits(w0, 1, 15, n));
}

// Makes room for a criterion of n argument words plus its head; the words in use and the reference
// count are kept.
void el_fltgrow(const int32_t& handle, const int32_t& n, int32_t& status) {
  int32_t* r = el_fltget(handle);
  if (r == nullptr) {
    status = 7;
    return;
  }
  status = 0;
  uint32_t w0 = static_cast<uint32_t>(r[0]);
  int32_t used = static_cast<int32_t>(used_of(w0)), cap = static_cast<int32_t>(cap_of(w0));
  // A fresh record has 19 words left, so n = 18 still fits without growth.
  if (n + 1 <= cap - used) return;
  // Adds steps of 20 until more than the needed words are free: with 1 word used and n = 19,
  // capacity goes from 20 to 40. With 200 used, capacity 220 and n = 50 the steps reach 260, which
  // is cut to 255 because 251 words suffice.
  int32_t ncap = cap;
  while (ncap - used <= n + 1) ncap += FLT_RECSTEP;
  if (ncap > FLT_RECMAX) {
    // The 8-bit fields cannot describe a longer record: take the last words that fit,
    // or refuse.
    if (used + n + 1 > FLT_RECMAX) {
      status = 12;
      return;
    }
    ncap = FLT_RECMAX;
  }
  int32_t st = 0;
  int32_t a = ut_growtab(kPool, table()[handle], 4 * ncap, &st);
  if (a == 0) {
    status = -1;
    return;
  }
  // The table entry must follow the record at once, since el_fltget finds the record through it.
  table()[handle] = a;
  r = arena_as<int32_t>(static_cast<addr32>(a));
  std::memset(r + cap, 0, 4u * static_cast<uint32_t>(ncap - cap));
  r[0] = static_cast<int32_t>(word_setbits(w0, 24, 8, static_cast<uint32_t>(ncap)));
}

// Packs type and sub-type into one word per pair, in the layout that predicate code 4 unpacks; the
// type must fit in 16 bits.
void el_flttype(const int32_t& handle, const int32_t& flags, const int32_t& n, const int32_t* types,
                const int32_t* subs, int32_t& status) {
  int32_t* w = append(handle, flags, 4, n, status);
  if (w == nullptr) return;
  for (int32_t k = 0; k < n; ++k) {
    uint32_t v = static_cast<uint32_t>(types[k]) << 16;
    int32_t s = subs[k];
    // Sub-type -1 means any. From 513 up the low byte names the sub-type to leave out: 521 is
    // 0x209, so it accepts all but sub-type 9. Other values from 0 up ask for their low byte
    // exactly.
    if (s == -1)
      v |= 2u;
    else if (s >= 513)
      v |= ((static_cast<uint32_t>(s) & 0xFFu) << 8) | 1u;
    else if (s >= 0)
      v |= (static_cast<uint32_t>(s) & 0xFFu) << 8;
    w[k] = static_cast<int32_t>(v);
  }
}

void el_fltattr(const int32_t& handle, const int32_t& flags, const int32_t& code, const int32_t& n,
                const int32_t* args, int32_t& status) {
  // Code 4 is turned away because its arguments need the packing done by el_flttype.
  if (code == 4 || code < 0 || code > 21) {
    status = 5;
    return;
  }
  int32_t* w = append(handle, flags, code, n, status);
  if (w == nullptr) return;
  if (n > 0) std::memcpy(w, args, 4u * static_cast<uint32_t>(n));
}

// Evaluates without precedence: A or B and C means (A or B) and C. When A is true, B is skipped
// and C still decides. A filter without criteria passes everything.
int32_t el_fltpass(const ELEM_REF& e, const int32_t& handle) {
  const int32_t* r = el_fltget(handle);
  if (r == nullptr) return -1;
  uint32_t used = used_of(static_cast<uint32_t>(r[0]));
  bool res = true;
  uint32_t k = 1;
  while (k < used) {
    uint32_t head = static_cast<uint32_t>(r[k]);
    int32_t n = static_cast<int32_t>(head >> 16);
    if (k + 1u + static_cast<uint32_t>(n) > used) break;  // a damaged record ends here
    bool andj = (head & 0x100u) != 0;
    // The skipped criterion could not change the result, so its predicate, which may be costly, is
    // not run.
    if (res != andj) {  // true and or-joined, or false and and-joined: skipped
      k += 1u + static_cast<uint32_t>(n);
      continue;
    }
    bool ans = predicate(static_cast<int32_t>(head & 0xFFu), e, n, r + k + 1);
    bool neg = (head & 0x200u) != 0;
    // Plain assignment is enough: a criterion that gets here is joined to true by and, or to false
    // by or, so its own answer is the combined result.
    res = ans != neg;
    k += 1u + static_cast<uint32_t>(n);
  }
  return res ? -1 : 0;
}

// Status 0 means that the font is allowed and 2 that it is not. Numbers from -3 to 0 are
// considered; 3/2 and 21/1 accept just 0 and -1 of them.
void at_fontspec(const int32_t& mode, const ELEM_REF& e, const int32_t* pair, const int32_t& font,
                 int32_t& status) {
  int32_t t = 0, s = 0;
  if (mode != 0 && pair != nullptr) {
    t = pair[0];
    s = pair[1];
  } else {
    el_gettypes(e, t, s);
  }
  status = 2;
  if (font > 0 || font < -3) return;
  if (t == 2001 || (t == 2002 && s != 0))
    status = 0;
  else if ((t == 3 && s == 2) || (t == 21 && s == 1))
    status = font == 0 || font == -1 ? 0 : 2;
}

void at_fontapp(const int32_t& mode, const ELEM_REF& e, const int32_t* pair, const int32_t& font,
                int32_t& status) {
  int32_t t = 0, s = 0;
  // Without a pair the types come from the element even when mode is not 0, and e must then be a
  // real element.
  bool haselem = mode == 0 || pair == nullptr;
  if (!haselem) {
    t = pair[0];
    s = pair[1];
  } else {
    el_gettypes(e, t, s);
  }
  // These two are judged by the rules of another type: 3018/4 as 2/9, and 3025 as 2010/0.
  if (t == 3018 && s == 4) {
    t = 2;
    s = 9;
  } else if (t == 3025) {
    t = 2010;
    s = 0;
  }
  const int32_t f = font;
  status = 2;
  if (t == 4510) {
    status = 0;
  } else if (t == 1) {
    if (s == 0 && (f == 0 || f == 7)) status = 0;
  } else if ((t >= 2 && t <= 999) || (t >= 2000 && t <= 2999)) {
    struct Lim {
      int32_t t, s, lim;
    };
    // Highest font number per type and sub-type, where -1 matches any sub-type. A type in the two
    // ranges above without a row here keeps status 2.
    static const Lim kLim[] = {{3, 0, 7},  {2, 0, 38}, {2, 9, 38},    {2, 10, 38},
                               {12, 1, 7}, {12, 2, 7}, {12, 3, 7},    {12, 4, 7},
                               {21, 2, 7}, {21, 0, 7}, {2010, -1, 2}, {2011, -1, 2}};
    const Lim* hit = nullptr;
    for (const Lim& l : kLim)
      if (l.t == t && (l.s == -1 || l.s == s)) {
        hit = &l;
        break;
      }
    if (hit == nullptr) return;
    // Fonts 20-38 are a second accepted range beside the limit. For 12/1 the limit is 7, yet font
    // 25 is accepted; fonts 8 to 19 are not.
    bool patterned = ((t == 12 && s < 5) || ((t == 3 || t == 21) && s == 0)) && f >= 20 && f <= 38;
    if (!((f <= hit->lim && f != 9) || patterned)) return;
    status = 0;
    // Status 3 marks a font that suits the type but meets a kind bit answer of 2. The element's
    // width is consulted only when the types were read from the element.
    if (t == 2 && f == 8) {
      int32_t n = 0;
      if (s == 9 || s == 10)
        mf_kindbit(12, n);
      else if (haselem && el_getwidthx(e) != 0)
        mf_kindbit(17, n);
      if (n == 2) status = 3;
    }
    if (t == 12 && s < 5 && f >= 20 && f <= 38) {
      int32_t n = 0;
      mf_kindbit(23, n);
      if (n == 2) status = 3;
    }
  } else if ((t >= 11000 && t <= 12999) || (t >= 15000 && t <= 15999)) {
    // Limit -1 leaves no font from 0 up for type 11007.
    int32_t lim = 6;
    if (t == 11007)
      lim = -1;
    else if (t >= 12000 && t <= 12005)
      lim = 4;
    if (f <= lim) status = 0;
  }
}

// A given pair takes precedence over the element whatever the mode. Status 1 means that the type
// takes no width and 2 that the element's font 8 rules it out; cls is 0 in both cases.
void at_widthapp(const int32_t& mode, const ELEM_REF& e, const int32_t* pair, int32_t& cls,
                 int32_t& status) {
  int32_t t = 0, s = 0;
  if (pair != nullptr) {
    t = pair[0];
    s = pair[1];
  } else {
    el_gettypes(e, t, s);
  }
  cls = 0;
  status = 1;
  if (t == 3018 && s == 4) {
    cls = 1;
    status = 0;
  } else if (t == 2 && s == 0) {
    cls = 2;
    status = 0;
    if (mode != 2 && mode != 3) {
      int32_t n = 0;
      mf_kindbit(17, n);
      // The offset test lets callers ask about a pair alone, with an empty element reference.
      if (n != 0 && e.off != 0 && el_getfont(e) == 8) {
        cls = 0;
        status = 2;
      }
    }
  } else if (t == 2 && (s == 9 || s == 10)) {
    cls = 1;
    status = 0;
  } else if ((t == 3 && s == 0) || (t == 12 && s >= 1 && s <= 4) || (t == 21 && s == 0)) {
    cls = 2;
    status = 0;
  }
}

int32_t at_hasattr(const ELEM_REF& e, const int32_t* pair) {
  ELEM_REF r{0, 0};
  // An element for which el_relfind finds a relation is refused before its type is looked at.
  if (e.off != 0 && el_relfind(e, r) != 0) return 0;
  int32_t t = 0, s = 0;
  if (pair != nullptr) {
    t = pair[0];
    s = pair[1];
  } else {
    el_gettypes(e, t, s);
  }
  if (t == 1) return s < 10 ? 1 : 0;
  if (t == 1002) {
    if (s == 0 || s == 1) return 1;
    int32_t form = 0, count = 0, fsub = 0, st = 0;
    return el_findsub(e, 34001, 4, form, count, fsub, st) != 0 && st == 0 ? 1 : 0;
  }
  if (t >= 2 && t <= 1999) return 1;
  if (t == 2001 || t == 2002 || t == 2005 || t == 2050 || (t >= 10000 && t <= 14999)) return 1;
  // One word is enough because el_typeclass3 reads just arg[0] in mode 1. Types not settled above
  // qualify when their reference kind is 1.
  int32_t arg[1] = {t}, out[2] = {0, 0}, kind = 0;
  el_typeclass3(1, arg, out, kind);
  return kind == 1 ? 1 : 0;
}

int32_t el_catfilt(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  // Type 1002 takes the category of its related element when there is one; otherwise its own,
  // which is 3.
  if (t == 1002) {
    ELEM_REF r{0, 0};
    if (el_relfind(e, r) != 0 && r.off != 0) el_gettypes(r, t, s);
  }
  return el_category(t, s);
}

void el_swap(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  int32_t* ra = nullptr;
  int32_t* rb = nullptr;
  int32_t* ha = el_hdrw(a, &ra);
  int32_t* hb = el_hdrw(b, &rb);
  if (ha == nullptr || hb == nullptr) {
    status = 1;
    return;
  }
  // Data offsets count within one model's record, so they can't be exchanged between two.
  if (ra != rb) {
    status = 102;
    return;
  }
  int32_t da = ha[EH_DATA], db = hb[EH_DATA];
  ha[EH_DATA] = db;
  hb[EH_DATA] = da;
  // Word 1 of a data block holds the offset of its owning header and must follow the swap. If a at
  // 100 has data 500 and b at 200 has data 900, block 900 ends up naming 100 and block 500 naming
  // 200. Offsets outside the data area have no block to correct.
  if (db >= 1 && db < ra[MR_DATAEND]) md_datw(ra, db)[1] = a.off;
  if (da >= 1 && da < ra[MR_DATAEND]) md_datw(ra, da)[1] = b.off;
  md_markrec(ra);
  status = 0;
}

// ---- Area fills of the view sets ----

namespace {

constexpr int32_t kVsDrv = 34001;  // the sub-record listing what an element depends on
constexpr int32_t kVsLink = 60;    // link kind of a view set and its members

// Type 3025 sub-type 0, header word 1 bit 9, header word 0 bit 27, display state 0; all
// and-joined. False when it cannot be built.
bool vsclean_filter(int32_t& handle) {
  // The kept handle is reused only while it still names a record; otherwise the filter is built
  // again.
  if (handle != -99 && el_fltget(handle) != nullptr) return true;
  int32_t f = -1, st = 0;
  el_fltnew(f, st);
  if (st != 0 || f < 0) return false;
  const int32_t types[1] = {3025}, subs[1] = {0}, zero[1] = {0};
  // Flags 1 and-joins each criterion without negation. Codes 14 and 18 take no arguments, and code
  // 5 gets the single display state 0.
  el_flttype(f, 1, 1, types, subs, st);
  if (st == 0) el_fltattr(f, 1, 14, 0, zero, st);
  if (st == 0) el_fltattr(f, 1, 18, 0, zero, st);
  if (st == 0) el_fltattr(f, 1, 5, 1, zero, st);
  // A half-built filter would let too many elements through, so it is released and the caller's
  // handle stays unchanged.
  if (st != 0) {
    int32_t s2 = 0;
    el_fltfree(f, s2);
    return false;
  }
  handle = f;
  return true;
}

// Elements a walk of the models on the current page can return at most: one per header
// slot, so a damaged chain that leads round ends the walk.
int64_t vsclean_cap() {
  int64_t n = 1;
  for (int32_t s = 1; s < MD_SLOTS; ++s) {
    const int32_t* rec = md_recptr(s);
    if (rec != nullptr && rec[MR_ELEMEND] > 0) n += rec[MR_ELEMEND] / EL_HDRWORDS + 1;
  }
  return n;
}

// One fill with n members: redraw them through a reference list of their own, then
// renew the fill's node. The caller's list is saved first and restored after; when it
// cannot be saved nothing is done, so that it is never lost.
void vsclean_round(const ELEM_REF& e, int32_t n, int32_t& count) {
  int32_t st = 0;
  sel_push(st);
  if (st != 0) return;
  bool failed = false;  // a step ended with a status of 3 or more
  const auto note = [&failed](int32_t s) {
    if (s >= 3) failed = true;
  };
  // sel_clearq: the marks of root entry 14 belong to the saved list and stay.
  sel_clearq();
  int32_t block = 0;
  if (n > 0) {
    // Eight bytes per member, one ELEM_REF of two 32-bit words.
    block = ut_getmem(kPool, 8 * n, &st);
    if (block == 0) {
      failed = true;
    } else {
      el_getviewsub(kVsDrv, kVsLink, e, n, 0, arena_as<ELEM_REF>(static_cast<addr32>(block)), st);
      note(st);
      for (int32_t i = 0; st < 3 && i < n; ++i) {
        // The address is turned into a pointer anew on each turn, so none is held across
        // sel_addnew.
        const ELEM_REF r = arena_as<ELEM_REF>(static_cast<addr32>(block))[i];
        if (r.off == 0) continue;
        int32_t as = 0;
        sel_addnew(r, as);
        note(as);
      }
    }
  }
  dp_redrawm(2, e, st);
  // -104: no member was left and the redraw deleted the fill; its node goes, and nothing
  // is read from the deleted element to make it again.
  const bool deleted = st == -104;
  note(st);
  md_vsnoderm(e, st);
  note(st);
  // A fill deleted by the redraw still counts as handled; after a failed step the fill is neither
  // counted nor given a new node.
  if (!failed) {
    ++count;
    if (!deleted) md_vsnode(e, st);
  }
  // The fill's own list is emptied before the caller's is brought back. Paths after a successful
  // sel_push must all come through here.
  sel_clearq();
  sel_pop(st);
  if (block != 0) {
    int32_t zone = kPool;
    rlvmem(&zone, block);
  }
}

}  // namespace

void el_vsclean(int32_t& count) {
  if (!vsclean_filter(g_vsclean_filter)) return;
  int32_t kind = 0, view[2] = {0, 0};
  getvdt(&kind, view);
  const int32_t scope = kind == 2 ? ctx_scopeword(7) : ctx_scopeword(0);
  const int32_t kinds[2] = {5, 0};
  // The depth before the push tells afterwards whether a failed ctx_push left an entry behind.
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, scope, 0, g_vsclean_filter, st);
  if (st != 0) {
    // A failed growth of the stack pushed nothing: pop only what was pushed.
    if (ctx_stack.top > depth) ctx_pop(st);
    return;
  }
  ELEM_REF kept{0, 0}, e{0, 0}, ahead{0, 0};
  const int64_t cap = vsclean_cap();
  // The empty reference starts the walk. From here e is the fill in hand, ahead the one after it,
  // and kept a fill waiting to be deleted one turn later.
  int32_t more = ctx_next(ELEM_REF{0, 0}, e);
  for (int64_t g = 0; g < cap && more != 0; ++g, e = ahead) {
    if (kept.off != 0) {
      // The walk has moved past it: deleting it now leaves the walk's cursor alone.
      el_delete(kept, st);
      kept = ELEM_REF{0, 0};
      if (el_hdrc(e)[EH_DATA] == 0) break;  // went with it: the cursor is gone
    }
    // The walk steps past e before e's round, which may delete e (a fill left without
    // members).
    more = ctx_next(e, ahead);
    int32_t value = 0, vst = 0;
    el_vsgetval(e, value, vst);
    // An element without a value is passed over uncounted; the loop step still moves on to ahead.
    if (vst != 0) continue;
    int32_t form = 0, n = 0, fsub = 0, fst = 0;
    el_findsub(e, kVsDrv, kVsLink, form, n, fsub, fst);
    if (fst != 0) {
      // Deletion is put off to the next turn, but the fill is counted now.
      kept = e;
      ++count;
      continue;
    }
    vsclean_round(e, n, count);
    if (more != 0 && el_hdrc(ahead)[EH_DATA] == 0) break;  // the round deleted it
  }
  // When the walk ends right after a fill was set aside, no further turn deletes it, so it is done
  // here, before the context is popped.
  if (kept.off != 0) el_delete(kept, st);
  ctx_pop(st);
}
