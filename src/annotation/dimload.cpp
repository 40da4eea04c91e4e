#include "annotation/dimload.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimloadhelp.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "base/words.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/text/mftxtbox.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char16_t kPlusMinus = 0x00B1;
constexpr char16_t kBlank = u' ';

bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}

// The terminator codes of a piece: byte 2 (header word 2 bits 8-15) and byte 3 (bits 0-7).
int32_t byte2_of(const ELEM_REF& e) {
  return static_cast<int32_t>((el_hw(e, EH_COLR) >> 8) & 0xFFu);
}
int32_t byte3_of(const ELEM_REF& e) {
  return static_cast<int32_t>(el_hw(e, EH_COLR) & 0xFFu);
}

LINE2N line_of(const ELEM_REF& e) {
  double v[5];
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

void point_at(const LINE2N& l, double t, double* p) {
  p[0] = l.c * l.a + t * l.b;
  p[1] = l.c * l.b - t * l.a;
}

// The direction angle of a line's direction (-ny, nx), moved into (0, pi] when asked.
double direction_angle(const LINE2N& l, bool into_upper) {
  double a = std::atan2(l.a, -l.b);
  if (into_upper && a <= 0.0) a += kPi;
  return a;
}

double fold(double a) {
  a = std::fabs(a);
  return a > kPi / 2 ? kPi - a : a;
}

// The rotation of the current model, 0 when the current view data is of kind 1.
double view_rotation(const ELEM_REF& model) {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  if (vk == 1) return 0.0;
  double r = 0.0;
  int32_t st = 0;
  md_rotangle(model, r, st);
  return st == 0 ? r : 0.0;
}

// view_rotation of the current model, its rotation already looked up.
double current_view_rotation(double rotation) {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  return vk == 1 ? 0.0 : rotation;
}

// A short text of units (at most DIM_TOLTEXTMAX).
struct Short {
  TEXT16 u[DIM_TOLTEXTMAX + 1];
  int32_t n = 0;
  Short() { u[0] = TX_END; }
  void push(char16_t c) {
    if (n < DIM_TOLTEXTMAX) u[n++] = TEXT16::of(c), u[n] = TX_END;
  }
  void set(const char16_t* s) {
    n = 0;
    u[0] = TX_END;
    while (*s != 0) push(*s++);
  }
  void set(const std::array<TEXT16, DM_TEXTLEN>& f) {
    n = 0;
    u[0] = TX_END;
    for (int32_t i = 0; i < DM_TEXTLEN && !f[i].is_end(); ++i) push(f[i].value());
  }
  bool empty() const { return n == 0; }
};

// The tolerance codes of the current model's table, looked up once for a loading.
struct TolCodes {
  char16_t open[3], close[3], sep;
  TolCodes() : sep(mf_tolsep()) {
    for (int32_t k = 0; k < 3; ++k) open[k] = mf_tolopen(k), close[k] = mf_tolclose(k);
  }
  bool is_open(char16_t c) const { return c == open[0] || c == open[1] || c == open[2]; }
  bool is_close(char16_t c) const { return c == close[0] || c == close[1] || c == close[2]; }
};

// The units of a piece of the value text up to an end unit, at most its room: a view
// into the text read.
class Units {
 public:
  struct It {
    const TEXT16* p;
    char16_t operator*() const { return p->value(); }
    It& operator++() {
      ++p;
      return *this;
    }
    bool operator!=(const It& o) const { return p != o.p; }
  };
  Units(const TEXT16* t, int32_t count) : t_(t) {
    while (static_cast<int32_t>(n_) < count && n_ < MF_PIECEROOM - 1 && !t[n_].is_end()) ++n_;
  }
  std::size_t size() const { return n_; }
  char16_t operator[](std::size_t i) const { return t_[i].value(); }
  It begin() const { return It{t_}; }
  It end() const { return It{t_ + n_}; }

 private:
  const TEXT16* t_;
  std::size_t n_ = 0;
};

bool holds_tolerance(const TolCodes& k, const Units& v) {
  for (char16_t c : v)
    if (k.is_open(c) || c == kPlusMinus) return true;
  return false;
}

// Removes the tolerance part (a start code through its end code) that text begins with.
void drop_tolerance(const TolCodes& tc, TEXT16* text) {
  if (text[0].is_end() || !tc.is_open(text[0].value())) return;
  int32_t e = 1;
  while (e < DIM_TEXTLEN - 1 && !text[e].is_end() && !tc.is_close(text[e].value())) ++e;
  if (text[e].is_end() || e >= DIM_TEXTLEN - 1) return;
  int32_t k = 0;
  for (int32_t i = e + 1; i < DIM_TEXTLEN && !text[i].is_end(); ++i) text[k++] = text[i];
  text[k] = TX_END;
}

struct TolSet {
  double* up;
  double* lo;
  double* sym;
  TEXT16* tupt;
  TEXT16* tlot;
  TEXT16* tsymt;
  int32_t mode;
  int32_t dec;
  // The settings' default texts, taken only when a tolerance line leaves a text empty.
  const uint16_t (*pictup)[DM_TEXTLEN];
  const uint16_t (*pictlo)[DM_TEXTLEN];
  const uint16_t (*pictsym)[DM_TEXTLEN];
};

// The tolerances of one value (code 0 primary, 1 secondary) from sub-record 101 and the
// tolerance line of the value text.
void load_tolerance(const ELEM_REF& d, int32_t code, int32_t type, const TolCodes& k,
                    const Units& line, TolSet& s) {
  double t[2] = {0.0, 0.0};
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(d, DIMSR_TOL, code, 4, 0, form, t, nread, st);
  if (st != 0 || nread != 4) {
    s.tupt[0] = s.tlot[0] = s.tsymt[0] = TX_END;
    return;
  }
  *s.up = t[0];
  *s.lo = t[1];
  *s.sym = t[0];
  if (s.mode == 1) {
    Short up, lo;
    int state = 0;
    for (char16_t c : line) {
      if (c == kPlusMinus) break;
      if (state == 0) {
        if (k.is_open(c)) state = 1;
      } else if (state == 1) {
        if (c == k.sep)
          state = 2;
        else if (k.is_close(c))
          break;
        else
          up.push(c);
      } else {
        if (k.is_close(c)) break;
        lo.push(c);
      }
    }
    const bool up_empty = up.empty(), lo_empty = lo.empty();
    if (up_empty) {
      if (lo_empty) {
        if (const auto pic = DIMSET::units(*s.pictup); !pic[0].is_end())
          up.set(pic);
        else
          up.set(*s.up < 0.0 ? u"-0.0" : u"+0.0");
      } else {
        up.set(u" ");
      }
    }
    if (lo_empty) {
      if (up_empty) {
        if (const auto pic = DIMSET::units(*s.pictlo); !pic[0].is_end())
          lo.set(pic);
        else
          lo.set(*s.lo > 0.0 ? u"+0.0" : u"-0.0");
      } else {
        lo.set(u" ");
      }
    }
    if (*s.up != 0.0) dim_tolsign(*s.up, up.u);
    if (*s.lo != 0.0) dim_tolsign(*s.lo, lo.u);
    dim_fmtnum(1, *s.up, up.u, s.dec, s.tupt);
    dim_fmtnum(1, *s.lo, lo.u, s.dec, s.tlot);
  } else if (s.mode == 4) {
    Short pm;
    std::size_t p = 0;
    while (p < line.size() && line[p] != kPlusMinus) ++p;
    if (p < line.size()) {
      // q: the 1-based position of the end code in the rest from the sign on.
      std::size_t q = 0;
      for (std::size_t i = p; i < line.size(); ++i)
        if (k.is_close(line[i])) {
          q = i - p + 1;
          break;
        }
      const std::size_t cut = type == 3021 ? 3 : 2;
      if (q > cut)
        for (std::size_t i = 1; i <= q - cut; ++i) pm.push(line[p + i]);
    }
    if (pm.empty()) {
      if (const auto pic = DIMSET::units(*s.pictsym); !pic[0].is_end())
        pm.set(pic);
      else
        pm.set(u"0.0");
    }
    dim_fmtnum(1, *s.sym, pm.u, s.dec, s.tsymt);
  } else {
    s.tupt[0] = s.tlot[0] = s.tsymt[0] = TX_END;
  }
}

}  // namespace

void dim_tolsign(const double& value, TEXT16* text) {
  const char16_t right = value >= 0.0 ? u'+' : u'-';
  const char16_t wrong = value >= 0.0 ? u'-' : u'+';
  int32_t n = 0;
  while (n < DIM_TOLTEXTMAX && !text[n].is_end()) ++n;
  for (int32_t i = 0; i < n; ++i)
    if (text[i].value() == wrong) {
      text[i] = TEXT16::of(right);
      return;
    }
  if (value >= 0.0) return;
  for (int32_t i = 0; i < n; ++i)
    if (text[i].value() == u'-') return;
  int32_t blanks = 0;
  while (blanks < n && text[blanks].value() == kBlank) ++blanks;
  if (blanks >= 2) {
    text[blanks - 1] = TEXT16::of(u'-');
    return;
  }
  const int32_t keep = n < DIM_TOLTEXTMAX ? n : DIM_TOLTEXTMAX - 1;
  for (int32_t i = keep; i > 0; --i) text[i] = text[i - 1];
  text[0] = TEXT16::of(u'-');
  text[keep + 1] = TX_END;
}

void dim_loadtext(const ELEM_REF& d, int32_t& status) {
  dim_initca();
  DIMCA& c = dimca;
  int32_t type = 0, kind = 0;
  el_gettypes(d, type, kind);
  c.dtype = type;
  c.kind = kind;
  if (!dim_istype(type)) {
    status = 1;
    return;
  }
  // The parts are sorted once; every step below and the helpers it calls share them.
  DIM_READ r;
  dim_readparts(d, r);
  status = 0;
  const ELEM_REF* parts = r.parts;
  const bool* live = r.live;
  const ELEM_REF& p1 = parts[DIMP_LINE];
  const ELEM_REF& p2 = parts[DIMP_END1];
  const ELEM_REF& p4 = parts[DIMP_WIT1];
  const ELEM_REF& p5 = parts[DIMP_WIT2];
  const ELEM_REF& p6 = parts[DIMP_TEXT];
  const ELEM_REF& p7 = parts[DIMP_LEADER1];
  const ELEM_REF& p8 = parts[DIMP_LEADER2];
  const bool radial = (type == 3016 || type == 3021) && (kind == 9 || kind == 10);
  const bool radial_line = radial && live[DIMP_LINE];
  const double upi = curupi();

  int32_t form = 0, count = 0, fsub = 0, st = 0;
  c.assoc = el_findsub(d, DIMSR_VSET, DIMSR_VS_MEASURED, form, count, fsub, st) != 0 && st == 0;
  c.colour = el_getcolor(d);
  c.colour2 = el_gettop(d);

  status = 2;
  if (!live[DIMP_TEXT]) return;
  int32_t types[2] = {0, 0}, bytes = 0;
  double pts[TXT_QPOINTS] = {};
  TXT_ATTRW attr{};
  // The value text is read once, with its units, for the placement, the tolerance lines
  // and the split of the user's texts: in a room kept from one loading to the next that
  // grows until the text ends inside it.
  constexpr std::size_t kUnitsMax = 2u * 0xFFFFu;
  thread_local std::vector<TEXT16> text(64, TX_END);
  txt_query(0, p6, types, pts, attr.data(), bytes, text, st);
  while (st == 0 && static_cast<std::size_t>(bytes / 2) + 1 >= text.size() &&
         text.size() < kUnitsMax) {
    text.assign(2 * text.size(), TX_END);
    txt_query(0, p6, types, pts, attr.data(), bytes, text, st);
  }
  if (st != 0) return;
  const auto units = static_cast<std::size_t>(bytes / 2);
  const bool text_whole = units < text.size();
  r.has_origin = true;
  r.origin[0] = pts[0];
  r.origin[1] = pts[1];
  c.txheight = txt_real(attr.data(), 0) / upi;
  // The start values hold the rotation of the current model: the same look-up when the
  // dimension lies in it.
  c.rotangle =
      d.hdl == 0 || d.hdl == md_curhdl() ? current_view_rotation(c.rotangle) : view_rotation(d);

  int32_t f[5] = {0, 0, 0, 0, 0};
  st = 0;
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  if (st == 0) {
    c.valfmt1 = f[0];
    (kind == DIMK_ANGLE ? c.angfmt : c.dec1) = f[1];
    c.tolfmt1 = f[2];
    c.dirgeom = f[3];
    c.txfixed = f[4];
  }
  st = 0;
  dim_getrelw(d, 1, f[0], f[1], f[2], f[3], f[4], st);
  if (st == 0) {
    c.valfmt2 = f[0];
    c.dec2 = f[1];
    c.tolfmt2 = f[2];
  } else {
    c.valfmt2 = 0;
  }

  // The tolerance lines of the two values: the groups of the value text, or, where the
  // tolerance follows the closing mark, the text after the group.
  // The five texts of the conversion step, split from the text read above as far as the
  // conversion's room (the longest text) reaches.
  const TolCodes codes;
  int32_t starts[5] = {0, 0, 0, 0, 0}, counts[5] = {0, 0, 0, 0, 0};
  const int32_t held = 2 * static_cast<int32_t>(std::min<std::size_t>(units, TXT_TEXTMAX));
  mf_upg_w10at(text.data(), held, starts, counts);
  const auto piece = [&](int i) { return Units(text.data() + starts[i], counts[i]); };
  Units line1 = piece(1), line2 = piece(3);
  bool after1 = false, after2 = false;
  if (!holds_tolerance(codes, line1)) {
    line1 = piece(2);
    after1 = holds_tolerance(codes, line1);
  }
  if (!holds_tolerance(codes, line2)) {
    line2 = piece(4);
    after2 = holds_tolerance(codes, line2);
  }
  TolSet t1{&c.tolup1,
            &c.tollo1,
            &c.tolsym1,
            c.tupt1,
            c.tlot1,
            c.tsymt1,
            c.tolfmt1,
            c.dec1,
            &DIMSET::pictup1(),
            &DIMSET::pictlo1(),
            &DIMSET::pictsym1()};
  load_tolerance(d, 0, type, codes, line1, t1);
  TolSet t2{&c.tolup2,
            &c.tollo2,
            &c.tolsym2,
            c.tupt2,
            c.tlot2,
            c.tsymt2,
            c.tolfmt2,
            c.dec2,
            &DIMSET::pictup2(),
            &DIMSET::pictlo2(),
            &DIMSET::pictsym2()};
  load_tolerance(d, 1, type, codes, line2, t2);

  c.prefix[0] = c.midtext[0] = c.suftext[0] = TX_END;
  if (!text_whole) return;
  text[units] = TX_END;
  dim_splitunits(std::span<const TEXT16>(text.data(), units + 1), c.prefix, c.midtext, c.suftext);
  // A tolerance written after its value's closing mark is the value's, not the user's
  // text: left in the middle or suffix text, a rebuild would show it twice.
  if (after1) drop_tolerance(codes, c.midtext);
  if (after2) drop_tolerance(codes, c.suftext);

  if (!live[DIMP_LINE]) {
    if (live[DIMP_LEADER1]) c.arrow1 = byte2_of(p7);
    c.arrow2 = c.arrow1;
  } else {
    c.arrow1 = kind == DIMK_HDATUM || kind == DIMK_VDATUM ? byte3_of(p1) : byte2_of(p1);
    const bool gapped =
        type == 3016 || type == 3022 || (type == 3021 && (kind == 8 || kind == 11 || kind == 12));
    c.arrow2 = live[DIMP_END1] && gapped ? byte3_of(p2) : byte3_of(p1);
    if (live[DIMP_LEADER1]) c.ldrbyte = byte2_of(p7);
  }
  if (live[DIMP_WIT1]) {
    c.wbyte1 = byte2_of(p4);
    c.wdisp1 = el_getdisp(p4) + (el_getbit27(p4) != 0 ? 8 : 0);
  }
  if (live[DIMP_WIT2]) {
    c.wbyte2 = byte2_of(p5);
    c.wdisp2 = el_getdisp(p5) + (el_getbit27(p5) != 0 ? 8 : 0);
  }
  if (kind != DIMK_RADIUS && kind != DIMK_DIAMETER && kind != DIMK_CHAMFER) {
    double g1 = c.wgap1, g2 = c.wgap2;
    dim_extgaps(r, g1, g2, st);
    if (st != 0) return;
    c.wgap1 = g1 / upi;
    c.wgap2 = g2 / upi;
  }
  int32_t w = 0;
  int32_t nread = 0;
  el_propget(d, DIMSR_TXANGLE, 0, 1, 0, form, &w, nread, st);
  c.txangle = st == 0 && nread >= 1 ? static_cast<double>(word_toflt(w)) : 0.0;
  c.pos[0] = pts[0];
  c.pos[1] = pts[1];

  double centre[2] = {0.0, 0.0};
  if (kind == DIMK_RADIUS || kind == DIMK_DIAMETER) {
    el_propget_v(d, DIMSR_CENTRE, 0, 4, 0, form, centre, nread, st);
    if (st != 0 || nread != 4) return;
  }

  if (!radial) {
    c.ldrmode = live[DIMP_LEADER1] ? 1 : live[DIMP_LEADER2] && type == 3016 ? 2 : 0;
    if (c.ldrmode == 1) {
      if (!live[DIMP_LEADER2]) return;
      // The reference angle is the current model's, as rotangle is for a dimension in it.
      const double ref =
          d.hdl == 0 || d.hdl == md_curhdl() ? c.rotangle : view_rotation(ELEM_REF{0, 0});
      const LINE2N l7 = line_of(p7);
      if (type == 3016 || type == 3022) {
        c.ldrang1 = fold(direction_angle(l7, true) - ref);
        c.ldrang2 = fold(ref - direction_angle(line_of(p8), false));
      } else {
        double m[2] = {0.0, 1.0};
        if (live[DIMP_LINE] && (kind == DIMK_ANGLE || kind == DIMK_CURVE)) {
          const double* a = r.line;
          const double mid = 0.5 * (a[3] + a[4]);
          m[0] = std::cos(mid), m[1] = std::sin(mid);
        } else if (live[DIMP_LINE] && kind == DIMK_SPLINE) {
          double q[2], tg[2];
          dim_curvept(p1, q, tg, st);
          if (st == 0) m[0] = tg[0], m[1] = tg[1];
        } else if (live[DIMP_LINE]) {
          const LINE2N l1 = r.line_form();
          m[0] = l1.a, m[1] = l1.b;
        }
        const double n7[2] = {l7.a, l7.b};
        double a = 0.0;
        vec_angle2(n7, m, a);
        c.ldrang1 = fold(a);
        c.ldrang2 = 0.0;
      }
      double e7[2];
      point_at(l7, l7.t2, e7);
      c.ldrlen = std::hypot(c.pos[0] - e7[0], c.pos[1] - e7[1]) / upi;
      if (kind != DIMK_CHAMFER) dim_textdist(r, c.txoff);
    } else if (c.ldrmode == 2) {
      dim_textdist(r, c.txoff);
    }
  } else {
    if (!live[DIMP_LEADER1] || !live[DIMP_LEADER2]) return;
    const LINE2N l7 = line_of(p7), l8 = line_of(p8);
    c.ldrdir = direction_angle(l7, true);
    c.dir[0] = l7.a, c.dir[1] = l7.b;
    if (l8.t1 == l8.t2) {
      double x[2] = {0.0, 0.0};
      int32_t xs = 0;
      vec_xline2(l7, l8, x, xs);
      const double d1 = std::hypot(x[0] - c.pos[0], x[1] - c.pos[1]);
      double box[8] = {};
      txt_boxpts(p6, box);
      double d2 = std::hypot(box[4] - box[0], box[5] - box[1]) / 2.0;
      if (c.tolfmt1 == 3 && type == 3016)
        d2 = upi * static_cast<double>(0.004f) + d2 - txt_real(attr.data(), 1);
      c.shoulder = d1 - d2;
    } else {
      c.shoulder = std::fabs(l8.t2 - l8.t1);
    }
    c.shoulder /= upi;
    c.radline = radial_line ? 1 : 0;
  }
  if (live[DIMP_LINE]) {
    const LINE2N l1 = r.line_form();
    c.dir[0] = l1.a, c.dir[1] = l1.b;
  }

  if (kind == DIMK_HDATUM || kind == DIMK_VDATUM) {
    double o[2] = {0.0, 0.0};
    ELEM_REF place{0, 0};
    el_getviewsub(DIMSR_VSET, DIMSR_VS_PLACEMENT, d, 1, 0, &place, st);
    if (st == 0 && present(place)) {
      el_getpts(place, 2, 0, o);
    } else {
      int32_t vk = 0, view[2] = {0, 0};
      getvdt(&vk, view);
      el_getpts(ELEM_REF{view[0], view[1]}, 2, 0, o);
    }
    if (!live[DIMP_WIT1] || !live[DIMP_LINE]) return;
    const LINE2N l1 = r.line_form(), l4 = r.wit_form(0);
    double s4[2], e1[2];
    point_at(l4, l4.t1, s4);
    point_at(l1, l1.t2, e1);
    c.datoff = l1.t2 - l1.t1;
    if (std::hypot(s4[0] - o[0], s4[1] - o[1]) < std::hypot(e1[0] - o[0], e1[1] - o[1]))
      c.datoff = -c.datoff;
  }

  if (kind == DIMK_RADIUS || kind == DIMK_DIAMETER) {
    c.radrev = 0;
    if (radial) {
      const LINE2N l7 = line_of(p7);
      const double s = l7.b * centre[0] - l7.a * centre[1];
      const double lo = std::fmin(l7.t1, l7.t2), hi = std::fmax(l7.t1, l7.t2);
      if (s > lo && s < hi) c.radrev = 1;
    } else if (live[DIMP_LINE]) {
      const LINE2N l1 = r.line_form();
      const float s = static_cast<float>(l1.b * centre[0] - l1.a * centre[1]);
      if (std::fabs(s - static_cast<float>(l1.t1)) > 0.0001f) c.radrev = 1;
      if (el_findsub(d, DIMSR_TERM, 0, form, count, fsub, st) != 0 && st == 0) c.radrev = 0;
    }
  }

  dim_textparm(r, c.outside, c.txfrac, c.witsel, c.txdist, c.radfrac, st);
  if (st != 0) return;
  if (c.outside == 1) c.txfrac0 = c.txfrac;
  c.dispst = el_getdisp(d);
  status = 0;
}
