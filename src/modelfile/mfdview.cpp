/*
 * Carries clipping rectangles between a view and its draft view, finds drawings by name, loads
 * sheet files and keeps track of the current drawing and draft view. A rectangle is read as four
 * corners, taken out of one placement and into the other, and written back; if it comes out askew
 * in the draft view, that view is turned once to suit it. The current drawing and draft view are
 * held in the model record as MR_VIEWCONT and MR_VIEWREC. mf_draftvu2 and mf_draftvu3 set them and
 * call each other, so the order in which they store the two fields matters.
 */
#include "modelfile/mfdview.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmpath.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mfdraft.h"
#include "modelfile/mfload.h"
#include "modelfile/mfrecs.h"
#include "regen/pending_regen.h"
#include "tasks/vwplt.h"
#include "tavrin.h"

namespace {

constexpr int32_t kClipCode = 37000, kClipRects = 1;
constexpr int32_t kFloatKind = 5;
constexpr int32_t kSheetFlags = 0x8006;
constexpr float kUprightTol = 1.0e-4f;  // relative to the rectangle's size

// Opening the file yields the file slot and the header that the load needs, so a failed open ends
// here with its own status.
void read_model(const std::string& path, const int32_t& slot, const char* name, int32_t& status) {
  MF_HDR hdr{};
  int32_t fslot = 0;
  dmofl(1, 0, path.c_str(), fslot, hdr, status);
  if (status != 0) return;
  mf_load(kSheetFlags, slot, name, fslot, hdr, status);
}

MF_PLACE place_of(const double* v) {
  return MF_PLACE{v[0], v[1], v[2], v[3], v[4]};
}

// The draft view's placement: its values 1 to 5.
MF_PLACE dv_place(const ELEM_REF& b) {
  // The start values describe a placement with direction (1, 0) and scale 1.
  double v[5] = {0, 0, 1, 0, 1};
  el_getpts(b, 5, 0, v);
  return place_of(v);
}

bool read_rect(const ELEM_REF& e, int32_t pos, float* corners) {
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(e, kClipCode, kClipRects, 8, pos, form, corners, nread, st);
  // A rectangle is eight floats, two for each corner, and a partial read counts as none.
  return st == 0 && nread == 8;
}

void write_rect(const ELEM_REF& e, int32_t pos, const float* corners, int32_t& status) {
  int32_t w[8];
  // The store takes 32-bit words, so the floats are copied bit for bit and not converted to
  // integers.
  std::memcpy(w, corners, sizeof w);
  int32_t f = 0, count = 0, fs = 0, st = 0;
  if (el_findsub(e, kClipCode, kClipRects, f, count, fs, st) == 0 || st != 0) {
    // With no sub-record yet, only position 0 can be written, as it creates the record; a later
    // position would leave a gap before it.
    if (pos != 0) {
      status = 1;
      return;
    }
    el_putsub(e, kClipCode, kClipRects, kFloatKind, 8, w, status);
    return;
  }
  mf_dvrec3(e, kClipCode, kClipRects, kFloatKind, 8, w, pos, status);
}

}  // namespace

// Takes a direction out of p's axes and into q's, in place. With p turned by 90 degrees and q not
// turned, (0, 1) becomes (1, 0). Scale and position play no part.
void mf_rot2(const MF_PLACE& p, const MF_PLACE& q, double* v) {
  const double u = p.c * v[0] + p.s * v[1];
  const double t = p.c * v[1] - p.s * v[0];
  v[0] = u * q.c - t * q.s;
  v[1] = u * q.s + t * q.c;
}

int32_t mf_dvcurrent(const int32_t& model) {
  const int32_t* rec = md_recptr(model);
  return rec == nullptr ? 0 : rec[MR_VIEWREC];
}

void mf_dvfind(const TEXT16* name, ELEM_REF& drawing, int32_t& status) {
  int32_t m = md_curhdl();
  if (md_ctl.ovmode != 0 && (m & 0xFF) < 201 && md_exists(MD_SLOT_OVERLAY) != 0)
    m = MD_SLOT_OVERLAY;
  // Until a name matches, the result is the searched model with offset 0 and status 201, which is
  // also what an empty list gives.
  drawing = ELEM_REF{m, 0};
  status = 201;
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(m, 15, list, st);
  if (st != 0 || list.off == 0) return;
  const int32_t n = el_datlen(list);
  for (int32_t i = 0; i < n && i < 100000; ++i) {
    int32_t off = 0;
    el_getwords(list, 1, i, &off);
    if (off <= 0) continue;
    TEXT16 have[EL_NAME16MAX] = {};
    el_getname16(ELEM_REF{m, off}, have, st);
    if (st != 0) continue;
    int32_t k = 0;
    while (k < EL_NAME16MAX - 1 && !have[k].is_end() && have[k] == name[k]) ++k;
    // Both names must end at the same place. Looking for "ABC" against "AB" stops at the third
    // character, where only one of them ends, and does not match.
    if (have[k].is_end() && name[k].is_end()) {
      drawing = ELEM_REF{m, off};
      status = 0;
      return;
    }
  }
}

void mf_sheetload(const int32_t& slot, int32_t& status) {
  char field[21] = {};
  double values[6];
  double number = 0;
  int32_t st = 0;
  vw_pltrec(field, values, number, st);
  field[20] = '\0';
  std::string name(field);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Status 1 means that the record gives no usable sheet name: the read failed, the name is blank
  // or its number is not 0.
  if (st != 0 || name.empty() || number != 0) {
    status = 1;
    return;
  }
  // The sheet name comes from the model: it is joined under its directory only when the
  // checked join accepts it.
  const std::string file = name + ".rvd";
  // Status 2 stands unless one of the two places below yields a model. The directory of the
  // current model is tried first, then the path built from the draft settings.
  status = 2;
  char dir[MR_PATHLEN + 1] = {};
  int32_t h = md_curhdl();
  std::string path;
  if (gtpath(&h, dir) == 0 && dir[0] != '\0') {
    char unix_dir[1024] = {};
    // When the path cannot be converted, the directory is used as it was stored.
    const char* d = nutpathtonutc(dir, unix_dir) == 0 ? unix_dir : dir;
    if (sys_joinchecked(d, file, path) == 0) {
      read_model(path, slot, name.c_str(), st);
      if (st == 0) {
        status = 0;
        return;
      }
    }
  }
  char lib[1024] = {};
  // The settings are fixed-size fields that may be full to the last character, so the length is
  // bounded by the field and trailing blanks are cut off.
  std::string sys(bd_draft.sysname, strnlen(bd_draft.sysname, sizeof bd_draft.sysname));
  std::string fmt(bd_draft.fmtname, strnlen(bd_draft.fmtname, sizeof bd_draft.fmtname));
  while (!sys.empty() && sys.back() == ' ') sys.pop_back();
  while (!fmt.empty() && fmt.back() == ' ') fmt.pop_back();
  dm_mkpath3(sys.c_str(), fmt.c_str(), file.c_str(), lib, static_cast<int32_t>(sizeof lib), st);
  if (st != 0) return;
  read_model(lib, slot, name.c_str(), st);
  if (st == 0) status = 0;
}

// Undoes a's turn, scales by b.k / a.k and applies b's turn; the positions of the placements are
// not used. With a turned by 90 degrees at scale 2 and b unturned at scale 1, corner (0, 4)
// becomes (2, 0).
void mf_dvclipxf(const MF_PLACE& a, const MF_PLACE& b, float* v) {
  const bool same = a.c == b.c && a.s == b.s && a.k == b.k;
  // Equal placements return early, which keeps the corners bit for bit as they were.
  if (same) return;
  const float c1 = static_cast<float>(a.c), s1 = static_cast<float>(a.s);
  const float k1 = static_cast<float>(a.k), c2 = static_cast<float>(b.c);
  const float s2 = static_cast<float>(b.s), k2 = static_cast<float>(b.k);
  // A zero scale would divide by zero, so the corners stay unchanged.
  if (k1 == 0.0f) return;
  for (int i = 0; i < 4; ++i) {
    const float x = v[2 * i], y = v[2 * i + 1];
    const float x1 = ((x * c1 + y * s1) * k2) / k1;
    const float y1 = ((y * c1 - x * s1) * k2) / k1;
    v[2 * i] = c2 * x1 - s2 * y1;
    v[2 * i + 1] = c2 * y1 + s2 * x1;
  }
}

bool mf_dvupright(const float* v) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = v[2 * i];
    y[i] = v[2 * i + 1];
  }
  double size = 0;
  for (int i = 0; i < 4; ++i) size = std::fmax(size, std::fmax(std::fabs(x[i]), std::fabs(y[i])));
  // The tolerance follows the largest coordinate but never drops below 0.0001: coordinates up to
  // 500 allow 0.05.
  const double tol = kUprightTol * std::fmax(size, 1.0);
  // When corners 2 and 3 are level, the local copy is squared up and the forward test then passes.
  // This relies on the four corners forming a rectangle; the caller's values are not touched.
  if (std::fabs(y[1] - y[2]) <= tol) {
    y[2] = y[1];
    y[3] = y[0];
    x[1] = x[0];
    x[2] = x[3];
  }
  // Edges 1-2 vertical and 2-3 horizontal, or the other way round.
  const bool forward = std::fabs(x[0] - x[1]) <= tol && std::fabs(y[1] - y[2]) <= tol;
  const bool reverse = std::fabs(v[1] - v[3]) <= tol && std::fabs(v[2] - v[4]) <= tol;
  return forward || reverse;
}

// Finds the direction the draft view must take for the edge to come out level. With the view at
// (1, 0) and an edge at 30 degrees, the result is (0.866, -0.5), a turn of -30 degrees that
// cancels the slope.
void mf_dvturn(const MF_PLACE& dv, const double* edge, double& c, double& s) {
  double e[2] = {dv.c, dv.s};
  const double n = std::hypot(edge[0], edge[1]);
  // An edge of no length has no direction, so the view's own direction stands in for it.
  if (n > 0) {
    e[0] = edge[0] / n;
    e[1] = edge[1] / n;
  }
  // An edge that runs against the x axis is turned onto it the short way round.
  if (e[0] < 0) {
    e[0] = -e[0];
    e[1] = -e[1];
  }
  MF_PLACE p = dv;
  p.c = e[0];
  p.s = e[1];
  double u[2] = {1.0, 0.0};
  // Turning (1, 0) out of the edge's axes and into the view's subtracts the edge's angle from the
  // view's.
  mf_rot2(p, dv, u);
  c = u[0];
  s = u[1];
}

// Mode 1 carries the rectangle at index from view a to position 0 of draft view b. Modes 2 and 3
// both carry it back from b to a.
void mf_dvcliptx(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const int32_t& index,
                 int32_t& status) {
  if (index < 0 || mode < 1 || mode > 3) {
    status = 12;
    return;
  }
  double vp[5] = {0, 0, 1, 0, 1};
  el_viewplace2(a, vp);
  const MF_PLACE view = place_of(vp);
  const MF_PLACE dvp = dv_place(b);
  float r[8];
  status = 0;
  if (mode == 1) {
    if (!read_rect(a, index, r)) {
      status = 1;
      return;
    }
    // The work is done on a copy, because a second carry has to start again from the corners as
    // read.
    float carried[8];
    std::memcpy(carried, r, sizeof r);
    mf_dvclipxf(view, dvp, carried);
    write_rect(b, 0, carried, status);
    if (status != 0 || mf_dvupright(carried)) return;
    // One turn: the draft view takes the direction that makes the rectangle upright, and
    // the rectangle is carried again under it; the test is not repeated.
    // The edge from the second to the third corner, carried in double precision.
    const double x = static_cast<double>(r[4]) - r[2], y = static_cast<double>(r[5]) - r[3];
    const double x1 = x * view.c + y * view.s, y1 = y * view.c - x * view.s;
    const double edge[2] = {dvp.c * x1 - dvp.s * y1, dvp.c * y1 + dvp.s * x1};
    double c = 1, s = 0;
    mf_dvturn(dvp, edge, c, s);
    const double dir[2] = {c, s};
    // Values 3 and 4 of the draft view are its direction, the same ones dv_place reads as c and s.
    el_putpts(b, 2, 2, dir);
    MF_PLACE turned = dvp;
    turned.c = c;
    turned.s = s;
    std::memcpy(carried, r, sizeof r);
    mf_dvclipxf(view, turned, carried);
    write_rect(b, 0, carried, status);
    el_setbit9_pair(1, b);
    return;
  }
  if (!read_rect(b, 0, r)) {
    status = 1;
    return;
  }
  // The placements change places here, which makes this the inverse of the carry in mode 1.
  mf_dvclipxf(dvp, view, r);
  write_rect(a, index, r, status);
}

namespace {

constexpr int32_t kDoubleKind = 6;
constexpr int32_t kMaxViews = 100000;  // bound on a drawing's list of drafting views

int32_t* rec_of(int32_t h) {
  return md_recptr(h);
}

// The drafting views a drawing names in its data block.
std::vector<int32_t> drafting_views(const ELEM_REF& d) {
  std::vector<int32_t> v;
  const int32_t n = el_datlen(d);
  for (int32_t i = 0; i < n && i < kMaxViews; ++i) {
    int32_t off = 0;
    el_getwords(d, 1, i, &off);
    // Empty entries are dropped and the order is kept, as the first view left becomes the current
    // one.
    if (off > 0) v.push_back(off);
  }
  return v;
}

// A drawing's copy of a value pair of the settings: taken into the settings when the drawing
// has it, else stored in the drawing.
void settings_pair(const ELEM_REF& d, int32_t code, int32_t n) {
  double v[2] = {0, 0};
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(d, code, 0, 2 * n, 0, form, v, nread, st);
  // The count is in words, so n doubles must come back as 2n; anything less is treated as if the
  // drawing had no copy.
  if (st == 0 && nread == 2 * n) {
    if (code == 37100) mf_draftsetsheet(v[0], v[1]);
    if (code == 37101) {
      double a = 0, b = 0;
      // Code 37101 holds only the first value of its pair, so the second is fetched from the
      // settings and put back unchanged.
      mf_draftlenab(a, b);
      mf_draftsetab(v[0], b);
    }
    if (code == 37102) mf_draftsetcd(v[0], v[1]);
    return;
  }
  double a = 0, b = 0;
  if (code == 37100) mf_draftsheet(a, b);
  if (code == 37101) mf_draftlenab(a, b);
  if (code == 37102) mf_draftlencd(a, b);
  const double out[2] = {a, b};
  // A drawing without the values receives the present settings, and the next time it is entered it
  // brings them back.
  el_putsub_v(d, code, 0, kDoubleKind, 2 * n, out, st);
}

// The first drawing of root entry 15 (of the overlay model in overlay mode).
ELEM_REF first_drawing() {
  int32_t m = md_ctl.ovmode != 0 && md_exists(MD_SLOT_OVERLAY) != 0 ? MD_SLOT_OVERLAY : md_curhdl();
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(m, 15, list, st);
  if (st != 0 || list.off == 0) return ELEM_REF{m, 0};
  int32_t off = 0;
  if (el_datlen(list) >= 1) el_getwords(list, 1, 0, &off);
  return ELEM_REF{m, off > 0 ? off : 0};
}

}  // namespace

int32_t mf_draftvu2(const int32_t& flag, const ELEM_REF& dview) {
  int32_t st = 0;
  int32_t* rec = rec_of(flag == 0 ? md_curhdl() : dview.hdl);
  if (rec == nullptr) return 0;
  if (flag == 0) {
    // The update runs while the old view is still recorded as current, so clearing the field must
    // come after it.
    update(6, st);
    rec[MR_VIEWREC] = 0;
    return 0;
  }
  if (rec[MR_VIEWREC] == dview.off) return 0;
  update(6, st);
  const int32_t owner = el_getowner(dview);
  // A view can only be current inside its own drawing, so that drawing is entered first. Entering
  // makes the drawing's first view current, and the store below then puts the wanted view in its
  // place.
  if (rec[MR_VIEWCONT] != owner) mf_draftvu3(1, ELEM_REF{dview.hdl, owner});
  // The record is fetched again because entering the drawing selects a model and may store data in
  // it.
  rec = rec_of(dview.hdl);
  if (rec != nullptr) rec[MR_VIEWREC] = dview.off;
  return 0;
}

// pending: the copies of the draft views in slot 229 (the model copy driver and the extent
// of a copy) are not built: entering does not build them and leaving has none to delete.
int32_t mf_draftvu3(const int32_t& mode, const ELEM_REF& drawing) {
  ELEM_REF d = drawing;
  if (mode == 1 && d.off == 0) d = first_drawing();
  int32_t* rec = rec_of(d.hdl);
  if (rec == nullptr || d.off == 0) return 0;
  if (mode == 0) {
    // Leaving a drawing that is not the current one changes nothing.
    if (rec[MR_VIEWCONT] == d.off) rec[MR_VIEWCONT] = 0;
    return 0;
  }
  if (mode != 1) return 0;
  // The model is selected even when the drawing turns out to be current already.
  md_select(d.hdl);
  if (rec[MR_VIEWCONT] == d.off) return 0;
  // This must be stored before the first view is made current: mf_draftvu2 compares it with the
  // view's owner and would otherwise call back into this function.
  rec[MR_VIEWCONT] = d.off;
  const std::vector<int32_t> views = drafting_views(d);
  if (!views.empty()) mf_draftvu2(1, ELEM_REF{d.hdl, views.front()});
  TEXT16 name[EL_NAME16MAX] = {};
  int32_t st = 0;
  el_getname16(d, name, st);
  if (st == 0) mf_draftname(name);
  settings_pair(d, 37100, 2);
  settings_pair(d, 37102, 2);
  settings_pair(d, 37101, 1);
  return 0;
}
