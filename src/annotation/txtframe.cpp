/*
 * Lays a text along a circle or curve as one element per character, grouped with a master text and
 * a copy of the frame. txt_framepar turns points into positions along the frame and a walking
 * sense; txt_mkframe uses it to find the start, then steps on by the character pitch. txt_modframe
 * reads an existing group, replaces what its mode asks for and calls txt_mkframe to rebuild it.
 * Elements are noted as they are made, so a failure can delete them, and a rebuild removes the old
 * ones only after the new ones have joined the group.
 */
#include "annotation/txtframe.h"

#include <cmath>
#include <span>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimloadhelp.h"
#include "annotation/txtattr.h"
#include "annotation/txtlayout.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfmkraw.h"
#include "regen/afoffset.h"
#include "regen/elcopy.h"
#include "tasks/edptonel.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int32_t kSideProp = 500;

double tol() {
  return DIMSET::lentol();
}

// The angle of p about c in 0..2 pi (0 for the centre itself).
double angle_about(const double* c, const double* p) {
  const double dx = p[0] - c[0], dy = p[1] - c[1];
  if (dx == 0.0 && dy == 0.0) return 0.0;
  double a = std::atan2(dy, dx);
  // atan2 gives -pi to pi; the lower half is moved up a turn, so straight down is 3 pi / 2 rather
  // than -pi / 2.
  if (a < 0.0) a += kTwoPi;
  return a;
}

// 10 x the direction in whole degrees, reduced to 0..3599.
int32_t tenths(double dx, double dy, int32_t add) {
  // A direction of 44.6 degrees gives 450, and with add = 1800 it gives 2250.
  int32_t a = txt_wholetenths(std::atan2(dy, dx)) + add;
  a %= 3600;
  if (a < 0) a += 3600;
  return a;
}

// The curve's parameter d (el_geomcurve), which every point of it is evaluated with.
double curve_d(const ELEM_REF& e) {
  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, count, k1, t1, k2, t2, d);
  return d;
}

// The point and tangent of a curve of parameter d at (segment, parameter).
void curve_at(const ELEM_REF& e, double d, int32_t k, double t, double* p, double* tan) {
  double c[12];
  el_geom3011(e, k, c);
  el_geom3011c(c, c);
  el_geom3011b(t, c, d, p, tan);
}

void curve_at(const ELEM_REF& e, int32_t k, double t, double* p, double* tan) {
  curve_at(e, curve_d(e), k, t, p, tan);
}

int32_t segments_of(const ELEM_REF& e) {
  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, count, k1, t1, k2, t2, d);
  return count;
}

// Whether a curve frame is closed: subtype 1, or its ends within the tolerance.
bool closed_curve(const ELEM_REF& e, int32_t count) {
  if (el_getsubtype(e) == 1) return true;
  double a[2], b[2], ta[2], tb[2];
  // Compares the start of the first segment with the end of the last, so count must be at least 1.
  curve_at(e, 1, 0.0, a, ta);
  curve_at(e, count, 1.0, b, tb);
  return std::hypot(a[0] - b[0], a[1] - b[1]) <= tol();
}

void unit(double* v) {
  const double l = std::hypot(v[0], v[1]);
  // A zero vector is left as it is, which avoids a division by zero.
  if (l > 0.0) {
    v[0] /= l;
    v[1] /= l;
  }
}

// What one call has made, deleted again newest first when a later step fails.
struct Made {
  std::vector<ELEM_REF> list;
  void undo() {
    int32_t st = 0;
    // Going backwards deletes a group before its members. An element that is no longer live is
    // skipped.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (it->off != 0 && el_reflive(*it)) el_delete(*it, st);
    list.clear();
  }
};

}  // namespace

void txt_framepar(const ELEM_REF& frame, const int32_t& mode, const double* points,
                  int32_t& side, double* positions, double& length, int32_t* segments,
                  double* params, int32_t& kind) {
  // All outputs but positions get a value here; after kind 1 the positions are not to be relied
  // on.
  side = 1;
  length = 0.0;
  kind = 0;
  segments[0] = segments[1] = 0;
  params[0] = params[1] = 0.0;
  const int32_t t = el_gettype(frame);
  const double* p1 = points;
  const double* p2 = points + 2;
  if (t == 2) {
    double v[5] = {};
    el_getpts(frame, 5, 0, v);
    // v[0] and v[1] are the line's normal, so this projects each point on the line's direction.
    // With normal (0, 1) the points (2, 5) and (7, 5) get positions 2 and 7, side 1 and length 5.
    positions[0] = v[1] * p1[0] - v[0] * p1[1];
    positions[1] = v[1] * p2[0] - v[0] * p2[1];
    side = positions[0] > positions[1] ? -1 : 1;
    if (mode == 2) length = std::fabs(positions[1] - positions[0]);
    return;
  }
  if (t == 3) {
    double v[5] = {};
    el_getpts(frame, 3, 0, v);
    const double r = v[2];
    double a1 = angle_about(v, p1), a2 = angle_about(v, p2);
    positions[0] = a1;
    positions[1] = a2;
    positions[2] = kTwoPi * r;
    kind = 2;
    if (mode == 1) {
      side = a2 < a1 ? -1 : 1;
      // The shorter way round decides: from 0.1 to 6.2 the difference exceeds pi, so the side
      // turns from 1 to -1.
      if (std::fabs(a2 - a1) > kPi) side = -side;
    } else if (mode == 2) {
      // Mode 2 measures with growing angle from the first point to the second, so equal angles
      // mean a full turn. From 3 pi / 2 to pi / 2 the length is pi r.
      if (a2 <= a1) a2 += kTwoPi;
      length = (a2 - a1) * r;
      if (std::fabs(length - kTwoPi * r) <= tol()) kind = -2;
    }
    return;
  }
  if (t != 12) {
    kind = 1;
    return;
  }
  const int32_t count = segments_of(frame);
  if (count < 1) {
    kind = 1;
    return;
  }
  for (int32_t i = 0; i < 2; ++i) {
    double foot[2], tan[2];
    int32_t seg = 0, st = 0;
    double par = 0.0;
    // Puts each point on the curve; the segment and parameter found are then turned into a length
    // from the curve's start.
    ed_ptonelem0(points + 2 * i, frame, points + 2 * i, foot, tan, seg, par, st);
    if (st != 0 || seg < 1) {
      kind = 1;
      return;
    }
    segments[i] = seg;
    params[i] = par;
    positions[i] = mf_upg_w15(frame, 1, 0.0, seg, par);
  }
  const double total = mf_upg_w15(frame, 1, 0.0, count, 1.0);
  positions[2] = total;
  const double d = std::fabs(positions[1] - positions[0]);
  if (!closed_curve(frame, count)) {
    // An open curve has one way between two points, so the mode makes no difference here.
    side = positions[1] < positions[0] ? -1 : 1;
    length = d;
    kind = d < tol() ? 1 : 0;
    return;
  }
  kind = 3;
  if (mode == 1) {
    side = positions[1] >= positions[0] ? 1 : -1;
    // As on the circle, the shorter way wins: on a total of 100, going from 5 to 95 spans 90, more
    // than half, so the side becomes -1.
    if (total / 2.0 < d) side = -side;
  } else if (mode == 2) {
    // The start and end of a closed curve are the same place, so a point there may come back as
    // position 0 or as the total. Both points on it mean the whole curve.
    auto on_seam = [&](double p) { return p <= tol() || total - p <= tol(); };
    if (on_seam(positions[0]) && on_seam(positions[1])) {
      segments[0] = 1;
      segments[1] = count;
      params[0] = 0.0;
      params[1] = 1.0;
      positions[0] = 0.0;
      positions[1] = total;
      length = total;
      kind = -3;
    } else if (d < tol()) {
      // Points coinciding away from the seam also stand for the whole curve, but keep their own
      // segments and parameters.
      length = total;
      kind = -3;
    } else {
      // A second point lying before the first is reached across the seam: from 90 to 10 on a total
      // of 100 the length is 20.
      length = positions[0] > positions[1] ? total - d : d;
    }
  }
}

// Checks the input, finds the start Q and the sense of travel, makes the characters and then the
// master. After that it either builds a new group or swaps the members of the given one. Once an
// element exists, each failing exit goes through fail, which deletes what was made.
void txt_mkframe(const int32_t& mode, const double* point, const int32_t& code,
                 const int32_t& side, const double* direction, const ELEM_REF& frame,
                 const int32_t* attrs, const TEXT16* text, ELEM_REF& group, int32_t& status) {
  status = 0;
  // In mode 6 the group is an input and must survive; otherwise it stays empty until the build has
  // succeeded.
  if (mode != 6) group = ELEM_REF{0, 0};
  if (mode < 0 || mode > 6 || text == nullptr || point == nullptr || direction == nullptr) {
    status = 1;
    return;
  }
  const bool temp = mode >= 3 && mode <= 5;
  const int32_t m = temp ? mode - 3 : mode;
  // Counting stops one past the limit, which is enough to tell a text that is too long without
  // reading further.
  int32_t n = 0;
  while (n <= TXT_FRAMEMAX && !text[n].is_end()) ++n;
  if (n > TXT_FRAMEMAX) {
    status = 1;
    return;
  }
  TXT_ATTRW rec{};
  if (m == 0 || m == 6) {
    if (attrs == nullptr) {
      status = 1;
      return;
    }
    for (int32_t k = 0; k < TXT_ATTRWORDS; ++k) rec[static_cast<std::size_t>(k)] = attrs[k];
  } else {
    dt_parmblk(m, rec.data());
  }
  int32_t vk = 0, vref[2] = {0, 0};
  getvdt(&vk, vref);
  double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  el_viewplace(ELEM_REF{vref[0], vref[1]}, place);
  // Scales height, width, pitch and line pitch by the view's place factor, 1 by default; the
  // weight, word 4, is not scaled.
  for (int32_t k = 0; k < 4; ++k)
    txt_setreal(rec.data(), k, static_cast<float>(static_cast<double>(txt_real(rec.data(), k)) * place[4]));
  rec[6] = 3;
  // The justification carries the placement code, and txt_modframe turns it back with + 1.
  rec[9] = code - 1;
  rec[13] = 0;
  // D is a working copy that follows the start point; the caller's direction is still needed for
  // the master's angle.
  double D[2] = {direction[0], direction[1]};
  unit(D);
  const double pitch = static_cast<double>(txt_real(rec.data(), 2));
  const int32_t ft = el_gettype(frame), fs = el_getsubtype(frame);
  if (ft != 3 && ft != 12) {
    status = 5;
    return;
  }
  double cv[3] = {0, 0, 0};
  if (ft == 3) el_getpts(frame, 3, 0, cv);
  const double r = cv[2];
  // The radius is a divisor further down.
  if (ft == 3 && r <= 0.0) {
    status = 5;
    return;
  }

  // Step 4: the start point Q. sigma_back runs from the reference point to a point behind it.
  double Q[2] = {point[0], point[1]};
  int32_t kQ = 0;
  double tQ = 0.0;
  int32_t segs[2], kind = 0, sigma_back = 1;
  double pos[3] = {0, 0, 0}, pars[2], len = 0.0;
  if (code != 1) {
    // The second point lies 0.1 behind the reference point, so the side returned is the sense that
    // leads back to the start of the text.
    const double pts[4] = {point[0], point[1], point[0] - 0.1 * D[0], point[1] - 0.1 * D[1]};
    txt_framepar(frame, 1, pts, sigma_back, pos, len, segs, pars, kind);
    if (kind == 1) {
      status = 5;
      return;
    }
    // n characters span n - 1 pitches: 5 characters of pitch 2 go back 8 when the text ends at the
    // point and 4 when it is centred.
    double lambda = (n - 1) * pitch;
    if (code == 2) lambda /= 2.0;
    if (ft == 3) {
      // Arc length over radius gives the angle: 8 along a radius of 4 is 2 radians.
      const double phi = pos[0] + sigma_back * lambda / r;
      Q[0] = cv[0] + r * std::cos(phi);
      Q[1] = cv[1] + r * std::sin(phi);
      // The circle's tangent is the clockwise one.
      D[0] = std::sin(phi);
      D[1] = -std::cos(phi);
      // Going back with falling angle means the text runs with rising angle, against the clockwise
      // tangent.
      if (sigma_back == -1) {
        D[0] = -D[0];
        D[1] = -D[1];
      }
    } else {
      int32_t st = 0;
      dim_curvpar(sigma_back, frame, lambda, segs[0], pars[0], kind == 3 ? 1 : 0, kQ, tQ, st);
      // A start that cannot be reached along the curve is refused, unlike characters past the end
      // of an open curve, which go on straight.
      if (st != 0) {
        status = 5;
        return;
      }
      double tan[2];
      curve_at(frame, kQ, tQ, Q, tan);
      D[0] = tan[0];
      D[1] = tan[1];
      unit(D);
      // The tangent follows the growing parameter; if that way leads back, the text runs against
      // it.
      if (sigma_back == 1) {
        D[0] = -D[0];
        D[1] = -D[1];
      }
    }
  }
  // Step 5: sigma_ahead runs from Q to a point ahead; opposite to sigma_back.
  int32_t sigma_ahead = 1;
  {
    // Measured afresh because Q may have moved from the reference point, and for code 1 this is
    // the first measurement.
    const double pts[4] = {Q[0], Q[1], Q[0] + 0.1 * D[0], Q[1] + 0.1 * D[1]};
    txt_framepar(frame, 1, pts, sigma_ahead, pos, len, segs, pars, kind);
    if (kind == 1) {
      status = 5;
      return;
    }
    if (ft == 12) {
      // The character loop starts from this segment and parameter.
      kQ = segs[0];
      tQ = pars[0];
    }
  }
  const bool closed = kind == 3;
  rec[10] = 2;
  // The sense of travel and the side flag together choose the vertical alignment: side 0 gives 0
  // going forward and 4 going backward, and side 1 the reverse. Other subtypes go by the sign of
  // the text's horizontal direction instead.
  if (fs == 0 || fs == 1)
    rec[11] = (sigma_ahead == 1 && side == 0) || (sigma_ahead != 1 && side == 1) ? 0 : 4;
  else
    rec[11] = (D[0] >= 0.0 && side == 0) || (D[0] < 0.0 && side == 1) ? 4 : 0;

  const int32_t tk = temp ? -1 : 1;
  Made made;
  auto fail = [&](int32_t st) {
    made.undo();
    status = st;
  };
  // Step 6 / 7: the characters.
  std::vector<ELEM_REF> members;
  // Room for the characters, the master and the frame copy.
  members.reserve(static_cast<std::size_t>(n) + 2);
  double theta = pos[0];
  // Signed angle from one character to the next: pitch 2 on a radius of 4 gives 0.5 radians.
  const double step = ft == 3 ? sigma_ahead * pitch / r : 0.0;
  int32_t k = kQ;
  double t = tQ, P[2] = {Q[0], Q[1]}, T[2] = {D[0], D[1]};
  const double d = ft == 12 ? curve_d(frame) : 0.0;
  bool straight = false;
  int32_t angle = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (ft == 3) {
      P[0] = cv[0] + r * std::cos(theta);
      P[1] = cv[1] + r * std::sin(theta);
      // The clockwise tangent is turned by 180 degrees when the angle rises, so each character
      // faces along the text.
      angle = tenths(std::sin(theta), -std::cos(theta), sigma_ahead == 1 ? 1800 : 0);
      theta += step;
    } else if (i == 0) {
      double tan[2];
      curve_at(frame, d, k, t, P, tan);
      angle = tenths(tan[0], tan[1], sigma_ahead == -1 ? 1800 : 0);
    } else if (!straight) {
      int32_t kn = 0, st = 0;
      double tn = 0.0;
      // Each step is one pitch from the previous character's segment and parameter, not from the
      // start.
      dim_curvpar(sigma_ahead, frame, pitch, k, t, closed ? 1 : 0, kn, tn, st);
      if (st == 0) {
        k = kn;
        t = tn;
        double tan[2];
        curve_at(frame, d, k, t, P, tan);
        angle = tenths(tan[0], tan[1], sigma_ahead == -1 ? 1800 : 0);
      } else if (!closed) {
        // Past the end of an open curve: straight on along the last tangent.
        double tan[2], end[2];
        curve_at(frame, d, k, t, end, tan);
        const float tx = static_cast<float>(tan[0] * sigma_ahead),
                    ty = static_cast<float>(tan[1] * sigma_ahead);
        const float tl = std::hypot(tx, ty);
        T[0] = tl > 0.0f ? static_cast<double>(tx / tl) : 0.0;
        T[1] = tl > 0.0f ? static_cast<double>(ty / tl) : 0.0;
        // From here on the curve is not consulted again. P still holds the last character's place,
        // so this one stands one pitch beyond it, and angle keeps its last value.
        straight = true;
        P[0] += pitch * T[0];
        P[1] += pitch * T[1];
      } else {
        // A closed curve has no end to run past, so a failed step is a real error.
        fail(st);
        return;
      }
    } else {
      P[0] += pitch * T[0];
      P[1] += pitch * T[1];
    }
    TXT_ATTRW cr = rec;
    cr[5] = angle;
    const TEXT16 one[2] = {text[i], TX_END};
    ELEM_REF ch{0, 0};
    int32_t st = 0;
    txt_mkrecord(tk, P, cr, 2, one, ch, st);
    // A zero status without an element is treated as a failure too, reported as -1.
    if (st != 0 || ch.off == 0) {
      fail(st != 0 ? st : -1);
      return;
    }
    made.list.push_back(ch);
    members.push_back(ch);
  }
  // Step 8: the master text.
  {
    // The master holds the whole text at the caller's point and direction, not at Q, so its
    // reference point and angle are those the text was asked for.
    TXT_ATTRW mr = rec;
    mr[5] = tenths(direction[0], direction[1], 0);
    ELEM_REF master{0, 0};
    int32_t st = 0;
    txt_mkrecord(tk, point, mr, 2 * n, text, master, st);
    if (st != 0 || master.off == 0) {
      fail(st != 0 ? st : -1);
      return;
    }
    el_setbit27(1, master);
    made.list.push_back(master);
    members.push_back(master);
  }
  if (mode != 6) {
    // Step 9: the frame copy and the group.
    ELEM_REF fc{0, 0};
    int32_t st = 0;
    // Frames of subtype 0 or 1 are copied as they stand; for others a parallel is made from point,
    // where status 1 is accepted as success.
    if (fs == 0 || fs == 1) {
      el_copyrec(temp ? 3 : 2, frame, fc, st);
    } else {
      double dist = 0.0;
      el_parallel(2, frame, point, dist, fc, st);
      if (st == 1) st = 0;
    }
    if (st != 0 || fc.off == 0) {
      fail(st != 0 ? st : 5);
      return;
    }
    made.list.push_back(fc);
    el_setbit27(1, fc);
    members.push_back(fc);
    ELEM_REF g{0, 0};
    el_mkelem(3014, 2, static_cast<int32_t>(members.size()), 0, g, st);
    if (st == 0 && g.off != 0) {
      // Noted at once, so that a failure in filling the group deletes it along with its members.
      made.list.push_back(g);
      el_datresize(0, g, 0, st);
    }
    if (st == 0) el_insrels(g, static_cast<int32_t>(members.size()), 0, members.data(), st);
    if (st == 0) el_putsub(g, kSideProp, 0, 3, 1, &side, st);
    if (st != 0 || g.off == 0) {
      fail(st != 0 ? st : -1);
      return;
    }
    group = g;
    return;
  }
  // Step 10: rebuild. The old characters go only now that the new ones exist.
  std::vector<ELEM_REF> old(TXT_FRAMEMAX + 1);
  int32_t count = 0, st = 0;
  ELEM_REF oldmaster{0, 0}, oldframe{0, 0};
  // The old members are looked up before the new ones are inserted, otherwise the new ones could
  // be found and deleted as well.
  txt_findtxt(1, group, count, std::span<ELEM_REF>(old), oldmaster, oldframe, st);
  if (st != 0) {
    fail(st);
    return;
  }
  el_insrels(group, static_cast<int32_t>(members.size()), 0, members.data(), st);
  // Up to here nothing old has been deleted, so a failure can still be undone by deleting the new
  // elements.
  if (st != 0) {
    fail(st);
    return;
  }
  // Keeps the loop inside the array even if the count reported is larger than its room.
  const int32_t nold = count < static_cast<int32_t>(old.size()) ? count : static_cast<int32_t>(old.size());
  for (int32_t i = 0; i < nold; ++i) {
    if (old[static_cast<std::size_t>(i)].off == 0) continue;
    // The result of a deletion goes to a local and does not change the status returned.
    int32_t ds = 0;
    el_delete(old[static_cast<std::size_t>(i)], ds);
  }
  if (oldmaster.off != 0) {
    int32_t ds = 0;
    el_delete(oldmaster, ds);
  }
  el_packmembers(group, st);
  int32_t flag = 0, form = 0, nread = 0;
  el_propget(group, kSideProp, 0, 1, 0, form, &flag, nread, st);
  if (el_getdisp(group) == 2) el_setattrs_tree(2, group);
  status = 0;
}

// Reads the present state, replaces parts of it and rebuilds. Modes 0 and 1 move the reference
// point, 0 and 2 take the caller's record, 0 and 3 the caller's text; the side flag and the frame
// are kept as read.
void txt_modframe(const int32_t& mode, const ELEM_REF& e, const double* point,
                  const int32_t* attrs, const TEXT16* text, int32_t& status) {
  if (mode < 0 || mode > 3) {
    status = 1;
    return;
  }
  if ((mode == 0 || mode == 3) && (text == nullptr || text[0].is_end())) {
    status = 1;
    return;
  }
  double origin[2] = {0, 0}, dir[2] = {1, 0};
  int32_t code = 1, side = 0;
  ELEM_REF frame{0, 0};
  TXT_ATTRW rec{};
  std::vector<TEXT16> cur(TXT_TEXTMAX + 1, TX_END);
  txt_qframe(0, e, origin, code, side, dir, frame, rec.data(), std::span<TEXT16>(cur), status);
  if (status != 0) return;
  if (mode == 0 || mode == 2) {
    for (int32_t k = 0; k < TXT_ATTRWORDS; ++k) rec[static_cast<std::size_t>(k)] = attrs[k];
    // The placement code follows the new record: justification 0, 1, 2 gives code 1, 2, 3.
    code = rec[9] + 1;
  }
  const TEXT16* use = cur.data();
  if (mode == 0 || mode == 3) use = text;
  if (mode == 0 || mode == 1) {
    // Finds which way the text runs now, from its old origin and direction, so that it keeps that
    // sense at its new place.
    const double pts[4] = {origin[0], origin[1], origin[0] + 0.1 * dir[0], origin[1] + 0.1 * dir[1]};
    int32_t sigma = 1, segs[2], kind = 0;
    double pos[3], len = 0.0, pars[2];
    txt_framepar(frame, 1, pts, sigma, pos, len, segs, pars, kind);
    if (kind == 1) {
      status = 5;
      return;
    }
    if (el_gettype(frame) == 3 && el_getsubtype(frame) == 0) {
      double cv[3] = {0, 0, 0};
      el_getpts(frame, 3, 0, cv);
      const double dx = point[0] - cv[0], dy = point[1] - cv[1], l = std::hypot(dx, dy);
      // A point at the centre gives no direction to project along.
      if (l <= 0.0 || cv[2] <= 0.0) {
        status = 5;
        return;
      }
      const double th = std::atan2(dy, dx);
      // Moves the point radially onto the circle: with centre (0, 0) and radius 5, the point (6,
      // 8) goes to (3, 4).
      origin[0] = cv[0] + cv[2] * std::cos(th);
      origin[1] = cv[1] + cv[2] * std::sin(th);
      dir[0] = std::sin(th);
      dir[1] = -std::cos(th);
      // (sin, -cos) points clockwise, so it is reversed for a text running with rising angle.
      if (sigma == 1) {
        dir[0] = -dir[0];
        dir[1] = -dir[1];
      }
    } else {
      double foot[2], tan[2], par = 0.0;
      int32_t seg = 0, st = 0;
      // On other frames the point is replaced by its foot on the frame, and the tangent there
      // gives the new direction.
      ed_ptonelem0(point, frame, point, foot, tan, seg, par, st);
      if (st != 0) {
        status = 5;
        return;
      }
      origin[0] = foot[0];
      origin[1] = foot[1];
      dir[0] = tan[0];
      dir[1] = tan[1];
      // The tangent is turned round for a text that runs backward along the frame.
      if (sigma == -1) {
        dir[0] = -dir[0];
        dir[1] = -dir[1];
      }
    }
  }
  // txt_mkframe takes the group by non-const reference, so a copy of e is passed; the rebuild
  // works on that same group.
  ELEM_REF g = e;
  txt_mkframe(6, origin, code, side, dir, frame, rec.data(), use, g, status);
}
