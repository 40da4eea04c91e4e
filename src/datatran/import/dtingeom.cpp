/*
 * Turns the geometry records of the import into model elements and offers the value insertion they
 * share. A typical converter passes begin, reads its values with reals, sets the description words
 * with descof, rearranges the values into the layout of the model type and hands them to make; a
 * record that is too short or holds no usable geometry goes to refuse. Both ways end in dt_inend,
 * which completes the element or reports the failure. dt_inpolyref instead builds a container in
 * steps with dt_mk3014 and dt_add3014ln, and removes what it made when a step fails. dt_putinst
 * works in the model of the element it is given, not in the current one.
 */
#include "datatran/import/dtingeom.h"

#include <cmath>
#include <cstring>

#include <vector>

#include "base/vec2.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/common/dtread.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfupgview.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Words of an element description. Word 0 is the type, 1 the subtype, 2 the display state and 3
// the line font; converters overwrite single words after descof.
constexpr int32_t kInfo = 8;

// The start of every converter: status 0, no element; a setting other than 0 only reports
// the element.
bool begin(const int32_t& value, const int32_t& msg, ELEM_REF& ref, int32_t& status) {
  // Both results are set before the setting is tested, so a kind that is only reported returns
  // status 0 with offset 0.
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value == 0) return true;
  dt_rptelem(msg);
  return false;
}

// The info block with the element's type and subtype.
void descof(const int32_t* info, int32_t type, int32_t sub, int32_t* desc) {
  // Without an info block all words start at 0; otherwise info must have 8 words, as all are
  // copied.
  for (int32_t k = 0; k < kInfo; ++k) desc[k] = info != nullptr ? info[k] : 0;
  desc[0] = type;
  desc[1] = sub;
}

// The reals of data words 1 to n, when the element holds them.
bool reals(const int32_t& p, int32_t n, double* v) {
  int32_t h[6];
  dt_hdrbits(p, h);
  // The length counts the header word too: 5 reals need a length of at least 6. v is left unset on
  // false.
  if (h[DT_HLEN] < n + 1 || !dt_inarea(p, n + 1)) return false;
  dt_readelem(p, n, 0, v);
  return true;
}

// Creates the element and completes the conversion.
void make(const int32_t* desc, int32_t n, const double* v, const int32_t& p, ELEM_REF& ref,
          int32_t& status) {
  int32_t id = 0, st = 0;
  el_newrec(desc, n, v, id, ref, st);
  // A failed creation must not leave a half-set reference for the caller or dt_inend to follow.
  if (st != 0) ref = ELEM_REF{0, 0};
  dt_inend(st, p, ref, status);
}

// A record that is too short for its values counts as a failed creation.
void refuse(const int32_t& p, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  dt_inend(1, p, ref, status);
}

}  // namespace

void dt_sbits(const int32_t& word, int32_t& high, int32_t& low) {
  const uint32_t w = static_cast<uint32_t>(word);
  // The step through 16 bits gives each half its own sign: 0xFFFF0005 yields high -1 and low 5.
  high = static_cast<int16_t>(static_cast<uint16_t>(w >> 16));
  low = static_cast<int16_t>(static_cast<uint16_t>(w & 0xFFFFu));
}

void dt_inpoint(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[2];
  if (!reals(p, 2, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 1, 0, d);
  make(d, 2, v, p, ref, status);
}

void dt_inpoint3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[3];
  if (!reals(p, 3, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 1, 5, d);
  make(d, 3, v, p, ref, status);
}

void dt_inmarkcir(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[3];
  if (!reals(p, 3, r)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 3, 2, d);
  // A positive size draws the shape filled, a negative one its outline; exactly 0 keeps the
  // header's line font.
  if (r[2] > 0) d[3] = -1;
  // The sign has done its work here, so the radius below takes the absolute value; the circle runs
  // over the full turn.
  if (r[2] < 0) d[3] = 0;
  const double v[5] = {r[0], r[1], std::fabs(r[2]), 0.0, kTwoPi};
  make(d, 5, v, p, ref, status);
}

void dt_inmarkrect(const int32_t& value, const int32_t& msg, const int32_t& p,
                   const int32_t* info, ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[4];
  if (!reals(p, 4, r)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 21, 1, d);
  if (r[2] > 0) d[3] = -1;
  if (r[2] < 0) d[3] = 0;
  const double x = r[0], y = r[1], w = std::fabs(r[2]), h = r[3];
  // A leading 0, then five points, the last repeating the first to close the outline. With x 10, y
  // 5, w 2 and h 1 they are (8,6), (8,4), (12,4), (12,6), (8,6). Only the half width loses its
  // sign; a negative h starts the outline at the lower edge.
  const double v[11] = {0, x - w, y + h, x - w, y - h, x + w, y - h, x + w, y + h, x - w, y + h};
  make(d, 11, v, p, ref, status);
}

// The five reals are already in the model's normal form and pass unchanged: a, b, c and the
// parameters t1 and t2, where the point at t is (a*c + b*t, b*c - a*t).
void dt_inline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[5];
  if (!reals(p, 5, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 2, 0, d);
  make(d, 5, v, p, ref, status);
}

void dt_inarc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
              ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[5];
  if (!reals(p, 5, v)) return refuse(p, ref, status);
  // A span within 0.001 of a full turn becomes exactly 0 to 2 pi, and its own start angle is
  // dropped: 1.0 to 7.2832 is stored as a full circle. This must come before the order test, which
  // looks at the final angles.
  if (std::fabs((v[4] - v[3]) - kTwoPi) < static_cast<double>(0.001f)) {
    v[3] = 0.0;
    v[4] = kTwoPi;
  }
  // An arc that starts above its end would be lost without a word: it is reported.
  if (v[3] > v[4]) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 3, 0, d);
  make(d, 5, v, p, ref, status);
}

void dt_inlinelen(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[5];
  if (!reals(p, 5, r)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 2, 0, d);
  d[3] = 8;
  const double nx = r[0], ny = r[1], px = r[2], py = r[3];
  // Turns normal, point and length into normal form by projecting the point on the normal and on
  // the line's direction (ny, -nx). Normal (0,1), point (3,2) and length 5 give c 2 and parameters
  // 3 to 8, the line from (3,2) to (8,2). The normal is taken as having length 1; it is not scaled
  // here.
  const double s1 = ny * px - nx * py;
  const double v[5] = {nx, ny, nx * px + ny * py, s1, s1 + r[4]};
  make(d, 5, v, p, ref, status);
}

void dt_inlinedir(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[4];
  if (!reals(p, 4, r)) return refuse(p, ref, status);
  // The record has a direction and a point but no length, so the length is derived from curupi. A
  // zero direction makes both points equal and ends in refuse.
  const double u = curupi() * static_cast<double>(0.675f);
  const double p0[2] = {r[2], r[3]};
  const double p1[2] = {r[2] + u * r[0], r[3] + u * r[1]};
  LINE2N line{};
  int32_t st = 0;
  vec_line2n(p1, p0, line, st);
  if (st != 0) return refuse(p, ref, status);  // coincident points: no line
  int32_t d[kInfo];
  descof(info, 2, 8, d);
  d[3] = 2;
  d[6] = 34;
  const double v[5] = {line.a, line.b, line.c, line.t1, line.t2};
  make(d, 5, v, p, ref, status);
}

void dt_inpolyline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                   const int32_t* info, ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  const int32_t len = hdr[DT_HLEN];
  // A length of 6 or less cannot hold two points: nothing is made or reported and the status stays
  // 0.
  if (len <= 6) return;
  if (!dt_inarea(p, len)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 21, 0, d);
  // Display state and line font come from the record's own header, replacing those of the info
  // block.
  d[2] = hdr[DT_HVIS];
  d[3] = hdr[DT_HSUB];
  int32_t w = 0;
  dt_getwords(p, 1, 1, &w);
  double pts[4];
  dt_readelem(p, 4, 2, pts);
  const double v[5] = {0, pts[0], pts[1], pts[2], pts[3]};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, v, id, ref, st);
  if (st != 0) {
    // The polyline reports its failed creation itself.
    ref = ELEM_REF{0, 0};
    char text[DT_DESCLEN];
    dt_elemdesc(p, hdr[DT_HKIND], hdr[DT_HSUB], len, text, DT_DESCLEN);
    dt_rptval(800107, DTRPT, 0, 1, text, DT_DESCLEN);
    // A status of -1 is passed on as it is; every other failure becomes 100.
    status = st == -1 ? -1 : 100;
    return;
  }
  // Value 0 was created as a placeholder; data word 2 goes there as an integer, without conversion
  // to a real.
  el_putints(ref, 1, 0, &w);
  // The further points: reals 7 to L - 1 in pairs, each pair appended.
  const int32_t more = (len - 7) / 2;
  for (int32_t k = 6, taken = 0; taken < more; k += 2, ++taken) {
    double xy[2];
    dt_readelem(p, 2, k, xy);
    int32_t s = 0;
    dt_insvals(ref, 2, -1, xy, s);
    if (s != 0) break;
  }
  dt_inend(0, p, ref, status);
}

void dt_insvals(const ELEM_REF& e, const int32_t& n, const int32_t& k, const double* values,
                int32_t& status) {
  status = 1;
  if (e.off == 0 || n < 0) return;
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  // k equal to the count is allowed and appends, the same as -1.
  const int32_t pos = k == -1 ? count : k;
  if (pos < 0 || pos > count) return;
  status = 0;
  if (n == 0) return;
  // Room is made before the values are written, because the writer does not check the count
  // against the element's block.
  el_insvals0(e, n, pos, status);
  if (status != 0) return;
  el_putpts(e, n, pos, values);
}

void dt_elemsel(const ELEM_REF& e, const int32_t& count, const int32_t& position,
                const double* values, int32_t& status) {
  dt_insvals(e, count, position, values, status);
}

void dt_inpointset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   const int32_t& layer, ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[2];
  if (!reals(p, 2, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 1, 1, d);
  d[3] = 0;
  int32_t id = 0, st = 0;
  el_newrec(d, 2, v, id, ref, st);
  if (st != 0) ref = ELEM_REF{0, 0};
  // The point joins its layer's set; that step's status is not kept.
  const int32_t y = layer < 0 ? -layer : layer;
  if (st == 0 && y >= 1 && y < DT_LAYERS && DTIMP.set[y].off != 0) {
    int32_t s2 = 0;
    mf_upg_sub(ref, DTIMP.set[y], s2);
  }
  dt_inend(st, p, ref, status);
}

void dt_inconic(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  if (len < 7 || !dt_inarea(p, len)) return refuse(p, ref, status);
  // The conic's values are data words 2 to 5 followed by a tail from data word 7 on, so an element
  // of length 12 has a tail of 5 reals.
  int32_t tail = p, n = len - 7;
  if (len == 8) {
    // The tail is another element of the record: it must start an element of the area
    // that holds at least its seven leading words.
    int32_t stored = 0, q = 0;
    dt_getwords(p, 1, 5, &stored);
    dt_refpos(stored, q);
    int32_t h[6] = {};
    if (q != 0) dt_hdrbits(q, h);
    if (q == 0 || h[DT_HKIND] == DT_KFILLER || h[DT_HLEN] < 7 || !dt_inarea(q, h[DT_HLEN]))
      return refuse(p, ref, status);
    tail = q;
    n = h[DT_HLEN] - 7;
  }
  std::vector<double> v(static_cast<size_t>(n) + 4);
  dt_readelem(p, 4, 1, v.data());
  if (n > 0) dt_readelem(tail, n, 6, v.data() + 4);
  int32_t d[kInfo];
  descof(info, 12, 3, d);
  make(d, n + 4, v.data(), p, ref, status);
  // A conic with a borrowed tail ends with 100 instead of 0 although its element was made, so 100
  // alone does not mean that ref is empty.
  if (len == 8 && status == 0) status = 100;
}

void dt_mk3014(const int32_t& n, const double* points, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{md_curhdl(), 0};
  status = 0;
  if (n > 20) {
    status = 707;
    return;
  }
  // n counts segments, so points holds n + 1 pairs. Both tests come before anything is created and
  // need no cleanup.
  for (int32_t k = 0; k < n; ++k) {
    const double dx = points[2 * k + 2] - points[2 * k], dy = points[2 * k + 3] - points[2 * k + 1];
    if (std::fabs(dx) <= 0.0001 && std::fabs(dy) <= 0.0001) {
      status = 4;
      return;
    }
  }
  int32_t rec = 0;
  ELEM_REF cont{0, 0};
  mf_upg_txt(3014, 1, 2, rec, cont, status);
  if (status != 0) return;
  const int32_t d[kInfo] = {21, 3, 1, 9, 0, 0, 0, 0};
  // One leading 0 and n + 1 pairs: 2 segments give 7 values.
  std::vector<double> v(static_cast<size_t>(2 * n + 3), 0.0);
  for (int32_t k = 0; k <= n; ++k) {
    v[static_cast<size_t>(1 + 2 * k)] = points[2 * k];
    v[static_cast<size_t>(2 + 2 * k)] = points[2 * k + 1];
  }
  ELEM_REF poly{0, 0};
  int32_t id = 0;
  el_newrec(d, 2 * n + 3, v.data(), id, poly, status);
  if (status == 0) el_insrels(cont, 1, 0, &poly, status);
  if (status != 0) {
    // The cleanup has its own status so that the caller still gets the cause. The polyline is
    // deleted separately because it did not become a member.
    int32_t st = 0;
    mf_delel(cont, st);
    if (poly.off != 0) el_delete(poly, st);
    return;
  }
  ref = cont;
}

void dt_add3014ln(const ELEM_REF& cont, const ELEM_REF& start, const ELEM_REF& end,
                  int32_t& status) {
  status = 0;
  if (el_gettype(cont) != 3014 || el_getsubtype(cont) != 1) {
    status = 12;
    return;
  }
  ELEM_REF first{0, 0}, l13{0, 0}, l14{0, 0};
  el_parts3014(cont, first, l13, l14, status);
  status = 0;
  if (start.off != 0) {
    // An existing start line is kept, and then the end line is not added either; the status stays
    // 0.
    if (l13.off != 0) return;
    // Position 0 belongs to the polyline. The start line goes in at 1, before the end line.
    el_insrels(cont, 1, 1, &start, status);
    if (end.off != 0 && status == 0 && l14.off == 0) el_insrels(cont, 1, 2, &end, status);
  } else if (end.off != 0 && l14.off == 0) {
    el_insrels(cont, 1, 1, &end, status);
  }
}

void dt_inpolyref(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  int32_t hp[6];
  dt_hdrbits(p, hp);
  const int32_t len = hp[DT_HLEN];
  if (len < 2 || !dt_inarea(p, len)) return refuse(p, ref, status);
  const int32_t last = p + len - 1;  // the record's last word
  int32_t w1 = 0;
  dt_getwords(p, 1, 0, &w1);
  // The low half of data word 1 is the distance from the record's start to its first sub-element.
  int32_t q = p + static_cast<int32_t>(static_cast<uint32_t>(w1) & 0xFFFFu);
  // The length of the sub-element at q when all of it lies inside the record, else 0.
  auto sublen = [&](int32_t at) {
    // A distance of 0 would read the record's own header as a sub-element; this refuses it.
    if (at <= p || at > last) return 0;
    int32_t h[6];
    dt_hdrbits(at, h);
    return h[DT_HLEN] >= 1 && at + h[DT_HLEN] - 1 <= last ? h[DT_HLEN] : 0;
  };
  constexpr int32_t kMaxPts = 21;
  double pts[2 * kMaxPts] = {};
  int32_t n = 0, st = 0;
  double line[5] = {};
  while (sublen(q) == 6) {
    dt_readelem(q, 5, 0, line);
    // 21 points hold 20 segments and the closing end point, the same limit as in dt_mk3014.
    if (n + 1 >= kMaxPts) {
      st = 707;  // more than 20 start segments
      break;
    }
    // Each segment gives only its start point, at its first parameter; the end point of the last
    // one is added after the loop. The line (0, 1, 2, 3, 8) gives (3,2) here and would give (8,2)
    // as the end.
    pts[2 * n] = line[0] * line[2] + line[1] * line[3];
    pts[2 * n + 1] = line[1] * line[2] - line[0] * line[3];
    ++n;
    q += 6 + 2;
  }
  // Without a start segment the polyline has no end point: the record is not converted.
  if (n == 0) return refuse(p, ref, status);
  ELEM_REF cont{0, 0};
  if (st == 0) {
    pts[2 * n] = line[0] * line[2] + line[1] * line[4];
    pts[2 * n + 1] = line[1] * line[2] - line[0] * line[4];
    dt_mk3014(n, pts, cont, st);
  }
  ELEM_REF lines[2] = {{0, 0}, {0, 0}};  // subtype 13, subtype 14
  const double u = curupi() * static_cast<double>(0.3f);
  for (int32_t made = 0; st == 0 && made < 2 && sublen(q) == 7; ++made) {
    double r[5];
    dt_readelem(q, 5, 0, r);
    // Lengthens the line at its far end; qp below uses the other parameter and is not moved.
    r[4] += u;
    const double qp[2] = {r[0] * r[2] + r[1] * r[3], r[1] * r[2] - r[0] * r[3]};
    const double da = vec_dist2(qp, &pts[0]), db = vec_dist2(qp, &pts[2 * n]);
    // Negating all five values and swapping the parameters keeps the same points but reverses the
    // line, which now ends at qp. Parameters 3 to 8 become -8 to -3, still ascending.
    const double v[5] = {-r[0], -r[1], -r[2], -r[4], -r[3]};
    // The line belongs to the polyline end nearer to qp; at equal distance it becomes the start
    // line.
    const int32_t sub = db < da ? 14 : 13;
    ELEM_REF& slot = lines[sub == 13 ? 0 : 1];
    if (slot.off != 0) break;  // one line for each end
    const int32_t d[kInfo] = {2, sub, 1, 0, 0, 0, 34, 0};
    int32_t id = 0;
    el_newrec(d, 5, v, id, slot, st);
    if (st != 0) slot = ELEM_REF{0, 0};
    q += 7;
  }
  if (st == 0 && (lines[0].off != 0 || lines[1].off != 0)) dt_add3014ln(cont, lines[0], lines[1], st);
  // Hiding works on the whole tree, so it has to follow the adding of the lines.
  if (st == 0 && hp[DT_HVIS] == 0) el_setattrs_tree(0, cont);
  if (st != 0) {
    int32_t ds = 0;
    if (cont.off != 0) mf_delel(cont, ds);
    // The container goes first; the type test then passes over a line whose record no longer
    // exists, so that it is not deleted twice.
    for (const ELEM_REF& l : lines)
      if (l.off != 0 && el_gettype(l) == 2) el_delete(l, ds);
    cont = ELEM_REF{0, 0};
  }
  static_cast<void>(info);
  ref = cont;
  dt_inend(st, p, ref, status);
}

void dt_putinst(const ELEM_REF& e, const int32_t& n, const int32_t& k, const double* values,
                int32_t& status) {
  status = 0;
  const int32_t type = el_gettype(e);
  if (e.off == 0 || type == 0 || type == 3012) return;
  int32_t first = 0;
  // The first data word of an element leads to its first member, the place where an instance
  // record stands.
  if (el_datlen(e) >= 1) el_getwords(e, 1, 0, &first);
  const ELEM_REF inst{e.hdl, first};
  const int32_t it = mf_liveref(inst) ? el_gettype(inst) : 0;
  if (it == 3009 || it == 3050) {
    dt_insvals(inst, n, k, values, status);
    return;
  }
  // The record belongs to its element alone: it is made without a place in a view's lists
  // (the store gives type 3009 no record kind of its own there).
  if (n < 0) {
    status = 1;
    return;
  }
  const int32_t d[kInfo] = {3009, 0, 0, 0, 0, 0, 0, 0};
  // In a model of double precision a real takes two words, so 3 values need a block of 6.
  const bool dbl = md_getflag88(e.hdl) == 1;
  ELEM_REF made{0, 0};
  int32_t idx = 0;
  const int32_t saved = md_curhdl();
  md_select(e.hdl);
  el_create(d, dbl ? 2 * n : n, made, idx, status);
  // The former model is selected again before the status is tested, so a failure cannot leave the
  // wrong model current.
  md_select(saved);
  if (status != 0) return;
  // The precision is marked before the values are written. k has no effect on a new record: the
  // values start at 0.
  if (dbl) el_setdouble(1, made);
  if (n > 0) el_putpts(made, n, 0, values);
  el_insrels(e, 1, 0, &made, status);
  if (status != 0) {
    int32_t ds = 0;
    // A record that could not be hooked to its element would have no owner, so it is removed; ds
    // keeps the first status intact.
    el_delete(made, ds);
  }
}
