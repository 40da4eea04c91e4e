/*
 * Turns numbers into text in two stages: a native, NUL-ended form is built in a small local
 * buffer, and the 16-bit variants convert that buffer through to16. Fixed and exponent printing
 * share fit, which enforces the width; the significant-digit form chooses its decimals and prints
 * through tx_fixfmt, while the range form prints and cuts by itself. The field functions then pad
 * the 16-bit text in place. The way back converts to native text first, then reads integers or
 * calls the calculator. Angle conversion stands apart from all this.
 */
#include "ui/txfmt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/numtext.h"
#include "calc/calc.h"
#include "model/mdrec.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/txcopy.h"

namespace {

int32_t clampw(int32_t w) {
  return w < 0 ? 0 : (w > TX_MAXWIDTH ? TX_MAXWIDTH : w);
}
int32_t clampd(int32_t d) {
  return d < 0 ? 0 : (d > 31 ? 31 : d);
}

// Shared by the fixed and exponent forms: the printed value (n its full length) cut to w.
void fit(char* buf, int n, int32_t w, int32_t d, char* text) {
  // With w equal to d + 2 a leading 0 is dropped, which makes room for a minus sign. For w 3 and d
  // 1, -0.5 prints as four characters and would turn into asterisks; as -.5 it fits. A positive
  // 0.5 becomes .5 as well.
  if (d + 2 == w) {
    int at = buf[0] == '-' ? 1 : 0;
    if (n > at && buf[at] == '0') {
      std::memmove(buf + at, buf + at + 1, std::strlen(buf + at + 1) + 1);
      --n;
    }
  }
  // n is the full length the value needed, even when buf was too small to hold it, so a huge value
  // ends as asterisks and not as a cut number.
  if (n > w || n < 0) {
    std::memset(text, '*', static_cast<std::size_t>(w));
  } else {
    std::memcpy(text, buf, static_cast<std::size_t>(w));
  }
  text[w] = '\0';
}

void cut_blanks(char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void to16(const char* native, TEXT16* text) {
  int32_t st = 0;
  cs_nat2ucs(2, 0, native, text, st);
}

}  // namespace

void tx_fixfmt(const double& value, const int32_t& w, const int32_t& d, char* text) {
  int32_t ww = clampw(w), dd = clampd(d);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%-*.*f", ww, dd, value);
  fit(buf, n, ww, dd, text);
}

void tx_expfmt(const double& value, const int32_t& w, const int32_t& d, char* text) {
  int32_t ww = clampw(w), dd = clampd(d);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%-*.*e", ww, dd, value);
  fit(buf, n, ww, dd, text);
}

void tx_digfmt(const double& value, int32_t digits, char* text) {
  const int32_t D = digits;
  // Infinity has to leave here: dividing it by 10 keeps it infinite, so the scaling loop below
  // would not end.
  if (!std::isfinite(value)) {
    std::memset(text, '*', static_cast<std::size_t>(D + 2));
    text[D + 2] = '\0';
    return;
  }
  double v = value;
  double mag = std::fabs(v);
  // Such tiny values become a plain 0, which also drops their minus sign.
  if (mag < std::pow(10.0, -(D + 1))) {
    v = 0.0;
    mag = 0.0;
  }
  int32_t e = -1;
  double scaled = mag;
  // Afterwards mag is scaled times 10 to the power e + 1: 123.4 gives scaled 0.1234 and e 2. A
  // value below 1 keeps e at -1.
  while (scaled >= 1.0) {
    scaled /= 10.0;
    ++e;
  }
  // Rounding to the decimals shown can reach the next power of ten, which must then have one
  // decimal less. With D 6, 999.9996 plus 0.0005 passes 1000, so e goes from 2 to 3 and the text
  // is 1000.00.
  if (mag + 0.5 * std::pow(10.0, -(D - e - 1)) >= std::pow(10.0, e + 1)) ++e;
  if (e < D) {
    // The width holds D digits, a sign and the point; 123.4 with D 6 gets three decimals and
    // prints as 123.400.
    tx_fixfmt(v, D + 2, D - (e + 1), text);
  } else {
    double mant = scaled * 10.0;
    double r = std::pow(10.0, D - 1);
    // Here e was already raised by the rounding test above, so the mantissa must shrink to match.
    // With D 6, 999999.9 has e 6 and mant 9.999999, which rounds to 10; scaled, 0.9999999, is
    // printed instead, as 1.00.
    if (std::round(mant * r) / r >= 10.0) mant = scaled;
    if (v < 0) mant = -mant;
    char m[TX_FMTROOM];
    tx_fixfmt(mant, D - 1, D - 4, m);
    // tx_fixfmt pads to its width, and those blanks would stand between the mantissa and the
    // exponent letter.
    cut_blanks(m);
    char digits_e[12];
    ut_int2txt(e, digits_e, 11);
    digits_e[11] = '\0';
    cut_blanks(digits_e);
    std::size_t k = std::strlen(m), j = std::strlen(digits_e);
    if (k + 1 + j >= static_cast<std::size_t>(TX_FMTROOM)) j = 0;
    std::memcpy(text, m, k);
    text[k] = D == 6 ? 'E' : 'D';
    std::memcpy(text + k + 1, digits_e, j);
    text[k + 1 + j] = '\0';
  }
  cut_blanks(text);
}

void tx_sigfmt(const double& value, char* text) {
  int32_t hdl = 0, dbl = 0;
  getmdl(&hdl);
  if (hdl != 0) md_getflag88r(hdl, dbl);
  tx_digfmt(value, dbl != 0 ? 9 : 6, text);
}

void tx_dblfmt(const double& value, char* text) {
  tx_digfmt(value, 16, text);
}

void tx_rngfmt(const double& value, const double& low, const double& high, const int32_t& w,
               char* text) {
  // The last test is a negated comparison so that a NaN high is refused too.
  if (w < 8 || w > 16 || high < low || !(std::pow(10.0, w) > high)) {
    std::strcpy(text, "#");
    return;
  }
  char buf[400];
  double mag = std::fabs(value);
  if (low <= mag && mag < high) {
    std::snprintf(buf, sizeof buf, "%-32.15f", value);
    // The number is cut at w characters, not rounded: 123.456789 with w 8 gives 123.4567.
    std::memcpy(text, buf, static_cast<std::size_t>(w));
    text[w] = '\0';
    return;
  }
  std::snprintf(buf, sizeof buf, "%-32.15e", value);
  // The padding follows the exponent, so it has to go before the exponent's length is measured.
  cut_blanks(buf);
  const char* exp = std::strchr(buf, 'e');
  if (exp == nullptr) {
    // Not a finite number: it stands as printed.
    std::snprintf(text, static_cast<std::size_t>(w) + 1, "%s", buf);
    return;
  }
  // The mantissa's first characters, then the whole exponent part (letter, sign and its
  // digits: four characters, five beyond 1e99).
  auto elen = static_cast<int32_t>(std::strlen(exp));
  // The exponent part has at most five characters and w is at least 8, so three or more remain for
  // the mantissa. 1234567 with w 8 gives 1.23e+06.
  int32_t keep = w - elen;
  std::memcpy(text, buf, static_cast<std::size_t>(keep));
  std::memcpy(text + keep, exp, static_cast<std::size_t>(elen) + 1);
}

void tx_fmt2txt(const int32_t& value, TEXT16* text) {
  char b[16];
  std::snprintf(b, sizeof b, "%d", value);
  to16(b, text);
}

void tx_sig2txt(const double& value, TEXT16* text) {
  char b[TX_FMTROOM];
  tx_sigfmt(value, b);
  to16(b, text);
}

void tx_real2txt(const double& value, TEXT16* text) {
  char b[TX_FMTROOM];
  tx_dblfmt(value, b);
  to16(b, text);
}

void tx_fix2txt(const double& value, const int32_t& w, const int32_t& d, TEXT16* text) {
  char b[TX_FMTROOM];
  tx_fixfmt(value, w, d, b);
  to16(b, text);
}

void tx_exp2txt(const double& value, const int32_t& w, const int32_t& d, TEXT16* text) {
  char b[TX_FMTROOM];
  tx_expfmt(value, w, d, b);
  to16(b, text);
}

void tx_num2txt(const double& value, const double& low, const double& high, const int32_t& w,
                TEXT16* text) {
  char b[TX_FMTROOM];
  tx_rngfmt(value, low, high, w, b);
  to16(b, text);
}

// d has no effect. With these fixed bounds "#" appears only for w outside 8 to 16. Zero lies below
// the lower bound and so takes the exponent form, 0.00e+00 with w 8.
void tx_numdef(const double& value, const int32_t& w, const int32_t& /*d*/, TEXT16* text) {
  tx_num2txt(value, 0.001, 1000000.0, w, text);
}

void tx_just(const int32_t& mode, const int32_t& width, TEXT16* text) {
  int32_t n = 0;
  tx_len(text, n);
  if (n >= width || (mode != 1 && mode != 2)) return;
  if (mode == 1) {
    tx_fill(TX_BLANK, n + 1, width - n, text);
  } else {
    // The units move first because the blanks overwrite their old places: ABC at width 5 goes to
    // positions 3 to 5, then 1 and 2 are filled. The buffer needs width + 1 units.
    std::memmove(text + (width - n), text, sizeof(TEXT16) * static_cast<std::size_t>(n));
    tx_fill(TX_BLANK, 1, width - n, text);
  }
  text[width] = TX_END;
}

void tx_int2fld(const int32_t& value, const int32_t& mode, const int32_t& width, TEXT16* text) {
  tx_fmt2txt(value, text);
  tx_just(mode, width, text);
}

void tx_fix2fld(const double& value, const int32_t& width, const int32_t& d, TEXT16* text) {
  tx_fix2txt(value, width, d, text);
  int32_t n = 0;
  // The fixed form arrives left justified and already padded, so tx_just would find it long enough
  // and do nothing. Trimming first turns 2.5 at width 6 into three units, which then move to the
  // right edge.
  tx_lentrim(text, n);
  text[n] = TX_END;
  tx_just(2, width, text);
}

void tx_txt2num(const TEXT16* text, int32_t& count, int32_t* values, const int32_t& room,
                int32_t& status) {
  count = 0;
  int32_t len = 0;
  tx_len(text, len);
  for (int32_t at = 0; at < len;) {
    int32_t end = at;
    while (end < len && !(text[end] == TX_COMMA)) ++end;
    TEXT16 piece[CV_MAXUNITS + 1];
    // A longer piece is read from its first CV_MAXUNITS units only; the next piece still starts
    // after the comma, since at follows end and not n.
    int32_t n = end - at > CV_MAXUNITS ? CV_MAXUNITS : end - at;
    tx_copyn(n, text + at, piece);
    char native[CV_MAXBYTES + 2];
    int32_t kind = 0, st = 0;
    cs_ucs2nat(2, piece, native, kind, st);
    if (kind != 3 && count < room) {
      const char* p = native;
      while (*p == ' ' || *p == '\t') ++p;
      // from_chars accepts neither leading white space nor a plus sign, so both are skipped by
      // hand. It stops at the first character that is no digit, so 12abc stores 12; a number too
      // large for int32_t leaves the element as it was.
      if (*p == '+') ++p;
      int32_t v = 0;
      auto r = std::from_chars(p, p + std::strlen(p), v);
      if (r.ec == std::errc()) values[count] = v;
    }
    ++count;
    // Steps over the comma. "1,,3" counts three pieces, the middle one empty, but the comma ending
    // "1," starts no further piece.
    at = end + 1;
  }
  status = count == 0 ? 4 : 0;
}

void tx_calcexpr(const TEXT16* text, int32_t* codes, const int32_t& count, char* texts,
                 const int32_t& width, double& value, int32_t& msgcount, int32_t& status) {
  char native[CV_MAXBYTES + 2];
  int32_t st = 0;
  uc2nat_text(langwords.input, text, native, st);
  int32_t len = 0;
  tx_len(text, len);
  // The calculator stores one value per statement, at most as many as the caller has
  // message slots; without slots it evaluates one statement and writes no message.
  const int32_t limit = count > 0 ? count : 1;
  const int32_t w = count > 0 ? width : 0;
  std::vector<double> values(static_cast<std::size_t>(limit), 0.0);
  msgcount = 0;
  calc_eval(len, native, limit, w, msgcount, values.data(), codes, texts, status);
  // Without a statement value the caller's value keeps what it held.
  if (msgcount > 0) value = values[0];
}

namespace {

// Degrees into the record; tenths when mode 4.
void to_record(double degrees, int32_t mode, int32_t* rec) {
  // Half of the smallest unit recorded, in degrees, so that the truncations below round and carry.
  // In mode 2, 29.99999 becomes just over 30 and is recorded as 30 0 0 instead of 29 59 59.
  const double half = mode == 4 ? 0.00001388889 : 0.0001388889;
  double x = degrees + (degrees < 0 ? -half : half);
  double ax = std::fabs(x);
  double mr = (ax - std::trunc(ax)) * 60.0;
  double minutes = std::trunc(mr);
  double sr = (mr - minutes) * 60.0;
  double seconds = std::trunc(sr);
  double tenths = std::trunc((sr - seconds) * 10.0);
  while (ax > 9999.0) ax = std::trunc(ax / 10.0);
  // The loop above has dropped trailing digits until ax is at most 9999 (123456 becomes 1234), so
  // the cast cannot overflow. Minutes and seconds were taken from the full value before that.
  auto d = static_cast<int32_t>(std::trunc(ax));
  auto m = static_cast<int32_t>(minutes);
  auto s = static_cast<int32_t>(seconds);
  // The sign goes on the first nonzero element, because a 0 cannot carry it: -0.5 degrees is
  // recorded as 0 -30 0.
  if (x < 0) {
    if (d != 0)
      d = -d;
    else if (m != 0)
      m = -m;
    else if (s != 0)
      s = -s;
  }
  rec[0] = d;
  rec[1] = m;
  rec[2] = s;
  if (mode == 4) rec[3] = static_cast<int32_t>(tenths);
}

}  // namespace

void cv_angle(const int32_t& mode, double& radians, double& degrees, int32_t* record) {
  const double two_pi = 2.0 * M_PI;
  switch (mode) {
    case 1: {
      double deg = radians / two_pi * 360.0;
      // The result is tested rather than the input, since a finite but enormous radians value can
      // overflow when converted. Nothing has been written yet at this point.
      if (!std::isfinite(deg)) return;
      degrees = deg;
      to_record(degrees, mode, record);
      break;
    }
    case 2:
    case 4: {
      if (!std::isfinite(degrees)) return;
      radians = degrees / 360.0 * two_pi;
      to_record(degrees, mode, record);
      break;
    }
    case 3: {
      double v = (std::fabs(static_cast<double>(record[0])) * 60.0 +
                  std::fabs(static_cast<double>(record[1]))) *
                     60.0 +
                 std::fabs(static_cast<double>(record[2]));
      // Each negative element flips the sign, so a record should carry its sign on one element, as
      // to_record writes it: 0 -30 0 gives -0.5, while two negative elements cancel out. Tenths
      // are not read in this mode.
      v /= 3600.0;
      for (int k = 0; k < 3; ++k)
        if (record[k] < 0) v = -v;
      degrees = v;
      radians = degrees / 360.0 * two_pi;
      break;
    }
    default:
      break;
  }
}
