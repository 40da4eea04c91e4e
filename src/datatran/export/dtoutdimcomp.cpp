/*
 * Turns the members of one dimension element into the words of a group record. dt_outdimcomp
 * fetches the member references, sorts them in mode 2, sorts them into roles by type and subtype,
 * and then writes dimension line or arc, text, extension lines and the remaining lines in that
 * order. Each line or arc goes through dt_outdimlin or dt_outdimarc, which translate end marks,
 * join a companion piece where they can and append a coordinate group; dt_outdimlbl appends the
 * text words. The writers share the fill position of DTREC and the export options in DTEXP. A
 * nonzero status stops the sequence, leaving the words already written in the buffer.
 */
#include "datatran/export/dtoutdimcomp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrevline.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtprop.h"
#include "datatran/export/dtputtext.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "ui/angfmt.h"

namespace {

constexpr int32_t kNone = -1;
// Property of the dimension read only while DTEXP.approxret is set: sub-record 0 holds a ready
// angle word, sub-record 1 the five line values it was made for.
constexpr int32_t kMarkProp = 33000;
// The description of a dimension text that does not convert to the host's code set.
constexpr int32_t kMsgTextNoForm = 800285;
// Control units inside a dimension text. kSep is what host_separators removes or moves; the three
// others are the markers it moves a separator in front of.
constexpr TEXT16 kSep = TEXT16::of(0xF701);
constexpr TEXT16 kTol1 = TEXT16::of(0xF710);
constexpr TEXT16 kTol2 = TEXT16::of(0xF712);
constexpr TEXT16 kTol4 = TEXT16::of(0xF714);

// One row per model mark; code is indexed directly by the mode, so the mode must be checked to be
// 0 to 2 before a row is read.
struct EndMark {
  int32_t mark, code[3];
};
// Host codes of the model end marks in modes 0, 1 and 2; kNone: no code in that mode.
constexpr EndMark kEndMarks[] = {
    {0, {0, 0, 0}},
    {38, {0, 0, 0}},
    {1, {1, 1, 1}},
    {2, {kNone, kNone, 17}},
    {3, {2, 2, 2}},
    {4, {kNone, kNone, 18}},
    {5, {kNone, 9, 9}},
    {7, {kNone, 10, 10}},
    {9, {6, 6, 6}},
    {10, {5, 5, 5}},
    {11, {3, kNone, kNone}},
    {12, {kNone, 3, 3}},
    {14, {kNone, 14, 14}},
    {15, {kNone, kNone, 15}},
    {16, {kNone, 13, 13}},
    {23, {kNone, 11, 11}},
    {25, {kNone, 12, 12}},
    {41, {kNone, kNone, 130}},
    {42, {kNone, kNone, 146}},
    {45, {kNone, kNone, 138}},
    {50, {kNone, kNone, 3}},
    {52, {kNone, kNone, 14}},
    {53, {kNone, kNone, 15}},
    {54, {kNone, kNone, 13}},
    {63, {kNone, kNone, 140}},
};

// A mode outside 0 to 2 is reported here, yet the callers then return with status 0 and position
// 0, so the report is the only sign that nothing was written.
bool mode_ok(int32_t mode, int32_t msg) {
  if (mode >= 0 && mode <= 2) return true;
  dt_rptelem(msg);
  return false;
}

// Packs three codes into the top three bytes, each cut to 8 bits so that it cannot spill into its
// neighbour; the low byte stays 0. Codes 6 and 130 with extra 4 give 0x06820400.
int32_t end_word(int32_t c1, int32_t c2, int32_t extra) {
  return static_cast<int32_t>(((static_cast<uint32_t>(c1) & 0xFFu) << 24) |
                              ((static_cast<uint32_t>(c2) & 0xFFu) << 16) |
                              ((static_cast<uint32_t>(extra) & 0xFFu) << 8));
}

// A coordinate group of five values (display flag, font 1, kind, view field) followed by
// its end-mark word and, with an extra end mark, the real of its parameter.
void put_group(int32_t flag, int32_t kind, int32_t view, const double* v, int32_t c1, int32_t c2,
               bool extended, int32_t extra, double x, int32_t& recno, int32_t& status) {
  int32_t desc[4] = {flag, 1, kind, view};
  dt_putcoords(desc, 5, v, recno, status);
  if (status != 0) return;
  // The group is one header word, five values and this word, 7 in all, or 8 with the parameter.
  // dt_outdimlin and dt_outdimcomp count on these lengths and on the end-mark word standing last
  // in the short form.
  int32_t w[2] = {end_word(c1, c2, extended ? extra : 0), 0};
  if (extended) dt_dbl2hfp(x, w[1]);
  dt_putblock(recno, w, extended ? 2 : 1, status);
}

// The first double of a property sub-record; false when it has none.
bool prop_double(const ELEM_REF& e, int32_t code, int32_t sub, int32_t n, double* out) {
  // The n doubles are asked for as 2 * n words, and a shorter read counts as a failure, so true
  // means that all n values are there.
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(e, code, sub, 2 * n, 0, form, out, nread, st);
  return st == 0 && nread >= 2 * n;
}

// Angle of (x, y) in tenths of a degree, 0 to 3600, rounded.
int32_t tenths(double x, double y) {
  double rad = std::atan2(y, x), deg = 0.0;
  int32_t dms[4] = {0, 0, 0, 0};
  tx_num2fmt(1, rad, deg, dms);
  // atan2 gives the lower half circle as negative angles: -90 degrees becomes 270 and returns
  // 2700. Rounding comes after the wrap, so -0.02 degrees returns 3600 and not 0; callers must
  // accept both ends of the range.
  if (deg < 0.0) deg += 360.0;
  return static_cast<int32_t>(std::lround(deg * 10.0));
}

// Chooses between upright (0) and turned (1800) from the signs of the line's normal. Opposite
// signs decide alone; with equal signs the order of the end parameters decides. For u = 0.6, v =
// 0.8, t1 = 5, t2 = 2 the result is 1800, and with both signs reversed it is 0.
int32_t sign_rule(double u, double v, double t1, double t2) {
  if (u >= 0.0 && v < 0.0) return 1800;
  if (u < 0.0 && v >= 0.0) return 0;
  if (u >= 0.0 && v >= 0.0) return t1 <= t2 ? 0 : 1800;
  return t1 <= t2 ? 1800 : 0;
}

// Length without the end unit, bounded by TXT_TEXTMAX so that a text with no end unit still stops
// the count.
int32_t units_of(const TEXT16* s) {
  int32_t n = 0;
  while (n < TXT_TEXTMAX && !s[n].is_end()) ++n;
  return n;
}

void remove_seps(std::vector<TEXT16>& s) {
  std::erase(s, kSep);
}

// The separators of a tolerance text as the host takes them (mode 2).
void host_separators(const ELEM_REF& dim, std::vector<TEXT16>& s) {
  const auto seps = std::count(s.begin(), s.end(), kSep);
  if (seps >= 3) {
    remove_seps(s);
    return;
  }
  int32_t f[5] = {0, 0, 0, 0, 0}, st = 0;
  dim_getrelw(dim, 0, f[0], f[1], f[2], f[3], f[4], st);
  if (st != 0) return;
  // Word f[2] of the dimension selects the treatment: 2 drops the separators, 1 and 4 move one of
  // them, and other values leave the text as it is.
  if (f[2] == 2) {
    remove_seps(s);
    return;
  }
  if (f[2] != 1 && f[2] != 4) return;
  // The markers are tried in a fixed order of preference, not by their place in the text: a kTol4
  // counts only when there is no kTol1, and a kTol2 only when there is neither.
  auto marker = std::find(s.begin(), s.end(), kTol1);
  if (marker == s.end()) marker = std::find(s.begin(), s.end(), kTol4);
  if (marker == s.end()) marker = std::find(s.begin(), s.end(), kTol2);
  if (marker == s.end()) return;
  const auto last = std::find(s.rbegin(), s.rend(), kSep);
  if (last == s.rend()) return;
  const auto lastpos = static_cast<std::ptrdiff_t>(s.size()) - 1 - (last - s.rbegin());
  const auto mpos = marker - s.begin();
  // A separator is moved only when at least one stands behind the marker; otherwise the text is
  // already in the wanted order.
  if (mpos >= lastpos) return;
  const auto sep = std::find(marker + 1, s.end(), kSep);
  if (sep == s.end()) return;
  // The first separator behind the marker goes directly in front of it: units a, T, b, S, c become
  // a, S, T, b, c. The erased place lies behind mpos, so that index still points at the marker;
  // the iterators do not survive the erase, which is why an index is kept.
  s.erase(sep);
  s.insert(s.begin() + mpos, kSep);
}

// The line dimension line's companion and the parts of the dimension as classified.
struct Members {
  // An offset of 0 means that the dimension has no such member. When several members fall into the
  // same role, the last one met is kept.
  ELEM_REF dimline{0, 0}, dimarc{0, 0}, text{0, 0};
  // Indexed by subtype minus 2. These two serve only the reversal for dimension code 7; the
  // extension lines are written from the full member list.
  ELEM_REF ext[2] = {{0, 0}, {0, 0}};
  ELEM_REF role4{0, 0}, role5{0, 0}, comp6{0, 0}, comp12{0, 0}, arccomp{0, 0};
};

struct Info {
  ELEM_INFO i{};
  int32_t count = 0;
};
// Only a positive offset is unpacked. The companion offsets -1 and -2 are signals to dt_outdimlin
// rather than elements, and they yield zeroed data here.
Info info_of(const ELEM_REF& e) {
  Info x;
  if (e.off > 0) el_unpackx(e, x.i, x.count);
  return x;
}

}  // namespace

// Code 0 with status 9 is the answer for a bad mode, an unlisted mark and a mark without a code in
// this mode. Mark 5 gives 9 in modes 1 and 2 but status 9 in mode 0, so code 0 means "no mark"
// only together with status 0.
void dt_endmark(const int32_t& mode, const int32_t& mark, int32_t& code, int32_t& status) {
  code = 0;
  status = 9;
  if (mode < 0 || mode > 2) return;
  for (const EndMark& e : kEndMarks) {
    if (e.mark != mark) continue;
    if (e.code[mode] == kNone) return;
    code = e.code[mode];
    status = 0;
    return;
  }
}

void dt_outdimlin(const int32_t& mode, const int32_t& msg, const ELEM_REF& line,
                  const ELEM_INFO& info, const int32_t& /*count*/, const ELEM_REF& comp,
                  const ELEM_INFO& compinfo, const int32_t& /*compcount*/, const int32_t& dimcode,
                  const ELEM_REF& dim, int32_t& recno, int32_t& words, int32_t& apart,
                  int32_t& status) {
  recno = 0;
  words = 0;
  apart = 1;
  status = 0;
  if (!mode_ok(mode, msg)) return;
  const int32_t role = info.w[1];
  const bool member = comp.off > 0;
  const int32_t flag = info.w[2] == 8 ? 0 : 1;
  int32_t view = DTEXP.view;
  // Roles 1 to 5 have fixed view fields; a line of another role keeps the view set in DTEXP.
  if (role == 1)
    view = dimcode == 16 && member && compinfo.w[1] == 12 ? 15 : 10;
  else if (role == 2 || role == 3)
    view = 20;
  else if (role == 4)
    view = 40;
  else if (role == 5)
    view = 50;
  int32_t c1 = 0, c2 = 0;
  dt_endmark(mode, info.w[6], c1, status);
  if (status != 0) return;
  // An extension line without a mark at its first end goes out with code 4 there; its second end
  // keeps the translated code, 0 included.
  if ((role == 2 || role == 3) && c1 == 0) c1 = 4;
  dt_endmark(mode, info.w[7], c2, status);
  if (status != 0) return;
  // This test also catches the signal offsets -1 and -2: only a real companion lets a role-4 line
  // with mark 3 at its first end pass.
  if (role == 4 && info.w[6] == 3 && comp.off < 1) {
    status = 10;
    return;
  }
  // The values describe the points x = v[0] * v[2] + v[1] * t, y = v[1] * v[2] - v[0] * t: the
  // unit normal, the distance along it, and the parameter t at the first and second end. Negating
  // all five describes the same points, which the joining below relies on.
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(line, 5, 0, v);
  if (dimcode == 12) {
    int32_t w105[3] = {0, 0, 0}, form = 0, nread = 0, st = 0;
    double q[2] = {0, 0};
    el_propget(dim, 105, 0, 3, 0, form, w105, nread, st);
    if (st == 0 && prop_double(dim, 103, 0, 2, q)) v[3] = v[0] * q[0] - v[1] * q[1];
  }
  const double tol = drwunits.pttol;
  bool extended = false;
  int32_t extra = 0;
  double X = 0.0;
  // The companion member's two end codes and its five values; false when a mark has no code.
  const auto companion = [&](int32_t& m1, int32_t& m2, double* m) {
    dt_endmark(mode, compinfo.w[6], m1, status);
    if (status != 0) return false;
    dt_endmark(mode, compinfo.w[7], m2, status);
    if (status != 0) return false;
    el_getpts(comp, 5, 0, m);
    return true;
  };

  if (comp.off == -2 && v[0] == 0.0) {
    // The first piece, to just past the middle, carries the marks; the rest runs plain.
    const double tm = (v[3] + v[4]) * 0.5 + static_cast<double>(0.15039f);
    // A line from 0 to 10 is cut at 5.15039. This piece keeps the line's start and both codes;
    // afterwards v starts at the cut and both codes are cleared for the group at the end of the
    // method. recno thus names the second piece, and words comes to 14.
    const double p1[5] = {v[0], v[1], v[2], v[3], tm};
    int32_t rn = 0;
    put_group(flag, 2, 40, p1, c1, c2, false, 0, 0.0, rn, status);
    if (status != 0) return;
    words += 7;
    v[3] = tm;
    c1 = c2 = 0;
  } else if (comp.off == -1) {
    double x = 0.0;
    if (!prop_double(dim, 103, 0, 1, &x)) x = 0.0;
    // A line parallel to the x axis has no point of that x coordinate.
    if (!(std::fabs(v[1]) >= tol)) {
      // With v[1] near zero x is the same for every t, so the division below has no usable
      // divisor. The negated comparison also sends a NaN this way.
      status = 10;
      return;
    }
    X = (x - v[2] * v[0]) / v[1];
    // Puts the mark twice as far from the first end: v[3] = 2 and X = 5 give 8.
    if (dimcode == 13) X = v[3] - 2.0 * (v[3] - X);
    extended = true;
    extra = 4;
  } else if (member && mode != 2 && compinfo.w[1] == 6) {
    // The host's own dimension: a role-6 companion is the line's second piece. On the same
    // line the group runs over both pieces, each outer end with its own end code.
    int32_t m1 = 0, m2 = 0;
    double m[5] = {0, 0, 0, 0, 0};
    if (!companion(m1, m2, m)) return;
    // A companion with the opposite normal runs against the line. Its distance and parameters are
    // negated so that they can be compared with the line's own.
    const bool turned = m[0] * v[0] + m[1] * v[1] < 0.0;
    const double e = turned ? -m[2] : m[2];
    // Parallel normals and equal distances mean one common line. If either differs, apart stays 1
    // and the line is written with its own ends.
    if (std::fabs(m[0] * v[1] - m[1] * v[0]) <= tol && std::fabs(e - v[2]) <= tol) {
      struct End {
        double t;
        int32_t code;
      };
      const End ends[4] = {
          {v[3], c1}, {v[4], c2}, {turned ? -m[3] : m[3], m1}, {turned ? -m[4] : m[4], m2}};
      // Takes the outermost of the four ends together with their codes. Pieces 0 to 4 and 4 to 9
      // give 0 to 9, and the codes at 4 disappear. The comparisons are strict, so at equal
      // parameters the line's own end wins over the companion's.
      End lo = ends[0], hi = ends[0];
      for (const End& x : ends) {
        if (x.t < lo.t) lo = x;
        if (x.t > hi.t) hi = x;
      }
      // Keeps the direction of the line: if it ran downward, the joined line starts at the high
      // end.
      const bool up = v[3] <= v[4];
      const End& first = up ? lo : hi;
      const End& second = up ? hi : lo;
      v[3] = first.t;
      v[4] = second.t;
      c1 = first.code;
      c2 = second.code;
      apart = 0;
    }
  } else if (member) {
    int32_t m1 = 0, m2 = 0;
    double m[5] = {0, 0, 0, 0, 0};
    if (!companion(m1, m2, m)) return;
    const double nx = v[0], ny = v[1];
    // The normals are opposite when a component that is not near zero cancels its counterpart; the
    // size test keeps two zero components from counting as a match.
    const bool turned = (std::fabs(m[0]) > tol && std::fabs(m[0] + nx) <= tol) ||
                        (std::fabs(m[1]) > tol && std::fabs(m[1] + ny) <= tol);
    if (turned) {
      m[3] = -m[3];
      m[4] = -m[4];
    }
    const bool sub12 = compinfo.w[1] == 12;
    if (std::fabs(m[0] * ny - m[1] * nx) <= tol) {
      apart = 0;
      // The line's own ends are saved because v[3] and v[4] are overwritten below, while the extra
      // mark still needs the old parameter.
      const double T1 = v[3], T2 = v[4];
      if (dimcode == 12 || dimcode == 13) {
        view = 40;
        extended = true;
        if (dimcode == 13) {
          v[4] = m[4];
          extra = c2;
          c2 = m2;
          X = T2;
        } else if (c2 > 128) {
          // With a second code above 128 the group takes the companion's extent, and the line's
          // first end becomes the place of the extra mark. Codes 130, 138 and 140 also set the
          // first end code; another code leaves it alone.
          v[3] = m[3];
          v[4] = m[4];
          if (c2 == 130)
            c1 = 1;
          else if (c2 == 138)
            c1 = 9;
          else if (c2 == 140)
            c1 = 11;
          c2 = m2;
          extra = 4;
          X = T1;
        } else {
          v[4] = m[4];
          if (c1 == 0)
            c1 = 4;
          else
            c2 = 4;
          // Order matters: c2 may just have been set to 4, goes into extra as such, and only then
          // makes room for the companion's second code.
          extra = c2;
          c2 = m2;
          X = T2;
        }
      } else if ((turned && !(nx == 0.0 && ny == 1.0)) || (role == 1 && dimcode == 16 && sub12)) {
        double pair[2] = {T2, T2};
        if (turned) {
          if (m[3] - v[3] < tol) {
            v[3] = v[4];
            pair[0] = T1;
          }
          v[4] = m[4];
          if (v[3] > v[4]) {
            // All five values change sign together, so the points stay where they are and the
            // parameters rise again.
            for (double& x : v) x = -x;
            pair[0] = -pair[0];
            pair[1] = -pair[1];
          }
          // The joined line now starts where the line used to end, so the end codes change places
          // with it.
          std::swap(c1, c2);
          std::swap(pair[0], pair[1]);
        } else {
          v[4] = m[4];
        }
        if (sub12) {
          extra = c2;
          c2 = 4;
          X = pair[1];
          extended = true;
        }
      } else if (v[3] < m[3] && (c1 == 0 || c2 == 0)) {
        v[4] = m[4];
        if (sub12) {
          extra = c2;
          c2 = 4;
          X = T2;
          extended = true;
        } else {
          c2 = m2;
        }
      }
    }
  }
  put_group(flag, 2, view, v, c1, c2, extended, extra, X, recno, status);
  if (status != 0) return;
  words += extended ? 8 : 7;
}

void dt_outdimarc(const int32_t& mode, const int32_t& msg, const ELEM_REF& arc,
                  const ELEM_INFO& info, const int32_t& /*count*/, const ELEM_REF& comp,
                  const ELEM_INFO& compinfo, int32_t& recno, int32_t& status) {
  recno = 0;
  status = 0;
  if (!mode_ok(mode, msg)) return;
  int32_t c1 = 0, c2 = 0;
  dt_endmark(mode, info.w[6], c1, status);
  if (status != 0) return;
  dt_endmark(mode, info.w[7], c2, status);
  if (status != 0) return;
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(arc, 5, 0, v);
  // The companion supplies the last value and the last end mark, so both arcs go out as one: 0 to
  // 0.5 and 0.5 to 1.2 give 0 to 1.2. The line's own second mark must still translate, since its
  // status was tested first.
  if (comp.off > 0) {
    double m[5] = {0, 0, 0, 0, 0};
    el_getpts(comp, 5, 0, m);
    v[4] = m[4];
    dt_endmark(mode, compinfo.w[7], c2, status);
    if (status != 0) return;
  }
  put_group(1, 3, 10, v, c1, c2, false, 0, 0.0, recno, status);
}

int32_t dt_dimlblfont(const int32_t* attr) {
  int32_t font = attr[7];
  // The font has only one byte in the packed word, so a larger number is replaced by the font of
  // the parameter block. attr[12] = 2, attr[13] = 1 and font 3 pack to 0x00020103.
  if (font > 255) {
    int32_t block[DT_PARMWORDS] = {};
    dt_parmblk(1, block);
    font = block[7];
  }
  return static_cast<int32_t>(((static_cast<uint32_t>(attr[12]) & 0xFFFFu) << 16) |
                              ((static_cast<uint32_t>(attr[13]) & 0xFFu) << 8) |
                              (static_cast<uint32_t>(font) & 0xFFu));
}

// Appends four words and the converted characters to the group at recno, with the position
// measured along the line or arc given as against. words counts what was added, and is 4 when the
// text is empty.
void dt_outdimlbl(const ELEM_REF& dim, const ELEM_REF& text, const ELEM_REF& against,
                  int32_t& recno, const int32_t& mode, int32_t& words, int32_t& status) {
  words = 0;
  status = 0;
  if (mode < 0 || mode > 2) {
    int32_t type = 0, sub = 0, msg = 0;
    char desc[60];
    el_gettypes(text, type, sub);
    dt_typedesc(type, sub, msg, desc, 60);
    dt_rptelem(msg);
    return;
  }
  DTEXP.curtext = text;
  int32_t ctype = 0, csub = 0, dtype = 0, kind = 0;
  el_gettypes(against, ctype, csub);
  el_gettypes(dim, dtype, kind);
  double c[5] = {0, 0, 0, 0, 0};
  el_getpts(against, 5, 0, c);
  double P[2 * TXT_QPOINTS] = {};
  int32_t attr[TXT_ATTRWORDS] = {}, bytes = 0, ttype = 0, st = 0;
  // The reader writes the text and its end unit; the room is not cleared first.
  const auto room = std::make_unique_for_overwrite<TEXT16[]>(static_cast<size_t>(TXT_TEXTMAX) + 1);
  // Gives units_of a defined end at once if the reader writes nothing into the uncleared room.
  room[0] = TX_END;
  txt_settext(0, text, ttype, P, attr, bytes, room.get(), st);
  if (st != 0) {
    status = st;
    return;
  }
  std::vector<TEXT16> s(room.get(), room.get() + units_of(room.get()));
  // Must come before host_separators, which would otherwise take this trailing unit for a marker.
  if (dtype == 3022 && !s.empty() && s.back() == kTol4) s.pop_back();
  if (mode == 2) host_separators(dim, s);

  const bool datum = (dtype == 3015 || dtype == 3020) && (kind == 4 || kind == 5);
  double p = 0.0;
  int32_t A = 0;
  if (ctype == 2) {
    // The parameter t of the text point on the line: for normal (0, 1) and point (7, 3) it is 7.
    p = c[1] * P[0] - c[0] * P[1];
    if (datum) {
      double box[8] = {0, 0, 0, 0, 0, 0, 0, 0}, f1[2] = {0, 0}, f2[2] = {0, 0};
      mf_upg_w11(text, box);
      const LINE2N l{c[0], c[1], c[2], c[3], c[4]};
      vec_ptonln2(&box[0], l, f1);
      vec_ptonln2(&box[2], l, f2);
      const double q1 = c[1] * f1[0] - c[0] * f1[1], q2 = c[1] * f2[0] - c[0] * f2[1];
      // Two points of the text box are projected onto the line, and the one nearer to its second
      // end gives the position: 2 and 12 against an end at 15 give 12.
      p = std::fabs(q1 - c[4]) < std::fabs(q2 - c[4]) ? q1 : q2;
    }
    // (c[1], -c[0]) is the direction in which the line's parameter grows.
    A = tenths(c[1], -c[0]);
  } else if (ctype == 3) {
    // On an arc the position is the angle in radians of the text point seen from the centre, and 0
    // for a zero radius. The text angle is then taken from the tangent there.
    p = c[2] == 0.0 ? 0.0 : std::atan2(P[1] - c[1], P[0] - c[0]);
    A = tenths(std::sin(p), -std::cos(p));
  } else {
    status = 1;
    return;
  }
  const bool t3016 = dtype == 3016 || dtype == 3022;
  const bool t3021 = t3016 || dtype == 3021;
  const double u = c[0], v = c[1], t1 = c[3], t2 = c[4];
  // The tests depend on their order: kinds 8 and 11 of types 3016 and 3022 are excluded from the
  // first so that they reach the later ones. A = 900 gives 2700 in the first test, while A = 1800
  // gives 1800 for types 3015 and 3020.
  int32_t angle = 0;
  if (t3016 && kind != 8 && kind != 11)
    angle = A == 0 ? 0 : 3600 - A;
  else if (kind == 8 && t3021)
    angle = 0;
  else if (dtype == 3015 || dtype == 3020)
    angle = A >= 901 && A <= 2700 ? 1800 : 0;
  else if (kind == 11 && t3021 && csub != 5)
    angle = 0;
  else if (v == 0.0 && (u == 1.0 || u == -1.0))
    angle = u == 1.0 ? 1800 : 0;
  else if (A < 901 || A > 2999)
    angle = 0;
  else
    angle = sign_rule(u, v, t1, t2);

  int32_t fifth = attr[10] & 0xF;
  if (datum) {
    // For these types and kinds angle can only be 0 or 1800 by now, so both ranges amount to the
    // turned case, which stores 4.
    const bool up = dtype == 3015 ? angle >= 1201 && angle <= 3000 : angle >= 901 && angle <= 2700;
    fifth = up ? 4 : 0;
  }
  // The angle fills the upper half, the text attributes the lower. Angle 1800 with attr[6] = 1,
  // fifth = 4 and the rest 0 gives 0x07081040.
  uint32_t aw = (static_cast<uint32_t>(angle) & 0xFFFFu) << 16;
  aw |= (static_cast<uint32_t>(attr[6]) & 3u) << 12;
  if (attr[8] != 0 && attr[8] != 2) aw |= 1u << 11;
  // Bit 10 carries the high bit of the placement code, as the import reads it back.
  if ((attr[6] & 2) != 0) aw |= 1u << 10;
  aw |= (static_cast<uint32_t>(attr[9]) & 3u) << 8;
  aw |= (static_cast<uint32_t>(fifth) & 0xFu) << 4;
  aw |= static_cast<uint32_t>(attr[11]) & 0xFu;

  if (DTEXP.approxret != 0) {
    int32_t kept = 0, form = 0, nread = 0, ks = 0;
    el_propget(dim, kMarkProp, 0, 1, 1, form, &kept, nread, ks);
    if (ks == 0 && nread == 1) {
      // The stored word replaces the whole computed one, attribute bits included.
      aw = static_cast<uint32_t>(kept);
      double r[5] = {0, 0, 0, 0, 0};
      // The stored angle holds only while the line is as it was: the normal must match exactly and
      // neither end parameter may have changed sign. Otherwise the upper half is computed anew and
      // the stored lower half stays. Without the five values the stored word is used unchanged.
      if (prop_double(dim, kMarkProp, 1, 5, r) &&
          (r[0] != u || r[1] != v || t2 * r[4] < 0.0 || t1 * r[3] < 0.0)) {
        const int32_t again = A < 900 || A > 3000 ? 0 : sign_rule(u, v, t1, t2);
        aw = (aw & 0xFFFFu) | (static_cast<uint32_t>(again) << 16);
      }
    }
  }
  int32_t w[4] = {0, static_cast<int32_t>(aw), 0, dt_dimlblfont(attr)};
  const double size = static_cast<double>(txt_real(attr, 0));
  const bool standard = DTEXP.sizeopt == 1 && mode == 2 && DTEXP.sizealways == 0 &&
                        std::fabs(size - DTEXP.stdtxtsize) <= drwunits.pttol;
  // In mode 2 a size that equals the standard size within tolerance can be left as 0; sizealways
  // forces it to be written.
  if (!standard) dt_dbl2hfp(size, w[0]);
  // dt_outdimcomp reads this third word back to end the role-5 line at the text, so its place in
  // the block must not change.
  dt_dbl2hfp(p, w[2]);
  dt_putblock(recno, w, 4, status);
  if (status != 0) return;
  words = 4;
  if (s.empty()) return;
  int32_t form = 1, nwords = 0, ts = 0;
  // Counted before the end unit is appended, so the terminator is not part of the converted
  // length.
  const int32_t nbytes = 2 * static_cast<int32_t>(s.size());
  std::vector<int32_t> host(s.size() + 8, 0);
  s.push_back(TX_END);
  dt_puttext(form, 0, nbytes, s.data(), host.data(), static_cast<int32_t>(host.size()), nwords, ts);
  // A character that no host set holds was replaced alone and listed (-3): the text goes out
  // with the rest. A text that could not be converted at all is an omission.
  if (ts == -1) {
    dt_chkstat(kMsgTextNoForm, -4, status);
    if (status != 0) return;
  }
  dt_outwords(recno, host.data(), nwords, status);
  if (status != 0) return;
  words += nwords;
}

// Puts the other members first in their given order, then the type-2 lines of subtype 2, then
// those of subtype 3, each set by rising first parameter. out needs room for n entries, at most
// DT_DIMMEMBERS.
void dt_dimorder(const ELEM_REF* refs, const int32_t& n, ELEM_REF* out, int32_t& status) {
  status = 0;
  const int32_t m = std::clamp(n, 0, DT_DIMMEMBERS);
  struct Line {
    ELEM_REF ref;
    double key;
    bool taken;
  };
  std::vector<Line> side[2];
  int32_t k = 0;
  for (int32_t i = 0; i < m; ++i) {
    int32_t type = 0, sub = 0;
    el_gettypes(refs[i], type, sub);
    if (refs[i].off != 0 && type == 2 && (sub == 2 || sub == 3)) {
      double v[5] = {0, 0, 0, 0, 0};
      el_getpts(refs[i], 5, 0, v);
      side[sub - 2].push_back(Line{refs[i], v[3], false});
    } else {
      out[k++] = refs[i];
    }
  }
  bool first = true;
  for (auto& lines : side) {
    for (size_t pick = 0; pick < lines.size(); ++pick) {
      size_t best = lines.size();
      for (size_t j = 0; j < lines.size(); ++j) {
        if (lines[j].taken) continue;
        // Ties are resolved unevenly: the very first pick takes the earliest of equal keys, later
        // picks the latest. Three equal lines a, b, c come out as a, c, b, an order that a plain
        // stable sort would not give. first is not reset for the second side.
        if (best == lines.size() ||
            (first ? lines[j].key < lines[best].key : lines[best].key >= lines[j].key))
          best = j;
      }
      first = false;
      lines[best].taken = true;
      out[k++] = lines[best].ref;
    }
  }
}

// words counts the words added for the members. lines receives DT_LISTWORDS words per listed line,
// so it needs room for DT_DIMMEMBERS entries. side 0 puts the subtype-2 extension lines first, any
// other value those of subtype 3.
void dt_outdimcomp(const int32_t& mode, const int32_t& msg, const ELEM_REF& dim,
                   const int32_t& dimcode, int32_t& words, int32_t* lines, int32_t& nlines,
                   const int32_t& side, int32_t& status) {
  words = nlines = status = 0;
  int32_t dtype = 0, dkind = 0;
  el_gettypes(dim, dtype, dkind);
  int32_t etype = 0, count = 0, related = 0, groups = 0;
  el_memrelcnt(dim, etype, count, related, groups);
  if (count > DT_DIMMEMBERS) {
    dt_rptmsg(800304, DTRPT, 0);
    count = DT_DIMMEMBERS;
  }
  count = std::max(count, 0);
  ELEM_REF given[DT_DIMMEMBERS], refs[DT_DIMMEMBERS];
  if (count > 0) el_getrefs(dim, count, 0, given);
  if (mode == 2)
    dt_dimorder(given, count, refs, status);
  else
    std::copy(given, given + count, refs);

  // The members' types and subtypes, read once.
  int32_t types[DT_DIMMEMBERS][2] = {};
  for (int32_t i = 0; i < count; ++i)
    if (refs[i].off != 0) el_gettypes(refs[i], types[i][0], types[i][1]);
  const bool approx = DTEXP.approxret != 0;
  // Role-4 and role-5 lines are refused by dimension code only for types 3016 and 3022 in mode 2
  // without the approximation option.
  const bool relaxed = mode != 2 || approx || (dtype != 3016 && dtype != 3022);
  const bool counts3 = dtype == 3016 || dtype == 3021 || dtype == 3022;
  const double pttol = drwunits.pttol;
  Members mb;
  for (int32_t i = 0; i < count; ++i) {
    const ELEM_REF& r = refs[i];
    if (r.off == 0) continue;
    const int32_t type = types[i][0], sub = types[i][1];
    // A member of type 12 ends the work before anything is written, leaving words and nlines at 0.
    if (type == 12) return;
    if (type == 2) {
      if (sub == 5) {
        if (dimcode == 12 || dimcode == 13 || dimcode == 16 || dimcode == 17 || relaxed) {
          mb.role5 = r;
        } else if (dimcode == 19 || dimcode == 21 || dimcode == 22) {
          double v[5] = {0, 0, 0, 0, 0};
          el_getpts(r, 5, 0, v);
          // With these codes a role-5 line of no length is silently left out, whereas one with a
          // real extent cannot be expressed and gives status 10.
          if (std::fabs(v[4] - v[3]) > pttol) {
            status = 10;
            return;
          }
        } else {
          status = 10;
          return;
        }
      } else if (sub == 4) {
        if (dimcode == 12 || dimcode == 13 || dimcode == 17 || relaxed) {
          mb.role4 = r;
        } else {
          status = 10;
          return;
        }
      } else if (sub == 1) {
        mb.dimline = r;
      } else if (sub == 2 || sub == 3) {
        if (dimcode != 19 && dimcode != 4) mb.ext[sub - 2] = r;
      } else if (sub == 6) {
        mb.comp6 = r;
      } else if (sub == 12 && mode == 2 && dimcode != 5 && dimcode != 6) {
        mb.comp12 = r;
      }
    } else if (type == 3) {
      if (sub == 3)
        mb.dimarc = r;
      else if (sub == 4)
        mb.arccomp = r;
    } else if (type == 1002 && sub == 10) {
      mb.text = r;
    }
  }

  // The reversal has to come before the coordinates are read for writing.
  if (dimcode == 11) dt_revline(mb.dimline, status);
  // A failed reversal does not stop the export; the line is then written as it stands.
  status = 0;
  if (dimcode == 7 && mb.ext[0].off != 0 && mb.ext[1].off != 0) {
    double s[2][2], e[2][2], sd[2], ed[2];
    int32_t g1 = 0, g2 = 0;
    el_geom(mb.ext[0], s[0], e[0], sd, ed, g1);
    el_geom(mb.ext[1], s[1], e[1], sd, ed, g2);
    const double l1 = std::hypot(e[0][0] - s[0][0], e[0][1] - s[0][1]);
    const double l2 = std::hypot(e[1][0] - s[1][0], e[1][1] - s[1][1]);
    // Both lines are turned when their starts lie further apart than their ends, for instance 10
    // against 4, so that they start at the nearer ends. Both must have been read and have a
    // length, or neither is touched.
    if (g1 == 0 && g2 == 0 && l1 >= pttol && l2 >= pttol &&
        std::hypot(s[0][0] - s[1][0], s[0][1] - s[1][1]) >
            std::hypot(e[0][0] - e[1][0], e[0][1] - e[1][1])) {
      int32_t st = 0;
      dt_revline(mb.ext[0], st);
      dt_revline(mb.ext[1], st);
    }
  }

  const ELEM_REF none{0, 0};
  auto announce = [&](int32_t code, int32_t m) {
    int32_t tm = 0;
    dt_getrec(code, m, tm, status);
    return status == 0;
  };
  auto count_in = [&](const ELEM_REF& e, int32_t rec, int32_t n) {
    dt_elemcount(e, rec);
    words += n;
  };
  auto write_line = [&](const ELEM_REF& l, const ELEM_REF& comp, int32_t& rec, int32_t& n,
                        int32_t& apartflag) {
    const Info li = info_of(l), ci = info_of(comp);
    dt_outdimlin(mode, msg, l, li.i, li.count, comp, ci.i, ci.count, dimcode, dim, rec, n,
                 apartflag, status);
    return status == 0;
  };
  auto write_text = [&](const ELEM_REF& against, int32_t rec) {
    int32_t n = 0;
    dt_outdimlbl(dim, mb.text, against, rec, mode, n, status);
    if (status != 0) return false;
    count_in(mb.text, rec, n);
    return true;
  };
  // Flag 1 marks a line that is not in the group, flag 0 one written in the shortened form.
  // Entries beyond DT_DIMMEMBERS are dropped.
  auto list = [&](const ELEM_REF& e, int32_t flag) {
    if (nlines >= DT_DIMMEMBERS) return;
    int32_t* w = &lines[DT_LISTWORDS * nlines++];
    w[0] = e.hdl;
    w[1] = e.off;
    w[2] = flag;
  };

  bool role4_done = false;
  ELEM_REF against{0, 0};
  int32_t against_rec = 0;
  if (mb.dimline.off != 0) {
    if (!announce(77, 800108)) return;
    ELEM_REF comp = none;
    if (mode != 2) {
      // The host's own dimension draws the whole line: a second piece goes into it.
      if (mb.comp6.off != 0 && counts3) comp = mb.comp6;
    } else {
      // One companion at most is handed over, in this order of preference; role 4 comes last
      // because it can also be written as a group of its own.
      if (mb.comp6.off != 0 && counts3)
        comp = mb.comp6;
      else if (mb.comp12.off != 0 && mb.role5.off != 0)
        comp = mb.comp12;
      else if (mb.role4.off != 0 && dimcode != 17)
        comp = mb.role4;
    }
    if (comp.off != 0 && mode == 2 && !announce(82, 800113)) return;
    int32_t rec = 0, n = 0, apartflag = 1;
    if (!write_line(mb.dimline, comp, rec, n, apartflag)) return;
    count_in(mb.dimline, rec, n);
    // A role-4 line joined into the dimension line must not be written again below. With the
    // approximation option it still gets its own group.
    if (apartflag == 0 && !approx && comp.off == mb.role4.off && comp.off != 0) role4_done = true;
    against = mb.dimline;
    against_rec = rec;
  } else if (mb.dimarc.off != 0) {
    if (!announce(88, 800119)) return;
    ELEM_REF comp = none;
    if (mb.arccomp.off != 0 && counts3) {
      if (mode == 2 && !announce(82, 800113)) return;
      comp = mb.arccomp;
    }
    const Info ai = info_of(mb.dimarc), ci = info_of(comp);
    int32_t rec = 0;
    dt_outdimarc(mode, msg, mb.dimarc, ai.i, ai.count, comp, ci.i, rec, status);
    if (status != 0) return;
    count_in(mb.dimarc, rec, 7);
    against = mb.dimarc;
    against_rec = rec;
  }
  const bool datumcode = dimcode == 9 || dimcode == 10;
  // The text words are appended at the fill position, so they must follow the group they are
  // measured against before another group starts. With a role-5 line the text waits for that line.
  if (against.off != 0 && mb.role5.off == 0 && mb.text.off != 0 && !datumcode)
    if (!write_text(against, against_rec)) return;

  bool done[2] = {false, false};
  ELEM_REF datumline{0, 0};
  int32_t datumside = -1;
  if (datumcode && mb.text.off != 0 && mb.role5.off == 0) {
    double P[2 * TXT_QPOINTS] = {};
    int32_t t = 0, bytes = 0, st = 0;
    txt_settext(1, mb.text, t, P, nullptr, bytes, nullptr, st);
    double best = 10000000.0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t type = types[i][0], sub = types[i][1];
      if (refs[i].off == 0 || type != 2 || (sub != 2 && sub != 3)) continue;
      double s[2] = {0, 0}, e[2] = {0, 0}, sd[2], ed[2];
      int32_t g = 0;
      el_geom(refs[i], s, e, sd, ed, g);
      for (const double* q : {s, e}) {
        const double d = std::hypot(q[0] - P[0], q[1] - P[1]);
        if (d < best) {
          best = d;
          datumline = refs[i];
          datumside = sub - 2;
        }
      }
    }
    if (datumline.off != 0) {
      if (!announce(13, 800145)) return;
      int32_t rec = 0, n = 0, apartflag = 1;
      if (!write_line(datumline, none, rec, n, apartflag)) return;
      count_in(datumline, rec, n);
      if (!write_text(datumline, rec)) return;
      // The datum line counts as the first line of its side, so other lines there are treated as
      // further ones.
      done[datumside] = true;
    }
  }

  bool limit[2] = {false, false};
  const int32_t order[2] = {side == 0 ? 0 : 1, side == 0 ? 1 : 0};
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t s = order[pass];
    // When the datum line belongs to the side taken first, the other side is not gone through at
    // all.
    if (pass == 1 && datumside == order[0]) break;
    for (int32_t i = 0; i < count; ++i) {
      const ELEM_REF& r = refs[i];
      const int32_t type = types[i][0], sub = types[i][1];
      if (r.off == 0 || type != 2 || sub != s + 2 || r.off == datumline.off) continue;
      // The first side stops at 31 listed lines. On the second side a full list of 32 still lets
      // the first line through, because that one takes no list entry.
      const bool full = pass == 0 ? nlines >= 31 : nlines >= 32 && done[s];
      if (limit[s] || full) {
        list(r, 1);
        continue;
      }
      if (!announce(78, 800109)) return;
      int32_t rec = 0, n = 0, apartflag = 1;
      if (!write_line(r, none, rec, n, apartflag)) return;
      if (mode != 2) {
        // Outside mode 2 the group holds one extension line per side; the rest go to the list with
        // flag 1.
        limit[s] = true;
      } else if (!done[s]) {
        done[s] = true;
      } else {
        // A further line of the side: its end-mark word is taken back, view field 30.
        int32_t f[6] = {0, 0, 0, 0, 0, 0};
        dt_hdrbits(rec, f);
        const int32_t zero = 0;
        // Works because the line was just written without a companion: its group is 7 words long
        // and its end-mark word is the last one before the fill position.
        dt_putwords(DTREC.fill - 1, 1, -1, &zero);
        DTREC.fill -= 1;
        n -= 1;
        // The header is rebuilt from its own fields with view 30 and length 6. Fields 1, 1, 2 and
        // 0 give 0x921E0006.
        const uint32_t h = ((static_cast<uint32_t>(f[DT_HVIS]) & 1u) << 31) |
                           ((static_cast<uint32_t>(f[DT_HSUB]) & 7u) << 28) |
                           ((static_cast<uint32_t>(f[DT_HKIND]) & 15u) << 24) |
                           ((static_cast<uint32_t>(f[DT_HBIT23]) & 1u) << 23) | (30u << 16) | 6u;
        const int32_t hw = static_cast<int32_t>(h);
        dt_putwords(rec, 1, -1, &hw);
        list(r, 0);
      }
      count_in(r, rec, n);
    }
  }

  if (mb.role4.off != 0 && !role4_done) {
    if (!announce(80, 800111)) return;
    ELEM_REF comp = none;
    // Without a dimension line there is nothing to join, so -1 has dt_outdimlin find the extra
    // mark from the stored x coordinate.
    if ((dimcode == 12 || dimcode == 13) && mb.dimline.off == 0) comp = ELEM_REF{dim.hdl, -1};
    int32_t rec = 0, n = 0, apartflag = 1;
    if (!write_line(mb.role4, comp, rec, n, apartflag)) return;
    count_in(mb.role4, rec, n);
  }
  if (mb.role5.off != 0) {
    if (!announce(81, 800112)) return;
    ELEM_REF comp = none;
    // With no role-4 line, -2 lets dt_outdimlin write the role-5 line in two pieces; rec is then
    // the second piece.
    if (dimcode == 17 && mb.role4.off == 0) comp = ELEM_REF{dim.hdl, -2};
    int32_t rec = 0, n = 0, apartflag = 1;
    if (!write_line(mb.role5, comp, rec, n, apartflag)) return;
    count_in(mb.role5, rec, n);
    if (mb.text.off != 0) {
      // Has to be taken before the text is written: it is where the text's four words will begin.
      const int32_t textpos = DTREC.fill;
      if (!write_text(mb.role5, rec)) return;
      // The leader ends at the text's position value.
      if (dtype != 3015 && dtype != 3020) {
        int32_t pos = 0;
        // textpos + 2 is the text's position and rec + 5 the fifth value of the line's group, its
        // second end. Both are short reals, so the word can be copied without conversion.
        dt_getwords(textpos + 2, 1, -1, &pos);
        dt_putwords(rec + 5, 1, -1, &pos);
      }
    }
  }
}

// The same under a second name; every argument is passed on unchanged.
void dt_outdimapx(const int32_t& mode, const int32_t& msg, const ELEM_REF& dim,
                  const int32_t& dimcode, int32_t& words, int32_t* lines, int32_t& nlines,
                  const int32_t& side, int32_t& status) {
  dt_outdimcomp(mode, msg, dim, dimcode, words, lines, nlines, side, status);
}
