/*
 * Makes an element parallel to a given one, at a set distance or through a point. af_offset sorts
 * by type and subtype: lines and circles change one value of their record, texts and polylines are
 * moved by way of shifted lines, and other curves go through ed_mkcurve or get a new offset value
 * on their curve record. It then gives the result its attributes. The current model and the
 * attributes switch change during the work and are put back by KeepState. The caller's distance is
 * replaced by the signed one on success only.
 */
#include "regen/afoffset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mflayer.h"
#include "regen/elcopy.h"
#include "regen/elcopyhelp.h"
#include "tasks/geometry/edmkcurve.h"
#include "tasks/edptonel.h"
#include "tavrin.h"

namespace {

// Largest vertex count of a polyline that the offset moves (the value count bounds it
// further).
constexpr int32_t kMaxVertices = 1 << 20;

// The current model and the current-attributes switch, restored when the scope ends.
struct KeepState {
  int32_t model = md_curhdl();
  int32_t active = at_isactive();
  ~KeepState() {
    md_select(model);
    at_setactive(active);
  }
};

int32_t values_of(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

void to_rec(const LINE2N& l, double* r) {
  r[0] = l.a, r[1] = l.b, r[2] = l.c, r[3] = l.t1, r[4] = l.t2;
}
LINE2N of_rec(const double* r) {
  return LINE2N{r[0], r[1], r[2], r[3], r[4]};
}

// Offset 0 stands for no element, so cleanup may pass a reference to something that was not made.
void drop(const ELEM_REF& e) {
  if (e.off == 0) return;
  int32_t st = 0;
  el_delete(e, st);
}

// A new element of the source's kind with its values: modes 0 and 1 through el_createv,
// 2 and 3 through el_newrec.
void create(int32_t mode, int32_t type, int32_t sub, int32_t n, const double* v, ELEM_REF& out,
            int32_t& status) {
  const int32_t desc[8] = {type, sub, 1, 0, 0, 0, 0, 0};
  if (mode <= 1) {
    const int32_t unused = 0;
    el_createv(desc, n, v, unused, out, status);
  } else {
    int32_t id = 0;
    el_newrec(desc, n, v, id, out, status);
  }
  if (status != 0) out = ELEM_REF{0, 0};
}

// The side of the point on a polyline's nearest segment line: the distance to apply.
double side_distance(int32_t m, const double* l, const double* p, double distance) {
  // Less the line's c, d is the point's signed distance from the segment's line. For y = 2 with
  // normal (0, 1), a point at y = 5 gives 3 with m = 1; a point at y = 0 turns a distance of 1
  // into -1 with m = 0.
  const double d = l[0] * p[0] + l[1] * p[1];
  if (m == 0) return d < l[2] ? -distance : distance;
  if (m == 1) return d - l[2];
  return distance;
}

// Moves every segment of the vertex list by distance along its normal and recomputes the
// corners. A segment without length keeps the line of the segment before it (or after it,
// at the start). Status 1 when no segment has a length.
void move_vertices(std::vector<double>& v, double distance, int32_t& status) {
  const auto n = static_cast<int32_t>(v.size() / 2) - 1;  // segments
  std::vector<LINE2N> lines(static_cast<std::size_t>(n));
  std::vector<char> ok(static_cast<std::size_t>(n), 0);
  int32_t first_ok = -1;
  for (int32_t k = 0; k < n; ++k) {
    int32_t st = 1;
    vec_line2n(&v[2 * k], &v[2 * k + 2], lines[k], st);
    ok[k] = st == 0;
    if (ok[k] && first_ok < 0) first_ok = k;
  }
  status = 1;
  if (first_ok < 0) return;
  // Going upwards, the line before k has already been filled in, so a run of repeated vertices
  // takes over one line.
  for (int32_t k = 0; k < n; ++k)
    if (!ok[k]) lines[k] = k > 0 ? lines[k - 1] : lines[first_ok];
  // Adding to c shifts a line along its unit normal. For (0, 0), (4, 0), (4, 4) with normals (0,
  // 1) and (-1, 0), a distance of 1 gives y = 1 and x = 3, and the corner moves to (3, 1).
  for (auto& l : lines) l.c += distance;
  std::vector<double> out(v.size());
  vec_ptonln2(&v[0], lines[0], &out[0]);
  for (int32_t k = 1; k < n; ++k) {
    int32_t st = 1;
    // A borrowed line equals its neighbour, so there is no crossing there either and the foot is
    // used. out is separate from v because the old corners are still read.
    vec_xline2(lines[k - 1], lines[k], &out[2 * k], st);
    // Collinear neighbours: the old corner moved straight across onto the moved line.
    if (st != 0) vec_ptonln2(&v[2 * k], lines[k], &out[2 * k]);
  }
  vec_ptonln2(&v[2 * n], lines[n - 1], &out[2 * n]);
  v.swap(out);
  status = 0;
}

void offset_polyline(int32_t mode, int32_t m, const ELEM_REF& e, int32_t type, const double* p,
                     double& distance, ELEM_REF& out, int32_t& status) {
  double q[2] = {p[0], p[1]};
  if (m == 2) {
    double ep[3], st3[3], et3[3];
    int32_t st = 1;
    el_geom(e, q, ep, st3, et3, st);
    if (st != 0) q[0] = p[0], q[1] = p[1];
  }
  // Layout: a polyline conic keeps four leading values, a polyline one.
  const int32_t lead = type == 12 ? 4 : 1;
  const int32_t nv = values_of(e);
  const int32_t verts = std::min((nv - lead) / 2, kMaxVertices);
  status = 1;
  if (verts < 2) return;
  double l[5];
  int32_t seg = 0, st = 1;
  if (type == 12) {
    const int32_t mode1 = 1;
    af_polyseg(mode1, e, q, seg, l, st);
  } else {
    el_geomconv(5, e, q, seg, l, st);
  }
  if (st != 0) return;
  const double d = side_distance(m, l, q, distance);

  std::vector<double> v(static_cast<std::size_t>(2 * verts));
  el_getpts(e, 2 * verts, lead, v.data());
  move_vertices(v, d, st);
  if (st != 0) return;

  ELEM_REF copy{0, 0};
  int32_t copy_id = 0;
  el_copyrec3(e, copy_id, copy, status);
  if (status != 0 || copy.off == 0) {
    if (status == 0) status = 1;
    return;
  }
  int32_t us = 0;
  el_unlinkrel(copy, us);
  el_putpts(copy, 2 * verts, lead, v.data());
  distance = d;
  out = copy;
  if (mode <= 1) rg_showel(copy);
  status = 0;
}

void offset_curve(int32_t mode, int32_t m, const ELEM_REF& e, int32_t sub, const double* p,
                  double& distance, ELEM_REF& out, int32_t& status) {
  double q[2] = {p[0], p[1]};
  if (m == 2) {
    double ep[3], st3[3], et3[3];
    int32_t st = 1;
    el_geom(e, q, ep, st3, et3, st);
    if (st != 0) q[0] = p[0], q[1] = p[1];
  }
  double f[2], tan[2], par = 0.0;
  int32_t seg = 0, st = 1;
  ed_ptonelem0(q, e, q, f, tan, seg, par, st);
  status = 2;
  if (st != 0 && st != -1) return;
  const double V[2] = {q[0] - f[0], q[1] - f[1]};
  // The cross product is positive to the left of the tangent. With tangent (1, 0) and the point 3
  // below its foot the sign is -1: m = 1 gives -3, and m = 0 turns a distance of 2 into -2.
  const double sign = tan[0] * V[1] - tan[1] * V[0] < 0.0 ? -1.0 : 1.0;
  double d = distance;
  if (m == 1) d = sign * std::hypot(V[0], V[1]);
  if (m == 0) d = distance < 0.0 ? -sign * std::fabs(distance) : sign * std::fabs(distance);

  if (sub == 1 || sub == 4) {
    const int32_t flag = 0;
    ed_mkcurve(flag, e, d, out, status);
    if (status != 0) out = ELEM_REF{0, 0};
    if (status == 0) distance = d;
    return;
  }
  // The offset element follows the source's curve record with a larger offset value.
  ELEM_REF rec{0, 0};
  el_getrels(e, 1, 0, &rec);
  status = 1;
  if (rec.off == 0 || values_of(e) < 5) return;
  double v[5];
  el_getpts(e, 5, 0, v);
  // The offset counts from the curve record, not from the source element: a source at 2 moved by 3
  // more gets 5.
  v[4] += d;
  int32_t ov = 0;
  gtovmd(&ov);
  ELEM_REF own{0, 0};
  // The new element is tied to this record below, so a record of another model is copied first
  // unless gtovmd gives 2. own keeps the copy for deletion when a later step fails.
  if (rec.hdl != md_curhdl() && ov != 2) {
    int32_t copy_id = 0;
    el_copyrec3(rec, copy_id, own, status);
    if (status != 0 || own.off == 0) {
      if (status == 0) status = 1;
      return;
    }
    int32_t us = 0;
    el_unlinkrel(own, us);
    rec = own;
  }
  create(mode, 12, sub, 5, v, out, status);
  if (status != 0) {
    drop(own);
    return;
  }
  el_insrels(rec, 1, 10000, &out, status);
  if (status != 0) {
    drop(out);
    drop(own);
    out = ELEM_REF{0, 0};
    return;
  }
  distance = d;
}

void offset_text(int32_t mode, int32_t m, const ELEM_REF& e, int32_t type, int32_t sub,
                 const double* p, double& distance, ELEM_REF& out, int32_t& status) {
  double pts[TXT_QPOINTS] = {};
  int32_t attr[TXT_ATTRWORDS] = {};
  std::vector<TEXT16> text(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
  int32_t qtype = 0, bytes = 0, st = 1;
  const int32_t read = 0;
  txt_settext(read, e, qtype, pts, attr, bytes, text.data(), st);
  status = 1;
  if (st != 0) return;
  // The text is in 16-bit units, so 10 bytes put the end mark at index 5. The clamp keeps it
  // inside the buffer, which has one place more than TXT_TEXTMAX.
  text[static_cast<std::size_t>(std::clamp<int32_t>(bytes / 2, 0, TXT_TEXTMAX))] = TX_END;
  LINE2N l{};
  double r[5];
  if (type == 1002) {
    double box[8];
    mf_upg_w11(e, box);
    vec_line2n(&box[0], &box[2], l, st);
    if (st != 0) return;
    to_rec(l, r);
    double through = 0.0;
    // The box supplies the line's direction; mode 1 shifts the line through the text's own point,
    // and the wanted offset is added after that.
    af_offdist(1, 2, pts, through, r);
  } else {
    vec_line2n(&pts[0], &pts[2], l, st);
    if (st != 0) return;
    to_rec(l, r);
  }
  af_offdist(m, 2, p, distance, r);
  l = of_rec(r);
  const int32_t desc[2] = {type, sub};
  const int32_t unused = 0;
  if (type == 1002) {
    double at[2];
    vec_ptonln2(pts, l, at);
    maktxt2(3, desc, at, attr, unused, text.data(), out, status);
  } else {
    for (int k = 0; k < 3; ++k) vec_ptonln2(&pts[2 * k], l, &pts[2 * k]);
    maktxt2(0, desc, pts, attr, unused, text.data(), out, status);
  }
  if (status != 0) {
    out = ELEM_REF{0, 0};
    return;
  }
  if (mode <= 1) rg_showel(out);
}

}  // namespace

// Serves lines and circles alike: record[2] is the line's c or the circle's radius, and v is the
// value it would have through the point. For radius 5 and a point 7 from the centre, mode 1 gives
// distance 2 and radius 7, while mode 0 with distance 1 gives radius 6.
void af_offdist(const int32_t& mode, const int32_t& kind, const double* point, double& distance,
                double* record) {
  const double v = kind == 2 ? record[0] * point[0] + record[1] * point[1]
                             : std::hypot(point[0] - record[0], point[1] - record[1]);
  if (mode == 0) {
    if (v < record[2]) distance = -distance;
    record[2] += distance;
  } else if (mode == 1) {
    distance = v - record[2];
    record[2] = v;
  } else {
    record[2] += distance;
  }
}

void af_polyseg(const int32_t& mode, const ELEM_REF& element, const double* point, int32_t& segment,
                double* line, int32_t& status) {
  status = 1;
  int32_t t = 0, s = 0;
  el_gettypes(element, t, s);
  if (element.off == 0 || t != 12 || s != 3) return;
  // Four leading values and n + 1 vertices make 2 n + 6, so 12 values are 3 segments, and segment
  // j starts at offset 2 j + 2.
  const int32_t n = std::min((values_of(element) - 6) / 2, kMaxVertices);
  if (n < 1) return;
  int32_t k = segment;
  if (mode == 1) {
    double best = 0.0;
    k = 0;
    for (int32_t j = 1; j <= n; ++j) {
      double ab[4] = {};
      el_getpts(element, 4, 2 * j + 2, ab);
      // ex is the detour over the segment's length, 0 for a point on it, so the choice goes by
      // detour and not by perpendicular distance. An equal detour keeps the earlier segment.
      const double ex = std::hypot(point[0] - ab[0], point[1] - ab[1]) +
                        std::hypot(point[0] - ab[2], point[1] - ab[3]) -
                        std::hypot(ab[2] - ab[0], ab[3] - ab[1]);
      if (k == 0 || ex < best) best = ex, k = j;
    }
  } else if (mode != 2) {
    return;
  }
  if (k < 1 || k > n) return;
  segment = k;
  double ab[4];
  el_getpts(element, 4, 2 * k + 2, ab);
  LINE2N l{};
  vec_line2n(&ab[0], &ab[2], l, status);
  if (status == 0) to_rec(l, line);
}

void af_offset(const int32_t& mode, const ELEM_REF& element, const double* point, double& distance,
               ELEM_REF& created, int32_t& status) {
  created = ELEM_REF{0, 0};
  status = 1;
  if (mode < 0 || mode > 3 || element.off == 0) return;
  // Declared before the model and the switch are changed, so it holds the caller's state and
  // restores it on the early returns too.
  KeepState keep;
  int32_t ov = 0;
  gtovmd(&ov);
  if (ov == 2 && element.hdl != 0) md_select(element.hdl);
  at_setactive(0);
  // Modes 0 and 2 go the set distance to the point's side, 1 and 3 go through the point. The upper
  // pair differs in taking its attributes from the source.
  const int32_t m = mode >= 2 ? mode - 2 : mode;

  ELEM_INFO info{};
  int32_t nv = 0;
  el_unpack(element, info, nv);
  const int32_t type = info.w[0], sub = info.w[1];
  ELEM_REF out{0, 0};
  if (type == 2 || type == 3) {
    double v[5];
    if (nv < 5) return;
    el_getpts(element, 5, 0, v);
    double d = distance;
    af_offdist(m, type, point, d, v);
    // An inward offset can use up the radius: radius 5 with distance 6 and a point inside gives -1
    // and status 2.
    if (type == 3 && !(v[2] > 1e-6)) {
      status = 2;
      return;
    }
    create(mode, type, sub, 5, v, out, status);
    if (status != 0) return;
    distance = d;
  } else if (type == 1002 || (type == 3018 && sub == 4)) {
    double d = distance;
    offset_text(mode, m, element, type, sub, point, d, out, status);
    if (status != 0) return;
    distance = d;
  } else if ((type == 12 && sub == 3) || (type == 21 && sub == 0)) {
    offset_polyline(mode, m, element, type, point, distance, out, status);
    if (status != 0) return;
  } else if (type == 12) {
    offset_curve(mode, m, element, sub, point, distance, out, status);
    if (status != 0) return;
  } else {
    return;
  }

  // Attributes of the new element.
  int32_t st = 0;
  if (mode <= 1) {
    const int32_t none = 0;
    el_setattrs_tree(none, out);
  } else {
    el_copyattr(1, element, out, st);
    int32_t number = 0;
    ELEM_REF rec{0, 0};
    mf_txtfind(element, number, rec, st);
    // The record found for the source is carried over too, after being brought into the new
    // element's model when it lies in another. A failure in these attribute steps is not reported,
    // and the new element is still returned.
    if (st == 0 && rec.off != 0 && !(out.hdl == element.hdl && out.off == element.off)) {
      if (rec.hdl != out.hdl) {
        ELEM_REF mine{0, 0};
        mf_txtfix2(out.hdl, rec, mine, st);
        if (st == 0) rec = mine;
      }
      if (st == 0) {
        const int32_t n = mf_txtlen(rec);
        if (n >= 0) mf_txtfix(out, n, st);
      }
    }
  }
  created = out;
  status = 0;
}

void el_parallel(const int32_t& mode, const ELEM_REF& element, const double* point,
                 double& distance, ELEM_REF& created, int32_t& status) {
  af_offset(mode, element, point, distance, created, status);
}

// Another name for af_offset; no fill is made here.
void af_mkfill(const int32_t& mode, const ELEM_REF& element, const double* point, double& distance,
               ELEM_REF& created, int32_t& status) {
  af_offset(mode, element, point, distance, created, status);
}
