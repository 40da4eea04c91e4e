// The export driver: one model put through the translation driver, with its version, code
// sets, option markers, status, result words and the selection contexts it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "curves/splrec.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dtsubent.h"
#include "datatran/dttranslate.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/views/mfvset.h"
#include "support/elstore_fixture.h"
#include "tavrin.h"

using dtimp_test::word;

namespace {

class DtExport : public DtExpDrawing {
 protected:
  std::string dir;  // the installation root
  ELEM_REF pt{0, 0};
  void SetUp() override {
    DtExpDrawing::SetUp();
    ctx_cmdreset();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    dir = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    std::filesystem::create_directories(dir + "/DATATRAN/TEMP");
    std::filesystem::create_directories(dir + "/PROFILE");
    std::filesystem::create_directories(dir + "/SYSTEM/MSGFILS");
    std::filesystem::copy_file(
        std::string(TAVRIN_SOURCE_DIR) + "/installation/SYSTEM/MSGFILS/pmofil",
        dir + "/SYSTEM/MSGFILS/pmofil", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir + "/PROFILE/format_name") << "% sheet formats\nA0                  1\n";
    const int32_t desc[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const double v[2] = {3.0, 4.0};
    int32_t id = 0;
    el_newrec(desc, 2, v, id, pt, st);
    ASSERT_EQ(st, 0);
  }
  struct Run {
    int32_t status = -1, nwords = -1, start = -1;
  };
  Run run(int32_t version = 3300, int32_t language = 1, int32_t byname = 0,
          int32_t capacity = DT_RECWORDS) {
    Run r;
    const int32_t zero = 0;
    dt_translate(1, DTRPT.report, version, language, zero, nullptr, capacity, byname, zero, h,
                 r.nwords, r.start, "PART A1             ", r.status);
    return r;
  }
  // The installation's record-code file with the code of kind for version V3R3 (word
  // 3 * kind of the table) set to code.
  void set_code(int32_t kind, int32_t code) const {
    const std::string path = dir + "/SYSTEM/MSGFILS/pmofil";
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = 4 + 4 * static_cast<size_t>(3 * kind - 1);
    ASSERT_LE(at + 4, b.size());
    for (int k = 0; k < 4; ++k)
      b[at + static_cast<size_t>(k)] = static_cast<char>(static_cast<uint32_t>(code) >> (8 * k));
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  bool has(int32_t m) const {
    const std::vector<int32_t> l = lines();
    return std::find(l.begin(), l.end(), m) != l.end();
  }
};

TEST_F(DtExport, AnUnknownVersionTouchesNothing) {
  const uint32_t w128 = DTREC.w[127];
  const Run r = run(1920);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_TRUE(has(800024));
  EXPECT_EQ(el_getdisp(pt), 0) << "the element is not marked";
  int32_t form = 0, got = 0, st = 0, v = 0;
  el_propget(pt, 5, 0, 1, 0, form, &v, got, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(DTREC.w[127], w128);
}

TEST_F(DtExport, AModelOfNoteLinesOnlyIsWrittenWithTheirSeverity) {
  for (int32_t version : {2010, 2100, 3300}) {
    SCOPED_TRACE(version);
    const Run r = run(version);
    EXPECT_EQ(r.status, 104) << report_text();
    EXPECT_GT(r.nwords, 59);
    EXPECT_EQ(r.start, version == 3300 ? 6 : DTCOM.respos);
    EXPECT_TRUE(has(800161));
    EXPECT_EQ(el_getdisp(pt), 7) << "the point was written and marked";
  }
}

TEST_F(DtExport, CurvesOfTheEntitySetGoOutOrAreNamed) {
  // A spline made as the import makes it (in the entity set, of list kind 0).
  entity_set();
  const std::vector<double> pts = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 0, 5, 1, 1};
  const std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2};
  const int32_t desc[8] = {11000, 0, 1, 2, 0, 0, 0, 0};
  int32_t hold[SH_REC] = {};
  int32_t st = 0;
  crv_newrec(2, hold, desc, 4, 0, 3, 5, knots.data(), pts.data(), st);
  ASSERT_EQ(st, 0);
  const ELEM_REF spline{hold[SH_HDL], hold[SH_OFF]};
  // A second one is a member of another element, which goes (or is left out) with its owner
  // and is never written on its own.
  int32_t hold2[SH_REC] = {};
  crv_newrec(2, hold2, desc, 4, 0, 3, 5, knots.data(), pts.data(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF member{hold2[SH_HDL], hold2[SH_OFF]}, owner{0, 0};
  int32_t orec = 0;
  mf_upg_txt(3018, 2, 10, orec, owner, st);
  ASSERT_EQ(st, 0);
  el_insrels(owner, 1, 1, &member, st);
  ASSERT_EQ(st, 0);
  run();
  {
    int32_t form = 0, got = 0, v = -1, ms = 0;
    el_propget(member, 5, 0, 1, 0, form, &v, got, ms);
    EXPECT_NE(ms == 0 && got == 1 && v > 0, true) << "the member is not written by itself";
  }
  // It goes out as a record of its own: the handled mark names the record.
  int32_t form = 0, got = 0, v = -1;
  el_propget(spline, 5, 0, 1, 0, form, &v, got, st);
  EXPECT_EQ(st, 0) << report_text();
  EXPECT_EQ(got, 1);
  EXPECT_GT(v, 0);
}

TEST_F(DtExport, TheStandardRecordsOfTheFilterRecordsStayHome) {
  // The base record's default filter record and an active set, each with its view, plane
  // and four type-19000 records: working records of the model, not drawing elements.
  entity_set();
  const int32_t* rec = md_recptr(h);
  ASSERT_NE(rec, nullptr);
  std::vector<ELEM_REF> working;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e)) continue;
    const int32_t t = el_gettype(e);
    if (t >= 10000 && t <= 19999) working.push_back(e);
  }
  ASSERT_GE(working.size(), 10u) << "two planes and eight type-19000 records at least";
  const Run r = run();
  EXPECT_EQ(r.status, 104) << report_text();
  EXPECT_EQ(el_getdisp(pt), 7) << "the point was written and marked";
  for (const ELEM_REF& e : working) {
    int32_t form = 0, got = 0, v = -1, st = 0;
    el_propget(e, 5, 0, 1, 0, form, &v, got, st);
    EXPECT_FALSE(st == 0 && got == 1 && v > 0)
        << el_gettype(e) << "/" << el_getsubtype(e) << " at " << e.off << " was written";
  }
  EXPECT_FALSE(has(800354)) << "no type-19000 record is named as left out";
}

TEST_F(DtExport, MarkerFilesSetTheirOptions) {
  const std::string ng = dir + "/DATATRAN/.noglobal";
  std::ofstream(ng).close();
  run();
  EXPECT_FALSE(std::filesystem::exists(ng)) << "an empty marker is removed";
  EXPECT_EQ(DTCOM.noglobal, 0);
  {
    std::ofstream out(ng);
    out << "on\n";
  }
  ASSERT_TRUE(std::filesystem::exists(ng));
  run();
  EXPECT_TRUE(std::filesystem::exists(ng));
  EXPECT_EQ(DTCOM.noglobal, 1);
  std::filesystem::remove(ng);
  run();
  EXPECT_EQ(DTCOM.noglobal, 0) << "cleared at the start of each export";
}

TEST_F(DtExport, HostCodeSetsByLanguageName) {
  struct Case {
    int32_t language, byname, one, two;
  };
  for (const Case c : {Case{2, 1, 1001, 1012}, Case{3, 1, 1000, 1013}, Case{4, 1, 1000, 1011},
                       Case{1, 1, 1000, 1011}, Case{2, 0, 1000, 1010}}) {
    SCOPED_TRACE(testing::Message() << c.language << "/" << c.byname);
    run(3300, c.language, c.byname);
    EXPECT_EQ(DTCOM.hcset, c.one);
    EXPECT_EQ(DTCOM.hcset2, c.two);
  }
}

TEST_F(DtExport, AFullBufferWritesNothing) {
  const int32_t depth = ctx_stack.top;
  const Run r = run(3300, 1, 0, DT_FIRSTREC + 1);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_TRUE(has(800359));
  EXPECT_TRUE(has(800013));
  EXPECT_FALSE(has(800161));
  EXPECT_EQ(ctx_stack.top, depth) << "the walk's contexts are popped";
}

TEST_F(DtExport, ARefusedPatternListRecordWritesNothing) {
  // A model with a pattern-list and model-reference part whose pattern-list record kind the
  // host refuses: after a run that wrote a model, the result words are not the old ones.
  ASSERT_GT(run().nwords, 0);
  el_setsubtype(1, ELEM_REF{h, 1});
  ASSERT_GT(run().nwords, 0) << "the part is written when the host takes its records";
  set_code(115, -4);
  const int32_t depth = ctx_stack.top;
  const Run r = run();
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  // The same for the model-reference record.
  set_code(115, 0);
  set_code(59, -4);
  const Run q = run();
  EXPECT_EQ(q.status, 101);
  EXPECT_EQ(q.nwords, 0);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(DtExport, TheContextsStandAsBefore) {
  const int32_t depth = ctx_stack.top;
  for (int32_t cap : {DT_RECWORDS, DT_FIRSTREC + 1, DT_FIRSTREC + 8}) {
    SCOPED_TRACE(cap);
    run(3300, 1, 0, cap);
    EXPECT_EQ(ctx_stack.top, depth);
  }
}

TEST_F(DtExport, TooManyViewsEndTheModelBeforeItsRecords) {
  for (int32_t k = 0; k < 64; ++k) {
    ELEM_REF v{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(0, 0, v, pos, st);
    ASSERT_EQ(st, 0);
  }
  const int32_t depth = ctx_stack.top;
  const Run r = run();
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_TRUE(has(800010));
  EXPECT_TRUE(has(800013));
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(el_getdisp(pt), 0) << "no element was walked";
}

// Whole-model streams of the plain layout read back: the front area, the directory, the
// record chain to the end words, the trailing copy and the view numbers of each view's point.
class DtExportStream : public DtExport {
 protected:
  // A main view with its transformation and view element.
  ELEM_REF main_view(const char* name, double base) {
    int32_t xf[32] = {};
    const double place[5] = {base + 21, base + 22, 1.0, 0.0, base + 25};
    char nm[4] = {' ', ' ', ' ', ' '};
    std::memcpy(nm, name, std::strlen(name));
    ELEM_REF v{0, 0};
    int32_t st = 0;
    mf_strvset(0, nm, xf, place, v, st);
    EXPECT_EQ(st, 0);
    return v;
  }
  static void point(double x) {
    const int32_t desc[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const double v[2] = {x, 4.0};
    int32_t id = 0, st = 0;
    ELEM_REF e{0, 0};
    el_newrec(desc, 2, v, id, e, st);
    EXPECT_EQ(st, 0);
  }
  // Reads the stream of a plain run; the view number of each point by its x.
  std::map<double, int32_t> read(int32_t nv, int32_t na) {
    std::map<double, int32_t> views;
    const int32_t lead = DTCOM.respos, d = lead + 27;
    EXPECT_EQ(d, 128 - (nv + 6 + na));
    EXPECT_EQ(dtstream::real(word(d + 1)), -1.0);
    EXPECT_EQ(dtstream::real(word(d + 2)), nv);
    EXPECT_EQ(dtstream::real(word(d + 3)), -(na + 1.0));
    const int32_t e = static_cast<int32_t>(dtstream::real(word(d))) + 128;
    EXPECT_EQ(word(e), 0u);
    EXPECT_EQ(word(e - 1), 0u);
    EXPECT_EQ(static_cast<int32_t>(word(lead + 7)), e - d + 1) << "the span count";
    EXPECT_EQ(DTCOM.reswords, e - d + 1 + 59);
    for (int32_t k = 7; k < 27; ++k)
      EXPECT_EQ(word(e + 1 + k), dtstream::bswap(word(lead + k))) << k;
    const std::vector<int32_t> at = dtstream::chain(128, e);
    EXPECT_FALSE(at.empty());
    if (at.empty()) return views;
    EXPECT_EQ(at.back() + 8, e - 1) << "the version record closes the chain";
    EXPECT_EQ(word(at.back() + 1), 0xD4C5E5C2u);
    for (int32_t p : at) {
      const uint32_t h = word(p);
      if (((h >> 24) & 15u) != 1 || (h & 0xFFFFu) != 3 || ((h >> 28) & 7u) > 1) continue;
      int32_t v = static_cast<int32_t>((h >> 16) & 0x7Fu);
      if (v >= 64) v -= 128;
      views[dtstream::real(word(p + 1))] = v;
    }
    return views;
  }
};

TEST_F(DtExportStream, TheMainViewOnly) {
  point(1.0);
  const Run r = run(2100);
  ASSERT_EQ(r.status, 104) << report_text();
  EXPECT_EQ(r.start, DTCOM.respos);
  EXPECT_EQ(DTCOM.respos, 94);
  const auto v = read(1, 0);
  ASSERT_EQ(v.count(1.0), 1u);
  EXPECT_EQ(v.at(1.0), 0);
}

TEST_F(DtExportStream, ThreeMainViews) {
  point(2.0);
  const ELEM_REF a = main_view("A", 100), b = main_view("B", 200);
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(h, 0, list, st);
  el_swapmembers(list, 1, 2, st);
  ASSERT_EQ(st, 0);
  md_setview(a);
  point(1.0);
  md_setview(b);
  point(3.0);
  const Run r = run(2100);
  ASSERT_EQ(r.status, 104) << report_text();
  const auto v = read(3, 0);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v.at(1.0), 1);
  EXPECT_EQ(v.at(2.0), 0);
  EXPECT_EQ(v.at(3.0), 2);
}

TEST_F(DtExportStream, ThreeAuxiliaryViews) {
  ELEM_REF list{0, 0}, root{h, 1};
  int32_t st = 0, idx = 0;
  const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 0, list, idx, st);
  md_setrootent(1, 2, root, list, 0, st);
  ASSERT_EQ(st, 0);
  point(0.5);
  for (int32_t k = 1; k <= 3; ++k) {
    ELEM_REF v{0, 0};
    int32_t pos = 0;
    el_createfull(1, 0, v, pos, st);
    ASSERT_EQ(st, 0);
    point(10.0 + k);
    md_setauxview(0, v);
  }
  const Run r = run(2100);
  ASSERT_EQ(r.status, 104) << report_text();
  const auto v = read(1, 3);
  EXPECT_EQ(v.at(0.5), 0);
  EXPECT_EQ(v.at(11.0), -1);
  EXPECT_EQ(v.at(12.0), -2);
  EXPECT_EQ(v.at(13.0), -3);
}

TEST_F(DtExportStream, LayersAndAPatternListPart) {
  // A model list with one pattern list (the model's pattern-list and model-reference part).
  int32_t st = 0;
  dt_mlistinit(h, st);
  ASSERT_EQ(st, 0);
  const int32_t list[3] = {static_cast<int32_t>((1u << 16) | 2u), 0x01020300, 0x01030400};
  ELEM_REF lref{0, 0};
  dt_mlistput(1, 3, list, lref, st);
  ASSERT_EQ(st, 0);
  // Two layers on a line: one named, one with a generated name whose reserved words are
  // left over for the filler record.
  point(1.0);
  const int32_t ld[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  const double lv[5] = {0, 1, 0, 0, 1};
  int32_t id = 0;
  ELEM_REF line{0, 0};
  el_newrec(ld, 5, lv, id, line, st);
  ASSERT_EQ(st, 0);
  for (const char* name : {"FLOOR", "@MF SET #7"}) {
    const int32_t d[8] = {3012, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    el_newrec(d, 0, nullptr, id, e, st);
    ASSERT_EQ(st, 0);
    el_insrels(e, 1, 10000, &line, st);
    ASSERT_EQ(st, 0);
    char f[20];
    std::memset(f, ' ', sizeof f);
    std::memcpy(f, name, std::strlen(name));
    int32_t vals[5];
    std::memcpy(vals, f, 20);
    el_putsub(e, 3, 0, 0, 5, vals, st);
  }
  const Run r = run(2100);
  ASSERT_TRUE(r.status == 104 || r.status == 103) << report_text();
  ASSERT_GT(r.nwords, 0);
  const auto v = read(1, 0);
  EXPECT_EQ(v.at(1.0), 0);
  // The pattern-list record and the layer table stand in the chain.
  bool patterns = false, table = false;
  for (int32_t p : dtstream::chain(128, DTREC.fill)) {
    patterns = patterns || word(p + 1) == 0x000200CAu;
    const uint32_t hw = word(p);
    table =
        table || (((hw >> 28) & 7u) == 4 && ((hw >> 24) & 15u) == 7 && word(p + 2) == 0x00020000u);
  }
  EXPECT_TRUE(patterns);
  EXPECT_TRUE(table);
}

// A mixed model of points, attributed lines, marked-only elements, layers and a second main
// view, exported twice (the second run meets elements marked by the first): the words of both
// runs equal those the export wrote when the handled mark was an unpack and rewrite of the
// whole header, kept in golden/mixed_export.words (the actual words are left in the test
// temporary directory when they differ).
TEST_F(DtExportStream, AMixedModelWritesTheWordsOfTheRewritingMark) {
  int32_t st = 0, id = 0;
  auto make = [&](int32_t type, int32_t sub, std::vector<double> v, int32_t font = 0,
                  int32_t width = 0, int32_t colour = 0) {
    const int32_t d[8] = {type, sub, 0, font, width, colour, 0, 0};
    ELEM_REF e{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.empty() ? nullptr : v.data(), id, e, st);
    EXPECT_EQ(st, 0);
    return e;
  };
  for (int32_t k = 0; k < 6; ++k) point(1.0 + k);
  const ELEM_REF l1 = make(2, 0, {0, 1, 0, 0, 1}, 7, 3, 5);
  make(2, 0, {1, 2, 3, 4, 5}, 25, 2, -2);
  make(2, 0, {2, 2, 3, 3, 1}, 0, 1, 3);
  for (int32_t k = 0; k < 4; ++k) make(3014, 2, {1.0 + k, 2.0});
  make(1, 1, {7.5, 8.5});
  const ELEM_REF layer = make(3012, 0, {});
  el_insrels(layer, 1, 10000, &l1, st);
  ASSERT_EQ(st, 0);
  int32_t vals[5];
  std::memcpy(vals, "WALLS               ", 20);
  el_putsub(layer, 3, 0, 0, 5, vals, st);
  const ELEM_REF a = main_view("A", 100);
  md_setview(a);
  point(50.0);
  make(2, 0, {5, 6, 7, 8, 9}, 3, 4, 1);
  std::vector<uint32_t> got;
  for (int pass = 0; pass < 2; ++pass) {
    const Run r = run(2100);
    ASSERT_TRUE(r.status == 104 || r.status == 103) << report_text();
    ASSERT_GT(r.nwords, 0);
    got.push_back(static_cast<uint32_t>(r.nwords));
    for (int32_t k = 1; k <= r.nwords; ++k) got.push_back(word(k));
  }
  std::vector<uint32_t> want;
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) +
                   "/tests/datatran/export/golden/mixed_export.words");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) want.push_back(static_cast<uint32_t>(std::stoul(line, nullptr, 16)));
  if (got != want) {
    std::ofstream out(::testing::TempDir() + "mixed_export.words");
    for (const uint32_t w : got) out << std::hex << w << '\n';
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << "word " << k;
}

}  // namespace
