/*
 * Rebuilds a linear, angular, radial, curve-length or chamfer dimension from the present geometry
 * of what it measures. The entry functions share one path: check element types, set up a Measure
 * for view and scale, derive points and value, fill a desc array, let dim_recompute create the new
 * dimension, then call link_measured. Settings come in through the global dimca, which must be
 * loaded beforehand; the functions also overwrite its dir and pos, so order matters. In call mode
 * 2 most kinds work out the text position anew from stored fractions and distances, while
 * otherwise dimca.pos is used as it stands.
 */
#include "annotation/dimregkind.h"

#include <cmath>
#include <cstring>

#include "annotation/dimca.h"
#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimgeom.h"
#include "annotation/dimgeomlin.h"
#include "annotation/dimhelp.h"
#include "annotation/dimleader.h"
#include "annotation/dimrecomp.h"
#include "annotation/dimbuild.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfconic.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "regen/rgconic.h"
#include "tavrin.h"
#include "ui/angfmt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A reference counts as absent when its offset is 0, whatever its hdl holds; the optional second
// and third elements are tested this way.
bool present(const ELEM_REF& r) {
  return r.off != 0;
}

// Makes view the current view: by its name when it has one, else directly.
void make_current(const ELEM_REF& view) {
  if (view.off == 0) return;
  char name[5] = {' ', ' ', ' ', ' ', '\0'};
  ELEM_REF v = view;
  int32_t st = 0;
  el_byname4(2, name, v, st);
  if (st == 0) mf_curview(name, st);
  // st carries the result of both calls above, so a view without a name and a failed switch by
  // name both end in the direct switch.
  if (st != 0) md_setview(view);
}

// The view and placement record of a rebuild: in call mode 2 the measured element's view
// (and the third element as placement record) is current while the member works, and the
// view and placement record current before are restored when it ends.
class Measure {
 public:
  // The old view and placement record are read before make_current changes them; in the reverse
  // order the destructor would restore the wrong ones.
  Measure(const int32_t& callmode, const ELEM_REF& first, const ELEM_REF& third,
          const int32_t& thirdflag)
      : switched_(callmode == 2) {
    if (switched_) {
      int32_t ref[2] = {0, 0};
      getvdt(&kind_, ref);
      view_ = ELEM_REF{ref[0], ref[1]};
      if (kind_ == 0) mf_marktype2000(1, place_);
      make_current(ELEM_REF{first.hdl, el_getlink(first)});
    }
    // A third element flagged as placement record supplies origin, rotation and scale itself;
    // otherwise they come from the first measured element.
    if (thirdflag == 1 && present(third)) {
      if (switched_) {
        ELEM_REF t = third;
        mf_marktype2000(3, t);
      }
      el_viewplace2(third, values);
    } else {
      el_viewplace(first, values);
    }
    // Callers divide measured lengths by the scale, so 0 is replaced by 1 to keep the division
    // defined.
    if (values[4] == 0.0) values[4] = 1.0;
  }
  // Runs on the early error returns too, so a failed rebuild also gives back the previous view.
  // The view goes first and the placement record second, the same order as in the constructor.
  ~Measure() {
    if (!switched_) return;
    make_current(view_);
    if (kind_ == 0) mf_marktype2000(3, place_);
  }
  // A copy would restore the view a second time, at the end of its own life.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  double scale() const { return values[4]; }
  double values[5] = {0.0, 0.0, 1.0, 0.0, 1.0};  // origin, cosine, sine, scale

 private:
  bool switched_;
  int32_t kind_ = 0;
  ELEM_REF view_{0, 0};
  ELEM_REF place_{0, 0};
};

// Call mode 1: the new dimension is linked to what it measures.
void link_measured(const int32_t& callmode, const ELEM_REF& dim, const ELEM_REF& first,
                   const ELEM_REF& second, const ELEM_REF& third, const int32_t& end1,
                   const int32_t& end2, const int32_t& thirdflag, int32_t& status) {
  // In other call modes status keeps the value the caller already has. In call mode 1 it becomes
  // that of the first step that fails, while the new dimension stays in existence.
  if (callmode != 1 || !present(dim)) return;
  const ELEM_REF m[2] = {first, second};
  int32_t st = 0;
  // The count leaves out an absent second element, so no null reference is linked.
  el_linkvset(3, DIMSR_VS_MEASURED, dim, present(second) ? 2 : 1, 0, m, st);
  if (st == 0) el_set34010(dim, end1, end2, st);
  if (st == 0 && thirdflag == 1 && present(third))
    el_linkvset(3, DIMSR_VS_PLACEMENT, dim, 1, 0, &third, st);
  status = st;
}

// The five values are a normal form: a*x + b*y = c with (a, b) as unit normal, and t1, t2 as the
// ends measured along (b, -a). A point at t is therefore (c*a + t*b, c*b - t*a), which the radial
// and chamfer code rely on.
LINE2N line_of(const ELEM_REF& e) {
  double v[5];
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

// The line through p with direction d (any length).
LINE2N through(const double* p, const double* d) {
  const double len = std::hypot(d[0], d[1]);
  // The normal is d turned by a quarter, so t runs along d. With p (2, 3) and d (4, 0) the result
  // is a 0, b 1, c 3, the line y = 3. A zero d gives the horizontal line through p instead of a
  // division by zero.
  const double a = len > 0.0 ? -d[1] / len : 0.0, b = len > 0.0 ? d[0] / len : 1.0;
  return LINE2N{a, b, a * p[0] + b * p[1], 0.0, 0.0};
}

// Turns v so that its dot product with ref is not negative.
void keep_sense(const double* ref, double* v) {
  // The normal of a line has an arbitrary sign; matching it to the earlier direction keeps the
  // dimension from flipping to the other side. A vector exactly perpendicular to ref stays
  // unchanged.
  if (ref[0] * v[0] + ref[1] * v[1] < 0.0) v[0] = -v[0], v[1] = -v[1];
}

// The text direction: dir, or dir turned back by the text angle.
void text_dir(double* u) {
  u[0] = dimca.dir[0], u[1] = dimca.dir[1];
  if (dimca.txangle == 0.0) return;
  double rad = 0.0, deg = dimca.txangle;
  int32_t dms[4] = {};
  angconv(2, rad, deg, dms);
  // The text angle is subtracted: dir (0, 1) stands at 90 degrees, so a text angle of 30 gives u
  // at 60 degrees, about (0.5, 0.866).
  const double a = std::atan2(dimca.dir[1], dimca.dir[0]) - rad;
  u[0] = std::cos(a), u[1] = std::sin(a);
}

// The ends of the dimension line of a linear dimension (mode 3) with the measured points
// p1, p2, the text direction u and the offset dist, by the witness choice. Status 0; 2
// when the lines do not meet.
void line_ends(const double* p1, const double* p2, const double* u, const double& dist,
               double* e1, double* e2, int32_t& status) {
  // The dimension line runs square to dimca.dir, while the witness lines follow u; the two are
  // square to each other only without a text angle.
  const double along[2] = {dimca.dir[1], -dimca.dir[0]};
  // Puts the end of p at dist along u, then finds the other end where the dimension line through
  // it crosses the witness line of q.
  auto from = [&](const double* p, const double* q, double* ep, double* eq) {
    ep[0] = p[0] + dist * u[0], ep[1] = p[1] + dist * u[1];
    vec_xline2(through(ep, along), through(q, u), eq, status);
  };
  status = 0;
  int32_t sel = dimca.witsel;
  if (sel != 1 && sel != 2) {
    from(p1, p2, e1, e2);
    if (status != 0) return;
    const double o1[2] = {e1[0] - p1[0], e1[1] - p1[1]}, o2[2] = {e2[0] - p2[0], e2[1] - p2[1]};
    // Without a fixed choice the offset is tried from p1 and moved to p2 if p2's witness line
    // would be shorter or point the other way. With dir and u (0, 1), p1 (0, 0), p2 (10, 4) and
    // dist 5, the trial gives lengths 5 and 1, so p2 is chosen and the ends become (0, 9) and (10,
    // 9).
    sel = o1[0] * o2[0] + o1[1] * o2[1] < 0.0 || std::hypot(o2[0], o2[1]) < std::hypot(o1[0], o1[1])
              ? 2
              : 1;
  }
  if (sel == 1)
    from(p1, p2, e1, e2);
  else
    from(p2, p1, e2, e1);
  if (status != 0) status = 2;
}

// The position point of a linear dimension (mode 3) between the ends e1 and e2: the
// midpoint for a leader (unless only the outside rules apply), else by txfrac.
void line_position(const double* e1, const double* e2, bool outside_rules, double* pos) {
  const double d = std::hypot(e2[0] - e1[0], e2[1] - e1[1]);
  // This direction stays in use when the ends coincide and there is no line between them to
  // normalise.
  double t[2] = {dimca.dir[1], -dimca.dir[0]};
  if (d > 0.0) t[0] = (e2[0] - e1[0]) / d, t[1] = (e2[1] - e1[1]) / d;
  if (!outside_rules && dimca.ldrmode == 1) {
    pos[0] = 0.5 * (e1[0] + e2[0]), pos[1] = 0.5 * (e1[1] + e2[1]);
  } else if (!outside_rules && dimca.outside == 0) {
    pos[0] = e1[0] + dimca.txfrac * d * t[0], pos[1] = e1[1] + dimca.txfrac * d * t[1];
  } else {
    // Outside, txfrac0 is a length and its sign picks the end. With ends (0, 5) and (10, 5), -3
    // gives (-3, 5) and 3 gives (13, 5); inside, a txfrac of 0.25 would give (2.5, 5).
    const double* base = dimca.txfrac0 <= 0.0 ? e1 : e2;
    pos[0] = base[0] + dimca.txfrac0 * t[0], pos[1] = base[1] + dimca.txfrac0 * t[1];
  }
}

// The slot then holds the bytes of a reference, not a number, so it must not be used in
// arithmetic. An ELEM_REF must fit into one double.
void put_ref(double* slot, const ELEM_REF& r) {
  std::memcpy(slot, &r, sizeof r);
}

// The text angle of an arc from a to b by txfrac and outside.
double arc_text_angle(double a, double b) {
  // Inside, txfrac is a share of the sweep; outside, the same field is an angle in radians before
  // a or after b. For an arc from 0 to 1, 0.5 gives 0.5 inside, while outside -0.2 gives -0.2 and
  // 0.2 gives 1.2.
  if (dimca.outside == 0) return a + (b - a) * dimca.txfrac;
  return dimca.txfrac <= 0.0 ? a + dimca.txfrac : b + dimca.txfrac;
}

}  // namespace

// Modes 1 and 4 take the dimension line's normal from one axis of the view, modes 2 and 5 from the
// other, and mode 3 from the measured direction. Modes 4 and 5 differ from 1 and 2 in keeping the
// loaded dimca.dir and in how the text is placed.
void dim_reglinear(const int32_t& mode, const int32_t& callmode, const ELEM_REF& first,
                   const ELEM_REF& second, const ELEM_REF& third, const int32_t& end1,
                   const int32_t& end2, const int32_t& thirdflag, ELEM_REF& newdim,
                   int32_t& status) {
  newdim = ELEM_REF{0, 0};
  if (mode < 1 || mode > 5) {
    status = 9;
    return;
  }
  // m has to live until the return, so that the recompute runs in the measured element's view.
  const Measure m(callmode, first, third, thirdflag);
  const double rot = std::atan2(m.values[3], m.values[2]);
  // dimca.dir is the direction of the witness lines, not of the measurement. In an unrotated view
  // mode 1 gets (0, -1) and so measures along x, and mode 2 gets (1, 0) and measures along y.
  if (mode == 1) dimca.dir[0] = std::sin(rot), dimca.dir[1] = -std::cos(rot);
  if (mode == 2) dimca.dir[0] = std::cos(rot), dimca.dir[1] = std::sin(rot);
  if (dimca.dirgeom == 1 && mode >= 3) {
    double nd[2] = {0.0, 0.0};
    bool keep = false;
    if (!present(second)) {
      // For a line the first two values are its normal (a, b).
      el_getpts(first, 2, 0, nd);
    } else if (el_gettype(first) == 3 && el_gettype(second) == 3) {
      double c1[2], c2[2];
      el_getpts(first, 2, 0, c1);
      el_getpts(second, 2, 0, c2);
      // Arcs with a common centre define no line between centres, so the loaded direction is kept.
      keep = std::fabs(c1[0] - c2[0]) < 0.001 && std::fabs(c1[1] - c2[1]) < 0.001;
    }
    if (present(second) && !keep) {
      const double pick[2] = {0.0, 0.0};
      double r = 0.0, q1[2], q2[2];
      int32_t st = 0;
      dim_geomlin(first, second, pick, pick, r, q1, q2, st);
      LINE2N l{};
      if (st == 0) vec_line2n(q1, q2, l, st);
      if (st == 0) {
        nd[0] = l.a, nd[1] = l.b;
      } else if (el_gettype(first) == 2) {
        // When no line can be laid through the two points, the first line decides: dir runs along
        // it, so the distance is measured square to it.
        const LINE2N f = line_of(first);
        nd[0] = -f.b, nd[1] = f.a;
      } else {
        status = 2;  // no direction to measure along
        return;
      }
    }
    if (!keep) {
      keep_sense(dimca.dir, nd);
      dimca.dir[0] = nd[0], dimca.dir[1] = nd[1];
    }
  }
  double p1[2] = {0.0, 0.0}, p2[2] = {0.0, 0.0}, dist = 0.0;
  int32_t st = 0;
  dim_dirpts(first, second, end1, end2, dimca.dir, p1, p2, dist, st);
  if (st != 0) {
    status = 2;
    return;
  }
  double u[2];
  text_dir(u);
  double e1[2] = {p1[0], p1[1]}, e2[2] = {p2[0], p2[1]}, normal[2] = {dimca.dir[0], dimca.dir[1]};
  if (callmode == 2) {
    if (mode == 4 || mode == 5) {
      // The text hangs on p2 alone: txdist along the text direction, then txfrac0 square to dir.
      // With p2 (10, 0), dir (0, 1), no text angle, txdist 5 and txfrac0 2 it lands at (12, 5).
      const double S[2] = {p2[0] + dimca.txdist * u[0], p2[1] + dimca.txdist * u[1]};
      dimca.pos[0] = S[0] + dimca.txfrac0 * dimca.dir[1];
      dimca.pos[1] = S[1] - dimca.txfrac0 * dimca.dir[0];
    } else {
      line_ends(p1, p2, u, dimca.txdist, e1, e2, st);
      if (st != 0) {
        status = 2;
        return;
      }
      // With a text angle the witness lines are slanted, so the distance between the ends differs
      // from that between the points square to dir; the value follows the ends.
      dist = std::hypot(e2[0] - e1[0], e2[1] - e1[1]);
      LINE2N l{};
      vec_line2n(e1, e2, l, st);
      if (st == 0) {
        normal[0] = l.a, normal[1] = l.b;
        keep_sense(dimca.dir, normal);
      }
      double pos[2];
      line_position(e1, e2, false, pos);
      if (dimca.ldrmode == 2) {
        // The position so far is kept aside; the leader's rebuild uses its own.
        pos[0] = 0.5 * (e1[0] + e2[0]), pos[1] = 0.5 * (e1[1] + e2[1]);
      }
      dimca.pos[0] = pos[0], dimca.pos[1] = pos[1];
    }
  }
  // These modes are bound to the view's axes, so the normal is set from the rotation whatever was
  // derived above.
  if (mode == 1 || mode == 4) normal[0] = std::sin(rot), normal[1] = -std::cos(rot);
  if (mode == 2 || mode == 5) normal[0] = std::cos(rot), normal[1] = std::sin(rot);
  double desc[DIM_DESCLEN] = {};
  // desc takes the position, the value, both measured points and the normal, in this order. The
  // value is in model size: 10 units drawn at scale 0.5 give 20.
  desc[0] = dimca.pos[0], desc[1] = dimca.pos[1], desc[2] = dist / m.scale();
  desc[3] = p1[0], desc[4] = p1[1], desc[5] = p2[0], desc[6] = p2[1];
  desc[7] = normal[0], desc[8] = normal[1];
  dim_recompute(1, dimca.dtype, dimca.kind, desc, newdim, status);
  if (status != 0) {
    // A caller thus gets no reference to use after a failed recompute.
    newdim = ELEM_REF{0, 0};
    return;
  }
  if (mode == 3 && callmode == 2 && (dimca.ldrmode == 1 || (dimca.ldrmode == 2 && dimca.dtype == 3016))) {
    // The dimension line moved by the text offset, and the ends found again on it.
    const double sh[2] = {dimca.txoff * normal[0], dimca.txoff * normal[1]};
    const double f1[2] = {e1[0] + sh[0], e1[1] + sh[1]};
    const double along[2] = {normal[1], -normal[0]};
    double g1[2] = {f1[0], f1[1]}, g2[2] = {e2[0] + sh[0], e2[1] + sh[1]};
    vec_xline2(through(f1, along), through(p1, u), g1, st);
    vec_xline2(through(f1, along), through(p2, u), g2, st);
    double pos[2];
    // Passing true makes the position follow txfrac0, even where the leader mode gave the midpoint
    // for the first build.
    line_position(g1, g2, true, pos);
    if (dimca.ldrmode == 1) {
      DIM_LDRREC rec{{pos[0], pos[1]}, {dimca.ldrang1, dimca.ldrang2}, 0.0, 0.0};
      // The record is handed over as a plain run of doubles, so the order and type of the fields
      // in DIM_LDRREC must not change.
      dim_leader(1, 0, newdim, reinterpret_cast<double*>(&rec), st);
    } else {
      double was[2] = {0.0, 0.0};
      dim_build(-2, newdim, pos, was, st);
    }
  }
  link_measured(callmode, newdim, first, second, third, end1, end2, thirdflag, status);
}

void dim_regangle(const int32_t& callmode, const ELEM_REF& first, const ELEM_REF& second,
                  const ELEM_REF& third, const int32_t& end1, const int32_t& end2,
                  const int32_t& thirdflag, ELEM_REF& newdim, int32_t& status) {
  newdim = ELEM_REF{0, 0};
  if (el_gettype(first) != 2 || !present(second) || el_gettype(second) != 2) {
    status = 2;
    return;
  }
  const Measure m(callmode, first, third, thirdflag);
  double V[2] = {0.0, 0.0};
  int32_t st = 0;
  vec_xline2(line_of(first), line_of(second), V, st);
  if (st != 0) {
    status = 2;  // parallel lines make no angle
    return;
  }
  // Each line's end comes from its own selector: the pair is what picks the quadrant of
  // the angle, and a mirrored copy exchanges it with the lines.
  double A[2], B[2], a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
  // Both calls read dimca.pos as it was loaded, so they must come before call mode 2 overwrites it
  // below.
  dim_angleend(first, end1, dimca.pos, V, A, a1, b1);
  dim_angleend(second, end2, dimca.pos, V, B, a2, b2);
  // The sweep has to run forward from a1. With a1 5.5 and a2 0.5, a2 becomes about 6.783, a sweep
  // of 1.283 or 73.5 degrees; equal angles give a full turn.
  if (a2 <= a1) a2 += 2.0 * kPi;
  if (callmode == 2) {
    const double t = arc_text_angle(a1, a2);
    dimca.pos[0] = V[0] + dimca.txdist * std::cos(t);
    dimca.pos[1] = V[1] + dimca.txdist * std::sin(t);
  }
  double desc[DIM_DESCLEN] = {};
  desc[0] = dimca.pos[0], desc[1] = dimca.pos[1];
  // The value is in degrees and, unlike a length, is not divided by the view's scale.
  desc[2] = (a2 - a1) * 57.29577951308232;
  desc[3] = A[0], desc[4] = A[1], desc[5] = B[0], desc[6] = B[1];
  desc[7] = a1, desc[8] = a2, desc[9] = b1, desc[10] = b2;
  dim_recompute(1, dimca.dtype, DIMK_ANGLE, desc, newdim, status);
  if (status != 0) {
    newdim = ELEM_REF{0, 0};
    return;
  }
  link_measured(callmode, newdim, first, second, third, end1, end2, thirdflag, status);
}

void dim_regradial(const int32_t& mode, const int32_t& callmode, const ELEM_REF& arc,
                   const ELEM_REF& third, const int32_t& end1, const int32_t& thirdflag,
                   ELEM_REF& newdim, int32_t& status) {
  newdim = ELEM_REF{0, 0};
  if (el_gettype(arc) != 3 || (mode != 1 && mode != 2)) {
    status = 2;
    return;
  }
  const Measure m(callmode, arc, third, thirdflag);
  double c[5];
  el_getpts(arc, 5, 0, c);
  const double C[2] = {c[0], c[1]}, r = c[2];
  double s = c[3], e = c[4];
  // Both angles move by one turn, so the sweep stays the same: -1 to 1 becomes about 5.283 to
  // 7.283.
  if (s < 0.0) s += 2.0 * kPi, e += 2.0 * kPi;
  const double a = s + (e - s) * dimca.radfrac;
  // dir is square to the radius at angle a. For an arc from 0 to pi and radfrac 0.5, a is pi/2,
  // dir is (-1, 0) and along becomes (0, 1), pointing at the top of the arc. A reversed radius
  // flips both.
  double dir[2] = {-std::sin(a), std::cos(a)};
  if (mode == 1 && dimca.radrev == 1) dir[0] = -dir[0], dir[1] = -dir[1];
  dimca.dir[0] = dir[0], dimca.dir[1] = dir[1];
  const double along[2] = {dir[1], -dir[0]};  // from the centre towards the arc point
  const bool leader = dimca.dtype == 3016 || dimca.dtype == 3021;
  const double value = (mode == 1 ? r : 2.0 * r) / m.scale();
  if (callmode == 2) {
    double k = dimca.txfrac * r;
    if (dimca.outside == 1) k = dimca.txfrac0 <= 0.0 ? -(dimca.txfrac0 + r) : dimca.txfrac0 + r;
    dimca.pos[0] = C[0] + k * along[0], dimca.pos[1] = C[1] + k * along[1];
    if (leader) {
      double half = 0.0;
      int32_t hs = 0;
      dim_halftext(value, half, hs);
      // A leader's text is moved sideways by its shoulder and half its width, away from the
      // centre; a position straight above or below the centre moves to the right.
      const double away = dimca.shoulder * DIMSET::upi() + half;
      dimca.pos[0] += dimca.pos[0] < C[0] ? -away : away;
    }
  }
  double desc[DIM_DESCLEN] = {};
  desc[0] = dimca.pos[0], desc[1] = dimca.pos[1], desc[2] = value;
  const double rev = mode == 1 && dimca.radrev == 1 ? 1.0 : 0.0;
  desc[5] = C[0], desc[6] = C[1], desc[7] = r;
  // Slots 3, 4, 8 and 9 mean different things for the two forms: leaders carry the reversal flag
  // in 3 and the shoulder in 8, the others the arc point in 3 and 4 and the flag in 9.
  if (leader) {
    desc[3] = rev;
    desc[8] = dimca.shoulder * DIMSET::upi();
  } else {
    desc[3] = C[0] + r * along[0], desc[4] = C[1] + r * along[1];
    desc[9] = rev;
  }
  const int32_t kind = mode == 1 ? DIMK_RADIUS : DIMK_DIAMETER;
  dim_recompute(1, dimca.dtype, kind, desc, newdim, status);
  if (status != 0) {
    newdim = ELEM_REF{0, 0};
    return;
  }
  ELEM_REF parts[DIMP_COUNT];
  int32_t st = 0;
  el_dimparts(newdim, parts, st);
  ELEM_REF piece = leader ? (present(parts[DIMP_LEADER1]) ? parts[DIMP_LEADER1] : parts[DIMP_LEADER2])
                          : parts[DIMP_LINE];
  if (dimca.radline == 1 && present(piece) && el_gettype(piece) == 2) {
    const LINE2N l = line_of(piece);
    // p is the centre's place along the piece. If it lies before the start, a line from the centre
    // is added: with p 0, r 10 and the piece starting at 10, it runs from 0 to 10 for a radius and
    // from -10 to 10 for a diameter.
    const double p = l.b * C[0] - l.a * C[1];
    if (p < l.t1) {
      const double v[5] = {l.a, l.b, l.c, mode == 1 ? p : p - r, p + r};
      // The added line copies type, font and width from the piece, so the two look like one line.
      const int32_t d[8] = {el_gettype(piece), 1, dimca.dispst, el_fontof(piece),
                            el_getwidth(piece), dimca.colour, dimca.arrow1, dimca.arrow2};
      int32_t id = 0;
      ELEM_REF line{0, 0};
      el_newrec(d, 5, v, id, line, st);
      if (st == 0) {
        el_insrels(newdim, 1, 0, &line, st);
        if (st != 0) {
          int32_t ds = 0;
          // A line that could not be attached is deleted, or it would stay in the model without an
          // owner.
          el_delete(line, ds);
        }
      }
      if (st != 0) {
        status = st;
        return;
      }
      // The added line now carries arrow1 and arrow2, so the two byte fields of the leader pieces
      // are cleared.
      for (const int32_t part : {DIMP_LEADER1, DIMP_LEADER2}) {
        if (!present(parts[part])) continue;
        el_setbyte2(0, parts[part]);
        el_setbyte3(0, parts[part]);
      }
    }
  }
  // The sign of txdist records the text's side of the centre: positive means right. If the new
  // position fell on the other side, the dimension is mirrored.
  if (leader && ((dimca.pos[0] < C[0] && dimca.txdist > 0.0) ||
                 (dimca.pos[0] > C[0] && dimca.txdist < 0.0)))
    dim_mirror(newdim, st);
  double frac = 0.0;
  dim_radfrac(newdim, arc, frac, st);
  if (st == 0) {
    int32_t w[2];
    // The double is stored as its two 32-bit words, since the record is written in integers.
    std::memcpy(w, &frac, sizeof w);
    el_putsubx(newdim, DIMSR_RADFRAC, 0, 6, 2, w, 0, st);
  }
  if (dimca.shoulder < 0.0) dim_update(0, newdim, st);
  // Results of the mirror, fraction and update steps are not passed on; from here linking alone
  // can still change status.
  status = 0;
  link_measured(callmode, newdim, arc, ELEM_REF{0, 0}, third, end1, 0, thirdflag, status);
}

void dim_regcurve(const int32_t& callmode, const ELEM_REF& curve, const ELEM_REF& third,
                  const int32_t& end1, const int32_t& thirdflag, ELEM_REF& newdim,
                  int32_t& status) {
  newdim = ELEM_REF{0, 0};
  const int32_t type = el_gettype(curve);
  if (type != 12 && type != 3) {
    status = 2;
    return;
  }
  const Measure m(callmode, curve, third, thirdflag);
  double desc[DIM_DESCLEN] = {};
  double len = 0.0;
  if (type == 12) {
    int32_t count = 0, k1 = 0, k2 = 0;
    double t1 = 0.0, t2 = 0.0, d = 0.0;
    el_geomcurve(curve, count, k1, t1, k2, t2, d);
    double sp[3] = {}, ep[3] = {}, sd[3] = {}, ed[3] = {};
    int32_t gs = 0;
    el_geom(curve, sp, ep, sd, ed, gs);
    // A position is a pair of index and parameter, compared by index first: (4, 0.2) and (2, 0.7)
    // are exchanged. The end points go with them, so that desc keeps each point beside its own
    // position; the tangents are not used later.
    if (k2 < k1 || (k2 == k1 && t2 < t1)) {
      // The positions in ascending order, the points with them.
      double a[2] = {static_cast<double>(k1), t1}, b[2] = {static_cast<double>(k2), t2};
      rg_swapn(a, b, 2);
      k1 = static_cast<int32_t>(a[0]), t1 = a[1], k2 = static_cast<int32_t>(b[0]), t2 = b[1];
      rg_swapn(sp, ep, 2);
    }
    len = mf_upg_w15(curve, k1, t1, k2, t2);
    desc[3] = sp[0], desc[4] = sp[1], desc[5] = ep[0], desc[6] = ep[1];
    // For type 12, slot 7 holds the curve's reference, where an arc has its centre in 7 and 8.
    put_ref(&desc[7], curve);
  } else {
    double c[5];
    el_getpts(curve, 5, 0, c);
    double s = c[3], e = c[4];
    // Nearly equal angles mean a full circle, not an arc of no length, and an end below the start
    // has passed zero: 3 to 1 becomes 3 to about 7.283.
    if (std::fabs(e - s) < DIMSET::lentol() || e <= s) e += 2.0 * kPi;
    len = c[2] * (e - s);
    if (callmode == 2) {
      const double t = arc_text_angle(s, e);
      dimca.pos[0] = c[0] + dimca.txdist * std::cos(t);
      dimca.pos[1] = c[1] + dimca.txdist * std::sin(t);
    }
    desc[3] = c[0] + c[2] * std::cos(s), desc[4] = c[1] + c[2] * std::sin(s);
    desc[5] = c[0] + c[2] * std::cos(e), desc[6] = c[1] + c[2] * std::sin(e);
    desc[7] = c[0], desc[8] = c[1];
  }
  desc[0] = dimca.pos[0], desc[1] = dimca.pos[1], desc[2] = len / m.scale();
  dim_recompute(1, dimca.dtype, dimca.kind, desc, newdim, status);
  if (status != 0) {
    newdim = ELEM_REF{0, 0};
    return;
  }
  link_measured(callmode, newdim, curve, ELEM_REF{0, 0}, third, end1, 0, thirdflag, status);
}

void dim_regchamf(const int32_t& callmode, const ELEM_REF& line, const ELEM_REF& third,
                  const int32_t& end1, const int32_t& thirdflag, ELEM_REF& newdim,
                  int32_t& status) {
  newdim = ELEM_REF{0, 0};
  // Anything but a line gives no chamfer: the caller keeps the old dimension.
  if (el_gettype(line) != 2) {
    status = 2;
    return;
  }
  const Measure m(callmode, line, third, thirdflag);
  const LINE2N l = line_of(line);
  dimca.dir[0] = l.b, dimca.dir[1] = -l.a;
  const double mid = 0.5 * (l.t1 + l.t2);
  double desc[DIM_DESCLEN] = {};
  desc[0] = dimca.pos[0], desc[1] = dimca.pos[1];
  desc[2] = std::fabs(l.t2 - l.t1) / std::sqrt(2.0) / m.scale();
  // The line's midpoint, from its normal form: a 0, b 1, c 3 with ends at 2 and 6 gives (4, 3).
  // The text position stays as loaded in both call modes.
  desc[3] = l.c * l.a + mid * l.b, desc[4] = l.c * l.b - mid * l.a;
  desc[5] = l.b, desc[6] = -l.a;
  dim_recompute(1, dimca.dtype, DIMK_CHAMFER, desc, newdim, status);
  if (status != 0) {
    newdim = ELEM_REF{0, 0};
    return;
  }
  link_measured(callmode, newdim, line, ELEM_REF{0, 0}, third, end1, 0, thirdflag, status);
}
