// Element names.
#include "modelfile/mfnames.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfnameidx.h"
#include "modelfile/mfstore.h"
#include "modelfile/mfwalk.h"

namespace {

// A text without an end mark stops at cap, so callers passing EL_NAME16MAX - 1 cut longer names
// without a status.
int32_t units(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (n < cap && !t[n].is_end()) ++n;
  return n;
}

// The lengths are compared first, so a name that is only the beginning of the other does not
// match.
bool same16(const TEXT16* a, int32_t na, const TEXT16* b) {
  int32_t nb = units(b, EL_NAME16MAX);
  if (na != nb) return false;
  for (int32_t i = 0; i < na; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

template <class F>
void each_elem(int32_t h, F f) {
  mf_eachelem(h, f);
}

void write16(const ELEM_REF& e, const TEXT16* name, int32_t n, int32_t& status) {
  // Two 16-bit characters share a word, rounded up: 5 characters are 10 bytes, and (10 + 3) / 4
  // gives 3 words, the last half zero. At n = 0 the vector still holds one word, so there is
  // storage to point at.
  const int32_t nw = (2 * n + 3) / 4;
  std::vector<int32_t> w(static_cast<size_t>(nw > 0 ? nw : 1), 0);
  std::memcpy(w.data(), name, 2u * static_cast<size_t>(n));
  el_subset(e, 35000, 0, 7, nw, w.data(), status);
  // Status 1 from el_subset leads to a second try with el_putsub; any other status goes back to
  // the caller as it is.
  if (status == 1) el_putsub(e, 35000, 0, 7, nw, w.data(), status);
}

// Weight of a record of the given kind counted against the current model's limit.
void count_record(int32_t type, int32_t sub, int32_t nvals, int32_t& status) {
  int32_t info[15] = {type, sub};
  std::vector<double> v(static_cast<size_t>(nvals), 0.0);
  md_addsize(info, nvals, v.data(), status);
}

// A null name gives all blanks. The blank padding lets names be compared as fields of fixed width.
std::string field(const char* name, size_t cap) {
  std::string s;
  for (size_t i = 0; name != nullptr && i < cap && name[i] != '\0'; ++i) s.push_back(name[i]);
  s.resize(cap, ' ');
  return s;
}

std::string name20(const ELEM_REF& e, int32_t& status) {
  char t[20];
  el_getname40(e, t, status, 20);
  return std::string(t, 20);
}

// Number of a numbered name ("digits#base"): position of the "#" (0-based), -1 when the
// name has no number. More than nine digits are no number.
int32_t hash_pos(const std::string& s, int64_t& number) {
  // "12#BOLT" returns 2 with number 12. On -1 the number may hold digits already read ("12X#"
  // leaves 12), so callers test the position first.
  number = 0;
  const size_t h = s.find('#');
  if (h == std::string::npos || h == 0 || h > 9) return -1;
  for (size_t i = 0; i < h; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    number = number * 10 + (s[i] - '0');
  }
  return static_cast<int32_t>(h);
}

}  // namespace

void mf_putname16(const ELEM_REF& e, const TEXT16* name, int32_t& status) {
  write16(e, name, units(name, EL_NAME16MAX - 1), status);
}

void mf_upg_grp(const ELEM_REF& e, const TEXT16* name, int32_t& status) {
  status = 0;
  int32_t n = units(name, EL_NAME16MAX - 1);
  const int32_t type = el_gettype(e);
  const int32_t size0 = md_getsize(e.hdl);
  bool counted = false;
  if (type == 4510) {
    bool blanks = true;
    for (int32_t i = 0; i < n; ++i) {
      if (name[i] == TX_COMMA) {
        status = 12;
        return;
      }
      if (!(name[i] == TX_BLANK)) blanks = false;
    }
    // An empty name never enters the loop and is therefore refused here too.
    if (blanks) {
      status = 22;
      return;
    }
    if (n >= 33) {
      status = 21;
      return;
    }
    ELEM_REF list{e.hdl, 0};
    int32_t st = 0;
    md_rootent(e.hdl, 7, list, st);
    const int32_t len = st == 0 && list.off != 0 ? el_datlen(list) : 0;
    for (int32_t p = 1; p <= len; ++p) {
      ELEM_REF r{0, 0};
      el_getcomp(list, p, r, st);
      // The layer's own entry is passed over, so it may be given the name it already bears.
      if (st != 0 || r.off == 0 || r.off == e.off) continue;
      TEXT16 other[EL_NAME16MAX + 1] = {};
      el_getname16(ELEM_REF{e.hdl, r.off}, other, st);
      if (same16(name, n, other)) {
        status = 11;
        return;
      }
    }
  } else if (type == 20601) {
    // The callback returns true to go on and false to end the walk, here at the first clash.
    each_elem(e.hdl, [&](const ELEM_REF& x) {
      if (x.off == e.off || el_gettype(x) != 20601) return true;
      TEXT16 other[EL_NAME16MAX + 1] = {};
      int32_t st = 0;
      el_getname16(x, other, st);
      if (same16(name, n, other)) status = 11;
      return status == 0;
    });
    if (status != 0) return;
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      // Counted before the write, so a view refused for its weight keeps its old name.
      count_record(3009, 4, 7, status);
      if (status != 0) return;
      counted = true;
    }
  } else if (n > 20) {
    n = 20;
  }
  write16(e, name, n, status);
  if (status != 0) {
    // The weight counted for the view is given back when its name could not be written.
    if (counted) md_setsize(e.hdl, size0);
    return;
  }
  if (type == 20601) {
    // Done only after the 16-bit name is written; its status stays local and does not turn the
    // naming into a failure.
    int32_t st = 0;
    el_subcut(e, 3, 0, -1, -1, st);
  }
}

void el_setname16(const ELEM_REF& e, const TEXT16* name, int32_t& status) {
  mf_upg_grp(e, name, status);
}

void mf_openel6(const ELEM_REF& e, const char* name, int32_t& status) {
  status = 0;
  const int32_t type = el_gettype(e);
  const std::string want = field(name, 40);
  const std::string want20 = want.substr(0, 20);
  const int32_t size0 = md_getsize(e.hdl);
  bool counted = false;
  if (type == 3012 || type == 17000) {
    mf_nameidx_renamed(e);  // its slot may hold a new element
    // 1 ends the call, 0 skips the walks below, and -1 (no index answer) leaves the decision to
    // them.
    const int32_t known = mf_nameidx_taken(e.hdl, type, 0, want20);
    if (known == 1) {
      status = 11;
      return;
    }
    // Types 3012 and 17000 share one set of names, so both are searched whichever of them e is.
    for (int32_t fam : {3012, 17000}) {
      if (known == 0) break;
      each_elem(e.hdl, [&](const ELEM_REF& x) {
        if (el_gettype(x) != fam) return true;
        int32_t st = 0;
        std::string nm = name20(x, st);
        if (st == 0 && nm == want20) status = 11;
        return status == 0;
      });
      if (status != 0) return;
    }
    if (type == 3012) {
      int32_t kb = 0;
      mf_kindbit(1, kb);
      if (kb != 0) {
        count_record(3009, 4, 5, status);
        if (status != 0) return;
        counted = true;
      }
    }
  } else if (type == 20502) {
    // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0; a blank name
    // then clashes with nothing, as n > 0 is required below.
    int32_t n = static_cast<int32_t>(want.find_last_not_of(' ') + 1);
    std::vector<TEXT16> w16(static_cast<size_t>(n) + 1, TX_END);
    for (int32_t i = 0; i < n; ++i)
      w16[static_cast<size_t>(i)] = TEXT16::of(static_cast<unsigned char>(want[static_cast<size_t>(i)]));
    each_elem(e.hdl, [&](const ELEM_REF& x) {
      TEXT16 other[EL_NAME16MAX + 1] = {};
      int32_t st = 0;
      el_getname16(x, other, st);
      if (st == 0 && n > 0 && same16(w16.data(), n, other)) status = 11;
      return status == 0;
    });
    if (status != 0) return;
  } else if (type == 20601) {
    status = 103;
    return;
  } else if (type == 20600) {
    // Only the first four characters decide a clash for this type.
    char n4[5] = {};
    std::memcpy(n4, want.data(), 4);
    ELEM_REF hit{0, 0};
    int32_t st = 0;
    // el_getname4 is given no model and works on the current one, so the element's model is
    // selected for the search and the caller's restored.
    const int32_t saved = md_curhdl();
    md_select(e.hdl);
    el_getname4(3, n4, hit, st);
    md_select(saved);
    if (st == 0 && hit.off != 0) {
      status = 11;
      return;
    }
  }
  int32_t len = static_cast<int32_t>(want.find_last_not_of(' ') + 1);
  // Four characters fill a word: 7 characters take 2 words, the last padded with a blank from the
  // field. The cap of 8 words keeps at most 32 characters of the 40.
  int32_t nw = (len + 3) / 4;
  if (nw > 8) nw = 8;
  int32_t w[10] = {};
  std::memcpy(w, want.data(), 40);
  el_subset(e, 3, 0, 0, nw, w, status);
  if (status == 1) el_putsub(e, 3, 0, 0, nw, w, status);
  if (status != 0 && counted) md_setsize(e.hdl, size0);
  if (status == 0) mf_nameidx_renamed(e);
}

void mf_uniqname(const ELEM_REF& e, const char* name, int32_t& status) {
  const int32_t type = el_gettype(e), sub = el_getsubtype(e);
  const std::string given = field(name, 20);
  if (type != 3012 && type != 3013 && type != 17000 && type != 17020) {
    mf_openel6(e, given.c_str(), status);
    return;
  }
  int64_t number = 0;
  const int32_t h = hash_pos(given, number);
  std::string base;
  int32_t L = 20;
  if (h > 0) {
    base = given.substr(static_cast<size_t>(h) + 1);
    // The room left after the number and "#": "12#BOLT" has h = 2, so 17 characters are compared.
    L = 20 - (h + 1);
  } else {
    base = given;
  }
  base.resize(20, ' ');
  int64_t cand = h > 0 && number >= 1 ? number : 1;
  bool taken = false;
  // In a batch the name index answers (the element's own entry read again first: its slot
  // may hold a new element).
  mf_nameidx_renamed(e);
  MF_UNIQRESULT r;
  r.cand = cand;
  const bool indexed = mf_nameidx_scan(e.hdl, type, sub, base, L, r);
  if (indexed) {
    taken = r.taken;
    cand = r.cand;
  }
  // Finds whether the base is in use, bare or numbered, and raises cand above each number met. A
  // negative s accepts every subtype.
  auto scan = [&](int32_t t, int32_t s) {
    each_elem(e.hdl, [&](const ELEM_REF& x) {
      if (el_gettype(x) != t || (s >= 0 && el_getsubtype(x) != s)) return true;
      int32_t st = 0;
      std::string nm = name20(x, st);
      if (st != 0) return true;
      if (nm == base) {
        taken = true;
        return true;
      }
      int64_t k = 0;
      const int32_t j = hash_pos(nm, k);
      if (j <= 0) return true;
      // A number in front pushes the end of a long base out of the 20 characters, so only the part
      // that both names have room for is compared.
      const int32_t over = std::min(20 - (j + 1), L);
      if (over < 0 || nm.compare(static_cast<size_t>(j) + 1, static_cast<size_t>(over), base, 0,
                                 static_cast<size_t>(over)) != 0)
        return true;
      taken = true;
      // With base BOLT, meeting "7#BOLT" makes cand 8, and a later "3#BOLT" leaves it there; gaps
      // between numbers are not filled.
      if (cand <= k) cand = k + 1;
      // The comparison stays shortened for the rest of the walk: after "100#..." (j = 3) at most
      // 16 characters count.
      if (L + j + 1 > 20) L = 20 - (j + 1);
      return true;
    });
  };
  if (indexed) {
  } else if (type == 3012 || type == 17000) {
    // The same shared set of names that mf_openel6 checks; a different pairing here could produce
    // a name it then refuses.
    scan(3012, -1);
    scan(17000, -1);
  } else {
    scan(type, sub);
  }
  std::string out = given;
  if (taken) {
    // The number goes in front and the resize cuts the end: cand 12 before a base of 20 letters
    // keeps its first 17. Without a clash the given name stays, its own number included.
    out = std::to_string(cand) + "#" + base;
    out.resize(20, ' ');
  }
  mf_openel6(e, out.c_str(), status);
}

void mf_findtext(const TEXT16* text, ELEM_REF& e, int32_t& status) {
  e = ELEM_REF{0, 0};
  status = 201;
  const int32_t n = units(text, EL_NAME16MAX - 1);
  // A match sets status to 0, which also ends the walk.
  each_elem(md_curhdl(), [&](const ELEM_REF& x) {
    if (el_getw4hi(x) != 24) return true;
    TEXT16 other[EL_NAME16MAX + 1] = {};
    int32_t st = 0;
    el_getname16(x, other, st);
    if (st == 0 && same16(text, n, other)) {
      e = x;
      status = 0;
    }
    return status != 0;
  });
}
