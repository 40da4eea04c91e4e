// A host record from a file server becomes a model: the record written here (block header,
// drawing header words, view table, views, sets, version trailer, title) staged through the
// host-record conversion, plain and packed, with the host entry of the current file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmfstab.h"
#include "datatran/common/dtebcdic.h"
#include "datatran/import/dtinhdr.h"
#include "datatran/common/dtread.h"
#include "datatran/import/mdlnamefmt.h"
#include "dtimp_fixture.h"
#include "datatran/import/dtmarker.h"
#include "display/dpattr.h"
#include "display/elements/dpcircd.h"
#include "display/elements/dpconic.h"
#include "display/elements/dpline.h"
#include "display/elements/dppoint.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/graphics.h"
#include "graphics/giwk.h"
#include "graphics/giview.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/root.h"
#include "model/walkrels.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfpack.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/upgrade/mfupg.h"
#include "remotefs/kfssess.h"
#include "support/fstable_file.h"
#include "ui/ldlist.h"
#include "phigs/phigs.h"
#include "model/complist.h"
#include "support/golden.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "win32/user32.h"
#include "winlib/winlib.h"

using namespace dtimp_test;

namespace {

uint32_t real(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

std::vector<uint8_t> ebcdic(const std::string& s, size_t n) {
  std::string t = s;
  t.resize(n, ' ');
  std::vector<uint8_t> out(n);
  dt_toebcdic(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(n), out.data());
  return out;
}

// The drawing of a host record as buffer words 28 on, big-endian, with its 108-byte block
// header: older form (header reals) or form 20 (header integers, elements from word 155).
struct Drawing {
  bool form20 = false;
  std::function<void(Drawing&)> extra;  // elements after the views
  std::vector<uint32_t> w;  // w[k - 28] is buffer word k
  int32_t first = 0;
  uint32_t& at(int32_t k) {
    if (static_cast<size_t>(k - 27) > w.size()) w.resize(static_cast<size_t>(k - 27), 0);
    return w[static_cast<size_t>(k - 28)];
  }
  int32_t pos = 0;
  int32_t elem(int32_t vis, int32_t sub, int32_t kind, int32_t layer,
               const std::vector<uint32_t>& data) {
    const int32_t p = pos;
    const int32_t d[4] = {vis, sub, kind, layer};
    at(pos++) = static_cast<uint32_t>(dt_hdrword(d, static_cast<int32_t>(data.size()) + 1));
    for (uint32_t x : data) at(pos++) = x;
    return p;
  }
  uint32_t stored(int32_t p) const { return static_cast<uint32_t>(p - first + DT_REFBIAS); }
  int32_t viewrec(int32_t layer, const char* nm, double base) {
    const std::vector<uint8_t> e = ebcdic(nm, 2);
    std::vector<uint32_t> d = {(uint32_t{e[0]} << 24) | (uint32_t{e[1]} << 16)};
    for (int i = 1; i <= 12; ++i) d.push_back(real(base + i));
    // A further view is a view of its own, whose transformation the model applies: its
    // rotation is the identity, its origin base + 10 to base + 12.
    if (layer != 0)
      for (int i = 1; i <= 9; ++i) d[static_cast<size_t>(i)] = real(i % 4 == 1 ? 1.0 : 0.0);
    return elem(0, 1, 6, layer, d);
  }
  int32_t valrec(int32_t layer, double base) {
    std::vector<uint32_t> d;
    for (int i = 1; i <= 5; ++i) d.push_back(real(base + i));
    // A further view is not turned: its direction is (1, 0).
    if (layer != 0) {
      d[2] = real(1.0);
      d[3] = real(0.0);
    }
    return elem(1, 1, 5, layer, d);
  }
  // Three views (the main one and V1, V2), two sets, version V3R3 and unit factor 25.4.
  void build() {
    const int32_t views = 3;
    first = form20 ? 155 : views + 2 + 34;
    pos = first;
    const int32_t a0 = viewrec(0, "PV", 0), b0 = valrec(0, 10);
    const int32_t a1 = viewrec(1, "V1", 100), b1 = valrec(1, 110);
    const int32_t a2 = viewrec(2, "V2", 200), b2 = valrec(2, 210);
    if (extra) extra(*this);
    elem(0, 0, 0, 0, {0, 0});  // a filler
    const int32_t table = form20 ? 90 : 32;
    at(table + 1) = (stored(a0) << 16) | stored(b0);
    at(table + 2) = (stored(a1) << 16) | stored(b1);
    at(table + 3) = (stored(a2) << 16) | stored(b2);
    if (form20) {
      const std::vector<uint8_t> v = ebcdic("V3R3", 8);
      at(32) = (uint32_t{v[0]} << 24) | (uint32_t{v[1]} << 16) | (uint32_t{v[2]} << 8) | v[3];
      at(33) = (uint32_t{v[4]} << 24) | (uint32_t{v[5]} << 16) | (uint32_t{v[6]} << 8) | v[7];
      at(34) = real(25.4);
      at(pos++) = 0;
      const int32_t area = pos - first;
      at(28) = static_cast<uint32_t>(area + 129);
      at(29) = views;
      at(30) = static_cast<uint32_t>(-1 - 2);
    } else {
      // The version trailer closes the area, as the data of a filler.
      const std::vector<uint8_t> t = ebcdic("    V3R3", 20);
      const int32_t fz[4] = {0, 0, 0, 0};
      at(pos++) = static_cast<uint32_t>(dt_hdrword(fz, 9));
      const int32_t tp = pos;
      for (int i = 0; i < 5; ++i) {
        uint32_t x = 0;
        for (int j = 0; j < 4; ++j) x = (x << 8) | (i == 0 ? std::vector<uint8_t>{0xC2, 0xE5, 0xC5, 0xD4}[static_cast<size_t>(j)] : t[static_cast<size_t>(4 * i + j)]);
        at(tp + i) = x;
      }
      at(tp + 5) = real(25.4);
      at(tp + 6) = at(tp + 7) = 0;
      pos = tp + 8;
      const int32_t area = pos - first;
      at(28) = real(area);
      at(29) = real(0.0);
      at(30) = real(views);
      at(31) = real(-3.0);
    }
  }
  // The host record: block header and the words from 28 on (packed when asked).
  std::vector<uint8_t> record(const std::string& name, const std::string& title, bool packed) {
    build();
    std::vector<uint8_t> body(4 * w.size());
    for (size_t i = 0; i < w.size(); ++i)
      for (int j = 0; j < 4; ++j) body[4 * i + static_cast<size_t>(j)] = static_cast<uint8_t>(w[i] >> (24 - 8 * j));
    std::vector<uint8_t> r(UM_PREFIX, 0);
    const std::vector<uint8_t> n = ebcdic(name, 20), t = ebcdic(title, 72);
    std::memcpy(r.data(), n.data(), 20);
    std::memcpy(r.data() + 32, t.data(), 72);
    const uint32_t words = static_cast<uint32_t>(w.size());
    std::memcpy(r.data() + UM_WORDS, &words, 4);
    if (packed) {
      r[105] = UM_HOSTPACKED;
      std::vector<uint8_t> out(body.size() + 4096);
      int64_t len = 0;
      int32_t st = 0;
      mf_compress(body.data(), static_cast<int32_t>(body.size()), out.data(),
                  static_cast<int64_t>(out.size()), len, st);
      EXPECT_EQ(st, 0);
      out.resize(static_cast<size_t>(len));
      body = out;
    }
    r.insert(r.end(), body.begin(), body.end());
    return r;
  }
};

// Every geometry record of the import, on the layer of view V1 and visible; at receives
// the positions of the records whose elements are looked at.
void geometry(Drawing& w, std::vector<int32_t>& at) {
  auto r = [](double x) { return real(x); };
  at.push_back(w.elem(1, 0, 1, 1, {r(5), r(5)}));                      // point
  at.push_back(w.elem(1, 0, 2, 1, {r(0), r(1), r(2), r(1), r(9)}));     // line y = 2, x 1..9
  w.elem(0, 3, 15, 1, {(0u << 24) | (241u << 16) | (5u << 8)});        // thickness 2, colour 5
  at.push_back(w.elem(1, 0, 3, 1, {r(5), r(5), r(2), r(0), r(3.14159265)}));  // arc
  at.push_back(w.elem(1, 3, 1, 1, {r(3), r(7), r(1), r(0.5)}));        // filled rectangle
  at.push_back(w.elem(1, 0, 10, 1,
                      {49, 0, r(1), r(1), r(2), r(1.5), r(3), r(1), r(4), r(1.5)}));  // polyline
  at.push_back(w.elem(1, 0, 10, 1, {10, r(1), r(0), r(1), r(0), 0, r(8), r(8), r(0.5)}));  // conic
  // The polyline with its end lines: two start segments along y = 9 from x = 1 to 5 to 9
  // (normal (0, 1): points (s, 9)) and an end line at each end.
  const int32_t pr = w.pos;
  w.at(w.pos++) = 0;
  w.at(w.pos++) = 0;
  const int32_t firstsub = w.pos;
  w.elem(0, 0, 2, 1, {r(0), r(1), r(9), r(1), r(5)});
  w.at(w.pos++) = 0;
  w.at(w.pos++) = 0;
  w.elem(0, 0, 2, 1, {r(0), r(1), r(9), r(5), r(9)});
  w.at(w.pos++) = 0;
  w.at(w.pos++) = 0;
  w.elem(0, 0, 2, 1, {r(1), r(0), r(1), r(-8), r(-10), 0});  // x = 1 near the start
  w.elem(0, 0, 2, 1, {r(1), r(0), r(9), r(-8), r(-10), 0});  // x = 9 near the end
  const int32_t f[4] = {1, 5, 8, 1};
  w.at(pr) = static_cast<uint32_t>(dt_hdrword(f, w.pos - pr));
  w.at(pr + 1) = 0x80010000u | static_cast<uint32_t>(firstsub - pr);
  at.push_back(pr);
  // The marker: h = 9, one real in the first list and two in the second.
  at.push_back(w.elem(0, 0, 9, 1, {205, (1u << 16) | 9u, 1u, r(2), r(3), (4u << 16) | 5u,
                                    (6u << 16) | 7u, r(1.5), r(2.5), r(3.5)}));
}


// Four dimension records on the layer of view V1: a horizontal one (dimension line with its
// value text, two extension lines), a radius, an angle (an arc between two lines) and a
// horizontal datum; at receives their positions.
void dimensions(Drawing& w, std::vector<int32_t>& at) {
  auto r = [](double x) { return real(x); };
  auto sub = [](int32_t kind, int32_t role, std::vector<uint32_t> data) {
    const int32_t d[4] = {1, 0, kind, role};
    std::vector<uint32_t> out = {static_cast<uint32_t>(dt_hdrword(d, static_cast<int32_t>(data.size()) + 1))};
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  auto text = [&](const std::string& t) {
    const std::vector<uint8_t> e = ebcdic(t, 4);
    return std::vector<uint32_t>{r(0.25), 0x00001000u, r(3), 1u,
                                 (uint32_t{e[0]} << 24) | (uint32_t{e[1]} << 16) |
                                     (uint32_t{e[2]} << 8) | e[3]};
  };
  auto record = [&](int32_t code, std::vector<std::vector<uint32_t>> subs) {
    std::vector<uint32_t> d = {(static_cast<uint32_t>(code) << 16) | 8u, r(5), r(3), 0, r(4), 0, 0};
    for (const auto& x : subs) d.insert(d.end(), x.begin(), x.end());
    const std::vector<uint32_t> end = sub(2, 60, {});
    d.insert(d.end(), end.begin(), end.end());
    at.push_back(w.elem(1, 5, 8, 1, d));
  };
  auto with = [](std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Horizontal: the dimension line y = 3 from x 1 to 5 with "4.00", lines x = 1 and x = 5.
  record(1, {sub(2, 10, with({r(0), r(1), r(3), r(1), r(5), 0}, text("4.00"))),
             sub(2, 20, {r(1), r(0), r(1), r(0), r(3), 0}),
             sub(2, 21, {r(1), r(0), r(5), r(0), r(3), 0})});
  // Radius: a line of the arc's radius with its value.
  record(5, {sub(2, 10, with({r(0.6), r(0.8), r(1), r(0), r(2), 0}, text("R2"))),
             sub(2, 40, {r(0.6), r(0.8), r(1), r(2), r(3), 0})});
  // Angle: the arc round (5, 5) of radius 2 from 0 to 1 with two lines.
  record(7, {sub(3, 10, with({r(5), r(5), r(2), r(0), r(1), 0}, text("57"))),
             sub(2, 20, {r(0), r(1), r(5), r(5), r(7), 0}),
             sub(2, 21, {r(-0.841471), r(0.540302), r(-1.5), r(5), r(7), 0})});
  // Horizontal datum.
  record(9, {sub(2, 10, with({r(0), r(1), r(8), r(1), r(5), 0}, text("4"))),
             sub(2, 20, {r(1), r(0), r(1), r(6), r(8), 0})});
}

class DtCvtRec : public DtImpTest {
 protected:
  std::string root;
  void SetUp() override {
    DtImpTest::SetUp();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    root = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    for (const char* d : {"PROFILE", "TMP"}) std::filesystem::create_directories(root + "/" + d);
    // The current file system: a host of release level 3300, English.
    std::ofstream(root + "/PROFILE/FSTABLE", std::ios::binary) << fstable_onehost();
    std::ofstream(root + "/PROFILE/format_name") << "% sheet formats\nA0                  1\n";
    rdm_fsfree();
    std::strcpy(kfs_sessdef.fsname, "HOST");
    store_start();
    MDLNAMEFMT = MDLNAMEFMT_AREA{3, {8, 8, 4, 0, 0}, 20};
  }
  void TearDown() override {
    dt_mdlfmtstart();
    rdm_fsfree();
    kfs_sessdef.fsname[0] = '\0';
    DtImpTest::TearDown();
  }
  int32_t convert(const std::vector<uint8_t>& rec) {
    int32_t st = 0;
    int32_t a = ut_getmem(0, static_cast<int32_t>(rec.size()), &st);
    EXPECT_NE(a, 0);
    std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
    int32_t len = static_cast<int32_t>(rec.size());
    int32_t status = -9;
    mf_cvtrec(0, 1, a, len, "part1", status);
    return status;
  }
  std::vector<int32_t> report_lines() {
    const char* path = nullptr;
    int32_t st = 0;
    ms_icfname(path, st);
    std::vector<int32_t> out;
    if (st != 0 || path == nullptr) return out;
    std::ifstream in(path);
    std::string l;
    while (std::getline(in, l)) {
      const size_t p = l.find("DTR");
      if (p != std::string::npos && p + 7 <= l.size()) out.push_back(800000 + std::stoi(l.substr(p + 3, 4)));
    }
    return out;
  }
  std::string report_text() {
    const char* path = nullptr;
    int32_t st = 0;
    ms_icfname(path, st);
    if (st != 0 || path == nullptr) return "";
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The element converted from the record at buffer position p.
  static ELEM_REF converted(int32_t p) {
    int32_t off = 0;
    dt_getwords(p, 1, 0, &off);
    return ELEM_REF{1, off};
  }
  // A workstation of 320 x 240 pixels showing x 0 to 10 and y 0 to 7.5 of the model, and a
  // structure open for drawing; its id.
  int32_t picture_start() {
    for (const char* dir : {"BIN", "PLOT", "PLOT/STATUS"})
      std::filesystem::create_directories(root + "/" + dir);
    phigs_reset();
    winlib_reset();
    user32_set_screen_size(320, 240);
    phstat.dsp_metres[0] = 0.32f;
    phstat.dsp_metres[1] = 0.24f;
    int32_t len = 0, mem = 0, st = -1;
    copph(&len, "", &mem);
    phstat.wdomode = 2;
    gi_iniwk(st);
    EXPECT_EQ(st, 0);
    gi_setscrn();
    gi_seterrhnd();
    const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float map[3][3] = {{0.1f, 0, 0}, {0, 0.075f, 0}, {0, 0, 1}};
    const float clip[4] = {0.0f, 1.0f, 0.0f, 0.75f};
    gi_setvwrep(1, 2, id3, map, clip, 1, 1, 2, 0, 0, 1);
    DSPSTAT& ds = dspstat;
    ds.pix_ref = 0.1f;
    ds.chord_tol = 0.005f;
    ds.scale_ratio = 1.0f;
    ds.view_scale = 1.0f;
    int32_t id = 0;
    dp_strid(6, 1, 1, id);
    dp_elattr(2, id);
    gi_opnst(id);
    ds.str_class = 6;
    ds.attr_new = 1;
    return id;
  }
  // Draws a point, line, circle, conic or type-21 element into the open structure.
  void draw(const ELEM_REF& e) {
    ASSERT_NE(e.off, 0);
    const int32_t dbl = md_getflag88(1) == 1 ? 1 : 0;
    int32_t drawn = 0;
    int32_t* data = el_datablk(e) + 1;
    switch (el_gettype(e)) {
      case 1: dp_drwpnt(e, data, drawn, 0, dbl); break;
      case 2: dp_drwline(e, data, drawn, 0, dbl); break;
      case 3: dp_drwcirc(e, data, drawn, 0, dbl); break;
      case 12: dp_drwcon3(e, data, drawn, 0, dbl); break;
      case 21: dp_drwt21(e, data, drawn, 0, dbl); break;
      default: ADD_FAILURE() << el_gettype(e);
    }
  }
  // Shows the structure, compares the picture with the golden one and ends the workstation.
  void picture_end(int32_t id, const char* golden) {
    gi_clsst();
    gi_pxpostv(1, 2, id, 0.5f);
    gi_updwk(1, 1);
    EXPECT_TRUE(matches_golden_png(1, "datatran", golden, 8, 40));
    gi_pxupostv(1, 2, id);
    gi_rstst(id, 1);
    phigs_reset();
    winlib_reset();
    user32_reset_screen_size();
  }
  // What the model in slot 1 holds.
  struct Seen {
    std::string name, text, v1, v2;
    double v1x = 0, v2place = 0, upi = 0;
    int32_t sets = 0;
  };
  Seen seen() {
    Seen s;
    char nm[40];
    int32_t st = 0;
    mf_mdlname(1, nm, st, 40);
    s.name = std::string(nm, 20);
    char tx[73] = {};
    int32_t h = 1;
    gmdtxt(&h, tx);
    s.text = std::string(tx, 72);
    auto n4 = [](ELEM_REF e) {
      char n[4] = {' ', ' ', ' ', ' '};
      int32_t s2 = 0;
      el_byname4(2, n, e, s2);
      return std::string(n, 2);
    };
    s.v1 = n4(DTIMP.view[1]);
    s.v2 = n4(DTIMP.view[2]);
    ELEM_REF x{0, 0}, pl{0, 0};
    el_firstof(DTIMP.view[1], x);
    mf_find2000(DTIMP.view[2], pl);
    double v[12] = {};
    if (x.off != 0) el_getpts(x, 12, 0, v);
    s.v1x = v[9];
    if (pl.off != 0) el_getpts(pl, 5, 0, v);
    s.v2place = v[4];
    for (int32_t k = 1; k < DT_LAYERS; ++k) s.sets += DTIMP.set[k].off != 0 ? 1 : 0;
    s.upi = curupi();
    return s;
  }
};

TEST_F(DtCvtRec, AHostRecordBecomesAModelPlainAndPacked) {
  std::vector<Seen> runs;
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    Drawing d;
    d.form20 = packed;
    const std::vector<uint8_t> rec = d.record("GRP1    SUB1    NAME", "THE TITLE OF THE DRAWING", packed);
    const std::string report = [&] {
      const char* p = nullptr;
      int32_t st = 0;
      ms_icfname(p, st);
      return p != nullptr ? std::string(p) : std::string();
    }();
    if (!report.empty()) std::filesystem::remove(report);
    const int32_t st = convert(rec);
    EXPECT_EQ(st, 104) << report_text();  // the driver's own N lines are the worst
    const std::vector<int32_t> want = {800186, 800186, 800015, 800186, 800161,
                                       800186, 800009, 800186, 800186};
    EXPECT_EQ(report_lines(), want) << report_text();
    int32_t zero = 0;
    const bool lower = forcas(&zero) == 1;
    const std::string full = lower ? "grp1    ,sub1    ,name" : "GRP1    ,SUB1    ,NAME";
    EXPECT_NE(report_text().find(full), std::string::npos) << report_text();
    runs.push_back(seen());
    const Seen& s = runs.back();
    EXPECT_EQ(s.name, lower ? "grp1    sub1    name" : "GRP1    SUB1    NAME");
    EXPECT_EQ(s.text.substr(0, 24), "THE TITLE OF THE DRAWING");
    EXPECT_EQ(s.v1, "V1");
    EXPECT_EQ(s.v2, "V2");
    EXPECT_NEAR(s.v1x, 110, 1e-4);
    EXPECT_NEAR(s.v2place, 215, 1e-4);
    EXPECT_EQ(s.sets, 2);
    EXPECT_NEAR(s.upi, 25.4, 1e-5);
    EXPECT_EQ(DTCOM.version, 3300);
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].name, runs[1].name);
  EXPECT_EQ(runs[0].text, runs[1].text);
}

TEST_F(DtCvtRec, TheAreaEndsWithTheStagedRecord) {
  // A drawing whose area length claims far more words than the record holds: the area is
  // cut where the staged record ends, so nothing after it is read as an element.
  Drawing d;
  std::vector<uint8_t> rec = d.record("DRAW", "", false);
  // Beyond the record, the buffer holds what an earlier record left: a point there would be
  // converted (and reported, as this drawing has no view for it) if the area ran on.
  for (int32_t k = 0; k < DT_RECWORDS; ++k) DTREC.w[k] = 0;
  const int32_t after = d.pos + 4;
  const int32_t f[4] = {0, 0, 1, 0};
  setword(after, static_cast<uint32_t>(dt_hdrword(f, 3)));
  setword(after + 1, real(1.0));
  setword(after + 2, real(2.0));
  int32_t big = 0;
  dt_dbl2hfp(60000.0, big);
  const uint32_t be = static_cast<uint32_t>(big);
  rec[UM_PREFIX + 0] = static_cast<uint8_t>(be >> 24);
  rec[UM_PREFIX + 1] = static_cast<uint8_t>(be >> 16);
  rec[UM_PREFIX + 2] = static_cast<uint8_t>(be >> 8);
  rec[UM_PREFIX + 3] = static_cast<uint8_t>(be);
  const int32_t st = convert(rec);
  EXPECT_EQ(st, 104) << report_text();
  const std::vector<int32_t> want = {800186, 800186, 800015, 800186, 800161,
                                     800186, 800009, 800186, 800186};
  EXPECT_EQ(report_lines(), want) << report_text();
  EXPECT_EQ(DTRECTAB.arealen, static_cast<int32_t>(rec.size()) / 4 - DTRECTAB.first + 1);
  EXPECT_EQ(DTRECTAB.staged, 0) << "the bound holds for one run";
}

// Two compact dimension records on the layer of view V1: a linear one, and a spline length
// whose curve record (two straight segments along y = 1, of lengths 2 and 4) follows it.
TEST_F(DtCvtRec, CompactDimensionRecordsOfAHostRecord) {
  int32_t linear = 0, spline = 0, curve = 0;
  Drawing d;
  d.extra = [&](Drawing& w) {
    auto r = [](double x) { return real(x); };
    const std::vector<uint8_t> t = ebcdic("12", 2);
    // The text "12", no control bits, two blanks.
    const uint32_t text = (uint32_t{t[0]} << 24) | (uint32_t{t[1]} << 16) | 0x4040u;
    linear = w.elem(1, 0, 13, 1, {r(0), r(1), r(1), r(1), r(9), r(4), r(5), r(6), text});
    // The curve record follows the spline record's 12 words and header.
    const uint32_t ref = w.stored(w.pos + 13);
    spline = w.elem(1, 6, 13, 1,
                    {r(1), r(1), r(2), r(2), ref, 0, 0, r(3), r(3), 0, 0, text});
    curve = w.elem(0, 0, 12, 1, {r(1), 0, r(2), r(4), r(0), r(1), r(1), 0, r(2), r(2), r(1),
                                 r(1), 0, r(4), r(6), r(1), r(1), 0, r(5)});
  };
  convert(d.record("COMPACT", "", false));
  const std::string report = report_text();
  for (int32_t m : report_lines()) {
    EXPECT_NE(m, 800156) << report;
    EXPECT_NE(m, 800328) << report;
  }
  auto element = [&](int32_t p) {
    int32_t off = 0;
    dt_getwords(p, 1, 0, &off);
    return ELEM_REF{1, off};
  };
  const ELEM_REF a = element(linear), b = element(spline);
  ASSERT_NE(a.off, 0) << report;
  ASSERT_NE(b.off, 0) << report;
  EXPECT_EQ(el_gettype(a), 3022);
  EXPECT_EQ(el_gettype(b), 3022);
  EXPECT_EQ(el_getsubtype(b), 12);
  // The curve record was converted for the spline record, and only then.
  EXPECT_EQ(word(curve) >> 16, 0u);
  int32_t coff = 0;
  dt_getwords(curve, 1, 2, &coff);
  EXPECT_EQ(el_gettype(ELEM_REF{1, coff}), 3011);
  ELEM_REF c2{0, 0};
  el_nexttype(3011, -1, ELEM_REF{1, coff}, c2);
  EXPECT_EQ(c2.off, 0) << "one curve";
  // Values in the units of V1's placement: 8 along the line, 3 along the curve.
  double place[5] = {};
  el_viewplace2(a, place);
  ASSERT_NE(place[4], 0.0);
  double v[2] = {0, 0};
  int32_t form = 0, n = 0, st = 0;
  el_propget_v(a, 100, 0, 2, 0, form, &v[0], n, st);
  el_propget_v(b, 100, 0, 2, 0, form, &v[1], n, st);
  EXPECT_NEAR(v[0], 8.0 / place[4], 1e-5);
  EXPECT_NEAR(v[1], 3.0 / place[4], 1e-5);
}

// Every geometry record of the import in one host record, on the layer of view V1.
TEST_F(DtCvtRec, TheGeometryOfAHostRecordBecomesModelElements) {
  std::vector<int32_t> at;
  Drawing d;
  d.extra = [&](Drawing& w) { geometry(w, at); };
  const std::vector<uint8_t> rec = d.record("GEOMETRY", "ALL THE GEOMETRY RECORDS", false);
  const int32_t st = convert(rec);
  // The conic of length 10 has its own tail: no warning; the worst lines are the driver's.
  EXPECT_EQ(st, 104) << report_text();
  ASSERT_EQ(at.size(), 8u);
  // Each converted record holds the offset of its element; read the elements back.
  auto element = [&](int32_t p) {
    int32_t off = 0;
    dt_getwords(p, 1, 0, &off);
    return ELEM_REF{1, off};
  };
  auto vals = [](const ELEM_REF& e) {
    int32_t type = 0, sub = 0, disp = 0, n = 0;
    el_gethdr(e, type, sub, disp, n);
    std::vector<double> v(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  };
  struct Want {
    int32_t type;
    std::vector<double> v;
  } want[] = {
      {100, {5, 5}},
      {200, {0, 1, 2, 1, 9}},
      {300, {5, 5, 2, 0, 3.14159265}},
      {2101, {0, 2, 7.5, 2, 6.5, 4, 6.5, 4, 7.5, 2, 7.5}},
      {2100, {0, 1, 1, 2, 1.5, 3, 1, 4, 1.5}},
      {1203, {1, 0, 1, 0, 8, 8, 0.5}},
  };
  for (size_t k = 0; k < std::size(want); ++k) {
    SCOPED_TRACE(k);
    const ELEM_REF e = element(at[k]);
    ASSERT_NE(e.off, 0) << report_text();
    EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), want[k].type);
    const std::vector<double> v = vals(e);
    ASSERT_EQ(v.size(), want[k].v.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[k].v[i], 1e-5) << i;
    EXPECT_EQ(el_getdisp(e), 1) << "visible records";
  }
  EXPECT_EQ(el_getcolor(element(at[1])), 5) << "colour from the continuation";
  EXPECT_EQ(el_getwidthb(element(at[1])), 2) << "thickness step from the continuation";
  EXPECT_EQ(el_fontof(element(at[3])), -1) << "a filled rectangle";
  // The polyline with its two end lines.
  const ELEM_REF pr = element(at[6]);
  ASSERT_NE(pr.off, 0);
  EXPECT_EQ(el_gettype(pr), 3014);
  ELEM_REF poly{0, 0}, l13{0, 0}, l14{0, 0};
  int32_t pst = 0;
  el_parts3014(pr, poly, l13, l14, pst);
  ASSERT_NE(poly.off, 0);
  EXPECT_NE(l13.off, 0);
  EXPECT_NE(l14.off, 0);
  const std::vector<double> pv = vals(poly);
  ASSERT_EQ(pv.size(), 7u);
  EXPECT_NEAR(pv[1], 1, 1e-5);
  EXPECT_NEAR(pv[2], 9, 1e-5);
  EXPECT_NEAR(pv[5], 9, 1e-5);
  // The marker of the model.
  ELEM_REF mk{0, 0};
  md_rootent12(1, mk);
  ASSERT_NE(mk.off, 0);
  EXPECT_EQ(vals(mk).size(), 9u);
}

// The imported drawing drawn by the display routines of its element types into one
// structure posted on the screen (the 0 to 10 units of the drawing mapped onto the window).
// A host record with a colour control record, texts of every record kind and a width
// assignment over two lines.
TEST_F(DtCvtRec, TextsColoursAndWidthsOfAHostRecord) {
  std::vector<int32_t> at;
  int32_t colctl = 0, widthrec = 0, l1 = 0, l2 = 0;
  Drawing d;
  d.extra = [&](Drawing& w) {
    auto r = [](double x) { return real(x); };
    auto text = [](const char* t, size_t words) {
      const std::vector<uint8_t> e = ebcdic(t, 4 * words);
      std::vector<uint32_t> out(words);
      for (size_t i = 0; i < words; ++i)
        out[i] = (uint32_t{e[4 * i]} << 24) | (uint32_t{e[4 * i + 1]} << 16) |
                 (uint32_t{e[4 * i + 2]} << 8) | e[4 * i + 3];
      return out;
    };
    auto with = [](std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    // Colour control: current colour 2, table entries 1 and 2, priorities 2, 1, 4, 3.
    colctl = w.elem(0, 0, 9, 1, {(2u << 24) | 5u, 0x01020304u, 0x05060700u, 0, 0, 0x02010403u,
                                 (50u << 24) | (10u << 16) | (20u << 8) | 30u,
                                 (50u << 24) | (40u << 16) | (50u << 8) | 60u});
    at.push_back(w.elem(1, 0, 8, 1, with({r(0.3), 0, r(1), r(1)}, text("ANGLE", 2))));
    at.push_back(w.elem(1, 1, 8, 1, with({r(0.3), 0, r(1), r(2), r(0.2), 0, r(0.3), r(0.4), r(0)},
                                         text("FULL", 1))));
    at.push_back(w.elem(1, 3, 8, 1, with({r(0.3), 0, r(1), r(3)}, text("ATTR", 1))));
    at.push_back(w.elem(1, 4, 8, 1, with({r(1), r(1), r(5), r(4)}, text("LINE", 1))));
    at.push_back(w.elem(1, 2, 14, 1, with({r(1), r(5)}, text("POINT", 2))));
    at.push_back(w.elem(1, 3, 14, 1, with({r(0), r(1), r(2), r(6), r(1), r(2)}, text("LEAD", 1))));
    at.push_back(w.elem(1, 4, 14, 1, with({0, 0, r(6), r(6)}, text("AB  ", 1))));
    at.push_back(w.elem(1, 5, 14, 1, with({r(8), r(8), r(-1)}, text("C", 1))));
    at.push_back(w.elem(1, 3, 2, 1, with({r(0), r(1), r(9), r(-1), r(-5), (1u << 24) | (2u << 16),
                                          r(0), 0, r(-3), 0},
                                         text("NOTE", 1))));
    // Two lines and their width assignment.
    l1 = w.elem(1, 0, 2, 1, {r(0), r(1), r(0.5), r(1), r(9)});
    l2 = w.elem(1, 0, 2, 1, {r(0), r(1), r(0.8), r(1), r(9)});
    const uint32_t s1 = w.stored(l1), s2 = w.stored(l2);
    widthrec = w.elem(0, 4, 7, 1, {(1u << 16) | 4u, 2u << 16, (s1 << 16) | s2, r(0.5)});
  };
  const std::vector<uint8_t> rec = d.record("TEXTS", "TEXTS AND COLOURS", false);
  // The conversion status table lets notes through (setting 2 of their slot).
  const int32_t st = convert(rec);
  EXPECT_TRUE(st == 103 || st == 104) << report_text();
  auto element = [&](int32_t p) {
    int32_t off = 0;
    dt_getwords(p, 1, 0, &off);
    return ELEM_REF{1, off};
  };
  const int32_t want[] = {100200, 100200, 100200, 301804, 100200, 301801, 301803, 301802};
  for (size_t k = 0; k < std::size(want); ++k) {
    SCOPED_TRACE(k);
    const ELEM_REF e = element(at[k]);
    ASSERT_GT(e.off, 0) << report_text();
    EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), want[k]);
  }
  // The note's slot takes setting 2 only: with the table's 0 it is reported, not made.
  EXPECT_NE(report_text().find("DTR0157W"), std::string::npos) << report_text();
  // Colour control: current colour 2 and the order list.
  int32_t cur = -1, cs = 0;
  at_curcolor(1, cur, cs);
  EXPECT_EQ(cur, 2);
  int32_t op = 1, list[5] = {};
  pccpri(&op, list, &cs);
  EXPECT_EQ(std::vector<int32_t>(list, list + 5), (std::vector<int32_t>{2, 1, 4, 3, 5}));
  // Both lines have the width entry of 0.5.
  int32_t entry = 0;
  at_getval(1, 1, 0.5, entry, cs);
  ASSERT_EQ(cs, 0);
  for (int32_t p : {l1, l2}) {
    int32_t t = 0, k = 0, code = 0;
    el_widthcode(1, element(p), t, k, code, cs);
    EXPECT_EQ(k, entry);
  }
  static_cast<void>(colctl);
  static_cast<void>(widthrec);
}

TEST_F(DtCvtRec, ThePictureOfAnImportedDrawing) {
  std::vector<int32_t> at;
  Drawing d;
  d.extra = [&](Drawing& w) { geometry(w, at); };
  ASSERT_EQ(convert(d.record("PICTURE", "", false)), 104) << report_text();
  ASSERT_EQ(at.size(), 8u);
  const int32_t id = picture_start();
  int32_t st = 0;
  for (int32_t k = 0; k < 6; ++k) draw(converted(at[static_cast<size_t>(k)]));
  ELEM_REF poly{0, 0}, l13{0, 0}, l14{0, 0};
  el_parts3014(converted(at[6]), poly, l13, l14, st);
  for (const ELEM_REF& e : {poly, l13, l14}) draw(e);
  picture_end(id, "import");
}


TEST_F(DtCvtRec, DimensionRecordsOfAHostRecordBecomeDimensions) {
  std::vector<int32_t> at;
  Drawing d;
  d.extra = [&](Drawing& w) { dimensions(w, at); };
  convert(d.record("DIMENSIONS", "", false));
  ASSERT_EQ(at.size(), 4u);
  auto element = [&](int32_t p) {
    int32_t off = 0;
    dt_getwords(p, 1, 0, &off);
    return ELEM_REF{1, off};
  };
  const int32_t kinds[4] = {1, 9, 8, 4};
  for (size_t k = 0; k < 4; ++k) {
    const ELEM_REF e = element(at[k]);
    ASSERT_NE(e.off, 0) << k << report_text();
    int32_t type = 0, sub = 0;
    el_gettypes(e, type, sub);
    EXPECT_EQ(type, 3020) << k;
    EXPECT_EQ(sub, kinds[k]) << k;
    ELEM_REF grp{0, 0};
    el_owngroup(e, grp);
    EXPECT_EQ(grp.off, 0) << k << ": the value group went into the stored form";
  }
}

// A rotation component (-402) after a text record: once every record is converted the
// model's view turns by it. The angle is stored, the imported text keeps its angle (its
// placement mode does not turn with the view) and the report names the rotation; without
// the component no angle is stored and no rotation is named.
class DtCvtRot : public DtCvtRec {
 protected:
  void import_text(bool rotated) {
    int32_t p = 0;
    Drawing d;
    d.extra = [&](Drawing& w) {
      const std::vector<uint8_t> e = ebcdic("ANGLE", 8);
      std::vector<uint32_t> t = {real(0.3), 0, real(1), real(1)};
      for (size_t i = 0; i < 2; ++i)
        t.push_back((uint32_t{e[4 * i]} << 24) | (uint32_t{e[4 * i + 1]} << 16) |
                    (uint32_t{e[4 * i + 2]} << 8) | e[4 * i + 3]);
      p = w.elem(1, 0, 8, 1, t);
      if (rotated) {
        const auto [rh, rl] = hfp2(0.5);
        w.elem(0, 5, 15, 1, {0xFE6E0000u, rh, rl});
      }
    };
    convert(d.record("TEXT", "", false));
    int32_t off = 0;
    dt_getwords(p, 1, 0, &off);
    const ELEM_REF e{1, off};
    ASSERT_NE(off, 0) << report_text();
    int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
    txt_query(6, e, types, nullptr, at, bytes, {}, st);
    ASSERT_EQ(st, 0) << report_text();
    // The import places its texts in placement mode 3, which the view rotation leaves.
    EXPECT_EQ(at[6], 3);
    EXPECT_EQ(at[5], 0);
    double a = -1.0;
    md_rotangle(ELEM_REF{1, 0}, a, st);
    EXPECT_NEAR(a, rotated ? 0.5 : 0.0, 1e-12);
    const std::vector<int32_t> lines = report_lines();
    const bool named = std::find(lines.begin(), lines.end(), 800396) != lines.end() &&
                       std::find(lines.begin(), lines.end(), 800397) != lines.end();
    EXPECT_EQ(named, rotated) << report_text();
  }
};

TEST_F(DtCvtRot, APlainImportIsNotTurned) {
  import_text(false);
}

TEST_F(DtCvtRot, ARotationComponentTurnsTheImportedModel) {
  import_text(true);
}

// The dimension drawing with a compact dimension and the drawing's rotation of 90 degrees
// in a component record of code -402: the dimension pass rebuilds every dimension, the model
// is turned, the rotation is reported, and the dimensions' pieces give the picture.
TEST_F(DtCvtRec, ImportedDimensionsAreRebuiltAndTheModelTurned) {
  std::vector<int32_t> at;
  int32_t compact = 0;
  Drawing d;
  d.extra = [&](Drawing& w) {
    dimensions(w, at);
    // A horizontal compact dimension of (1, 1) and (9, 2), its text "12" at (5, 6.5) with
    // both control bytes 0.
    std::vector<uint32_t> data;
    for (double x : {0.0, 1.0, 1.0, 1.0, 9.0, 2.0, 5.0, 6.5}) data.push_back(real(x));
    const std::vector<uint8_t> t = ebcdic("12", 2);
    data.push_back((uint32_t{t[0]} << 24) | (uint32_t{t[1]} << 16));
    compact = w.elem(1, 0, 13, 1, data);
    const std::pair<uint32_t, uint32_t> turn = hfp2(1.5707963267948966);
    w.elem(0, 5, 15, 1, {0xFE6E0000u, turn.first, turn.second});
  };
  const int32_t st = convert(d.record("TURNED", "", false));
  EXPECT_GE(st, 0) << report_text();
  ASSERT_EQ(at.size(), 4u);
  const std::vector<int32_t> lines = report_lines();
  const auto rotated = std::find(lines.begin(), lines.end(), 800396);
  ASSERT_NE(rotated, lines.end()) << report_text();
  ASSERT_NE(rotated + 1, lines.end());
  EXPECT_EQ(*(rotated + 1), 800397) << report_text();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), 800334), lines.end()) << report_text();
  const int32_t kinds[4] = {1, 9, 8, 4};
  std::vector<ELEM_REF> dims;
  for (size_t k = 0; k < 4; ++k) {
    dims.push_back(converted(at[k]));
    int32_t type = 0, sub = 0;
    el_gettypes(dims.back(), type, sub);
    EXPECT_EQ(type, 3020) << k;
    EXPECT_EQ(sub, kinds[k]) << k;
  }
  dims.push_back(converted(compact));
  int32_t type = 0, sub = 0;
  el_gettypes(dims.back(), type, sub);
  EXPECT_EQ(type, 3022);
  EXPECT_EQ(sub, 1);
  double angle = 0.0;
  int32_t ast = -1;
  md_rotangle(ELEM_REF{1, 0}, angle, ast);
  EXPECT_EQ(ast, 0);
  EXPECT_NEAR(angle, 1.5707963267948966, 1e-9) << "the model is turned";
  EXPECT_EQ(md_check(1), "");
  const int32_t id = picture_start();
  for (const ELEM_REF& dim : dims) {
    const DIM_MEMBERS m = dim_members(dim);
    for (int32_t k = 0; k < m.count; ++k) {
      const ELEM_REF e{dim.hdl, m.slot[k]};
      if (m.slot[k] != 0 && el_gettype(e) != 1002) draw(e);
    }
  }
  picture_end(id, "import-dimensions");
}

}  // namespace
