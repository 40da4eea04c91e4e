// Shared set-up of the symbol display tests: a model with a root element and a root list of
// definitions, definitions as owners with member lists, contents and instances, and readers
// of structures.
#pragma once

#include <cmath>
#include <vector>

#include "base/words.h"
#include "display/dp_fixture.h"
#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpdisp.h"
#include "display/screen/dparea.h"
#include "display/symbols/dpmark.h"
#include "display/symbols/dpsym.h"
#include "display/symbols/dpsymdef.h"
#include "graphics/gica.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"
#include "ui/msgarea.h"

class SymTest : public DpTest {
 protected:
  ELEM_REF root{0, 0}, rootlist{0, 0};
  std::vector<int32_t> defs;  // the root list

  void SetUp() override {
    DpTest::SetUp();
    defs.clear();
    rootlist = ELEM_REF{0, 0};
    // The root element first, so that it sits at offset 1; its entry 1 names the root list.
    root = tm_newelem(h, 4000, 0, 20);
    ASSERT_EQ(root.off, 1);
    int32_t st = 0;
    VIDint(st);
    phstat.wkid = 1;
    DSPSTAT& d = dspstat;
    d.pix_ref = 1.0f;
    d.chord_tol = 0.01f;
    d.scale_ratio = 1.0f;
    d.view_scale = 1.0f;
  }

  void set_rootlist() {
    if (rootlist.off == 0) {
      rootlist = tm_newelem(h, 3002, 0, 0);
      el_putwords(root, 1, 1, &rootlist.off);
    }
    int32_t st = 0;
    el_datresize(0, rootlist, static_cast<int32_t>(defs.size()), st);
    el_putwords(rootlist, static_cast<int32_t>(defs.size()), 0, defs.data());
  }

  // A definition on the root list: a second view with member lists for geometry (2),
  // instances (4) and texts (15).
  ELEM_REF definition() {
    ELEM_REF e = tm_newelem(h, 20601, 0, 0);
    tm_sectioned(e, 2, 4);
    int32_t st = 0, hint[2] = {0, 0};
    for (int32_t k : {2, 4, 13, 15, 31}) mf_strvprec(-1, e, k, k, hint, st);
    defs.push_back(e.off);
    set_rootlist();
    return e;
  }
  // Links e at the end of the owner's list kind.
  void link(const ELEM_REF& owner, const ELEM_REF& e, int32_t kind) {
    int32_t l[5] = {h, owner.off, kind, -1, -1}, st = 0;
    mf_upg_view(1, e, l, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& vals, int32_t colour = 0,
                int32_t width = 0, int32_t disp = 1) {
    ELEM_REF e = tm_newelem(h, type, sub, static_cast<int32_t>(vals.size()));
    el_putpts(e, static_cast<int32_t>(vals.size()), 0, vals.data());
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[2] = disp;
    info.w[4] = width;
    info.w[5] = colour;
    el_puthdr(e, info);
    return e;
  }
  // A line of the definition (normal form: nx, ny, distance, start, end).
  ELEM_REF line(const ELEM_REF& def, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    ELEM_REF e = make(2, 0, {nx, ny, x0 * nx + y0 * ny, x0 * ux + y0 * uy, x1 * ux + y1 * uy});
    link(def, e, 2);
    return e;
  }
  // An instance (single precision) of def placed at (x, y), direction angle a, scale k.
  ELEM_REF instance(int32_t type, const ELEM_REF& def, double x, double y, double a, double k,
                    int32_t mirror = 0, int32_t colour = 0, int32_t sub = 0,
                    const ELEM_REF& owner = ELEM_REF{0, 0}) {
    ELEM_REF e = make(type, sub, {x, y, std::cos(a), std::sin(a), k, 0}, colour, mirror);
    el_putwords(e, 1, 5, &def.off);
    if (owner.off != 0) link(owner, e, 4);
    return e;
  }
  void set_bit14(const ELEM_REF& e) { el_hdrw(e)[EH_ATTR] |= 1 << 14; }
  // A weight-class font (header word 1 bits 30-31 set; the font -1 fills solid).
  void set_weightfont(const ELEM_REF& e, int32_t font = -1) {
    const uint32_t w = static_cast<uint32_t>(el_hdrw(e)[EH_ATTR]) & ~(0x3FFFu << 16);
    el_hdrw(e)[EH_ATTR] =
        static_cast<int32_t>(w | (3u << 30) | ((static_cast<uint32_t>(font) & 0x3FFFu) << 16));
  }
  // Draws an instance as the dispatcher does, with a caller's structure open when caller
  // is not 0.
  void draw(const ELEM_REF& e, int32_t action = 0, int32_t caller = 0) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (caller != 0) {
      gi_opnst(caller);
      dspstat.str_id = caller;
    }
    int32_t drawn = 0;
    ++dspstat.show_depth;  // as dp_elshow hands the element over
    dp_elemdrw(e, t, s, action, drawn);
    --dspstat.show_depth;
    EXPECT_EQ(drawn, t == 2002 && (s == 2 || s == 3 || s == 4) ? drawn : 1);
    if (caller != 0) {
      int32_t err = 0, st = 0, id = 0;
      pqopst(&err, &st, &id);
      EXPECT_EQ(st, 1) << "the caller's structure is open again";
      EXPECT_EQ(id, caller);
      pclst();
      dspstat.str_id = 0;
    }
  }

  struct El {
    int32_t type = 0;
    std::vector<int32_t> i;
    std::vector<float> r;
  };
  static std::vector<El> elems(int32_t id) {
    std::vector<El> out;
    for (int32_t k = 1;; ++k) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      El e;
      e.type = type;
      e.i.resize(il + 1);
      e.r.resize(rl + 1);
      int32_t oil = 0, orl = 0, osl = 0, lstr = 0;
      char str[8];
      const int32_t iil = il + 1, irl = rl + 1, isl = 0;
      pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, e.i.data(), &orl, e.r.data(), &osl, &lstr, str);
      e.i.resize(oil);
      e.r.resize(orl);
      out.push_back(std::move(e));
    }
    return out;
  }
  static std::vector<El> of(int32_t id, int32_t type) {
    std::vector<El> r;
    for (El& e : elems(id))
      if (e.type == type) r.push_back(std::move(e));
    return r;
  }
  static int32_t count(int32_t id, int32_t type) {
    return static_cast<int32_t>(of(id, type).size());
  }
  static int32_t status(int32_t id) {
    int32_t st = 0;
    gi_pqstst(id, st);
    return st;
  }
  int32_t defid(const ELEM_REF& def, int32_t cls = 30) {
    int32_t pos = 0;
    for (size_t k = 0; k < defs.size(); ++k)
      if (defs[k] == def.off) pos = static_cast<int32_t>(k) + 1;
    int32_t id = 0;
    dp_strid(cls, h, pos, id);
    return id;
  }
  // The instance structures executed from structure id, in order.
  static std::vector<int32_t> executed(int32_t id) {
    std::vector<int32_t> r;
    for (const El& e : of(id, PHIGS_EL_EXEC_STRUCT)) r.push_back(e.i.at(0));
    return r;
  }
};
