// Symbol loading helpers.
#include "modelfile/symbols/mfsymhelp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "datamgmt/dmpath.h"
#include "datamgmt/dmca.h"
#include "tavrin.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/symref.h"
#include "model/usecount.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfwalk.h"
#include "regen/pasym.h"
#include "tavrin.h"

int32_t FSPACE_TAB[FSPACE_WORDS];

void mf_fspacestart() {
  for (int32_t& w : FSPACE_TAB) w = 100;
}

void mf_symdir(const int32_t& /*mode*/, const int32_t& /*flags*/, const char* group,
               const char* subgroup, const char* name, int32_t& slot, int32_t& /*unused*/,
               MF_HDR& hdr, int32_t& filetype, int32_t& status) {
  // The directory is root/group/subgroup and dmomfl adds the name, each through the
  // checked join: names from model-reference elements never leave the root.
  filetype = 0;
  char dir[DM_PATHMAX + 1];
  int32_t st = 0;
  dm_mkpath(group, subgroup, dir, static_cast<int32_t>(sizeof dir), st);
  if (st != 0) {
    status = DM_ST_BADARG;
    return;
  }
  int32_t mode = 1, kind = 1;
  dmomfl(&mode, &kind, dir, name, &slot, &hdr, &status);
  if (status == 0) filetype = dmca.slots[slot].ftype;
}

void mf_fspacefile(const int32_t& /*mode*/, const int32_t& index, int32_t& status) {
  if (index < 0 || index > 0xFFFFFF) {
    status = 531;
    return;
  }
  char file[32];
  std::snprintf(file, sizeof file, "%.3i-FSpace.bin", static_cast<int>(index));
  char path[1024];
  int32_t st = 0;
  dm_mkpath3("system", "font", file, path, static_cast<int32_t>(sizeof path), st);
  if (st != 0) {
    status = 531;
    return;
  }
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    status = errno == ENOENT || errno == ENOTDIR ? 527 : 528;
    return;
  }
  // Read into a buffer of its own: the table changes only after a whole, exact read.
  unsigned char buf[FSPACE_BYTES + 1];
  size_t got = 0;
  status = 0;
  while (got < sizeof buf) {
    const ssize_t r = ::read(fd, buf + got, sizeof buf - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      status = 530;
      break;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  if (status != 0) return;
  if (got != FSPACE_BYTES) {
    status = 528;
    return;
  }
  for (int32_t k = 0; k < FSPACE_WORDS; ++k) {
    const unsigned char* b = buf + 4 * k;
    FSPACE_TAB[k] =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                             static_cast<uint32_t>(b[2]) << 8 | b[3]);
  }
}

void mf_fspace(const int32_t& index, int32_t& status) {
  int32_t st = 0;
  mf_fspacefile(1, index, st);
  if (st == 0)
    status = 0;
  else if (st == 533 || st == 527)
    status = 1;
  else if (st == 530 || st == 528)
    status = 4;
  else
    status = 2;
}
void mf_fspaceget(const int32_t& index, int32_t& status) {
  mf_fspace(index, status);
}

namespace {

// A symbol number written in decimal digits (at most eight).
bool symbol_number(const char* name, int32_t& number) {
  number = 0;
  int32_t n = 0;
  for (; name != nullptr && name[n] != '\0' && name[n] != ' '; ++n) {
    if (n >= 8 || name[n] < '0' || name[n] > '9') return false;
    number = number * 10 + (name[n] - '0');
  }
  return n > 0;
}

}  // namespace

void mf_openstp1(const int32_t& kind, const char* name, const double* placement,
                 const int32_t& attr, ELEM_REF& e, int32_t& status) {
  e = ELEM_REF{0, 0};
  if (kind == 0 || kind == 1 || kind == 5 || kind == 10) {
    int32_t w[6] = {};
    gtdmdf(&w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
    const int32_t deflt = kind == 1 ? w[4] : w[3];
    // The symbol is named by its number: the default word is the symbol-table number and
    // the name, read as a decimal number, the symbol number. A name that is no number names
    // no symbol.
    int32_t number = 0;
    if (kind != 5 && !symbol_number(name, number)) {
      status = 201;
      return;
    }
    pa_symload2(kind, deflt, number, placement, e, status);
    // Only an instance that was made takes the font (a refused kind made none).
    if (e.off != 0 && status != -1 && status != -3) {
      int32_t st = 0;
      el_setfont_chk(attr, e, st);
    }
    return;
  }
  status = 0;
  const int32_t desc[8] = {2002, kind, 1, attr, 0, 0, 0, 0};
  const double v[6] = {placement[0], placement[1], placement[2], placement[3], placement[4], 0.0};
  int32_t id = 0;
  el_newrec(desc, 6, v, id, e, status);
  if (status != 0) {
    e = ELEM_REF{0, 0};
    return;
  }
  const int32_t k1 = kind - 1;
  el_putints(e, 1, 5, &k1);
  el_unreftarget(e, 1);
}

void mf_setstep(const int32_t& mode, const int32_t* types, const double* points,
                const int32_t* attr, const int32_t& /*unused*/, const TEXT16* text, ELEM_REF& e,
                int32_t& status) {
  maktxt(mode, types, points, attr, text, e, status);
}

namespace {

void mirror_pt(const double* p, const double* in, double* out) {
  double q[2];
  xf_pt2(2, p, in, q);
  q[1] = -q[1];
  xf_pt2(1, p, q, out);
}
void mirror_dir(const double* p, const double* in, double* out) {
  double q[2];
  xf_vec2(2, p, in, q);
  q[1] = -q[1];
  xf_vec2(1, p, q, out);
}
// Angle of a direction in tenths of a degree, nearest integer, halves away from zero.
int32_t tenths(const double* d) {
  return static_cast<int32_t>(std::lround(std::atan2(d[1], d[0]) * 1800.0 / M_PI));
}
void up_of(int32_t stored, double* d) {
  const double a = stored / 10.0 * M_PI / 180.0;
  d[0] = -std::sin(a);
  d[1] = std::cos(a);
}

}  // namespace

void mf_txtmirror(const int32_t& mode, const ELEM_REF& e, const double* mirror) {
  int32_t type = 0, bytes = 0, st = 0;
  double pt[2];
  int32_t attr[TXT_ATTRWORDS];
  std::vector<TEXT16> text(TXT_TEXTMAX + 1);
  txt_settext(0, e, type, pt, attr, bytes, text.data(), st);
  if (st != 0) return;
  const bool angles = attr[6] > 1;
  const int32_t own[2] = {el_gettype(e), el_getsubtype(e)};
  double d0[2], d1[2];
  up_of(attr[5], d0);
  mirror_dir(mirror, d0, d1);
  if (mode == 2) {
    double q[2];
    mirror_pt(mirror, pt, q);
    txt_modtxent(1, e, own, q, attr, bytes, text.data(), st);
    if (angles) {
      attr[5] = tenths(d1) - 900;
      txt_modtxent(2, e, own, q, attr, bytes, text.data(), st);
    }
    return;
  }
  double box[8];
  mf_upg_w11(e, box);
  const double c[2] = {(box[0] + box[4]) / 2.0, (box[1] + box[5]) / 2.0};
  const int32_t a0 = tenths(d0), a1 = tenths(d1);
  // The directions count as alike when they lie within 90 degrees on the circle, so up
  // directions of 170 and -170 degrees are close, not opposite.
  int32_t diff = (a1 - a0) % 3600;
  if (diff < 0) diff += 3600;
  if (diff > 1800) diff = 3600 - diff;
  double dn[2] = {d1[0], d1[1]};
  int32_t an = a1;
  if (diff >= 900) {
    dn[0] = -d1[0];
    dn[1] = -d1[1];
    if (!(el_gettype(e) == 1002 && el_getsubtype(e) == 2)) an = a1 + 1800;
  }
  const double fa[5] = {c[0], c[1], d0[1], -d0[0], 1.0};
  const double fb[5] = {c[0], c[1], dn[1], -dn[0], 1.0};
  double p[2] = {pt[0], pt[1]};
  xf_pt2to2(fa, fb, p);
  double cm[2];
  mirror_pt(mirror, c, cm);
  p[0] += cm[0] - c[0];
  p[1] += cm[1] - c[1];
  txt_modtxent(1, e, own, p, attr, bytes, text.data(), st);
  if (angles) {
    attr[5] = an - 900;
    txt_modtxent(2, e, own, p, attr, bytes, text.data(), st);
  }
}

void mf_mirtext(const int32_t& mode, const ELEM_REF& e, const double* mirror) {
  mf_txtmirror(mode, e, mirror);
}

void mf_symcurve(const int32_t& model, const int32_t& entry, ELEM_REF& curve) {
  curve = ELEM_REF{0, 0};
  int32_t n = entry, st = 0;
  ELEM_REF view{0, 0};
  const int32_t saved = md_curhdl();
  md_select(model);
  md_mdlbyno(n, view, st);
  if (st != 0 || view.off == 0) {
    md_select(saved);
    return;
  }
  // The view's elements in array order; the first curve of subtype 3 ends the walk.
  mf_eachelem(view.hdl, [&](const ELEM_REF& e) {
    if (el_getlink(e) != view.off) return true;
    if (el_gettype(e) == 3011 && el_getsubtype(e) == 3) {
      curve = e;
      return false;
    }
    return true;
  });
  md_select(saved);
}
