#include "datatran/import/dtinend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtmark.h"
#include "datatran/common/dtread.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfnames.h"
#include "regen/elcopyhelp.h"
#include "regen/parec.h"
#include "tasks/geometry/edrelmem.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kMsgFailed = 800107;  // a converter ended with a non-zero status
constexpr int32_t kMsgFontRefused = 800167;
constexpr int32_t kMsgStop = 800237;  // component code -50
constexpr int32_t kMsgNoForm = 800026;
constexpr int32_t kMsgParOff = 800331;   // a parametric key off the parametric route
constexpr int32_t kMsgCode10 = 800084;   // negative codes -13 to -10
constexpr int32_t kMsgCodeNeg = 800236;  // other negative codes
constexpr int32_t kMsgKeyRead = 800019;
constexpr int32_t kMsgDouble = 800286;  // a double-byte component text
constexpr int32_t kMsgDoubleText = 800291;
constexpr int32_t kMsgValue = 800100;  // the message of the component text slot
constexpr int32_t kSlotText = 74;
constexpr int32_t kHostFontBase = 20;  // model line font = host font number + 20
constexpr int32_t kTextType = 1002, kInstType = 2001;

int32_t word1(int32_t p) {
  int32_t w = 0;
  dt_getwords(p, 1, 0, &w);
  return w;
}

// The description message of the element at p; 0 when none names it.
int32_t desc_msg(int32_t p, int32_t k, int32_t s, int32_t l) {
  const uint32_t w = static_cast<uint32_t>(k == 7 || k == 8 || k == 9 || k == 10 ? word1(p) : 0);
  const int32_t c = static_cast<int32_t>(w & 0xFFFFu);
  switch (k) {
    case 1:
      if (s == 0) return l == 3 ? 800027 : l == 4 ? 800028 : 0;
      if (s == 3) return l == 4 ? 800031 : l == 5 ? 800032 : 0;
      if (s == 6) {
        int32_t f[6];
        dt_hdrbits(p + 6, f);
        const int32_t y = f[DT_HLAYER];
        if (y != 0 && y >= -63 && y <= 63) return 800035;
        if (y == 64) {
          int32_t v = 0;
          dt_getwords(p, 1, 6, &v);
          return v >= 0 ? 800036 : 800037;
        }
        return 0;
      }
      {
        static constexpr int32_t kOther[8] = {0, 800029, 800030, 0, 800033, 800034, 0, 800038};
        return kOther[s];
      }
    case 2:
      return 800039;
    case 3:
      return 800040;
    case 4:
      return 800041;
    case 5:
      return s == 0 ? 800042 : s == 1 ? 800043 : s == 3 ? 800044 : 0;
    case 6:
      return s == 0 ? 800045 : 0;
    case 7: {
      if (s <= 3) return 800047;
      if (s != 4) return 0;
      const int32_t hi = static_cast<int32_t>(w >> 16);
      if (hi == 0) return c == 0 ? 800048 : 0;
      return c <= 1 ? 800141 : 800142;
    }
    case 8: {
      static constexpr int32_t kText[8] = {800049, 800050, 800051, 800052, 800053, 0, 800055, 0};
      if (s == 5) return (w >> 24) == 128 && ((w >> 16) & 0xFFu) == 1 ? 800092 : 800054;
      return kText[s];
    }
    case 9:
      switch (c) {
        case 2:
          return 800056;
        case 10:
        case 11:
        case 12:
          return 800057 + c - 10;
        case 34:
          return 800060;
        case 50:
        case 51:
          return 800061 + c - 50;
        case 101:
        case 102:
        case 103:
        case 104:
          return 800063 + c - 101;
        case 121:
        case 122:
        case 123:
          return 800067 + c - 121;
        case 131:
        case 132:
          return 800070 + c - 131;
        case 151:
          return 800072;
        case 200:
          return 800073;
        case 202:
          return 800213;
        case 203:
        case 204:
        case 205:
          return 800074 + c - 203;
        case 207:
          return 800077;
        default:
          return 0;
      }
    case 10:
      if (c <= 9 || c == 11 || (c == 51 && s == 1)) return 800078;
      if (c == 10) return 800079;
      if (c == 49) return 800080;
      if (c == 51 && s == 0) return 800081;
      if (c >= 52 && c <= 82) return 800082;
      if (c == 100) return 800083;
      if (c >= 200 && c <= 202) return 800084;
      if (c == 203) return 800085;
      if (c == 205) return 800086;
      return 0;
    case 11:
      return 800087;
    case 12:
      return l > 7 ? 800088 : l == 7 ? 800089 : 0;
    case 13:
      return 800090;
    case 14: {
      if (s == 3) return l == 6 ? 800094 : l > 6 ? 800095 : 0;
      static constexpr int32_t kLine[8] = {800091, 800092, 800093, 0,
                                           800096, 800097, 800098, 800099};
      return kLine[s];
    }
    case 15:
      return 800100;
    default:
      return 0;
  }
}

// The text of message msg in a field of len characters (blank-padded).
void msg_text(int32_t msg, char* text, int32_t len) {
  int32_t a = 0, b = 0, c = 0;
  char name[13];
  dt_rptnum(msg, a, b, name, text, len, c);
}

// Message msg with the text of message textmsg as its one value.
void report_with(int32_t msg, int32_t textmsg) {
  char text[72];
  msg_text(textmsg, text, 72);
  dt_rptval(msg, DTRPT, 0, 1, text, 72);
}

// Message msg with the description of the element at p as its one value.
void report_desc(int32_t msg, int32_t p) {
  int32_t f[6];
  dt_hdrbits(p, f);
  char text[DT_DESCLEN];
  dt_elemdesc(p, f[DT_HKIND], f[DT_HSUB], f[DT_HLEN], text, DT_DESCLEN);
  dt_rptval(msg, DTRPT, 0, 1, text, DT_DESCLEN);
}

// Units of the text up to its last non-blank one.
int32_t key_length(const TEXT16* t) {
  int32_t n = 0, last = 0;
  while (n < DT_COMPUNITS - 1 && !t[n].is_end()) {
    if (!(t[n] == TX_BLANK)) last = n + 1;
    ++n;
  }
  return last;
}

// Entry f of the drawing's line-font table as a model line font; 0 when the entry does not
// lie in the table's element or does not hold a pattern. The table is the host's
// line-pattern record: data words 2 on are its index (entry f at data word f + 1), each with
// the pattern number in its high half and, in its low half, the 0-based word offset of the
// pattern's entry counted from the header word; the entry's second word holds the pattern
// number in both halves. This is the record the export writes, so a font that goes out
// comes back. Once the element walk has passed the table it is marked converted, which
// leaves its length and its data words from the second on as they were: the reading needs
// no more than those.
int32_t line_font(int32_t f) {
  const int32_t t = DTCOM.linefonttab;
  if (t <= 0 || f < 1) return 0;
  int32_t h[6];
  dt_hdrbits(t, h);
  const int32_t len = h[DT_HLEN];
  if (!dt_inarea(t, len) || f + 1 >= len) return 0;
  int32_t w1 = 0;
  dt_getwords(t, 1, f, &w1);
  const uint32_t index = static_cast<uint32_t>(w1);
  const int32_t o = static_cast<int32_t>(index & 0xFFFFu);
  // The entry's descriptor word at offset o and its pattern-number word behind it.
  if (o < 2 || o + 1 >= len) return 0;
  int32_t w2 = 0;
  dt_getwords(t, 1, o, &w2);
  const uint32_t number = static_cast<uint32_t>(w2) >> 16;
  if (number != (index >> 16) || number != (static_cast<uint32_t>(w2) & 0xFFFFu)) return 0;
  return static_cast<int32_t>(number) + kHostFontBase;
}

// Width number wd with the width-byte pair (b2, b3) onto e (each type-2 member of a line
// group). The number is given as it stands, whether or not the new model's width table
// holds its entry yet: the element comes back with the width it went out with.
void width_number(const ELEM_REF& e, int32_t wd, int32_t b2, int32_t b3) {
  int32_t entry = wd, st = 0;
  el_setwpair(2, e, static_cast<double>(wd), b2, b3, entry, st);
  const bool pair = (b2 == 0 && b3 == 0) || (b2 == 59 && b3 == 59) || (b2 == 60 && b3 == 60);
  if (st == 0 || !pair || el_gettype(e) == kTextType) return;
  const auto put = [&](const ELEM_REF& m) {
    el_setwidth(wd, m);
    el_setbyte2(b2, m);
    el_setbyte3(b3, m);
  };
  if (el_gettype(e) != 3018 || el_getsubtype(e) != 4) {
    put(e);
    return;
  }
  const int32_t n = el_datlen(e);
  for (int32_t i = 0; i < n; ++i) {
    ELEM_REF m{e.hdl, 0};
    el_getrefs(e, 1, i, &m);
    m.hdl = e.hdl;
    if (m.off != 0 && el_gettype(m) == 2) put(m);
  }
}

struct Trailer {
  int32_t p;   // the converted element
  ELEM_REF e;  // the model element made from it
  int32_t ke, se;
  bool warn = false, err = false, pushed = false, route = false;
};

void attribute(Trailer& tr, int32_t n, int32_t ln) {
  const uint32_t w = static_cast<uint32_t>(word1(n));
  const int32_t f = static_cast<int32_t>(w >> 24);
  int32_t wd = static_cast<int32_t>((w >> 16) & 0xFFu);
  const int32_t co = static_cast<int32_t>((w >> 8) & 0xFFu);
  const int32_t fm = static_cast<int32_t>(w & 0xFFu);
  const ELEM_REF& e = tr.e;
  ELEM_INFO info{};
  int32_t count = 0, st = 0;
  el_unpack(e, info, count);
  const int32_t type = info.w[0];
  if (co != 0) el_setcolor_tree(co, e, st);
  if (type == kInstType) return;
  int32_t thick = 0;
  if (wd >= 240 && wd <= 251) {
    if (type != kTextType) thick = wd - 239;
    wd = 0;
  } else if (wd > 251) {
    wd = 0;
  }
  int32_t b2 = info.w[6], b3 = info.w[7];
  if (wd != 0) {
    const int32_t form = (fm & 0x80) != 0 ? fm & 0x7F : fm;
    const int32_t pv = form == 1 ? 60 : form == 2 ? 59 : 0;
    if (b2 == 0) b2 = pv;
    if (b3 == 0) b3 = pv;
  }
  int32_t old = 0;
  if (f != 0) {
    const int32_t font = line_font(f);
    if (font == 0) {
      // The entry lies outside the drawing's line-font table: no font, and the element says so.
      report_desc(kMsgFailed, tr.p);
      tr.warn = true;
    } else {
      el_setfont_grp(e, font, old, st);
      if (st > 1) report_desc(kMsgFontRefused, tr.p);
      if (ln == 3) {
        double v = 0.0;
        dt_readelem(n, 1, 1, &v);
        el_setnum_grp(v, e, st);
      }
    }
  }
  if (thick > 0) {
    if (f == 0) el_setfont_grp(e, kHostFontBase, old, st);
    el_setwbyte_grp(thick, e, st);
  }
  if (wd != 0) {
    int32_t entry = wd;
    if ((fm & 0x80) != 0) {
      int32_t t = 2, code = 0;
      el_widthcode(2, e, t, entry, code, st);
    } else {
      width_number(e, wd, b2, b3);
    }
  }
}

// Codes 0 to 32767: a set membership or a parametric key. Marks n.
void membership(Trailer& tr, int32_t n, int32_t code, int32_t m, int32_t b, int32_t ln) {
  int32_t st = 0;
  if (!tr.pushed) {
    const int32_t rc = static_cast<int32_t>(static_cast<uint32_t>(word1(tr.p)) & 0xFFFFu);
    const bool curve =
        tr.ke == 11 || (tr.ke == 10 && (rc <= 9 || rc == 11 || (rc == 51 && tr.se == 1)));
    const int32_t kinds[2] = {5, 0};
    ctx_push(curve ? 256 : 0, kinds, -65535, 0, -99, st);
    tr.pushed = st == 0;
    tr.route = !curve;
  }
  if (DTIMP.parametric != 0 && code >= 32700 && code <= 32800) {
    if (tr.route) {
      dt_inparcomp(n, tr.e, code, m, b, ln, st);
      if (st == 101) tr.err = true;
      if (st == 100) tr.warn = true;
    } else {
      report_with(kMsgNoForm, kMsgParOff);
    }
  } else {
    TEXT16 text[DT_COMPUNITS];
    int32_t ints[DT_COMPINTS];
    int32_t keylen = 0;
    bool attach = true;
    if (b != 0 && (m == 0 || m == 1)) {
      m = 1;
      dt_incompval(n, 1, b, text, ints, st);
      if (st != 0) {
        if (st == 101) tr.err = true;
        if (st == 100) tr.warn = true;
        attach = false;
      } else {
        keylen = key_length(text);
      }
    }
    if (attach) {
      ELEM_REF set{0, 0};
      ed_complist(1, &tr.e, 0, code, m, keylen, keylen > 0 ? text : nullptr, set, st);
    }
  }
  dt_markdone(n, tr.e);
}

// Code -43: the name of the element's view record. False when naming it failed.
bool view_name(Trailer& tr, int32_t n, int32_t m, int32_t b) {
  TEXT16 text[DT_COMPUNITS];
  int32_t ints[DT_COMPINTS];
  int32_t st = 0;
  dt_incompval(n, m, b * 4, text, ints, st);
  const ELEM_REF r{tr.e.hdl, el_getowner(tr.e)};
  const int32_t type = r.off != 0 ? el_gettype(r) : 0;
  st = 0;
  if (type == 20601) {
    mf_upg_grp(r, text, st);
  } else if (type == 20502) {
    char native[1026] = {};
    uc2nat_text(langwords.native, text, native, st);
    if (st == 0) {
      // The name's first 8 characters, ended by a NUL byte (the naming pads it).
      char field[9] = {};
      for (int32_t i = 0; i < 8 && native[i] != 0; ++i) field[i] = native[i];
      mf_openel6(r, field, st);
    }
  }
  return st == 0;
}

}  // namespace

void dt_elemdesc(const int32_t& p, const int32_t& kind, const int32_t& sub, const int32_t& len,
                 char* text, const int32_t& textlen) {
  if (textlen > 0) std::memset(text, ' ', static_cast<size_t>(textlen));
  const int32_t msg = desc_msg(p, kind & 0xF, sub & 7, len);
  if (msg != 0) msg_text(msg, text, textlen);
}

namespace {

constexpr int32_t kRealDepth = 4;     // component levels looked into
constexpr int32_t kRealComps = 4096;  // components looked at on one level

// Values from..to - 1 of e (to -1: to its last) as the store gives them, all finite.
bool finite_values(const ELEM_REF& e, int32_t from, int32_t to) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  const int32_t end = to < 0 || to > n ? n : to;
  if (end <= from) return true;
  std::vector<double> v(static_cast<size_t>(end - from));
  el_getpts(e, end - from, from, v.data());
  for (const double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

bool finite_word(int32_t w) {
  float f = 0.0f;
  std::memcpy(&f, &w, sizeof f);
  return std::isfinite(f);
}

bool finite_tree(const ELEM_REF& e, int32_t depth) {
  if (e.off <= 0 || !el_reflive(e)) return true;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  bool ok = true;
  switch (type) {
    case 1:
      ok = finite_values(e, 0, -1);
      break;
    case 2:
    case 3:
    case 2000:
      ok = finite_values(e, 0, 5);
      break;
    case 12:
      ok = finite_values(e, 0, sub == 2 || sub == 5 || sub == 6 || sub == 7 ? 5 : -1);
      break;
    case 21:
      ok = finite_values(e, 1, -1);
      break;
    case 2010:
      ok = finite_values(e, 4, -1);
      break;
    case 3006:
    case 16000:
      ok = finite_values(e, 0, 12);
      break;
    case 3009:
    case 3050:
      ok = finite_values(e, 0, -1);
      break;
    case 1002:
    case 13000: {
      // The fixed words: height, origin, width, pitch, line pitch and weight are reals.
      int32_t w[9] = {};
      const int32_t n = std::min(el_datlen(e), 9);
      if (n > 0) el_getwords(e, n, 0, w);
      for (const int32_t k : {0, 2, 3, 4, 6, 7, 8}) ok = ok && (k >= n || finite_word(w[k]));
      break;
    }
    default:
      break;
  }
  if (ok && type == 21 && sub == 2) {
    int32_t w[9] = {}, form = 0, got = 0, st = 0;
    el_propget(e, 6, 0, 9, 0, form, w, got, st);
    for (int32_t k = 0; st == 0 && k < std::min(got, 9); ++k) ok = ok && finite_word(w[k]);
  }
  const int32_t kind = el_refkindof(type);
  if (!ok || (kind != 1 && kind != 2) || depth >= kRealDepth) return ok;
  // The components, with the groups before them that hold segment values; groups of other
  // records are not entered.
  const int32_t n = std::min(el_datlen(e), kRealComps);
  const int32_t* b = el_datablk(e);
  // The component offsets are copied before any is looked into; a few fit the stack.
  constexpr int32_t kFew = 32;
  int32_t few[kFew];
  std::vector<int32_t> many;
  int32_t* offs = few;
  const int32_t count = b != nullptr ? std::max(n, 0) : 0;
  if (count > kFew) {
    many.resize(static_cast<size_t>(count));
    offs = many.data();
  }
  for (int32_t k = 0; k < count; ++k) offs[k] = b[2 + k];
  for (int32_t k = 0; k < count; ++k) {
    const ELEM_REF c{e.hdl, offs[k]};
    if (c.off <= 0 || !el_reflive(c)) continue;
    const int32_t ct = el_gettype(c);
    if (el_refkindof(ct) == 3) continue;
    if (!finite_tree(c, depth + 1)) return false;
  }
  return true;
}

}  // namespace

bool dt_realsfinite(const ELEM_REF& e) {
  return finite_tree(e, 0);
}

void dt_inend(const int32_t& conv, const int32_t& p, const ELEM_REF& ref, int32_t& status) {
  status = 0;
  if (conv != 0) {
    status = 100;
    report_desc(kMsgFailed, p);
    if (conv == -1) status = -1;
    return;
  }
  dt_intrailer(p, ref, status);
}

void dt_intrailer(const int32_t& p, const ELEM_REF& ref, int32_t& status) {
  status = 0;
  int32_t h[6];
  dt_hdrbits(p, h);
  Trailer tr{p, ref, h[DT_HKIND], h[DT_HSUB]};
  int32_t c = p;
  // Every step moves forward through the area, so the walk ends with it.
  for (;;) {
    int32_t n = 0, k = 0, s = 0;
    dt_nextelem(2, c, n, k, s);
    if (k != DT_KCONT) break;
    int32_t hn[6];
    dt_hdrbits(n, hn);
    const int32_t ln = hn[DT_HLEN];
    if (!dt_inarea(n, ln) || ln < 2) {
      // A continuation that runs out of the area (or has no data word) is not read.
      report_desc(kMsgFailed, p);
      tr.warn = true;
      break;
    }
    if (s == 3) {
      attribute(tr, n, ln);
      dt_markdone(n, ref);
      c = n;
      continue;
    }
    if ((s == 0 || s == 1) && tr.ke == 12) {
      c = n;
      continue;
    }
    if (s != 5 && ((tr.ke == 1 && tr.se == 6) || (tr.ke == 15 && tr.se == 5))) {
      int32_t w = 0;
      dt_getwords(n, 1, -1, &w);
      w = static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFFFu);
      dt_putwords(n, 1, -1, &w);
      c = n;
      continue;
    }
    int32_t code = 0, m = 0, b = 0;
    dt_wordfld(n, code, m, b);
    c = n;
    if (code >= 0) {
      membership(tr, n, code, m, b, ln);
      continue;
    }
    if (code == -50) {
      dt_rptmsg(kMsgStop, DTRPT, 0);
      status = 101;
      dt_markdone(n, ref);
      break;
    }
    if (code == -43) {
      const bool ok = view_name(tr, n, m, b);
      dt_markdone(n, ref);
      if (!ok) {
        status = 100;
        break;
      }
      continue;
    }
    if (code == -402) {
      if (ln < 4) {
        report_desc(kMsgFailed, p);
        tr.warn = true;
        break;
      }
      int32_t w[2] = {0, 0};
      dt_getwords(n, 2, 1, w);
      double v = 0.0;
      dt_hfp2dbl(&w[0], &w[1], 1, &v);
      DTIMP.viewrot = v;
      DTIMP.rotflag = 1;
      dt_markdone(n, ref);
      continue;
    }
    if (code != -3 && code != -28 && code != -29) {
      report_with(kMsgNoForm, code >= -13 && code <= -10 ? kMsgCode10 : kMsgCodeNeg);
      status = 100;
    }
    dt_markdone(n, ref);
  }
  if (tr.pushed) {
    int32_t st = 0;
    ctx_pop(st);
  }
  if (status != 101) {
    if (tr.warn) status = 100;
    if (tr.err) status = 101;
  }
}

void dt_inparcomp(const int32_t& n, const ELEM_REF& ref, const int32_t& code, const int32_t& mode,
                  const int32_t& count, const int32_t& len, int32_t& status) {
  status = 0;
  int32_t m = mode, st = 0;
  const bool v = DTOPTS.varlow != 0 && code == 32701 && len == 3;
  ELEM_REF set{0, 0};
  const bool plain =
      code == 32701 || code == 32702 || code == 32705 || code == 32708 || code == 32709;
  if (plain && len <= 3 && !v) {
    ed_complist(1, &ref, 0, code, m, 0, nullptr, set, st);
    return;
  }
  if (code == 32702) {
    ed_complist(1, &ref, 0, 32702, m, 0, nullptr, set, st);
    ed_complist(1, &ref, 0, 32712, m, 0, nullptr, set, st);
    return;
  }
  TEXT16 text[DT_COMPUNITS];
  int32_t ints[DT_COMPINTS];
  if (code == 32706) {
    dt_incompval(n, 2, 1, text, ints, st);
    int32_t vlen = 4;
    if (st != 1) {
      const int32_t vals[2] = {m, code};
      dt_rptline2(kMsgKeyRead, DTRPT, 0, 2, vals);
      vlen = 0;
    }
    const int32_t rtype[2] = {1, 0};
    pa_elemref(rtype, code, 2, vlen, ints, set, st);
    if (st == 0) pa_chkcomps(set, 1, 500, &ref, st);
    return;
  }
  m = 1;
  dt_incompval(n, code == 32701 || code == 32705 ? 3 : 1, count, text, ints, st);
  int32_t keylen = 0;
  if (st != 0) {
    const int32_t vals[2] = {m, code};
    dt_rptline2(kMsgKeyRead, DTRPT, 0, 2, vals);
  } else {
    keylen = key_length(text);
  }
  ed_complist(1, &ref, 0, code, m, keylen, keylen > 0 ? text : nullptr, set, st);
}

void dt_incompval(const int32_t& p, const int32_t& mode, const int32_t& n, TEXT16* text,
                  int32_t* ints, int32_t& status) {
  for (int32_t i = 0; i < DT_COMPINTS; ++i) ints[i] = 0;
  text[0] = TX_END;
  status = 0;
  int32_t h[6];
  dt_hdrbits(p, h);
  const int32_t len = h[DT_HLEN];
  // The value is read only from the element's own words inside the area.
  const bool inside = dt_inarea(p, len);
  if (mode == 1 || mode == 3) {
    const bool varlow = DTOPTS.varlow != 0;
    const int32_t from = mode == 1 || varlow ? 1 : 2;  // word offset: data word 2 or 3
    int32_t words = inside ? len - 1 - from : 0;
    if (words < 0) words = 0;
    if (words > DT_CNVINPUT / 4) words = DT_CNVINPUT / 4;
    int32_t raw[DT_CNVINPUT / 4];
    dt_getraw(p, words, from, raw);
    int32_t value = 0;
    dt_convstat(kSlotText, kMsgValue, value, status);
    int32_t flag = 0;
    dt_cnvtext(1, words * 4, raw, text, DT_COMPUNITS, flag);
    if (flag == 1 && value != 2) {
      report_with(kMsgDouble, kMsgDoubleText);
      status = 100;
    }
    text[key_length(text)] = TX_END;
    if (varlow && mode == 3) {
      // A name written as R, E, F and four drop marks keeps the three letters before the
      // rest; four leading drop marks alone are dropped.
      const TEXT16 drop = TEXT16::of(TXTCODES_SECOND[TXC_DROP]);
      const auto marks_at = [&](int32_t at) {
        for (int32_t i = 0; i < 4; ++i)
          if (!(text[at + i] == drop)) return false;
        return true;
      };
      const int32_t units = key_length(text);
      int32_t cut = 0, keep = 0;
      if (units >= 7 && text[0] == TEXT16::of('R') && text[1] == TEXT16::of('E') &&
          text[2] == TEXT16::of('F') && marks_at(3)) {
        keep = 3;
        cut = 4;
      } else if (units >= 4 && marks_at(0)) {
        cut = 4;
      }
      if (cut > 0) {
        for (int32_t i = keep; i + cut <= units; ++i) text[i] = text[i + cut];
      }
    }
    return;
  }
  if (mode == 2) {
    int32_t count = n < 0 ? 0 : n;
    // Words beyond the element or the value's 18 words are not read.
    const int32_t room = inside ? len - 2 : 0;
    if (count > room) count = room < 0 ? 0 : room;
    if (count > DT_COMPINTS) count = DT_COMPINTS;
    dt_getwords(p, count, 1, ints);
    status = 1;
    return;
  }
  dt_chkstat(kMsgValue, -5, status);
}
