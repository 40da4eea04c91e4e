// Related-element walk.
#include "model/walkrels.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/packword.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/dsubtext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/mflayer.h"
#include "ui/txnat.h"

namespace {

// Whole headers that fit below the record's element end: an upper bound on the members a chain in
// this model can have, which el_find20101 uses to end its walk. 0 when the handle has no record.
int32_t header_count(int32_t handle) {
  const int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : (rec[MR_ELEMEND] - 1) / EL_HDRWORDS;
}

// Entries of an element's back-reference list (zeros included), 0 when it has none.
int32_t bref_len(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || h[EH_BREF] < 1 || h[EH_BREF] >= rec[MR_DATAEND]) return 0;
  int32_t len = md_datw(rec, h[EH_BREF])[0];
  // The stored length counts itself and one more leading word, so a length of 5 means 3 entries.
  // The sum is taken in 64 bits so that a damaged length cannot overflow past the range test.
  if (len < 2 || static_cast<int64_t>(h[EH_BREF]) + len > rec[MR_DATAEND]) return 0;
  return len - 2;
}

// The element that e's link names, in e's own model. el_marknamed applies it twice to climb two
// levels.
ELEM_REF owner_of(const ELEM_REF& e) {
  return ELEM_REF{e.hdl, el_getlink(e)};
}

// A handle whose low 16 bits are zero stands for the current model.
int32_t cur_model(int32_t h) {
  return (h & 0xFFFF) == 0 ? md_curhdl() : h;
}

// The whole byte string of a data sub-record; false when it cannot be read.
bool read_text(const ELEM_REF& e, int32_t code, std::string& out) {
  int32_t kind = 0, form = 0, count = 0, st = 0;
  char none = 0;
  // Read in two passes: a call with capacity 0 delivers the byte count, then the buffer is sized
  // and filled. An empty sub-record is a success with an empty string.
  el_dsubtext(e, code, 0, kind, form, count, &none, 0, st);
  if (st != 0) return false;
  out.assign(static_cast<size_t>(count), ' ');
  if (count > 0) el_dsubtext(e, code, 0, kind, form, count, out.data(), count, st);
  return st == 0;
}

// Upper case, blank-filled from the first NUL on: the form names are compared in.
void name_key(const char* in, char* out) {
  char tmp[EL_NAMELEN];
  std::memcpy(tmp, in, EL_NAMELEN);
  std::memset(out, 0, EL_NAMELEN);
  int32_t n = EL_NAMELEN;
  lc2uc(tmp, &n, out);
  bool fill = false;
  // Bytes behind the first NUL are dropped as well: "ab", NUL, "x" becomes "AB" and ten blanks, so
  // NUL-ended and blank-filled names compare equal.
  for (int32_t i = 0; i < EL_NAMELEN; ++i) {
    if (out[i] == '\0') fill = true;
    if (fill) out[i] = ' ';
  }
}

// The operation check, with the elements on the current path kept so that a component
// cycle in a damaged model ends the recursion.
constexpr size_t kMaxDepth = 64;
// Status 0 lets the element take part; the first refusal found ends the whole check, components
// included. Components are checked with m = 1, so they meet the stricter type rules even when the
// caller asked for mode 2.
void selcheck(int32_t m, const ELEM_REF& e, std::set<std::pair<int32_t, int32_t>>& path,
              int32_t& status) {
  int32_t pair[2] = {0, 0}, kind = 0;
  el_typeclass3(0, e, pair, kind);
  status = 0;
  int32_t cur = md_curhdl();
  // An element outside the current model is refused with 1, unless the current model is the
  // overlay slot or ovmode is 2.
  if (md_same(e.hdl, cur) != 0 || cur == MD_SLOT_OVERLAY || md_ctl.ovmode == 2) {
    int32_t n = bref_len(e);
    for (int32_t p = 0; p < n; ++p) {
      ELEM_REF r{0, 0};
      el_getrels(e, 1, p, &r);
      // One related element with the low bit of its EH_COLR word set is enough for status 2,
      // before the element's own type is looked at.
      if (r.off != 0 && (el_hw(r, EH_COLR) & 1u) != 0) {
        status = 2;
        return;
      }
    }
  } else {
    status = 1;
    return;
  }
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t == 1 && s == 1) {
    status = 3;
  } else if ((t == 2000 || t == 2004) && m == 1) {
    status = 1;
  } else if (t == 4510) {
    int32_t form = 0, count = 0, fsub = 0, st = 0;
    bool rel70 = el_findsub(e, 34000, 70, form, count, fsub, st) != 0 ||
                 el_findsub(e, 34001, 70, form, count, fsub, st) != 0;
    if (mf_txtlen(e) == -1 || rel70) status = 1;
  } else if (((t >= 3000 && t <= 9999) || t >= 15000) && m == 1 && kind != 1) {
    status = 1;
  }
  // These types are refused in both modes. The test is needed besides the range test above, which
  // lets mode 2 and elements of kind 1 through.
  if (status == 0) {
    switch (t) {
      case 2003:
      case 3002:
      case 3003:
      case 3004:
      case 4000:
      case 4501:
      case 4502:
      case 4503:
      case 4504:
      case 4505:
        status = 1;
        break;
      default:
        break;
    }
  }
  if (status != 0 || kind != 1) return;
  // The current handle replaces an equivalent one, so that one element reached through two handles
  // gives the same key and a cycle is still noticed.
  auto key = std::make_pair(md_same(e.hdl, cur) != 0 ? cur : e.hdl, e.off);
  if (path.size() >= kMaxDepth || !path.insert(key).second) {
    status = 1;  // a cycle or an absurd depth: the element cannot take part
    return;
  }
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  for (int32_t i = 0; i < comps && status == 0; ++i) {
    ELEM_REF c{0, 0};
    el_getrefs(e, 1, i, &c);
    if (c.off == 0) continue;
    selcheck(1, c, path, status);
  }
  // Taken off again on the way out: the set holds the current path, so a component shared by two
  // branches is not mistaken for a cycle.
  path.erase(key);
}

}  // namespace

void el_walkrels(const int32_t& mode, const ELEM_REF& e, int32_t& status) {
  status = 0;
  // The groups are gathered before the first one is changed. In mode 3 mf_openvw1 takes the group
  // out of e's back-reference list and closes the gap, which would shift the positions p still to
  // be read.
  std::vector<ELEM_REF> groups;
  int32_t n = bref_len(e);
  for (int32_t p = 0; p < n; ++p) {
    ELEM_REF r{0, 0};
    el_getrels(e, 1, p, &r);
    if (r.off != 0 && el_gettype(r) == 3010 && el_getsubtype(r) == 50) groups.push_back(r);
  }
  if (groups.empty()) return;
  int32_t fail = 0;
  el_walkgrp50(mode, e, static_cast<int32_t>(groups.size()), groups.data(), fail);
  status = fail != 0 ? 1 : 0;
}

// For each group the owner gets the value 1 through el_setvb2, and the low bit of the group's
// EH_COLR also sends the names listed by the owner through el_marknamed. Mode 3 then puts the
// placeholder in e's place in the group. A failure in the first two steps ends the walk, and
// groups already handled stay changed.
void el_walkgrp50(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const ELEM_REF* groups,
                  int32_t& fail) {
  fail = 0;
  if (e.off == 0 || n == 0) return;
  for (int32_t i = 0; i < n; ++i) {
    const ELEM_REF& r = groups[i];
    if (r.off == 0) continue;
    ELEM_REF y = owner_of(r);
    int32_t st = 0;
    el_setvb2(y, 1, st);
    if (st != 0) {
      fail = st == 2 ? 2 : 99;
      return;
    }
    if ((el_hw(r, EH_COLR) & 1u) != 0) {
      el_marknamed(y, st);
      if (st != 0) {
        fail = 99;
        return;
      }
    }
    if (mode == 3) {
      int32_t p = 0;
      el_comppos(r, e, p, st);
      // A group in which e is not found, or a model without a placeholder, is passed over and does
      // not make the walk fail.
      if (st != 0) continue;
      ELEM_REF v{0, 0};
      el_placeholder(r.hdl, v, st);
      if (st != 0) continue;
      // p counts components from 0; mf_openvw1 itself adds the entries that lie before them in the
      // data block.
      mf_openvw1(r, 1, p, &v, st);
    }
  }
  fail = 0;
}

// Writes v as a single value and maps the outcome of el_putblock: 0 stays 0, -1 becomes 2,
// anything else 1. el_walkgrp50 relies on the 2 to tell that case from its general 99.
void el_setvb2(const ELEM_REF& x, const int32_t& v, int32_t& status) {
  int32_t st = 0;
  el_putblock(x, 2, 0, 1, &v, st);
  status = st == 0 ? 0 : st == -1 ? 2 : 1;
}

void el_namelist(const ELEM_REF& y, int32_t& count, char* names, const int32_t& cap,
                 int32_t& status) {
  count = 0;
  if (y.off == 0) {
    status = 1;
    return;
  }
  std::string t;
  if (!read_text(y, 171, t)) {
    status = 2;
    return;
  }
  // A trailing part shorter than 12 characters is ignored: 30 bytes give 2 names.
  int32_t total = static_cast<int32_t>(t.size()) / EL_NAMELEN;
  count = total < cap ? total : cap;
  if (count > 0) std::memcpy(names, t.data(), static_cast<size_t>(count) * EL_NAMELEN);
  status = 0;
}

// Resolves the names in y's sub-record 171 through the directory element two links above y and
// sets the value 1 on what they name. The first name that fails ends the loop with 99; elements
// before it stay marked. An empty list succeeds without needing a directory.
void el_marknamed(const ELEM_REF& y, int32_t& status) {
  status = 0;
  if (y.off == 0) return;
  std::string t;
  if (!read_text(y, 171, t)) {
    status = 99;
    return;
  }
  int32_t count = static_cast<int32_t>(t.size()) / EL_NAMELEN;
  if (count == 0) return;
  ELEM_REF w{0, 0};
  int32_t st = 0;
  el_find20101(owner_of(owner_of(y)), w, st);
  if (st != 0) {
    status = 99;
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    char nm[EL_NAMELEN];
    // Copied because el_namedir takes a writable name, which its mode 1 fills.
    std::memcpy(nm, t.data() + static_cast<size_t>(i) * EL_NAMELEN, EL_NAMELEN);
    ELEM_REF z{0, 0};
    el_namedir(2, w, nm, z, st);
    if (st == 0) el_setvb2(z, 1, st);
    if (st != 0) {
      status = 99;
      return;
    }
  }
}

// Status 1 means there is no table 301 to start from, 2 that its member chain holds no element of
// type 20101. ref has offset 0 in both cases.
void el_find20101(const ELEM_REF& q, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  int32_t index = 0, count = 0;
  int32_t pos = q.off == 0 ? 0 : el_tabfind(1, q, 301, index, count);
  if (pos == 0) {
    status = 1;
    return;
  }
  int32_t first = 0;
  el_getwords(q, 1, pos + ME_FIRST, &first);
  status = 2;
  ELEM_REF m{q.hdl, first};
  int32_t bound = header_count(q.hdl);
  // The step bound ends the walk when damaged links form a loop.
  for (int32_t k = 0; k <= bound && m.off != 0; ++k) {
    if (el_gettype(m) == 20101) {
      ref = m;
      status = 0;
      return;
    }
    ELEM_REF nx{0, 0};
    el_nextmember(m, nx);
    m = nx;
  }
}

// Mode 1 finds the name for z's offset, mode 2 the element for a name. A directory that cannot be
// read counts as empty, so it gives the not-found result: blanks and 5 in mode 1, a zero reference
// and 4 in mode 2.
void el_namedir(const int32_t& mode, const ELEM_REF& w, char* name, ELEM_REF& z, int32_t& status) {
  if (mode != 1 && mode != 2) {
    status = 1;
    return;
  }
  std::string t;
  bool ok = read_text(w, 201, t);
  // The offsets come first, then the names, 16 bytes an entry in total. With 48 bytes n is 3:
  // offsets at 0, 4 and 8, names at 12, 24 and 36.
  int32_t n = ok ? static_cast<int32_t>(t.size()) / (4 + EL_NAMELEN) : 0;
  auto offset_at = [&](int32_t i) {
    int32_t v = 0;
    std::memcpy(&v, t.data() + 4 * static_cast<size_t>(i), 4);
    return v;
  };
  auto name_at = [&](int32_t i) {
    return t.data() + 4 * static_cast<size_t>(n) + EL_NAMELEN * static_cast<size_t>(i);
  };
  if (mode == 1) {
    for (int32_t i = 0; i < n; ++i)
      if (offset_at(i) == z.off) {
        std::memcpy(name, name_at(i), EL_NAMELEN);
        status = 0;
        return;
      }
    std::memset(name, ' ', EL_NAMELEN);
    status = 5;
    return;
  }
  char want[EL_NAMELEN], have[EL_NAMELEN];
  name_key(name, want);
  for (int32_t i = 0; i < n; ++i) {
    name_key(name_at(i), have);
    if (std::memcmp(want, have, EL_NAMELEN) == 0) {
      z = ELEM_REF{w.hdl, offset_at(i)};
      status = 0;
      return;
    }
  }
  z = ELEM_REF{0, 0};
  status = 4;
}

// pos is written only with status 0. Otherwise 1 means e is not a component, 2 that r has no
// member kind, 3 that the models differ.
void el_comppos(const ELEM_REF& r, const ELEM_REF& e, int32_t& pos, int32_t& status) {
  int32_t kind = 0, groups = 0;
  el_refkind(r, kind, groups);
  if (kind == 0) {
    status = 2;
    return;
  }
  if (md_same(cur_model(r.hdl), cur_model(e.hdl)) == 0) {
    status = 3;
    return;
  }
  int32_t n = el_datlen(r) - groups;
  for (int32_t i = 0; i < n; ++i) {
    ELEM_REF c{0, 0};
    el_getrefs(r, 1, i, &c);
    // Empty slots are skipped, so a zero e does not match one of them.
    if (c.off != 0 && c.off == e.off) {
      pos = i;
      status = 0;
      return;
    }
  }
  status = 1;
}
void el_memkind(const ELEM_REF& r, const ELEM_REF& e, int32_t& pos, int32_t& status) {
  el_comppos(r, e, pos, status);
}

// Takes the first member of table 1 under root entry 17 of the current model. Status is set to 1
// beforehand, so the early returns report failure with offset 0 in ref.
void el_placeholder(const int32_t& handle, ELEM_REF& ref, int32_t& status) {
  int32_t cur = md_curhdl();
  ref = ELEM_REF{(handle & 0xFFFF) == 0 ? cur : handle, 0};
  status = 1;
  ELEM_REF x{0, 0};
  int32_t st = 0;
  md_rootent(cur, 17, x, st);
  if (st != 0 || x.off == 0) return;
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(1, x, 1, index, count);
  if (pos == 0) return;
  int32_t first = 0;
  el_getwords(x, 1, pos + ME_FIRST, &first);
  if (first == 0) return;
  ref.off = first;
  status = 0;
}

void el_selcheck(const int32_t& mode, const ELEM_REF& e, int32_t& status) {
  std::set<std::pair<int32_t, int32_t>> path;
  selcheck(mode == 1 ? 1 : 2, e, path, status);
}

// Type 0 accepts whatever comes next and ignores sub; a negative sub accepts every sub-type. At
// the end of the context ref has offset 0, which callers test for.
void el_nexttype(const int32_t& type, const int32_t& sub, const ELEM_REF& from, ELEM_REF& ref) {
  ELEM_REF p = from, n{0, 0};
  while (ctx_next(p, n) != 0) {
    if (type == 0 || (el_gettype(n) == type && (sub < 0 || el_getsubtype(n) == sub))) {
      ref = n;
      return;
    }
    p = n;
  }
  ref = ELEM_REF{n.hdl, 0};
}

void el_findbyname(const char* name, const int32_t* pair, ELEM_REF& ref) {
  ref = ELEM_REF{0, 0};
  const int32_t kinds[2] = {5, 0};
  int32_t st = 0;
  // Noted before the push, so that the context stack returns to this depth whether or not the push
  // worked.
  const int32_t depth = ctx_stack.top;
  ctx_push(-1, kinds, -1, -1, -99, st);
  int32_t want = ut_lentrim(name, 20);
  ELEM_REF p{0, 0}, n{0, 0};
  while (st == 0) {  // no walk when the context could not be pushed
    el_nexttype(pair[0], pair[1], p, n);
    if (n.off == 0) break;
    char have[20];
    std::memset(have, ' ', sizeof have);
    int32_t s2 = 0;
    el_getname40(n, have, s2, 20);
    int32_t len = ut_lentrim(have, 20);
    // Trimmed lengths must agree first, so "AB" does not match "ABC", and a blank name matches
    // nothing. Unlike in el_namedir, case counts here. The first match wins.
    if (s2 == 0 && len > 0 && len == want &&
        std::memcmp(have, name, static_cast<size_t>(len)) == 0) {
      ref = n;
      break;
    }
    p = n;
  }
  ctx_popto(depth, st);
}
void el_chainfind(const char* name, const int32_t* pair, ELEM_REF& ref) {
  el_findbyname(name, pair, ref);
}
