// Section values, the pointer point and the principal view of the chain mode's options.
#include "tasks/geometry/edsect.h"

#include <cmath>

#include "base/place.h"
#include "base/units.h"
#include "display/dpelem.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/upgrade/mfupg.h"
#include "session/evmdl.h"
#include "tasks/geometry/edarea.h"
#include "tasks/edmsg.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"
#include "ui/msgparm.h"

// Turns the sums from ed_loadsums into section values in the current view's coordinates and keeps
// them, with the pointer point, in the shared EDRES. Moving the pointer or switching to or from
// the principal view recomputes them, because they depend on the view's place. The principal view
// takes its origin and angle from EDRES.values, so these must already be filled for the current
// view. The pointer's display, the centroid symbol and the view to return to are remembered
// between calls, one of each.
EDRES_REC EDRES;

namespace {

constexpr double kPi = 3.141592653589793;
// Stands in m1.hdl while no pointer is displayed; remove_pointer tests it and then returns at
// once.
constexpr int32_t kNoMarker = -999999;

// The pointer's display: two markers and a point element.
struct Pointer {
  ELEM_REF m1{kNoMarker, 0}, m2{kNoMarker, 0};
  ELEM_REF point{0, 0};
};
Pointer g_pointer;
// The view that was current before the principal view.
ELEM_REF g_saved{0, 0};
// The centroid symbol, kept so that it can be removed.
ELEM_REF g_symbol{0, 0};

void current_place(double* place) {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  el_viewplace2(ELEM_REF{ref[0], ref[1]}, place);
}

// The eleven values about one point from Ix, Iy and Pxy; false for a negative principal
// moment.
bool eleven(double ix, double iy, double pxy, double area, double* out) {
  const double t = drwunits.pttol;
  const double j = ix + iy, d = iy - ix;
  double phi = 0.0;
  // With equal moments and no product every axis is principal, so atan2 would return rounding
  // noise; 0 is chosen.
  if (std::fabs(d) < t && std::fabs(pxy) < 2 * t) {
    phi = 0.0;
  } else if (std::fabs(d / j) < 0.0001) {
    phi = 0.7853981633974483;
  } else {
    phi = 0.5 * std::atan2(2 * pxy, d);
  }
  // Folds the angle into 0 to 90 degrees, within the tolerance: -30 becomes 150, then 60. The
  // quarter turn swaps which principal moment belongs to the angle.
  if (phi < -t) phi += kPi;
  if (phi > kPi / 2 - t) phi -= kPi / 2;
  const double c2 = std::cos(2 * phi), s2 = std::sin(2 * phi);
  // i1 belongs to the axis at phi and i2 to the one across it, so i1 is not necessarily the
  // smaller. With ix 4, iy 2, pxy 0, phi folds from 90 to 0 degrees and i1 is 4, i2 is 2.
  const double i1 = j / 2 - d / 2 * c2 - pxy * s2, i2 = j / 2 + d / 2 * c2 + pxy * s2;
  if (i1 < 0.0 || i2 < 0.0) return false;
  out[0] = ix, out[1] = iy, out[2] = pxy, out[3] = j;
  out[4] = std::sqrt(ix / area), out[5] = std::sqrt(iy / area);
  out[6] = phi * 180.0 / kPi;
  out[7] = i1, out[8] = i2;
  out[9] = std::sqrt(i1 / area), out[10] = std::sqrt(i2 / area);
  return true;
}

// EDRES's 26 values for its pointer point.
void refill() {
  double* v = EDRES.values;
  int32_t st = 0;
  // Layout of the values: 0 and 1 centroid, 2 area, 3 perimeter, 4 to 14 about the centroid, 15 to
  // 25 about the pointer. Index 10 is therefore the principal angle in degrees.
  ed_sectprops(EDRES.pointer, v, v[2], v[3], v + 4, v + 15, st);
}

void remove_pointer(int32_t& status) {
  if (g_pointer.m1.hdl == kNoMarker) return;
  ed_marker(3, 1, nullptr, g_pointer.m1, status);
  ed_marker(3, 2, nullptr, g_pointer.m2, status);
  if (g_pointer.point.off != 0) {
    int32_t r = 0;
    const int32_t one = 1;
    // The display call needs the element, so it comes before the deletion.
    dp_elem(5, one, g_pointer.point, r);
    int32_t st = 0;
    el_delete(g_pointer.point, st);
  }
  g_pointer = Pointer{};
}

bool same(const ELEM_REF& a, const ELEM_REF& b) { return a.hdl == b.hdl && a.off == b.off; }

}  // namespace

void ed_sectprops(const double* pointer, double* centroid, double& area, double& perimeter,
                  double* centred, double* pointed, int32_t& status) {
  // Everything is cleared first, so an early return leaves zeros and not the values of an earlier
  // call.
  centroid[0] = centroid[1] = 0.0;
  area = perimeter = 0.0;
  for (int k = 0; k < 11; ++k) centred[k] = pointed[k] = 0.0;
  double s[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t st = 0;
  ed_loadsums(s, st);
  if (st != 0) {
    status = 2;
    return;
  }
  const double t = drwunits.pttol, a = s[0];
  if (std::fabs(a) < t * t) {
    status = 1;
    return;
  }
  const double cx = s[1] / a, cy = s[2] / a;
  // Parallel axis theorem, from the sums' origin to the centroid. A 2 by 3 rectangle with its
  // corner at that origin has a 6, cy 1.5 and s[3] 18, which gives icx 18 - 6 * 2.25 = 4.5.
  const double icx = s[3] - a * cy * cy, icy = s[4] - a * cx * cx, pc = s[5] - a * cx * cy;
  // s[7] and s[8] shift the sums' origin back to model coordinates; the centroidal moments do not
  // depend on that shift.
  const double model[2] = {cx + s[7], cy + s[8]};
  double place[5] = {0, 0, 1, 0, 1};
  current_place(place);
  // Model lengths are k times view lengths, so areas divide by k squared and second moments by its
  // fourth power: at k 2, a moment of 4.5 becomes 0.28125.
  const double c = place[2], sn = place[3], k = place[4], k4 = k * k * k * k;
  area = a / (k * k);
  perimeter = s[6] / k;
  xf_pt2(2, place, model, centroid);
  const double c2 = 2 * c * c - 1, s2 = 2 * c * sn;
  // Turns the moments into the view's axes. A view turned by 90 degrees swaps ix and iy and
  // changes the sign of pxy.
  const double ix = ((icx + icy) / 2 + (icx - icy) / 2 * c2 - pc * s2) / k4;
  const double iy = ((icx + icy) / 2 - (icx - icy) / 2 * c2 + pc * s2) / k4;
  const double pxy = ((icx - icy) * c * sn - (1 - 2 * c * c) * pc) / k4;
  // Tested again because a large view scale can make an area that passed in model units vanish
  // here.
  if (std::fabs(area) < t * t) {
    status = 1;
    return;
  }
  if (ix < 0.0 || iy < 0.0) {
    status = 3;
    return;
  }
  // Both sets are built locally and copied out together, so a status 3 leaves all 22 values zero,
  // while centroid, area and perimeter stay filled.
  double one[11], two[11];
  if (!eleven(ix, iy, pxy, area, one)) {
    status = 3;
    return;
  }
  const double dy = pointer[1] - centroid[1], dx = pointer[0] - centroid[0];
  if (!eleven(dy * dy * area + ix, dx * dx * area + iy, dy * dx * area + pxy, area, two)) {
    status = 3;
    return;
  }
  for (int i = 0; i < 11; ++i) centred[i] = one[i], pointed[i] = two[i];
  status = 0;
}

// Mode 1 takes the point in model coordinates, mode 2 in view coordinates, and mode 3 just removes
// the display. EDRES.pointer is kept in view coordinates, the markers are placed in model
// coordinates.
void spauxp(const int32_t& mode, const double& x, const double& y, int32_t& status) {
  status = 0;
  if (mode == 3) {
    remove_pointer(status);
    return;
  }
  if (mode != 1 && mode != 2) return;
  double place[5] = {0, 0, 1, 0, 1};
  current_place(place);
  const double p[2] = {x, y};
  double shown[2] = {x, y};
  if (mode == 1) {
    xf_pt2(2, place, p, EDRES.pointer);
  } else {
    EDRES.pointer[0] = x, EDRES.pointer[1] = y;
    xf_pt2(1, place, p, shown);
  }
  // The old display goes first, since the new references overwrite those in g_pointer.
  remove_pointer(status);
  const double lim = static_cast<double>(0.0001f);
  // Tests the coordinates as passed in: a point at their origin gets no markers, but the values
  // are still computed for it.
  if (std::fabs(x) > lim || std::fabs(y) > lim) {
    ed_marker(1, 1, shown, g_pointer.m1, status);
    ed_marker(1, 2, shown, g_pointer.m2, status);
    static constexpr int32_t desc[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    int32_t st = 0;
    el_createv(desc, 2, shown, 0, g_pointer.point, st);
    if (st == 0) {
      int32_t r = 0;
      dp_elem(5, 0, g_pointer.point, r);
    } else {
      g_pointer.point = ELEM_REF{0, 0};
      status = st;
    }
  }
  refill();
}

void ed_viewswitch(const ELEM_REF& view) {
  ELEM_REF cur{0, 0};
  mf_marktype2000(1, cur);
  if (same(cur, view)) return;
  // The old view is handled while it is still the current one; the new one is displayed after it
  // has been marked.
  vw_redisp(2, cur);
  ELEM_REF v = view;
  mf_marktype2000(3, v);
  ev_mdlview(3);
  vw_redisp(1, v);
  double place[5] = {0, 0, 1, 0, 1};
  el_getpts(v, 5, 0, place);
  ms_shownum(25047, 1, &place[4]);
}

void ed_princview(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode == 2) {
    ELEM_REF principal{0, 0};
    mf_marktype2000(1, principal);
    // Once back on the saved view a repeated call ends here.
    if (g_saved.off == 0 || same(principal, g_saved)) return;
    // Switching first keeps the view about to be deleted from being the current one.
    ed_viewswitch(g_saved);
    int32_t st = 0;
    el_delete(principal, st);
    refill();
    return;
  }
  if (mode != 1) return;
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (kind == 1) {
    status = 1;
    return;
  }
  ELEM_REF cur{0, 0};
  mf_marktype2000(1, cur);
  double place[5] = {0, 0, 1, 0, 1};
  el_getpts(cur, 5, 0, place);
  double want[5];
  // The centroid in EDRES is in view coordinates; the new view's origin needs it in model
  // coordinates.
  xf_pt2(1, place, EDRES.values, want);
  // Adds the principal angle to the view's own direction: a view at 20 degrees with an angle of 60
  // gives 80. The scale is kept.
  const double ang = std::atan2(place[3], place[2]) + EDRES.values[10] * 0.017453292519943295;
  want[2] = std::cos(ang), want[3] = std::sin(ang), want[4] = place[4];
  const double t = drwunits.pttol;
  auto matches = [&](const ELEM_REF& e) {
    double v[5] = {0, 0, 0, 0, 0};
    el_getpts(e, 5, 0, v);
    // Directions are compared as cosine and sine, so angles a full turn apart match.
    for (int i = 0; i < 5; ++i)
      if (std::fabs(v[i] - want[i]) > t) return false;
    return true;
  };
  // Asked again while the principal view is current: the view to go back to stays.
  if (matches(cur)) {
    status = 2;
    return;
  }
  g_saved = cur;
  // The other view elements of the model, in array order after the current one, once each.
  const int32_t h = g_saved.hdl;
  const int32_t* rec = md_recptr(h);
  const int32_t end = rec != nullptr ? rec[MR_ELEMEND] : 0;
  ELEM_REF found{0, 0};
  for (int32_t pass = 0; pass < 2 && found.off == 0; ++pass) {
    // The first pass runs from behind the saved view to the array's end, the second from offset 1
    // up to the saved view, which is itself left out.
    const int32_t from = pass == 0 ? g_saved.off + EL_HDRWORDS : 1;
    const int32_t to = pass == 0 ? end : g_saved.off;
    for (int32_t off = from; off + EL_HDRWORDS - 1 < to; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (!el_reflive(e) || el_gettype(e) != 2000) continue;
      if (matches(e)) {
        found = e;
        break;
      }
    }
  }
  if (found.off != 0) {
    ed_viewswitch(found);
    status = 3;
    refill();
    return;
  }
  static constexpr int32_t desc[8] = {2000, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  ELEM_REF made{0, 0};
  el_newrec(desc, 5, want, id, made, st);
  // The view has not been switched yet, so g_saved still equals the current view and mode 2 then
  // does nothing.
  if (st != 0) {
    status = st == -3 ? -3 : -1;
    return;
  }
  ed_viewswitch(made);
  refill();
}

void ed_centsym(const int32_t& mode, const double& x, const double& y, const double& angle,
                int32_t& status) {
  status = 0;
  if (mode == 2) {
    if (g_symbol.off == 0) return;
    vw_redisp(3, g_symbol);
    g_symbol = ELEM_REF{0, 0};
    return;
  }
  if (mode != 1) return;
  double place[5] = {0, 0, 1, 0, 1};
  current_place(place);
  const double p[2] = {x, y};
  double m[2];
  xf_pt2(1, place, p, m);
  // The angle is in degrees relative to the current view, so the view's direction is added before
  // the symbol is placed in the model.
  const double dir = std::atan2(place[3], place[2]) + angle * 0.017453292519943295;
  const double v[5] = {m[0], m[1], std::cos(dir), std::sin(dir), 0.375 * drwunits.upi};
  mf_openstp1(3, "", v, 0, g_symbol, status);
  if (status == -1 || status == -3) {
    g_symbol = ELEM_REF{0, 0};
    return;
  }
  if (g_symbol.off != 0) {
    int32_t r = 0;
    dp_elem(5, 0, g_symbol, r);
  }
  // A 1 from mf_openstp1 counts as success here; other statuses reach the caller unchanged.
  if (status == 1) status = 0;
}
