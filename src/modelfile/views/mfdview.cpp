#include "modelfile/views/mfdview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmpath.h"
#include "graphics/wmlayout.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/views/mfdraft.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/io/mfload.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/mfrecs.h"
#include "modelfile/views/mfvset.h"
#include "modelfile/mfwalk.h"
#include "modelfile/symbols/mfsymmerge.h"
#include "modelfile/copy/mfcopyref.h"
#include "regen/update.h"
#include "tasks/view/vwplt.h"
#include "ui/cvtext.h"
#include "tavrin.h"

namespace {

constexpr int32_t kClipCode = 37000, kClipRects = 1;
constexpr int32_t kFloatKind = 5;
constexpr int32_t kSheetFlags = 0x8006;
constexpr float kUprightTol = 1.0e-4f;  // relative to the rectangle's size

void read_model(const std::string& path, const int32_t& slot, const char* name, int32_t& status) {
  MF_HDR hdr{};
  int32_t fslot = 0;
  int32_t one = 1;
  dmofl(&one, &one, path.c_str(), &fslot, &hdr, &status);
  if (status != 0) return;
  mf_load(kSheetFlags, slot, name, fslot, hdr, status);
}

MF_PLACE place_of(const double* v) {
  return MF_PLACE{v[0], v[1], v[2], v[3], v[4]};
}

// The draft view's placement: its values 1 to 5.
MF_PLACE dv_place(const ELEM_REF& b) {
  double v[5] = {0, 0, 1, 0, 1};
  el_getpts(b, 5, 0, v);
  return place_of(v);
}

bool read_rect(const ELEM_REF& e, int32_t pos, float* corners) {
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(e, kClipCode, kClipRects, 8, pos, form, corners, nread, st);
  return st == 0 && nread == 8;
}

void write_rect(const ELEM_REF& e, int32_t pos, const float* corners, int32_t& status) {
  int32_t w[8];
  std::memcpy(w, corners, sizeof w);
  int32_t f = 0, count = 0, fs = 0, st = 0;
  if (el_findsub(e, kClipCode, kClipRects, f, count, fs, st) == 0 || st != 0) {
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
  int32_t number = 0, nosheet = 1, st = 0;
  vw_pltrec(values, field, number, nosheet);
  field[20] = '\0';
  std::string name(field);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (nosheet != 0 || name.empty() || number != 0) {
    status = 1;
    return;
  }
  // The sheet name comes from the model: it is joined under its directory only when the
  // checked join accepts it.
  const std::string file = name + ".rvd";
  status = 2;
  char dir[MR_PATHLEN + 1] = {};
  int32_t h = md_curhdl();
  std::string path;
  if (gtpath(&h, dir) == 0 && dir[0] != '\0') {
    char unix_dir[1024] = {};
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
  std::string sys(bd_draft.sysname, strnlen(bd_draft.sysname, sizeof bd_draft.sysname));
  std::string fmt(bd_draft.fmtname, strnlen(bd_draft.fmtname, sizeof bd_draft.fmtname));
  while (!sys.empty() && sys.back() == ' ') sys.pop_back();
  while (!fmt.empty() && fmt.back() == ' ') fmt.pop_back();
  dm_mkpath3(sys.c_str(), fmt.c_str(), file.c_str(), lib, static_cast<int32_t>(sizeof lib), st);
  if (st != 0) return;
  read_model(lib, slot, name.c_str(), st);
  if (st == 0) status = 0;
}

void mf_dvclipxf(const MF_PLACE& a, const MF_PLACE& b, float* v) {
  const bool same = a.c == b.c && a.s == b.s && a.k == b.k;
  if (same) return;
  const float c1 = static_cast<float>(a.c), s1 = static_cast<float>(a.s);
  const float k1 = static_cast<float>(a.k), c2 = static_cast<float>(b.c);
  const float s2 = static_cast<float>(b.s), k2 = static_cast<float>(b.k);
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
  const double tol = kUprightTol * std::fmax(size, 1.0);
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

void mf_dvturn(const MF_PLACE& dv, const double* edge, double& c, double& s) {
  double e[2] = {dv.c, dv.s};
  const double n = std::hypot(edge[0], edge[1]);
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
  mf_rot2(p, dv, u);
  c = u[0];
  s = u[1];
}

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
  if (st == 0 && nread == 2 * n) {
    // Stored as they are: the setters would carry them back into the drawing.
    if (code == 37100) {
      mf_draftrec.sheetw = v[0];
      mf_draftrec.sheeth = v[1];
    }
    if (code == 37101) mf_draftrec.lena = v[0];
    if (code == 37102) {
      mf_draftrec.lenc = v[0];
      mf_draftrec.lend = v[1];
    }
    return;
  }
  double a = 0, b = 0;
  if (code == 37100) mf_draftsheet(a, b);
  if (code == 37101) mf_draftlenab(a, b);
  if (code == 37102) mf_draftlencd(a, b);
  const double out[2] = {a, b};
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

// The draft views (2002/40, 2002/41) a drafting view holds.
std::vector<ELEM_REF> draft_views_of(const ELEM_REF& dview) {
  std::vector<ELEM_REF> v;
  mf_eachelem(dview.hdl, [&](const ELEM_REF& e) {
    if (el_gettype(e) == 2002 && el_getlink(e) == dview.off &&
        (el_getsubtype(e) == 40 || el_getsubtype(e) == 41))
      v.push_back(e);
    return true;
  });
  return v;
}

// The draft view of a sheet record (its view-set link), none when it has none.
ELEM_REF sheet_dv(const ELEM_REF& sheet) {
  ELEM_REF r[1] = {{0, 0}};
  int32_t st = 0;
  el_getviewsub(34001, 41, sheet, 1, 0, r, st);
  return st == 0 && r[0].off != 0 ? r[0] : ELEM_REF{sheet.hdl, 0};
}

// The sheet record's name of the current drafting view as 16-bit text, blanks cut; empty
// when it cannot be read.
void sheet_name(TEXT16* out) {
  out[0] = TX_END;
  char name[21] = {};
  double values[6] = {};
  int32_t fmtword = 0, nosheet = 1, st = 0;
  vw_pltrec(values, name, fmtword, nosheet);
  if (nosheet != 0) return;
  name[20] = '\0';
  for (int k = 19; k >= 0 && (name[k] == ' ' || name[k] == '\0'); --k) name[k] = '\0';
  TEXT16 t[EL_NAME16MAX] = {};
  cs_nat2ucs(2, 0, name, t, st);
  if (st != 0 && st != 4) return;
  for (int k = 0; k < DRAFT_TEXTUNITS - 1 && !t[k].is_end(); ++k) {
    out[k] = t[k];
    out[k + 1] = TX_END;
  }
}

void dv_buildcopies(const ELEM_REF& dview, size_t k);
void dv_dropcopies(const ELEM_REF& dview);

}  // namespace

int32_t mf_draftvu2(const int32_t& flag, const ELEM_REF& dview) {
  int32_t* rec = rec_of(flag == 0 ? md_curhdl() : dview.hdl);
  if (rec == nullptr) return 0;
  if (flag == 0) {
    int32_t um = 6;
    update(&um);
    rec[MR_VIEWREC] = 0;
    return 0;
  }
  if (rec[MR_VIEWREC] == dview.off) return 0;
  int32_t um = 6;
  update(&um);
  const int32_t owner = el_getowner(dview);
  if (rec[MR_VIEWCONT] != owner) mf_draftvu3(1, ELEM_REF{dview.hdl, owner});
  rec = rec_of(dview.hdl);
  if (rec != nullptr) rec[MR_VIEWREC] = dview.off;
  return 0;
}

int32_t mf_draftvu3(const int32_t& mode, const ELEM_REF& drawing) {
  ELEM_REF d = drawing;
  if (mode == 1 && d.off == 0) d = first_drawing();
  int32_t* rec = rec_of(d.hdl);
  if (rec == nullptr || d.off == 0) return 0;
  if (mode == 0) {
    if (rec[MR_VIEWCONT] != d.off) return 0;
    for (const int32_t v : drafting_views(d)) dv_dropcopies(ELEM_REF{d.hdl, v});
    rec = rec_of(d.hdl);
    if (rec != nullptr) rec[MR_VIEWCONT] = 0;
    return 0;
  }
  if (mode != 1) return 0;
  md_select(d.hdl);
  if (rec[MR_VIEWCONT] == d.off) return 0;
  rec[MR_VIEWCONT] = d.off;
  const std::vector<int32_t> views = drafting_views(d);
  if (!views.empty()) mf_draftvu2(1, ELEM_REF{d.hdl, views.front()});
  for (size_t k = 0; k < views.size(); ++k) dv_buildcopies(ELEM_REF{d.hdl, views[k]}, k);
  int32_t st = 0;
  mf_rootupg(d, st);
  TEXT16 name[EL_NAME16MAX] = {};
  el_getname16(d, name, st);
  if (st == 0) mf_draftname(name);
  settings_pair(d, 37100, 2);
  settings_pair(d, 37102, 2);
  settings_pair(d, 37101, 1);
  return 0;
}

namespace {

constexpr int32_t kDraftView = 2002, kSheetRecord = 2003;
constexpr int32_t kCopySlot = MD_SLOT_ALIAS;  // 229
constexpr int32_t kVsDriver = 34001, kVsKind = 41;
constexpr int32_t kNameCode = 37030, kIndexCode = 37000, kIndexSub = 3, kCornerSub = 0;

ELEM_REF linked_view(const ELEM_REF& dv) {
  ELEM_REF r[1] = {{0, 0}};
  int32_t st = 0;
  el_getviewsub(kVsDriver, kVsKind, dv, 1, 0, r, st);
  return st == 0 ? r[0] : ELEM_REF{dv.hdl, 0};
}

bool has_sub(const ELEM_REF& e, int32_t code, int32_t sub, int32_t& count) {
  int32_t f = 0, fs = 0, st = 0;
  count = 0;
  return el_findsub(e, code, sub, f, count, fs, st) != 0 && st == 0;
}

// Creates or replaces a sub-record.
void put_sub(const ELEM_REF& e, int32_t code, int32_t sub, int32_t kind, int32_t n,
             const int32_t* w, int32_t& status) {
  int32_t count = 0;
  if (has_sub(e, code, sub, count))
    el_subset(e, code, sub, kind, n, w, status);
  else
    el_putsub(e, code, sub, kind, n, w, status);
}

int32_t copy_of(const ELEM_REF& dv) {
  double v = 0;
  el_getpts(dv, 1, 5, &v);
  return static_cast<int32_t>(v);
}
void set_copy(const ELEM_REF& dv, int32_t off) {
  const double v = off;
  el_putpts(dv, 1, 5, &v);
}

// A new draft view of subtype 40 with the placement (value 6 = 0), its corners sub-record,
// linked with the view.
void new_dv(const double* place, const ELEM_REF& view, bool name_sub, ELEM_REF& dv,
            int32_t& status) {
  const int32_t desc[8] = {kDraftView, 40, 1, 0, 0, 0, 0, 0};
  const double values[6] = {place[0], place[1], place[2], place[3], place[4], 0.0};
  int32_t id = 0;
  dv = ELEM_REF{0, 0};
  el_newrec(desc, 6, values, id, dv, status);
  if (status != 0) return;
  const int32_t zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  el_putsub(dv, kIndexCode, kCornerSub, kFloatKind, 8, zero, status);
  if (status == 0 && name_sub) el_putsub(dv, kNameCode, 0, 1, 1, zero, status);
  if (status == 0) el_linkvset(1, kVsKind, dv, 1, -1, &view, status);
}

}  // namespace

void mf_dvnew(const int32_t& count, const ELEM_REF& view, ELEM_REF& dv, int32_t& status) {
  const bool sheet = el_gettype(view) == kSheetRecord;
  double place[5] = {0, 0, 1, 0, 1};
  if (!sheet) el_viewplace(view, place);
  new_dv(place, view, !sheet, dv, status);
  if (status != 0 || count < 0) return;
  if (count > 0) mf_dvclips(count, view, dv, status);
  mf_dvbuild(0, dv, status);
}

void mf_dvclips(const int32_t& count, const ELEM_REF& view, const ELEM_REF& dv, int32_t& status) {
  status = 0;
  const int32_t zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const int32_t none = -1;
  int32_t n = 0, n0 = 0;
  const bool rects = has_sub(view, kClipCode, kClipRects, n);
  if (!rects || n % 8 != 0) {
    if (rects) el_subcut(view, kClipCode, kClipRects, 0, -1, status);
    if (!has_sub(view, kClipCode, kCornerSub, n0))
      el_putsub(view, kClipCode, kCornerSub, kFloatKind, 8, zero, status);
    put_sub(dv, kIndexCode, kIndexSub, 3, 1, &none, status);
    return;
  }
  bool took = false;
  if (!has_sub(view, kClipCode, kCornerSub, n0)) {
    int32_t w[8] = {}, form = 0, nread = 0;
    el_propget(view, kClipCode, kClipRects, 8, 0, form, w, nread, status);
    if (status == 0) put_sub(dv, kClipCode, kClipRects, kFloatKind, 8, w, status);
    const int32_t first = 0;
    if (status == 0) put_sub(dv, kIndexCode, kIndexSub, 3, 1, &first, status);
    took = status == 0;
  } else {
    put_sub(dv, kIndexCode, kIndexSub, 3, 1, &none, status);
  }
  if (status != 0 || (n == 8 && took) || count != 2) return;
  double place[5] = {0, 0, 1, 0, 1};
  el_getpts(dv, 5, 0, place);
  for (int32_t pos = took ? 8 : 0; pos + 8 <= n && pos < 8 * 100000; pos += 8) {
    ELEM_REF more{0, 0};
    new_dv(place, view, false, more, status);
    if (status != 0) return;
    int32_t code = kNameCode, sub = 0, st = 0;
    mf_dvrec1(1, dv, more, code, sub, st);
    if (st == -1 || st == -3) {
      status = st;
      return;
    }
    el_putsub(more, kClipCode, kClipRects, kFloatKind, 8, zero, status);
    if (status == 0) el_putsub(more, kIndexCode, kIndexSub, 3, 1, &pos, status);
    if (status != 0) return;
    mf_dvbuild(0, more, status);
  }
}

namespace {

// Entering: the sheet record's draft view (made when there is none), the sheet names into
// the settings (first and second drafting view), and the copies of every draft view.
void dv_buildcopies(const ELEM_REF& dview, size_t k) {
  int32_t* rec = rec_of(dview.hdl);
  if (rec == nullptr) return;
  const int32_t current = rec[MR_VIEWREC];
  rec[MR_VIEWREC] = dview.off;  // the sheet record read is this drafting view's
  int32_t sheet[2] = {0, 0};
  getplt(sheet);
  int32_t st = 0;
  if (sheet[1] != 0 && sheet_dv(ELEM_REF{sheet[0], sheet[1]}).off == 0) {
    ELEM_REF sdv{0, 0};
    mf_dvnew(-1, ELEM_REF{sheet[0], sheet[1]}, sdv, st);
  }
  if (k < 2) {
    // Stored as it is: the setter would write it into the other views' sheet records.
    TEXT16 name[DRAFT_TEXTUNITS] = {};
    sheet_name(name);
    std::memcpy(k == 0 ? mf_draftrec.text1 : mf_draftrec.text2, name, sizeof name);
  }
  for (const ELEM_REF& e : draft_views_of(dview)) {
    el_setattrs(1, e);
    el_setcolor(0, e);
    mf_dvbuild(0, e, st);
  }
  rec = rec_of(dview.hdl);
  if (rec != nullptr) rec[MR_VIEWREC] = current;
}

// Leaving: every draft view's copy in slot 229 goes, and value 6 becomes 0.
void dv_dropcopies(const ELEM_REF& dview) {
  for (const ELEM_REF& e : draft_views_of(dview)) {
    const int32_t off = copy_of(e);
    int32_t st = 0;
    if (off > 0 && md_exists(MD_SLOT_ALIAS) != 0) el_deltree(ELEM_REF{MD_SLOT_ALIAS, off}, st);
    if (off != 0) set_copy(e, 0);
  }
}

}  // namespace

namespace {

constexpr int32_t kNewCopy = 226, kAddCopy = 227;  // copy flags: a new copy, added to it
constexpr int32_t kSheetSlot = 216;
constexpr int32_t kLastUserSlot = 200;

// The 4-character name word of a view (its sub-record 3/0), in the form the name look-up
// gives; 0 when it has none.
int32_t view_name(const ELEM_REF& v) {
  char n[5] = {};
  ELEM_REF e = v;
  int32_t st = 0;
  el_getname4(2, n, e, st);
  if (st != 0) return 0;
  el_fixname(n);
  int32_t w = 0;
  std::memcpy(&w, n, 4);
  return w;
}

int32_t fixed_word(int32_t word) {
  char n[5] = {};
  std::memcpy(n, &word, 4);
  el_fixname(n);
  int32_t w = 0;
  std::memcpy(&w, n, 4);
  return w;
}

// The view element (20600/20601) of the model bearing the name word.
ELEM_REF find_view(int32_t h, int32_t word) {
  ELEM_REF found{h, 0};
  if (md_exists(h) == 0 || word == 0) return found;
  const int32_t want = fixed_word(word);
  mf_eachelem(h, [&](const ELEM_REF& e) {
    const int32_t t = el_gettype(e);
    if ((t == 20600 || t == 20601) && view_name(e) == want) {
      found = e;
      return false;
    }
    return true;
  });
  return found;
}

// The models of the overlay scope: the user models that hold a model, in slot order.
std::vector<int32_t> overlay_scope() {
  std::vector<int32_t> v;
  for (int32_t h = 1; h <= kLastUserSlot; ++h)
    if (md_exists(h) != 0) v.push_back(h);
  return v;
}

// A like-named view (kind 0) in the current model with the placement and transformation
// of the found one; an existing view of that name is taken as it is.
ELEM_REF like_view(const ELEM_REF& found, int32_t word, int32_t& status) {
  ELEM_REF own = find_view(md_curhdl(), word);
  if (own.off != 0) {
    status = 0;
    return own;
  }
  double place[5] = {0, 0, 1, 0, 1};
  el_viewplace(found, place);
  int32_t xf[24];
  sym_viewxf(found, xf);
  char name[5] = {};
  std::memcpy(name, &word, 4);
  // Making a view makes it current: the current (drafting) view stays.
  ELEM_REF cur{0, 0};
  md_curview(0, cur);
  mf_strvset(0, name, xf, place, own, status);
  if (cur.off != 0) md_setview(cur);
  if (status != 0) own.off = 0;
  return own;
}

// Copies a view into slot 229 under the placement: a new copy when copy is none, else added
// to it. A view that keeps a copy reference (a context record) has it cleared around the
// copy, so that a rebuilt draft view never takes a copy deleted since.
void copy_view(const ELEM_REF& view, const double* place, ELEM_REF& copy, int32_t& status) {
  status = 0;
  if (md_exists(kCopySlot) == 0 || view.off == 0) {
    status = 1;
    return;
  }
  const int32_t saved = md_curhdl();
  const bool ctx = el_gettype(view) == 20601;
  auto clear_ref = [&]() {
    ELEM_REF held{0, 0};
    int32_t st = 0;
    mf_getctxref(view, held, st);
    if (st == 0 && (held.hdl != 0 || held.off != 0)) mf_setcopyref(view, ELEM_REF{0, 0}, st);
  };
  if (ctx) clear_ref();
  ELEM_REF def = copy.off != 0 ? copy : ELEM_REF{kCopySlot, 0};
  sym_merge(copy.off != 0 ? kAddCopy : kNewCopy, view, 0, place, kCopySlot, def, status);
  if (ctx) clear_ref();
  md_select(saved);
  if (status == 11) status = 0;
  if (status == 0 && def.off != 0) copy = ELEM_REF{kCopySlot, def.off};
}

// The draft view's placement with its origin set to (0, 0).
void copy_place(const ELEM_REF& dv, double* p) {
  p[0] = p[1] = 0;
  p[2] = 1;
  p[3] = 0;
  p[4] = 1;
  el_getpts(dv, 5, 0, p);
  p[0] = p[1] = 0;
}

int32_t name_word_of(const ELEM_REF& dv) {
  int32_t w = 0, form = 0, nread = 0, st = 0;
  el_propget(dv, kNameCode, 0, 1, 0, form, &w, nread, st);
  return st == 0 && nread == 1 ? w : 0;
}

// The copy of the sheet model's main view "PV  ": the scale takes the ratio of the current
// model's unit value to the sheet model's.
void copy_sheet(const ELEM_REF& dv, ELEM_REF& copy) {
  int32_t st = 0;
  el_setbits28(1, dv);
  mf_sheetload(kSheetSlot, st);
  if (st == 0) {
    double p[5];
    copy_place(dv, p);
    const double mine = mf_getreal(dv.hdl), theirs = mf_getreal(kSheetSlot);
    if (mine > 0 && theirs > 0) p[4] *= mine / theirs;
    int32_t pv = 0;
    std::memcpy(&pv, "PV  ", 4);
    const ELEM_REF view = find_view(kSheetSlot, pv);
    if (view.off != 0) copy_view(view, p, copy, st);
    if (copy.off != 0) {
      el_setbit27(0, dv);
      el_setattrs(mf_draftflg2() != 0 ? 1 : 0, dv);
      return;
    }
  }
  copy.off = 0;
  el_setattrs(0, dv);
  el_setbit27(1, dv);
}

// The copies of the like-named views of the overlay scope, the first as a new copy and the
// following ones added to it; the draft view is linked with a like-named view of its own
// model, made when it has none.
void copy_named(const int32_t& mode, const ELEM_REF& dv, ELEM_REF& copy) {
  const int32_t word = name_word_of(dv);
  if (md_ctl.ovmode == 0 || word == 0) return;
  for (const int32_t h : overlay_scope()) {
    if (h == dv.hdl) continue;
    const ELEM_REF found = find_view(h, word);
    if (found.off == 0) continue;
    int32_t st = 0;
    if (linked_view(dv).off == 0) {
      const int32_t saved = md_curhdl();
      md_select(dv.hdl);
      const ELEM_REF own = like_view(found, word, st);
      if (own.off != 0) el_linkvset(1, kVsKind, dv, 1, -1, &own, st);
      md_select(saved);
    }
    if (copy.off == 0 && mode == -1) {
      double p[5] = {0, 0, 1, 0, 1};
      el_viewplace(found, p);
      p[0] = p[1] = 0;
      el_putpts(dv, 5, 0, p);
    }
    double p[5];
    copy_place(dv, p);
    copy_view(found, p, copy, st);
  }
}

}  // namespace

void mf_dvbuild(const int32_t& mode, const ELEM_REF& dv, int32_t& status) {
  if (mode < -1 || mode > 1) {
    status = 1;
    return;
  }
  int32_t st = 0;
  if (mode == 1) {
    const int32_t old = copy_of(dv);
    if (old > 0 && md_exists(kCopySlot) != 0) el_deltree(ELEM_REF{kCopySlot, old}, st);
    set_copy(dv, 0);
  }
  ELEM_REF copy{kCopySlot, 0};
  const ELEM_REF view = linked_view(dv);
  const int32_t sub = el_getsubtype(dv);
  if (sub == 40 && view.off != 0) {
    if (el_gettype(view) == kSheetRecord) {
      copy_sheet(dv, copy);
      if (copy.off == 0) {
        status = 0;
        return;
      }
    } else {
      double p[5];
      copy_place(dv, p);
      copy_view(view, p, copy, st);
      int32_t nm = 0, form = 0, nread = 0;
      el_propget(view, 3, 0, 1, 0, form, &nm, nread, st);
      if (st == 0 && nread == 1) put_sub(dv, kNameCode, 0, 1, 1, &nm, st);
    }
  } else if (sub == 41) {
    copy_named(mode, dv, copy);
  }
  if (copy.off == 0) {
    el_setattrs(0, dv);
    status = mode == -1 ? 1 : 0;
    return;
  }
  set_copy(dv, copy.off);
  int32_t n = 0;
  if (has_sub(dv, kClipCode, kClipRects, n) && n < 8)
    el_subcut(dv, kClipCode, kClipRects, 0, -1, st);
  // The extent of the copy in slot 229.
  double box[4] = {1.0e10, 1.0e10, -1.0e10, -1.0e10};
  wm_elmext(copy, box[0], box[1], box[2], box[3]);
  float c[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (box[0] <= box[2] && box[1] <= box[3]) {
    const float x0 = static_cast<float>(box[0]), y0 = static_cast<float>(box[1]);
    const float x1 = static_cast<float>(box[2]), y1 = static_cast<float>(box[3]);
    const float v[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    std::memcpy(c, v, sizeof v);
  }
  int32_t w[8];
  std::memcpy(w, c, sizeof w);
  put_sub(dv, kIndexCode, kCornerSub, kFloatKind, 8, w, st);
  int32_t index = -1, form = 0, nread = 0;
  el_propget(dv, kIndexCode, kIndexSub, 1, 0, form, &index, nread, st);
  const ELEM_REF v = linked_view(dv);
  if (st == 0 && nread == 1 && index >= 0 && v.off != 0) mf_dvcliptx(1, v, dv, index, st);
  status = 0;
}

void mf_dvnamed(const int32_t& count, const char* name, ELEM_REF& dv, int32_t& status) {
  int32_t word = 0;
  char n4[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4 && name != nullptr && name[k] != '\0'; ++k) n4[k] = name[k];
  std::memcpy(&word, n4, 4);
  const int32_t cur = md_curhdl();
  ELEM_REF view = find_view(cur, word);
  status = 0;
  if (view.off == 0) {
    for (const int32_t h : overlay_scope()) {
      if (h == cur) continue;
      const ELEM_REF found = find_view(h, word);
      if (found.off == 0) continue;
      view = like_view(found, word, status);
      if (status != 0) return;
      break;
    }
  }
  double place[5] = {0, 0, 0, 0, 0};
  if (view.off != 0) el_viewplace(view, place);
  if (md_exists(MD_SLOT_OVERLAY) != 0) md_select(MD_SLOT_OVERLAY);
  const int32_t desc[8] = {kDraftView, 41, 1, 0, 0, 0, 0, 0};
  const double values[6] = {place[0], place[1], place[2], place[3], place[4], 0.0};
  int32_t id = 0;
  dv = ELEM_REF{0, 0};
  el_newrec(desc, 6, values, id, dv, status);
  if (status == 0) {
    const int32_t zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    el_putsub(dv, kIndexCode, kCornerSub, kFloatKind, 8, zero, status);
    if (status == 0) el_putsub(dv, kNameCode, 0, 1, 1, &word, status);
    // A view of another model is linked when the copy is built (a link stays in one model).
    int32_t st = 0;
    if (status == 0 && view.off != 0 && md_same(view.hdl, dv.hdl) != 0)
      el_linkvset(1, kVsKind, dv, 1, -1, &view, st);
    if (status != 0) {
      mf_delel(dv, st);
      dv = ELEM_REF{0, 0};
    }
  }
  if (status == 0 && count >= 0) {
    const ELEM_REF lv = linked_view(dv);
    if (count > 0 && lv.off != 0) mf_dvclips(count, lv, dv, status);
    mf_dvbuild(0, dv, status);
  }
  md_select(cur);
}

void mf_dvcopy(const ELEM_REF& src, ELEM_REF& dst, int32_t& status) {
  dst = ELEM_REF{src.hdl, 0};
  const int32_t sub = el_getsubtype(src);
  if (sub == 41) {
    const int32_t w = name_word_of(src);
    char name[5] = {};
    std::memcpy(name, &w, 4);
    const int32_t saved = md_curhdl();
    md_select(src.hdl);
    mf_dvnamed(-1, name, dst, status);
    md_select(saved);
  } else if (sub == 40) {
    mf_dvnew(-1, linked_view(src), dst, status);
  } else {
    status = 1;
    return;
  }
  if (status != 0) return;
  double place[5];
  el_getpts(src, 5, 0, place);
  el_putpts(dst, 5, 0, place);
  mf_dvbuild(0, dst, status);
}

namespace {
constexpr int32_t kBorderType = 3011, kBorderSub = 20, kRectType = 21, kRectSub = 11;
constexpr int32_t kRectValues = 11;
constexpr int32_t kSheetName = 20;  // characters of the sheet record's name
}  // namespace

void mf_dvframe(const double& a, const double& b, ELEM_REF& border, ELEM_REF& rect,
                int32_t& status) {
  double first = 0, second = 0;
  mf_draftsheet(first, second);
  const double w = second, h = first;
  const double v[kRectValues] = {0, a, b, a, b - h, a + w, b - h, a + w, b, a, b};
  status = 0;
  if (rect.off != 0) {
    el_putpts(rect, kRectValues, 0, v);
    return;
  }
  const int32_t desc[8] = {kRectType, kRectSub, 1, 0, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(desc, kRectValues, v, id, rect, status);
  if (status != 0) {
    rect = ELEM_REF{0, 0};
    return;
  }
  el_setbits28(1, rect);
  if (border.off == 0) {
    int32_t rec = 0;
    mf_upg_txt(kBorderType, kBorderSub, 2, rec, border, status);
    if (status != 0) {
      int32_t st = 0;
      mf_delel(rect, st);
      rect = border = ELEM_REF{0, 0};
      return;
    }
    el_setattrs(mf_draftflg1() != 0 ? 1 : 0, border);
  }
  el_insrels(border, 1, 0, &rect, status);
  if (status != 0) return;
  el_setattrs_tree(mf_draftflg1() != 0 ? 1 : 0, rect);
}

void mf_draftvu(const ELEM_REF& drawing, ELEM_REF& dview, int32_t& status) {
  dview = ELEM_REF{0, 0};
  md_select(drawing.hdl);
  int32_t pos = 0;
  el_createfull(15, drawing.hdl, dview, pos, status);
  if (status != 0) return;
  el_addmember(drawing, -1, dview, status);
  if (status != 0) return;
  el_memberpos(dview, drawing, pos, status);
  if (status != 0) return;
  mf_draftvu2(1, dview);
  // The first drafting view of a drawing shows the first sheet name, the others the second
  // (the settings' texts 1 and 2 are written the same way).
  TEXT16 text[DRAFT_TEXTUNITS] = {};
  mf_drafttext(pos <= 1 ? 1 : 2, text);
  char native[1026] = {};
  int32_t st = 0;
  uc2nat_text(0, text, native, st);
  if (st != 0) native[0] = '\0';
  char name[kSheetName + 1];
  std::memset(name, ' ', kSheetName);
  name[kSheetName] = '\0';
  const size_t len = std::min<size_t>(std::strlen(native), kSheetName);
  std::memcpy(name, native, len);
  const double six[6] = {0, 0, 0, 1, 0, 0};
  mf_strview(1, six, name, 0, status);
  if (status != 0) return;
  int32_t sheet[2] = {0, 0};
  getplt(sheet);
  ELEM_REF sdv{0, 0};
  mf_dvnew(0, ELEM_REF{sheet[0], sheet[1]}, sdv, status);
  if (sdv.off != 0) {
    el_setattrs(mf_draftflg2() != 0 ? 1 : 0, sdv);
    el_setbits28(1, sdv);
  }
  // The border's corner (a, b) is (-w, h), w the pair's second value and h its first.
  double first = 0, second = 0;
  mf_draftsheet(first, second);
  ELEM_REF border{0, 0}, rect{0, 0};
  mf_dvframe(-second, first, border, rect, status);
}

std::vector<ELEM_REF> mf_dvviews(const ELEM_REF& drawing) {
  std::vector<ELEM_REF> v;
  for (const int32_t off : drafting_views(drawing)) v.push_back(ELEM_REF{drawing.hdl, off});
  return v;
}

ELEM_REF mf_dvsheet(const ELEM_REF& dview) {
  int32_t* rec = rec_of(dview.hdl);
  if (rec == nullptr || dview.off == 0) return ELEM_REF{dview.hdl, 0};
  const int32_t saved = md_curhdl(), current = rec[MR_VIEWREC];
  md_select(dview.hdl);
  rec[MR_VIEWREC] = dview.off;
  int32_t sheet[2] = {0, 0};
  getplt(sheet);
  rec = rec_of(dview.hdl);
  if (rec != nullptr) rec[MR_VIEWREC] = current;
  md_select(saved);
  return sheet[1] != 0 ? ELEM_REF{sheet[0], sheet[1]} : ELEM_REF{dview.hdl, 0};
}

std::vector<ELEM_REF> mf_dvlinked(const ELEM_REF& e) {
  constexpr int32_t kMax = 64;
  ELEM_REF r[kMax] = {};
  int32_t st = 0;
  el_getviewsub(kVsDriver, kVsKind, e, kMax, 0, r, st);
  std::vector<ELEM_REF> v;
  if (st != 0) return v;
  for (const ELEM_REF& x : r)
    if (x.off != 0) v.push_back(x);
  return v;
}
