#include "annotation/dimca.h"

#include <cmath>
#include <cstring>

#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "model/attr.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/txfmt.h"

DIMCA dimca;

double DIMSET::upi() {
  return curupi();
}

double DIMSET::lentol() {
  return drwunits.pttol;
}

std::array<TEXT16, DM_TEXTLEN> DIMSET::units(const uint16_t (&field)[DM_TEXTLEN]) {
  std::array<TEXT16, DM_TEXTLEN> t;
  std::memcpy(t.data(), field, sizeof field);
  return t;
}

namespace {

// A work text on the stack: room for what the builders put together before the result is
// cut to a DIMCA text (blanks of a picture or a gap, marks, the converted number); units
// past the room are dropped.
class U16 {
 public:
  static constexpr std::size_t kCap = 2 * DIM_TEXTLEN + 64;
  U16() = default;
  U16(const char16_t* lit) {  // NOLINT: built from literals like a string
    while (*lit != 0) push_back(*lit++);
  }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  char16_t operator[](std::size_t i) const { return u_[i]; }
  char16_t back() const { return u_[n_ - 1]; }
  void push_back(char16_t c) {
    if (n_ < kCap) u_[n_++] = c;
  }
  void pop_back() { --n_; }
  void clear() { n_ = 0; }
  void resize(std::size_t k) {
    if (k < n_) n_ = k;
  }
  void append(std::size_t k, char16_t c) {
    for (std::size_t i = 0; i < k && n_ < kCap; ++i) u_[n_++] = c;
  }
  U16& operator+=(const U16& t) {
    for (std::size_t i = 0; i < t.n_; ++i) push_back(t.u_[i]);
    return *this;
  }
  void erase_first() {
    for (std::size_t i = 1; i < n_; ++i) u_[i - 1] = u_[i];
    --n_;
  }
  // 1-based position of the first unit c, 0 when absent.
  std::size_t pos(char16_t c) const {
    for (std::size_t i = 0; i < n_; ++i)
      if (u_[i] == c) return i + 1;
    return 0;
  }

 private:
  char16_t u_[kCap];
  std::size_t n_ = 0;
};

constexpr char16_t kBlank = u' ';
constexpr int32_t kRoom = DIM_TEXTLEN - 1;  // units a DIMCA text holds before its end

// Positions in the second table of special text codes of the marks around the values.
constexpr int32_t kSepPlain = 0;  // U+F700: separator before a secondary value
constexpr int32_t kClose = 6;     // U+F703: closing mark
constexpr int32_t kOpen1 = 5;     // U+F704, U+F705, U+F706: opening marks of the mark
constexpr int32_t kOpen2 = 16;    //   styles 1, 2 and 3
constexpr int32_t kOpen3 = 15;
constexpr int32_t kSepFramed = 8;  // U+F70E: separator of type 3015 and of 3021 but radial
                                   //   and curve kinds
char16_t code(int32_t k) {
  return static_cast<char16_t>(TXTCODES.second[k].value());
}

U16 from16(const TEXT16* t, int32_t cap = kRoom) {
  U16 s;
  for (int32_t i = 0; t != nullptr && i < cap && !t[i].is_end(); ++i) s.push_back(t[i].value());
  return s;
}

// Writes s into a DIMCA text, cut to its room.
void to16(const U16& s, TEXT16* out) {
  const std::size_t n = s.size() < static_cast<std::size_t>(kRoom) ? s.size() : kRoom;
  for (std::size_t i = 0; i < n; ++i) out[i] = TEXT16::of(s[i]);
  out[n] = TX_END;
}

// A DIMSET text field as a text (up to its end unit).
U16 field_text(const uint16_t (&f)[DM_TEXTLEN]) {
  const auto u = DIMSET::units(f);
  return from16(u.data(), DM_TEXTLEN);
}

void cut_trailing_blanks(U16& s) {
  while (!s.empty() && s.back() == kBlank) s.pop_back();
}

// 1-based position of the first unit c in s, 0 when absent.
std::size_t pos_of(const U16& s, char16_t c) {
  return s.pos(c);
}

// The kind-symbol table of a dimension type, empty for other types.
U16 symtab_of(int32_t dtype) {
  switch (dtype) {
    case 3015:
      return field_text(DIMSET::symtab3015());
    case 3016:
      return field_text(DIMSET::symtab3016());
    case 3020:
      return field_text(DIMSET::symtab3020());
    case 3021:
      return field_text(DIMSET::symtab3021());
    case 3022:
      return field_text(DIMSET::symtab3022());
    default:
      return U16();
  }
}

char16_t open_mark() {
  const int32_t m = DIMSET::markstyle();
  return code(m == 1 ? kOpen1 : m == 2 ? kOpen2 : kOpen3);
}

}  // namespace

void dim_castart() {
  std::memset(&dimca, 0, sizeof dimca);
  dim_nameopt = 2;
}

namespace {

// dim_fmtnum on texts.
U16 fmtnum(int32_t flag, double value, const U16& pic, int32_t ndec) {
  std::size_t p = 0;
  for (std::size_t i = 0; i < pic.size() && p == 0; ++i)
    if (pic[i] != kBlank) p = i + 1;
  // A picture of blanks gives an empty text whatever the value.
  if (p == 0) return U16();
  TEXT16 conv[TX_FMTROOM + 1];
  tx_int2txt(value, conv);
  U16 s = from16(conv, TX_FMTROOM);
  // The value is written without its own sign: only the picture's sign is shown.
  if (value < 0.0 && !s.empty() && s[0] == u'-') s.erase_first();
  const std::size_t pp = pos_of(pic, u'+'), pm = pos_of(pic, u'-');
  const int mode = pp >= 1 ? 1 : pm >= 1 ? 2 : 3;
  U16 o;
  o.append(p - 1, kBlank);
  const bool small = std::fabs(value) < 1.0;
  if (mode == 1 || mode == 2) {
    // A sign that is not the picture's first character writes nothing; the digits are
    // then placed from that first character.
    std::size_t k = p;
    if (mode == 1 && p == pp) {
      o.push_back(u'+');
      k = pp + 1;
    } else if (mode == 2 && p == pm) {
      o.push_back(u'-');
      k = pm + 1;
    }
    std::size_t q = 0;
    for (std::size_t i = k; i <= pic.size() && q == 0; ++i)
      if (pic[i - 1] != kBlank) q = i - k + 1;
    if (q > 1) o.append(q - 1, kBlank);
    if (small) {
      const std::size_t d = pos_of(pic, u'.');
      if (d > 1 && pic[d - 2] == u'0') o.push_back(u'0');
    }
  } else if (small && pic[p - 1] == u'0') {
    o.push_back(u'0');
  }
  o += s;
  const std::size_t e = pos_of(o, u'.');
  if (e > 0) {
    std::size_t keep = o.size();
    if (flag == 0) {
      // Without a point in the picture the point and what follows it go.
      const std::size_t d = pos_of(pic, u'.');
      keep = d == 0 ? e - 1 : e + (pic.size() - d);
    } else {
      keep = e + static_cast<std::size_t>(ndec > 0 ? ndec : 0);
    }
    // The decimals are cut, never rounded.
    if (keep < o.size()) o.resize(keep);
  }
  cut_trailing_blanks(o);
  if (!o.empty() && o.back() == u'.') o.pop_back();
  if (!o.empty() && (o.back() == u'+' || o.back() == u'-')) o.pop_back();
  if (!o.empty() && o.back() == u'0' &&
      (o.size() == 1 || o[o.size() - 2] == u'+' || o[o.size() - 2] == u'-'))
    o.clear();
  return o;
}

}  // namespace

void dim_fmtnum(const int32_t& flag, const double& value, const TEXT16* picture,
                const int32_t& ndec, TEXT16* out) {
  to16(fmtnum(flag, value, from16(picture), ndec), out);
}

void dim_affixes(TEXT16* prefix, TEXT16* midtext, TEXT16* suftext) {
  const int32_t dtype = dimca.dtype, kind = dimca.kind;
  U16 pre, mid, suf;
  U16 sym16 = symtab_of(dtype);
  if (sym16.size() > 16) sym16.resize(16);
  to16(sym16, dimca.symtext);
  const int32_t sel = (dimca.symsel == 0 || dtype == 3022 || kind == 9 || kind == 10 || kind == 13)
                          ? kind
                          : dimca.symsel;
  const char16_t sym =
      sel >= 1 && static_cast<std::size_t>(sel) <= sym16.size() ? sym16[sel - 1] : kBlank;
  if (dimca.tolfmt1 == 3) pre.push_back(open_mark());
  int32_t w = 0;
  if (sym != kBlank) {
    pre.push_back(sym);
    // The gap comes from the profile: it is cut at the text's room.
    const int32_t gap = dimca.symgap < 0 ? 0 : dimca.symgap > kRoom ? kRoom : dimca.symgap;
    pre.append(static_cast<std::size_t>(gap), kBlank);
    w = gap + 1;
  }
  if (dimca.tolfmt1 == 3) mid.push_back(code(kClose));
  if (dtype == 3022 && kind == 9) mid += u" R";
  if (dtype == 3022 && kind == 10) mid += u" DIA";
  mid += field_text(DIMSET::suffix1());
  cut_trailing_blanks(mid);
  if (kind != 8 && dimca.valfmt2 != 0) {
    const bool framed = dtype == 3015 || (dtype == 3021 && (kind < 9 || kind > 12));
    mid.push_back(code(framed ? kSepFramed : kSepPlain));
    mid.append(static_cast<std::size_t>(w), kBlank);
  }
  if (dimca.valfmt2 != 0 && dimca.tolfmt2 == 3) {
    mid.push_back(open_mark());
    suf.push_back(code(kClose));
  }
  suf += field_text(DIMSET::suffix2());
  cut_trailing_blanks(suf);
  to16(pre, prefix);
  to16(mid, midtext);
  to16(suf, suftext);
}

void dim_initca() {
  DIMCA& c = dimca;
  c.assoc = DIMSET::assocmode() == 1 ? 1 : 0;
  c.tolnum = DIMSET::tolnum();
  c.dtype = DIMSET::dtype();
  c.valfmt1 = DIMSET::valfmt1();
  c.dec1 = DIMSET::dec1();
  c.angfmt = DIMSET::angfmt();
  c.tolfmt1 = DIMSET::tolfmt1();
  c.tolfmt2 = DIMSET::tolfmt2();
  c.dec2 = DIMSET::dec2();
  c.valfmt2 = DIMSET::valfmt2();
  c.arrow1 = DIMSET::arrow();
  c.arrow2 = DIMSET::arrow();
  c.ldrbyte = DIMSET::ldrbyte();
  c.wbyte1 = DIMSET::wbyte();
  c.wbyte2 = DIMSET::wbyte();
  c.symsel = DIMSET::symsel();
  c.symgap = DIMSET::symgap();
  c.txheight = DIMSET::txheight();
  c.tolup1 = DIMSET::tolup1();
  c.tollo1 = DIMSET::tollo1();
  c.tolup2 = DIMSET::tolup2();
  c.tollo2 = DIMSET::tollo2();
  c.tolsym1 = DIMSET::tolsym1();
  c.tolsym2 = DIMSET::tolsym2();
  c.wgap1 = DIMSET::wgap();
  c.wgap2 = DIMSET::wgap();
  c.shoulder = DIMSET::shoulder();
  c.ldrang1 = DIMSET::ldrang1();
  c.ldrang2 = DIMSET::ldrang2();
  c.minlen = DIMSET::minlen();

  struct Tol {
    TEXT16* text;
    double value;
    DIMSET::Field picture;
    int32_t ndec;
  };
  const Tol tols[6] = {{c.tupt1, c.tolup1, DIMSET::pictup1(), c.dec1},
                       {c.tlot1, c.tollo1, DIMSET::pictlo1(), c.dec1},
                       {c.tupt2, c.tolup2, DIMSET::pictup2(), c.dec2},
                       {c.tlot2, c.tollo2, DIMSET::pictlo2(), c.dec2},
                       {c.tsymt1, c.tolsym1, DIMSET::pictsym1(), c.dec1},
                       {c.tsymt2, c.tolsym2, DIMSET::pictsym2(), c.dec2}};
  for (const Tol& t : tols) {
    const U16 pic = field_text(t.picture);
    to16(c.tolnum != 0 ? fmtnum(1, t.value, pic, t.ndec) : pic, t.text);
  }

  dim_affixes(c.prefix, c.midtext, c.suftext);

  c.radline = 0;
  c.regen = 0;
  c.dispst = 1;
  c.colour = at_getcolor();
  c.txfixed = 0;
  c.wdisp1 = 1;
  c.wdisp2 = 1;
  c.outside = 0;
  c.ldrmode = 0;
  c.dirgeom = 0;
  c.radrev = 0;
  c.txangle = 0.0;
  c.txfrac = 0.5;
  c.txfrac0 = 0.5;
  c.radfrac = 0.5;
  c.witsel = 1;
  c.txdist = 1.0;

  double a = 0.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{0, 0}, a, st);
  c.rotangle = st == 0 ? a : 0.0;
}

void dim_loaddesc(const int32_t& mode, const int32_t& dtype, const int32_t& kind,
                  const double* desc, ELEM_REF& dimref, int32_t& status) {
  dimca.pos[0] = desc[0];
  dimca.pos[1] = desc[1];
  dimca.dtype = dtype;
  dimca.kind = kind;
  if ((kind >= 1 && kind <= 5) || kind == 7) {
    dimca.dir[0] = desc[7];
    dimca.dir[1] = desc[8];
  } else if (kind == 13) {
    dimca.dir[0] = desc[5];
    dimca.dir[1] = desc[6];
  }
  // The affix texts are built for the settings' dimension type; the recompute sets the
  // type from its argument.
  dim_initca();
  dim_recompute(mode, dtype, kind, desc, dimref, status);
}
