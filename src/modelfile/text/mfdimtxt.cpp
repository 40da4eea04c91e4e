// Dimension value texts. Numbers are formatted with std::to_chars, which ignores the
// locale, so a decimal point is always ".".
#include "modelfile/text/mfdimtxt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "base/blkall.h"
#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/words.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/text/mftxcodes.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/text/mftxtstr.h"
#include "modelfile/upgrade/mfupgview.h"
#include "tavrin.h"
#include "ui/angfmt.h"

namespace {

using U16 = std::u16string;

// Turns dimension values into 16-bit texts and places a dimension's text at the end of its line. A
// number goes from double to an ASCII string, where zeros and signs are settled, then to a UTF-16
// string that takes the unit mark and special codes; to16 cuts and ends it on the way out.
// mf_openhlr joins the value and its tolerances from the shared area dimca, which must be loaded
// before the call. mf_dimattr and mf_openel8 work on stored elements instead, the first reading
// numbers and the second moving the text.
constexpr char16_t kDelim = 0xF701, kBreak = 0xF700, kFrac = 0xF007, kFeetSep = 0xF051;
constexpr char16_t kPlusMinus = 0x00B1;

U16 ascii(const std::string& s) {
  return U16(s.begin(), s.end());
}

// Stops after DIM_TEXTLEN units even when no end unit is met.
U16 from16(const TEXT16* t) {
  U16 s;
  for (int i = 0; i < DIM_TEXTLEN && !t[i].is_end(); ++i) s.push_back(t[i].value());
  return s;
}

// Writes at most DIM_TEXTLEN units with the end unit, so longer strings lose their tail without a
// status.
void to16(const U16& s, TEXT16* t) {
  const std::size_t n = s.size() < DIM_TEXTLEN - 1 ? s.size() : DIM_TEXTLEN - 1;
  for (std::size_t i = 0; i < n; ++i) t[i] = TEXT16::of(s[i]);
  t[n] = TX_END;
}

bool metric(int32_t unit) {
  return unit >= 1 && unit <= 3;
}

// Display units per inch; fmtlen divides by curupi() to bring the model value to inches first.
// Units 4 and 6 are decimal feet, so 18 inches give 1.5. Unit 9 returns curupi() to cancel that
// division, and codes without a case count as inches.
double unit_factor(int32_t unit) {
  switch (unit) {
    case 1:
      return 25.4;
    case 2:
      return 2.54;
    case 3:
      return 0.0254;
    case 4:
    case 6:
      return 1.0 / 12.0;
    case 9:
      return curupi();
    default:
      return 1.0;
  }
}

U16 unit_mark(int32_t unit) {
  if (unit == 6) return u"'";
  if (unit == 7 || unit == 8) return u"\"";
  return U16();
}

// v with p decimals (C locale).
std::string fixed(double v, int p) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, p);
  // A number too long for the buffer becomes "0" instead of a cut text.
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

// Whole digits of a non-negative whole value, "0" when empty.
std::string whole(double w) {
  std::string s = fixed(std::trunc(w), 0);
  return s.empty() ? "0" : s;
}

// Only texts with a point are touched, or "100" would shrink to "1". "12.00" becomes "12.", so
// strip_point has to follow.
void strip_zeros(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
}

void strip_point(std::string& s) {
  if (!s.empty() && s.back() == '.') s.pop_back();
}

// Looks for a digit other than 0, which tells a rounded zero from a real value.
bool has_digit(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return true;
  return false;
}

// The value of a fraction form: v >= 0, denominator d (0: whole value only).
U16 fraction(double v, int32_t d, int32_t precision) {
  double w = std::trunc(v);
  // Rounds to the nearest d-th: 2.5 with d = 16 gives n = 8, which the common divisor 8 reduces to
  // 1/2.
  int64_t n = d > 0 ? static_cast<int64_t>(std::trunc(d * (v - w) + 0.5)) : 0;
  int64_t dd = d;
  if (n > 0 && dd > 0) {
    int64_t a = n, b = dd;
    while (b != 0) {
      const int64_t t = a % b;
      a = b;
      b = t;
    }
    n /= a;
    dd /= a;
  }
  // A fraction rounded up to a whole carries over: 0.99 with d = 16 gives 16/16, reduced to 1/1,
  // and the text is "1".
  if (dd == 1 && n != 0) {
    w += 1.0;
    n = 0;
  }
  U16 out;
  // A zero whole part is left out beside a fraction, but written when there is no fraction, so the
  // result is not empty.
  if (w > 0 || n == 0) out += ascii(whole(w));
  if (n > 0) {
    const std::string nd = std::to_string(n) + "/" + std::to_string(dd);
    // Negative precisions write the fraction inline after a blank; those above 100 send it through
    // mf_txtcodes, which turns the marked form into internal codes.
    if (precision < 0) {
      out += u" ";
      out += ascii(nd);
    } else {
      U16 f;
      f.push_back(kFrac);
      f += ascii(nd);
      f.push_back(kFrac);
      TEXT16 in[MF_TXTCODESMAX + 1], res[MF_TXTCODESMAX + 1];
      to16(f, in);
      int32_t len = 0, st = 0;
      mf_txtcodes(3, 0, in, len, res, st);
      // When the conversion fails, the fraction is left out and the whole part stands alone.
      if (st == 0) {
        for (int i = 0; i < MF_TXTCODESMAX && !res[i].is_end(); ++i) out.push_back(res[i].value());
      }
    }
  }
  return out;
}

U16 fmtlen(int32_t type, double value, double offset, int32_t precision, int32_t unit) {
  if (unit == 10) return U16();
  // The offset is already in display units, so it is added after the scaling.
  double v = unit_factor(unit) / curupi() * value + offset;
  if (unit == 9) v = value + offset;
  const bool decimals = precision >= 0 && precision <= 99;
  // Fraction forms and feet and inches are built from the magnitude; the sign goes first.
  U16 sign;
  // The feet split and the fraction use trunc, which needs a non-negative value. Plain decimals
  // keep their sign until after rounding.
  if (v < 0 && (!decimals || unit == 7)) {
    v = -v;
    sign = u"-";
  }
  int32_t d = 0;
  // The denominator is coded in the precision: 116 and -16 both mean sixteenths. At exactly 100 d
  // stays 0 and only whole units are written.
  if (precision > 100) d = precision - 100;
  if (precision < 0) d = -precision;
  U16 out;
  if (unit == 7) {
    double f = 0;
    if (precision >= 0 && precision <= 100) {
      // Rounds before the feet are split off, so that inches cannot show as 12. With precision 2,
      // 11.996 gives trunc(12.001 / 12) = 1 foot.
      f = std::trunc((v + 0.5 * std::pow(0.1, precision)) / 12.0);
    } else {
      f = std::trunc(v / 12.0);
      double r = v - 12.0 * f;
      // The same carry for fractions: 11.99 in sixteenths has n = 16, which lifts r to 12 and f to
      // 1.
      const double n = std::trunc(d * (r - std::trunc(r)) + 0.5);
      if (d > 0 && n >= d) r = std::trunc(r) + 1.0;
      if (r >= 12.0) f += 1.0;
    }
    const bool write = !(std::fabs(f) < 0.0001 && (type == 3022 || precision > 100));
    if (write) {
      out += ascii(whole(f));
      if (precision <= 100) {
        out += u"'  ";
      } else {
        out.push_back(kFeetSep);
      }
      v = v - 12.0 * f;
      // After such a carry the remainder is slightly negative, 11.996 - 12 = -0.004, and has to
      // become 0 inches.
      if (!(v > 0)) v = 0.0;
    }
  }
  if (decimals) {
    std::string s = fixed(std::fabs(v), precision);
    // The sign depends on the rounded digits, so -0.004 with two decimals gets no minus.
    const bool neg = v < 0 && has_digit(s);
    // The leading zero is removed first and put back just for the unit and type pairs below: 0.50
    // in inches stays ".50" unless the type is 3020.
    if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
    if (!s.empty() && s[0] == '.' &&
        ((metric(unit) && type != 3022) || (!metric(unit) && type == 3020)))
      s.insert(s.begin(), '0');
    if ((type == 3015 || type == 3016 || type == 3021) && metric(unit) && precision != 0)
      strip_zeros(s);
    strip_point(s);
    if (neg) s.insert(s.begin(), '-');
    out += ascii(s);
  } else {
    out += fraction(v, d, precision);
  }
  out += unit_mark(unit);
  if (!sign.empty()) out.insert(out.begin(), sign.begin(), sign.end());
  return out;
}

// Precisions -2, -3 and -4 give degrees with minutes, then seconds, then seconds with a tenth.
// Other values give decimal degrees.
U16 fmtangle(int32_t type, double value, int32_t precision, int32_t unit) {
  const U16 deg(1, static_cast<char16_t>(drw_degsym));
  if (precision <= -2 && precision >= -4) {
    double rad = 0, dg = value;
    int32_t dms[4] = {0, 0, 0, 0};
    tx_num2fmt(precision == -4 ? 4 : 2, rad, dg, dms);
    int32_t D = dms[0], M = dms[1], S = dms[2];
    // Without seconds in the text, they round the minutes, and the carry may reach the degrees:
    // 30° 59' 45" becomes 31° 0'.
    if (precision == -2 && S > 29) {
      ++M;
      if (M >= 60) M -= 60, ++D;
    }
    auto digits = [](int32_t x, int32_t maxd) {
      std::string s = std::to_string(x < 0 ? -x : x);
      if (static_cast<int32_t>(s.size()) > maxd)
        s = s.substr(s.size() - static_cast<std::size_t>(maxd));
      return s;
    };
    std::string dd = digits(D, 4);
    // The sign is taken from value, not from D, since -0.5 has D = 0 and must read -0° 30'.
    if (value < 0 && (D != 0 || M != 0 || S != 0)) dd.insert(dd.begin(), '-');
    U16 out = ascii(dd);
    out += deg;
    out += u" ";
    out += ascii(digits(M, 2));
    out += u"'";
    if (precision != -2) {
      std::string sec = std::to_string((S < 0 ? -S : S) % 100);
      if (sec.size() < 2) sec.insert(sec.begin(), '0');
      out += u" ";
      out += ascii(sec);
      if (precision == -4) {
        out += u".";
        // The tenth is cut, not rounded: a last part of 47 gives 4.
        out += ascii(std::to_string((dms[3] < 0 ? -dms[3] : dms[3]) / 10 % 10));
      }
      out += u"\"";
    }
    return out;
  }
  // Negative precisions that reach this point give no decimals, and those above 99 are held at 99.
  std::string s = fixed(value, precision >= 0 ? (precision > 99 ? 99 : precision) : 0);
  if (precision >= 0 && (type == 3015 || type == 3016 || type == 3021) && metric(unit) &&
      precision > 0)
    strip_zeros(s);
  strip_point(s);
  U16 out = ascii(s);
  out += deg;
  return out;
}

// The largest position at which an open group code stands in the prefix without its
// close code after it; the prefix length less that position.
int32_t prefix_align(const U16& p) {
  if (p.empty()) return 0;
  int32_t best = -1;
  // open[k] pairs with close[k]. With an unclosed open code at position 2 of a 5-unit prefix the
  // result is 3; with none it is the full length, 5.
  const char16_t open[3] = {0xF710, 0xF714, 0xF712}, close[3] = {0xF711, 0xF715, 0xF713};
  for (int k = 0; k < 3; ++k) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i] != open[k]) continue;
      if (p.find(close[k], i + 1) != U16::npos) continue;
      if (static_cast<int32_t>(i) > best) best = static_cast<int32_t>(i);
    }
  }
  return best < 0 ? static_cast<int32_t>(p.size()) : static_cast<int32_t>(p.size()) - best;
}

}  // namespace

void mf_fmtlen(const int32_t& /*mode*/, const int32_t& type, const double& value,
               const double& offset, const int32_t& precision, const int32_t& unit, TEXT16* text) {
  to16(fmtlen(type, value, offset, precision, unit), text);
}

void mf_fmtangle(const int32_t& type, const double& value, const int32_t& precision,
                 const int32_t& unit, TEXT16* text) {
  to16(fmtangle(type, value, precision, unit), text);
}

namespace {

// Positions in the second table of special text codes of the separator and of the start
// and end codes of the three forms.
constexpr int32_t kTolSep = 0;
constexpr int32_t kTolOpen[3] = {1, 12, 3};
constexpr int32_t kTolClose[3] = {2, 13, 4};

// Forms other than 1 and 2 fall back to 0, which keeps the table index in range.
int32_t form_index(int32_t form) {
  return form == 1 || form == 2 ? form : 0;
}

}  // namespace

char16_t mf_tolsep() {
  return TXTCODES_SECOND[kTolSep];
}

char16_t mf_tolopen(const int32_t& form) {
  return TXTCODES_SECOND[kTolOpen[form_index(form)]];
}

char16_t mf_tolclose(const int32_t& form) {
  return TXTCODES_SECOND[kTolClose[form_index(form)]];
}

// Type 3015 is tested first, so it keeps form 1 even with tolerance mode 4.
int32_t mf_tolform(const int32_t& type, const int32_t& tolfmt) {
  if (type == 3015) return 1;
  if (tolfmt == 4 || type == 3016 || type == 3021 || type == 3022) return 2;
  return 0;
}

void mf_openhlr(const int32_t& mode, const double& value, TEXT16* text) {
  const bool second = mode == 2;
  const int32_t valfmt = second ? dimca.valfmt2 : dimca.valfmt1;
  const int32_t dec = second ? dimca.dec2 : dimca.dec1;
  const int32_t tolfmt = second ? dimca.tolfmt2 : dimca.tolfmt1;
  const double tolup = second ? dimca.tolup2 : dimca.tolup1;
  const double tollo = second ? dimca.tollo2 : dimca.tollo1;
  const TEXT16* tupt = second ? dimca.tupt2 : dimca.tupt1;
  const TEXT16* tlot = second ? dimca.tlot2 : dimca.tlot1;
  const TEXT16* tsymt = second ? dimca.tsymt2 : dimca.tsymt1;
  const int32_t type = dimca.dtype;
  const bool shown = dimca.txfixed == 0;
  U16 out, field;
  // An angle is chosen before the limits form is tested, so tolerance mode 2 has no effect on it
  // here.
  if (mode == 1 && dimca.kind == 8) {
    field = fmtangle(type, value, dimca.angfmt, dimca.valfmt1);
  } else if (tolfmt == 2) {
    // Limits form: the value with each tolerance added stands on two lines in one group. It
    // returns early, so the txfixed and tolafter settings do not apply.
    out.push_back(kDelim);
    const U16 up = fmtlen(type, value, tolup, dec, valfmt);
    out += up;
    out.push_back(kBreak);
    const int32_t T = prefix_align(from16(dimca.prefix));
    const U16 lo = fmtlen(type, value, tollo, dec, valfmt);
    // Blanks make the lower line end level with the upper one, which follows the prefix. An upper
    // text of 5 units, T = 2 and a lower text of 4 give 3 blanks.
    const int32_t pad = static_cast<int32_t>(up.size()) + T - static_cast<int32_t>(lo.size());
    if (pad > 0) out += U16(static_cast<std::size_t>(pad), u' ');
    out += lo;
    out.push_back(kDelim);
    to16(out, text);
    return;
  } else {
    field = fmtlen(type, value, 0.0, dec, valfmt);
  }
  if (shown) {
    out.push_back(kDelim);
    if (type == 3021) out += u" ";
  }
  out += field;
  // tolafter decides where the group closes: at 0 the tolerance follows outside the delimiters,
  // otherwise it stands inside them.
  if (dimca.tolafter == 0 && shown) {
    if (type == 3021) out += u" ";
    out.push_back(kDelim);
  }
  if (dimca.kind != 8) {
    const int32_t form = mf_tolform(type, tolfmt);
    if (tolfmt == 1) {
      out.push_back(mf_tolopen(form));
      out += from16(tupt);
      out.push_back(mf_tolsep());
      out += from16(tlot);
      out.push_back(mf_tolclose(form));
    } else if (tolfmt == 4) {
      out.push_back(mf_tolopen(form));
      out.push_back(kPlusMinus);
      out += from16(tsymt);
      out.push_back(mf_tolclose(form));
    }
  }
  if (dimca.tolafter != 0 && shown) {
    if (type == 3021) out += u" ";
    out.push_back(kDelim);
  }
  to16(out, text);
}

void mf_dimattr(const int32_t& code, const ELEM_REF& dim, double& value) {
  int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
  if (code == 2) {
    el_propget(dim, 102, 0, 1, 0, form, w, nread, st);
    // The low 16 bits are read as signed, so a stored 0xFFF8 comes back as -8, an inline fraction
    // precision.
    value = st == 0 && nread >= 1 ? static_cast<double>(static_cast<int16_t>(w[0] & 0xFFFF)) : 0.0;
  } else if (code == 3) {
    el_propget(dim, 104, 0, 1, 0, form, w, nread, st);
    value = st == 0 && nread >= 1 ? static_cast<double>(word_toflt(w[0])) : 0.0;
  } else if (code == 4) {
    el_propget(dim, 100, 0, 2, 0, form, w, nread, st);
    if (st == 0 && nread >= 2) value = word_getdbl(w);
  } else {
    ELEM_REF t{0, 0};
    dim_findtext(dim, t, st);
    value = 0.0;
    if (st != 0 || t.off == 0) return;
    int32_t at[TXT_ATTRWORDS] = {}, type = 0, bytes = 0;
    txt_settext(2, t, type, nullptr, at, bytes, nullptr, st);
    if (st == 0) value = txt_real(at, 0);
  }
}

void mf_openel8(const ELEM_REF& dim) {
  int32_t type = 0, kind = 0, st = 0;
  el_gettypes(dim, type, kind);
  ELEM_REF parts[8];
  el_dimparts(dim, parts, st);
  // The reference line is in a different part slot for kinds 4 to 6 of types 3015 and 3020.
  const bool datum = (type == 3015 || type == 3020) && kind >= 4 && kind <= 6;
  const ELEM_REF line = datum ? parts[3] : parts[7];
  const ELEM_REF txt = parts[5];
  // Without both line and text there is nothing to place, and the dimension stays unchanged.
  if (line.off == 0 || txt.off == 0) return;
  double box[8] = {};
  int32_t at[TXT_ATTRWORDS] = {}, ttype = 0, bytes = 0;
  txt_settext(2, txt, ttype, nullptr, at, bytes, nullptr, st);
  if (st != 0) return;
  mf_upg_w11(txt, box);
  if (type == 3016) {
    const double h = txt_real(at, 0), w = txt_real(at, 1);
    TEXT16 t[TXT_TEXTMAX + 1];
    int32_t len = 0;
    mf_txtstring(txt, t, len);
    // An opening U+F704 or a closing U+F703 shortens the box at its own end, so that d is measured
    // without most of that character.
    if (len > 0 && t[0].value() == 0xF704) {
      const double dx = w - 0.004 * curupi();
      box[0] += dx, box[1] += h / 2;
      box[6] += dx, box[7] -= h / 2;
    }
    if (len > 0 && t[len - 1].value() == 0xF703) {
      const double dx = -(w - 0.0035 * curupi());
      box[2] += dx, box[3] += h / 2;
      box[4] += dx, box[5] -= h / 2;
    }
  }
  // Half the distance between the first two corners, taken with hypot so that it also holds for a
  // turned text.
  const double d = 0.5 * std::hypot(box[2] - box[0], box[3] - box[1]);
  double sp[3], ep[3], t0[3], t1[3];
  el_geom(line, sp, ep, t0, t1, st);
  if (st != 0) return;
  double nv[2] = {0, 0};
  el_getpts(line, 2, 0, nv);
  // Turns nv by a quarter turn clockwise and goes d that way from the line's end: nv = (0, 1)
  // moves the point d to the right. The step equals d only when nv has length 1.
  const double pt[2] = {ep[0] + d * nv[1], ep[1] - d * nv[0]};
  const int32_t own[2] = {el_gettype(txt), el_getsubtype(txt)};
  txt_modtxent(1, txt, own, pt, nullptr, 0, nullptr, st);
}
