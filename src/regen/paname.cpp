// Named values of parametric elements.
#include "regen/paname.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "calc/mcstream.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfnames.h"
#include "modelfile/text/pavar.h"
#include "ui/cvtext.h"
#include "ui/txcopy.h"

namespace {

bool is_note(const ELEM_REF& e) {
  if (e.off <= 0 || el_hdrc(e) == nullptr) return false;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  return t == 1002 && s >= 50 && s <= 52;
}

int32_t units(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

// One word of a sub-record (code, 0): status 0 and the word, else the look-up's status.
int32_t sub_word(const ELEM_REF& e, int32_t code, int32_t& status) {
  int32_t v = 0, form = 0, nread = 0;
  el_propget(e, code, 0, 1, 0, form, &v, nread, status);
  if (status == 0 && nread < 1) status = 1;
  return v;
}

// The native pattern name of a PA_NAMELEN field: up to its 0 byte, trailing blanks removed.
std::string trimmed_name(const char* field) {
  std::string s;
  for (int32_t i = 0; i < PA_NAMELEN && field[i] != '\0'; ++i) s.push_back(field[i]);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The 16-bit name of a value: pattern name, tag, digit.
void value_name(const std::string& base, const char* tag, int32_t comp, TEXT16* out, int32_t room) {
  pa_native16(base + tag + (comp == 1 ? "1" : "2"), out, room);
}

constexpr int32_t kValueRoom = 64;

// The element of the named value; the status of the look-up.
int32_t find_value(const std::string& base, const char* tag, int32_t comp, ELEM_REF& e) {
  TEXT16 nm[kValueRoom];
  value_name(base, tag, comp, nm, kValueRoom);
  int32_t st = 0;
  el_findname16(nm, e, st);
  return st;
}

// The value of the named value: 0 found; 1 missing or no note or no value record.
int32_t read_value(const std::string& base, const char* tag, int32_t comp, double& v) {
  ELEM_REF e{0, 0};
  if (find_value(base, tag, comp, e) != 0) return 1;
  int32_t st = 0;
  pa_noteval(e, v, st);
  return st == 0 ? 0 : 1;
}

// A count read as a real, truncated toward zero; values beyond the integers are clamped.
int32_t trunc_count(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// Names a note and rewrites its text from the name and its value record.
void name_and_text(const ELEM_REF& note, const TEXT16* name, int32_t& status) {
  el_setname16(note, name, status);
  if (status != 0) return;
  double v = 0.0;
  int32_t st = 0;
  pa_noteval(note, v, st);
  std::vector<TEXT16> label(TXT_TEXTMAX + 1);
  mf_upg_w2(2, name, v, 3, label.data(), TXT_TEXTMAX + 1);
  const int32_t types[2] = {el_gettype(note), el_getsubtype(note)};
  modtxt(3, note, types, nullptr, nullptr, label.data(), status);
}

// name followed by a native suffix, as 16-bit text.
std::vector<TEXT16> with_suffix(const TEXT16* name, const char* suffix) {
  const int32_t n = units(name, EL_NAME16MAX);
  std::vector<TEXT16> out(name, name + n);
  for (const char* p = suffix; *p != '\0'; ++p) out.push_back(TEXT16::of(static_cast<uint8_t>(*p)));
  out.push_back(TX_END);
  return out;
}

// The first record of the current context's walk whose trimmed name equals want.
bool walk_for(const TEXT16* want, ELEM_REF& found) {
  ELEM_REF p{0, 0}, n{0, 0};
  // The walk visits each record of the models in scope once; the bound stops a damaged chain.
  for (int32_t guard = 0; guard < (1 << 24) && ctx_nextrel(p, n) != 0; ++guard) {
    TEXT16 have[EL_NAME16MAX + 1] = {};
    int32_t st = 0;
    el_getname16(n, have, st);
    if (st == 0) {
      int32_t len = 0;
      tx_lentrim(have, len);
      have[len] = TX_END;
      int32_t cmp = 1;
      tx_cmpr(have, want, cmp);
      if (cmp == 0) {
        found = n;
        return true;
      }
    }
    p = n;
  }
  return false;
}

}  // namespace

// A native name (ASCII tags and the pattern name) as 16-bit text; bytes become units when
// the native converter cannot be opened.
void pa_native16(const std::string& s, TEXT16* out, int32_t room) {
  const int32_t n =
      static_cast<int32_t>(s.size()) < room - 1 ? static_cast<int32_t>(s.size()) : room - 1;
  int32_t st = 3;
  if (!mc_plainascii(s.data(), n)) cs_nat2ucsn(2, 0, s.c_str(), out, n, st);
  if (st == 3) {
    for (int32_t i = 0; i < n; ++i) out[i] = TEXT16::of(static_cast<unsigned char>(s[i]));
    out[n] = TX_END;
  }
}

void el_findname16(const TEXT16* name, ELEM_REF& elem, int32_t& status) {
  elem = ELEM_REF{0, 0};
  const int32_t kinds[2] = {21, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0101u), 0, -99, st);
  if (st != 0 || ctx_stack.top == depth) {
    ctx_popto(depth, st);
    status = -1;
    return;
  }
  status = 201;
  const int32_t want = units(name, EL_NAME16MAX);
  ELEM_REF p{0, 0}, n{0, 0};
  while (ctx_next(p, n) != 0) {
    TEXT16 have[EL_NAME16MAX + 1] = {};
    int32_t s2 = 0;
    el_getname16(n, have, s2);
    if (s2 == 0 && units(have, EL_NAME16MAX) == want &&
        std::memcmp(have, name, 2u * static_cast<std::size_t>(want)) == 0) {
      elem = n;
      status = 0;
      break;
    }
    p = n;
  }
  ctx_popto(depth, st);
}

void pa_findvar(const TEXT16* name, ELEM_REF& elem, int32_t& status) {
  el_findname16(name, elem, status);
}

void pa_noteval(const ELEM_REF& elem, double& value, int32_t& status) {
  if (!is_note(elem)) {
    status = 103;
    return;
  }
  int32_t w[2] = {0, 0}, form = 0, nread = 0;
  el_propget(elem, 100, 0, 2, 0, form, w, nread, status);
  if (status == 0 && nread < 2) status = 1;
  if (status == 0) std::memcpy(&value, w, sizeof value);
}

void pa_evalexpr(const TEXT16* name, double& value, int32_t& status) {
  ELEM_REF e{0, 0};
  el_findname16(name, e, status);
  if (status == 0) pa_noteval(e, value, status);
}

void pa_getkind(const ELEM_REF& elem, int32_t& kind, int32_t* params, int32_t& status) {
  const int32_t k = sub_word(elem, 400, status);
  if (status != 0) return;
  kind = k;
  const int32_t p1 = sub_word(elem, 410, status);
  if (status != 0) return;
  params[0] = p1;
  const int32_t p2 = sub_word(elem, 420, status);
  if (status != 0) return;
  params[1] = p2;
}

void pa_renamenote(const ELEM_REF& note, const TEXT16* name, int32_t& status) {
  status = 0;
  if (!is_note(note)) {
    status = 103;
    return;
  }
  const int32_t keep[1] = {-1};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, keep, el_getlink(note), note.hdl, -99, st);
  ELEM_REF found{0, 0};
  int32_t look = 201;
  el_findname16(name, found, look);
  ctx_popto(depth, st);
  // Without the look-up the name may be in use: nothing is renamed.
  if (look != 0 && look != 201) {
    status = look;
    return;
  }
  if (look == 0) {
    if (md_recaddr(found.hdl) != md_recaddr(note.hdl) || found.off != note.off) status = 11;
    return;
  }
  name_and_text(note, name, status);
  if (status != 0) return;
  ELEM_REF owner{0, 0};
  if (el_relfind(note, owner) == 0 || owner.off == 0) {
    el_setbit9_pair(1, note);
    return;
  }
  ELEM_REF tol[2] = {{0, 0}, {0, 0}};
  el_getviewsub(-34000, 4, owner, 2, 0, tol, st);
  if (st != 0) return;
  if (tol[0].off != 0) {
    const std::vector<TEXT16> ut = with_suffix(name, ".UT");
    name_and_text(tol[0], ut.data(), status);
  }
  if (tol[1].off != 0 && status == 0) {
    const std::vector<TEXT16> lt = with_suffix(name, ".LT");
    name_and_text(tol[1], lt.data(), status);
  }
}

void pa_settexts(const ELEM_REF& note, const TEXT16* name, int32_t& status) {
  pa_renamenote(note, name, status);
}

void pa_nextname(const int32_t& mode, TEXT16* name, int32_t& status) {
  if (mode != 0 && mode != 1) return;
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ELEM_REF holder{ref[0], ref[1]};
  if (kind == 0) {
    char pv[4] = {'P', 'V', ' ', ' '};
    int32_t st = 0;
    el_getname4(0, pv, holder, st);
    if (st != 0) holder.off = 0;
  }
  int32_t st = 1;
  int32_t n = 0;
  if (holder.off != 0 && el_hdrc(holder) != nullptr) n = sub_word(holder, 110, st);
  if (st != 0) {
    status = 901;
    return;
  }
  std::string s = "D";
  s += std::to_string(n);
  for (std::size_t i = 0; i < s.size(); ++i) name[i] = TEXT16::of(static_cast<uint8_t>(s[i]));
  name[s.size()] = TX_END;
  status = 0;
  if (mode == 1) {
    const int32_t next = n == 2147483647 ? n : n + 1;
    el_subset(holder, 110, 0, 3, 1, &next, status);
  }
}

void pa_viewname(const int32_t& mode, TEXT16* name, int32_t& status) {
  pa_nextname(mode, name, status);
}

void pa_getname(const ELEM_REF& elem, char* name, int32_t& status) {
  TEXT16 full[EL_NAME16MAX + 1] = {};
  el_getname16(elem, full, status);
  if (status != 0) return;
  name[0] = '\0';
  std::memset(name + 1, ' ', PA_NAMELEN - 1);
  const int32_t n = units(full, PA_NAMEUSE);
  // The longest run of whole characters whose native form leaves room for the 0 byte:
  // a multi-byte code set may need up to two bytes for each unit.
  std::string best, cur;
  for (int32_t k = 1; k <= n; ++k) {
    mc_tonative(full, k, cur);
    if (static_cast<int32_t>(cur.size()) > PA_NAMELEN - 1) break;
    best = cur;
  }
  std::memcpy(name, best.data(), best.size());
  name[best.size()] = '\0';
}

void pa_elemname(const ELEM_REF& elem, char* name, int32_t& status) {
  pa_getname(elem, name, status);
}

void el_findbyname(const TEXT16* name16, ELEM_REF& element, int32_t& status) {
  element = ELEM_REF{0, 0};
  status = 201;
  if (name16 == nullptr || name16[0].is_end()) return;
  const int32_t keep[1] = {-1};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  // The record walk does not read the kind list: a list left empty by the change of mode
  // (status 1) is no failure. Only a context that could not be pushed is.
  ctx_push(0x1FF, keep, static_cast<int32_t>(0xFFFF0301u), 0, -99, st);
  if (ctx_stack.top == depth) return;
  ELEM_REF found{0, 0};
  bool hit = walk_for(name16, found);
  if (!hit) {
    ctx_set(0xFF, keep, -1, -1, -99, st);
    hit = walk_for(name16, found);
  }
  ctx_popto(depth, st);
  if (hit) {
    element = found;
    status = 0;
  }
}

void rg_ctxrun(const TEXT16* name16, ELEM_REF& element, int32_t& status) {
  el_findbyname(name16, element, status);
}

void pa_getparams(const ELEM_REF& pattern, char* name, double* origin, const int32_t& /*spare*/,
                  int32_t& rotate, int32_t& count, int32_t* kinds, int32_t* counts, double* values,
                  int32_t& status) {
  // A name that cannot be read leaves an empty name, not what the field held before.
  name[0] = '\0';
  std::memset(name + 1, ' ', PA_NAMELEN - 1);
  int32_t st = 0;
  pa_getname(pattern, name, st);
  el_getpts(pattern, 2, 0, origin);
  int32_t s400 = 0, s410 = 0, s420 = 0;
  const int32_t n = sub_word(pattern, 400, s400);
  const int32_t k1 = sub_word(pattern, 410, s410);
  const int32_t k2 = sub_word(pattern, 420, s420);
  status = 1;
  if (s400 != 0 || s410 != 0) return;
  count = n;
  kinds[0] = k1;
  if (s420 == 0) kinds[1] = k2;
  // The results hold two components; another count is no parameter set.
  if (n < 1 || n > PA_MAXCOMP) return;
  if (s420 != 0 && n == 2) return;
  const std::string base = trimmed_name(name);
  for (int32_t c = 1; c <= n; ++c) {
    double v = 0.0;
    if (read_value(base, ".Num.", c, v) != 0) return;
    counts[c - 1] = trunc_count(v);
    double* val = values + 3 * (c - 1);
    const int32_t kind = kinds[c - 1];
    if (kind == 1) {
      if (read_value(base, ".Dis.", c, val[0]) != 0) return;
      if (read_value(base, ".Ang.", c, val[1]) != 0) return;
    } else if (kind == 2) {
      if (read_value(base, ".Rad.", c, val[0]) != 0) return;
      if (read_value(base, ".IAn.", c, val[1]) != 0) return;
      if (read_value(base, ".SAn.", c, val[2]) != 0) return;
      rotate = read_value(base, ".ULr.", c, v) == 0 ? trunc_count(v) : -1;
    } else if (kind == 3) {
      if (read_value(base, ".ROf.", c, val[0]) != 0) return;
    }
  }
  status = 0;
}

void pa_compkind(const ELEM_REF& pattern, ELEM_REF* points, ELEM_REF* lines, int32_t& status) {
  ELEM_REF refs[5] = {};
  int32_t st = 0;
  el_getviewsub(-34000, 33, pattern, 5, 0, refs, st);
  if (st != 0)
    for (ELEM_REF& r : refs) r = ELEM_REF{0, 0};
  int32_t count = 0, k[2] = {0, 0};
  int32_t sc = 0, sk = 0;
  count = sub_word(pattern, 400, sc);
  k[0] = sub_word(pattern, 410, sk);
  for (int32_t i = 0; i < 3; ++i) points[i] = ELEM_REF{0, 0};
  for (int32_t i = 0; i < 2; ++i) lines[i] = ELEM_REF{0, 0};
  status = 1;
  if (sc != 0 || sk != 0) return;
  static const char* const pnames[3] = {"PHPT", "PSPT", "SPNT"};
  static const char* const lnames[2] = {"SLIN", "ILIN"};
  for (const ELEM_REF& r : refs) {
    if (r.off == 0 || el_hdrc(r) == nullptr) break;
    char nm[4] = {' ', ' ', ' ', ' '};
    int32_t ns = 0;
    el_getname40(r, nm, ns, 4);
    if (ns != 0) break;
    const int32_t t = el_gettype(r);
    if (t == 1) {
      for (int32_t i = 0; i < 3; ++i)
        if (std::memcmp(nm, pnames[i], 4) == 0) points[i] = r;
    } else if (t == 2) {
      for (int32_t i = 0; i < 2; ++i)
        if (std::memcmp(nm, lnames[i], 4) == 0) lines[i] = r;
    }
  }
  if (points[0].off == 0 || points[1].off == 0) return;
  if (count == 2 && points[2].off == 0) return;
  if (k[0] == 2 && (lines[0].off == 0 || lines[1].off == 0)) return;
  status = 0;
}

void pa_valtags(const ELEM_REF& elem, char* name, const double* position, const int32_t& /*spare*/,
                int32_t& ulr, const int32_t& n, const int32_t* kinds, const int32_t* counts,
                const double* values, int32_t& status) {
  int32_t st = 0;
  pa_elemname(elem, name, st);
  if (st != 0) {
    status = 1;
    return;
  }
  el_putpts(elem, 2, 0, position);
  const std::string base = trimmed_name(name);
  status = 0;
  // One store: 0 stored (or unchanged); 1 the name is missing or names no note.
  auto store = [&](const char* tag, int32_t comp, double v) {
    ELEM_REF e{0, 0};
    if (find_value(base, tag, comp, e) != 0) return 1;
    int32_t s = 0;
    pa_setvar(e, v, s);
    // A refusal (the named element is no note) is no stored value.
    if (s == 103) return 1;
    status = s;
    return 0;
  };
  for (int32_t i = 1; i <= n; ++i) {
    const double* val = values + 3 * (i - 1);
    const int32_t kind = kinds[i - 1];
    if (store(".Num.", i, static_cast<double>(counts[i - 1])) != 0) {
      status = 1;
      return;
    }
    struct Tag {
      const char* tag;
      int32_t slot;
    };
    static const Tag k1[] = {{".Dis.", 0}, {".Ang.", 1}};
    static const Tag k2[] = {{".Rad.", 0}, {".IAn.", 1}, {".SAn.", 2}};
    static const Tag k3[] = {{".ROf.", 0}};
    const Tag* tags = nullptr;
    int32_t ntags = 0;
    if (kind == 1) {
      tags = k1;
      ntags = 2;
    } else if (kind == 2) {
      tags = k2;
      ntags = 3;
    } else if (kind == 3) {
      tags = k3;
      ntags = 1;
    }
    for (int32_t t = 0; t < ntags; ++t) {
      if (store(tags[t].tag, i, val[tags[t].slot]) != 0) {
        status = 1;
        return;
      }
    }
    if (kind == 2 && store(".ULr.", i, static_cast<double>(ulr)) != 0) {
      ulr = -1;
      status = 0;
    }
  }
}
