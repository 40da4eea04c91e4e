// A drawing of plain elements with widths, patterned and filled fonts, colours, outline
// and filled marks and a polyline, put to a host through the host-record conversion and
// fetched back into another slot: each element comes back with its kind, its attributes and
// its values within the precision of the host reals it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmfstab.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtexp_fixture.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/mfstore.h"
#include "modelfile/views/mfnewdrw.h"
#include "remotefs/kfssess.h"
#include "support/fstable_file.h"
#include "tavrin.h"
#include "ui/ldlist.h"

namespace {

struct Made {
  int32_t type, sub, font, width, colour;
  std::vector<double> v;
};

// The live elements of model h of the given type and subtype (sub -1: any), with their
// attributes and values.
std::vector<Made> elements(int32_t h, int32_t type, int32_t sub = -1) {
  std::vector<Made> out;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e) || el_gettype(e) != type) continue;
    if (sub >= 0 && el_getsubtype(e) != sub) continue;
    ELEM_INFO i{};
    int32_t count = 0;
    el_unpack(e, i, count);
    Made m{i.w[0], i.w[1], el_fontof(e), el_getwidth(e), el_getcolor(e), {}};
    if (count > 0 && count < 4096) {
      m.v.resize(static_cast<size_t>(count));
      el_getpts(e, count, 0, m.v.data());
    }
    out.push_back(m);
  }
  return out;
}

int32_t count_of(int32_t h, int32_t type) {
  return static_cast<int32_t>(elements(h, type).size());
}

class DtAttrTrip : public DtImpTest {
 protected:
  std::string dir;
  // The current file system: a host of the release, English, long reals on request.
  void host(int32_t release, bool longreals) {
    std::string e = fstable_entry("HOST", 1, release, 1, DT_RECWORDS);
    fstable_put32(e, static_cast<int32_t>(offsetof(FST_REC, option)), longreals ? 1 : 0);
    std::ofstream(dir + "/PROFILE/FSTABLE", std::ios::binary) << fstable_file({e});
    rdm_fsfree();
    std::strcpy(kfs_sessdef.fsname, "HOST");
  }
  void SetUp() override {
    DtImpTest::SetUp();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    dir = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    for (const char* d : {"PROFILE", "TMP", "DATATRAN/TEMP"})
      std::filesystem::create_directories(dir + "/" + d);
    std::ofstream(dir + "/PROFILE/format_name") << "% sheet formats\nA0                  1\n";
    std::filesystem::create_directories(dir + "/SYSTEM/MSGFILS");
    for (const char* f : {"pmofil", "mpofil"})
      std::filesystem::copy_file(
          std::string(TAVRIN_SOURCE_DIR) + "/installation/SYSTEM/MSGFILS/" + f,
          dir + "/SYSTEM/MSGFILS/" + f, std::filesystem::copy_options::overwrite_existing);
    store_start();
    mf_storestart();
  }
  void TearDown() override {
    rdm_fsfree();
    kfs_sessdef.fsname[0] = '\0';
    DtImpTest::TearDown();
  }
  static std::string report_text() {
    const char* path = nullptr;
    int32_t st = 0;
    ms_icfname(path, st);
    if (st != 0 || path == nullptr) return "";
    std::ifstream in(path);
    std::string s, l;
    while (std::getline(in, l)) s += l + "\n";
    return s;
  }
  // A new drawing in slot h, current.
  static void drawing(int32_t h) {
    int32_t st = -1;
    mf_newdrw(h, 0, "attrs", st);
    ASSERT_EQ(st, 0);
    md_select(h);
  }
  static ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font,
                       int32_t width = 0, int32_t colour = 0) {
    const int32_t desc[8] = {type, sub, 1, font, width, colour, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = 0, id = 0;
    el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static std::vector<uint8_t> put(int32_t h, int32_t& status) {
    int32_t record = 0, len = 0;
    status = -9;
    mf_cvtrec(1, h, record, len, "attrs", status);
    std::vector<uint8_t> out;
    if (record != 0 && len > 0) {
      const uint8_t* p = arena_as<uint8_t>(static_cast<addr32>(record));
      out.assign(p, p + len);
      int32_t z = 0;
      rlvmem(&z, record);
    }
    return out;
  }
  static int32_t fetch(const std::vector<uint8_t>& rec, int32_t h) {
    int32_t st = 0;
    int32_t a = ut_getmem(0, static_cast<int32_t>(rec.size()), &st);
    std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
    int32_t len = static_cast<int32_t>(rec.size());
    int32_t status = -9;
    mf_cvtrec(0, h, a, len, "attrs", status);
    return status;
  }
  // Puts slot 2 to the host and fetches it into slot 3.
  void trip(int32_t release, bool longreals) {
    host(release, longreals);
    int32_t st = 0;
    const std::vector<uint8_t> rec = put(2, st);
    ASSERT_TRUE(st == 0 || st == 103 || st == 104) << st << report_text();
    ASSERT_GT(rec.size(), 108u);
    const int32_t fst = fetch(rec, 3);
    ASSERT_TRUE(fst == 0 || fst == 103 || fst == 104) << fst << report_text();
  }
};

// Lines and arcs with width numbers and patterned fonts come back with both.
TEST_F(DtAttrTrip, WidthsAndPatternedFontsComeBack) {
  for (int32_t release : {2100, 3300}) {
    SCOPED_TRACE(release);
    drawing(2);
    // A line (normal, constant, s1, s2) and an arc for each case: font, width, colour.
    struct Case {
      int32_t font, width, colour;
    } cases[] = {{0, 5, 3}, {23, 0, 0}, {21, 7, 2}, {38, 12, 0}, {0, 239, 0}};
    double k = 1.0;
    for (const Case& c : cases) {
      make(2, 0, {0.0, 1.0, k, -3.0, 4.0}, c.font, c.width, c.colour);
      make(3, 0, {k, 2.0, 1.5, 0.25, 2.0}, c.font, c.width, c.colour);
      k += 1.0;
    }
    trip(release, false);
    for (int32_t type : {2, 3}) {
      SCOPED_TRACE(type);
      const std::vector<Made> back = elements(3, type, 0);
      ASSERT_EQ(back.size(), std::size(cases)) << report_text();
      // Each case by its place: the line's constant or the arc's centre x is k.
      for (const Made& m : back) {
        const double key = type == 2 ? m.v[2] : m.v[0];
        const size_t i = static_cast<size_t>(std::lround(key)) - 1;
        ASSERT_LT(i, std::size(cases));
        EXPECT_EQ(m.font, cases[i].font) << i;
        EXPECT_EQ(m.width, cases[i].width) << i;
        EXPECT_EQ(m.colour, cases[i].colour) << i;
      }
    }
  }
}

// A filled disc and a filled polygon come back filled; an outline symbol mark of font 1
// comes back as an outline, a filled one filled.
TEST_F(DtAttrTrip, FilledStaysFilledAndOutlineStaysOutline) {
  drawing(2);
  const double two_pi = 6.283185307179586;
  make(3, 0, {5.0, 6.0, 2.0, 0.0, two_pi}, -1);
  make(21, 0, {0.0, 0.0, 0.0, 4.0, 0.0, 4.0, 3.0, 0.0, 0.0}, -1);
  make(2002, 4, {1.0, 1.0, 1.0, 0.0, 0.5, 0.0}, 1);
  make(2002, 4, {9.0, 9.0, 1.0, 0.0, 0.5, 0.0}, -1);
  trip(3300, false);
  const std::string report = report_text();
  // The disc: a circle of centre (5, 6) and radius 2 whose line font draws it filled.
  std::vector<Made> discs = elements(3, 3);
  ASSERT_EQ(discs.size(), 1u) << report;
  EXPECT_EQ(discs[0].font, -1);
  ASSERT_GE(discs[0].v.size(), 3u);
  EXPECT_NEAR(discs[0].v[0], 5.0, 1e-6);
  EXPECT_NEAR(discs[0].v[1], 6.0, 1e-6);
  EXPECT_NEAR(discs[0].v[2], 2.0, 1e-6);
  // The polygon: filled, or its loss of the fill named in the report; never font 7.
  std::vector<Made> polys = elements(3, 21, 0);
  ASSERT_EQ(polys.size(), 1u) << report;
  EXPECT_NE(polys[0].font, 7);
  if (polys[0].font != -1) {
    EXPECT_NE(report.find("DTR0342W"), std::string::npos) << report;
  }
  // The marks by place: the outline at (1, 1) is drawn as an outline.
  std::vector<Made> marks = elements(3, 2002, 4);
  ASSERT_EQ(marks.size(), 2u) << report;
  for (const Made& m : marks) {
    ASSERT_GE(m.v.size(), 5u);
    const bool outline = m.v[0] < 5.0;
    EXPECT_EQ(m.font == -1, !outline) << m.v[0] << " font " << m.font;
    EXPECT_NEAR(std::fabs(m.v[4]), 0.5, 1e-6);
  }
}

// A polyline put to a host that takes long reals comes back in long-real precision, and no
// set element is made for it.
TEST_F(DtAttrTrip, APolylineInLongRealsComesBackExactAndAlone) {
  drawing(2);
  md_setflag88(2, 1);  // a drawing of double precision
  // The leading integer slot, then three points.
  const std::vector<double> pts = {0.0, 0.1, 0.2, 1.7, -0.3, 2.9, 1.0 / 3.0};
  make(21, 0, pts, 0);
  const int32_t sets_before = count_of(2, 3008);
  trip(3300, true);
  const std::vector<Made> back = elements(3, 21, 0);
  ASSERT_EQ(back.size(), 1u) << report_text();
  ASSERT_EQ(back[0].v.size(), pts.size());
  // Long hexadecimal reals hold 56 bits, so each value reaches the fetched drawing whole and
  // is stored in its precision: rounded to the nearest single-precision value when the
  // drawing keeps single reals (a short real, truncated to 21 to 24 bits, gives 0.1 as
  // 0.099999964).
  const bool dbl = md_getflag88(3) == 1;
  for (size_t j = 1; j < pts.size(); ++j) {
    const double want = dbl ? pts[j] : static_cast<double>(static_cast<float>(pts[j]));
    EXPECT_EQ(back[0].v[j], want) << j;
  }
  EXPECT_EQ(count_of(3, 3008), sets_before);
}

}  // namespace
