// The area-fill work area: start values and the set-up at the start of a rebuild and of
// every loop.
#include "regen/afca.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/instroot.h"
#include "graphics/wm.h"
#include "regen/afpts.h"
#include "regen/aftree.h"
#include "tasks/view/vwplt.h"
#include "tavrin.h"

AFCA afca;

namespace {

// A setting this close to 0 (or below it, or not a number) asks for the automatic value.
constexpr double kSetZero = 5e-101;
constexpr double kAutoFactor = 0.005;  // inches of tolerance per unit of reference scale

void put_field(char* field, int32_t width, const std::string& text) {
  std::memset(field, ' ', static_cast<std::size_t>(width));
  std::memcpy(field, text.data(), text.size());
}

// The scale of the current window's 2-D view, the plot record's scale in model units, or
// the units per inch: the first of them that can be had and is a positive number.
double reference_scale(double upi) {
  int32_t wid = 0, st = 0;
  WMQCURWD(wid, st);
  if (st == 0) {
    float view[6] = {};
    int32_t count = 0, parms[1] = {0}, vst = 0;
    const int32_t max = 0;
    WMQVW2D(wid, max, view, count, parms, vst);
    const double scale = view[0];
    if ((vst == 0 || vst == 1) && std::isfinite(scale) && scale > 0.0) return scale;
  }
  char name[20];
  double values[6] = {};
  int32_t fmtword = 0, nosheet = 1;
  vw_pltrec(values, name, fmtword, nosheet);
  const double scale = values[3] * upi;
  if (nosheet == 0 && std::isfinite(scale) && scale > 0.0) return scale;
  return upi;
}

}  // namespace

void af_castart() {
  std::memset(&afca, 0, sizeof afca);
  // The runtime form of the root keeps the path usable by the file services; a path that
  // does not fit the field leaves it blank, so that no cut path can name another file.
  char root[ROOT_AREA];
  int32_t length = 0, st = ROOT_FOUND;
  csqzel(root, &length, &st);
  std::string path;
  if (st == ROOT_FOUND && length > 0) {
    path.assign(root, static_cast<std::size_t>(length));
    if (path.back() != '/') path.push_back('/');
    path += "PROFILE/usrptrns";
    path.push_back('\0');
  }
  if (path.size() > static_cast<std::size_t>(AFCA_PATPATH)) path.clear();
  put_field(afca.patpath, AFCA_PATPATH, path);
  put_field(afca.patname, AFCA_PATNAME, "usrptrns");
  afca.patvals[4] = 1.0;
  afca.patvals[5] = 1.0;
  afca.tolset = 0.0;
}

void af_init(const int32_t& mode) {
  if (mode != 1 && mode != 2) return;
  AFCA& a = afca;
  if (mode == 1) {
    const double upi = curupi();
    // A setting at or below zero gives the automatic value: a negative tolerance would
    // make every distance test pass the wrong way.
    if (std::isfinite(a.tolset) && a.tolset >= kSetZero)
      a.tol = a.tolset * upi;
    else
      a.tol = reference_scale(upi) * kAutoFactor;
    a.tolsq = a.tol * a.tol;
    a.tol2 = 2.0 * a.tol;
    af_treeclear();
    a.loopdone = 0;
    a.chainclosed = 0;
    a.nloops = 0;
    a.ptelem = ELEM_REF{0, 0};
    a.lnelem = ELEM_REF{0, 0};
    a.newpt[0] = a.newpt[1] = 0.0;
  }
  if (af_slotsin(a.loopstart, 1)) af_puthdr(a.loopstart, 0, 0);
  a.loopused = 1;
  a.elemused = 1;
  a.firstref.off = 0;
  a.prevref.off = 0;
  a.firsttype[0] = a.firsttype[1] = 0;
  a.prevtype[0] = a.prevtype[1] = 0;
  a.firstpt[0] = a.firstpt[1] = 0.0;
  a.lastcorner[0] = a.lastcorner[1] = 0.0;
  a.skfirstidx = 0;
  a.skcuridx = 0;
  a.firstarc = 0;
  a.firstaconic = 0;
  a.firstconic = 0;
  a.tracefail = 0;
  a.closing = 0;
  a.skfirstset = 0;
  a.textloop = 0;
  a.firstmember = 1;
}
