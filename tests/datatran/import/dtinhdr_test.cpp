// The drawing's own records of the import: name and title, the views of the view table
// (and of the ".fixup" rebuild) with their values, names and extension, the sets of the set
// layers, the header scan and the set names; the display form of model names.
#include "datatran/import/dtinhdr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datatran/common/dtebcdic.h"
#include "datatran/dtsubent.h"
#include "datatran/import/dthdr.h"
#include "datatran/common/dtread.h"
#include "datatran/import/mdlnamefmt.h"
#include "dtimp_fixture.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/root.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

using namespace dtimp_test;

namespace {

uint32_t real(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

// Big-endian words of EBCDIC text, blank-padded to whole words.
std::vector<uint32_t> ebcdic(const std::string& s, size_t words) {
  std::string t = s;
  t.resize(4 * words, ' ');
  std::vector<uint8_t> e(t.size());
  dt_toebcdic(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()), e.data());
  std::vector<uint32_t> out(words);
  for (size_t i = 0; i < words; ++i)
    out[i] = (uint32_t{e[4 * i]} << 24) | (uint32_t{e[4 * i + 1]} << 16) |
             (uint32_t{e[4 * i + 2]} << 8) | e[4 * i + 3];
  return out;
}

int32_t stored(int32_t pos) {
  return pos - DTRECTAB.first + DT_REFBIAS;
}

std::string name4(const ELEM_REF& e) {
  char n[4];
  std::memset(n, ' ', 4);
  ELEM_REF r = e;
  int32_t st = 0;
  el_byname4(2, n, r, st);
  return std::string(n, 4);
}

double value(const ELEM_REF& e, int32_t i) {
  double v[40] = {};
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(e, info, n);
  el_getpts(e, n < 40 ? n : 40, 0, v);
  return v[i];
}

class DtInHdr : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    store_start();
    char name[21] = {};  // 20 characters, ended by a NUL
    std::memset(name, ' ', 20);
    std::memcpy(name, "DRAW", 4);
    int32_t st = 0;
    mf_readdrw(1, 0, name, st);
    ASSERT_EQ(st, 0);
    md_select(1);
    DTIMP.model = 1;
    // The drawing start made the main view "PV", which is also the current view.
    ASSERT_NE(md_recptr(1)[MR_MAINVIEW], 0);
  }
  ELEM_REF pv() {
    ELEM_REF first{0, 0};
    char nm[40];
    md_nextrootnm(ELEM_REF{1, 0}, first, nm);
    return first;
  }
  // A view record named nm with reals base + 1 .. base + 12.
  static int32_t viewrec(Writer& w, int32_t layer, const char* nm, double base) {
    std::vector<uint32_t> d = {ebcdic(nm, 1)[0] & 0xFFFF0000u};
    for (int i = 1; i <= 12; ++i) d.push_back(real(base + i));
    return w.elemv(1, 6, layer, d);
  }
  // A value record with reals base + 1 .. base + 5.
  static int32_t valrec(Writer& w, int32_t layer, double base, int32_t vis) {
    return w.elem(1, 5, layer,
                  {real(base + 1), real(base + 2), real(base + 3), real(base + 4), real(base + 5)},
                  -1, vis);
  }
};

TEST_F(DtInHdr, ViewsOfTheViewTableAndTheSetsOfTheSetLayers) {
  // Older form: 5 view table entries, 2 sets; the first element at 5 + 2 + 34 = 41.
  Writer w;
  w.pos = 41;
  const int32_t a0 = viewrec(w, 0, "PV", 100);
  const int32_t b0 = valrec(w, 0, 200, 1);
  std::vector<uint32_t> ext = {0xFFE40000u};  // -28 in the high half
  for (int i = 1; i <= 28; ++i) ext.push_back(real(300 + i));
  w.elemv(3, 15, 0, {0xFFE30000u, 0});  // a continuation marked -29 is passed over
  w.elemv(5, 15, 0, ext);
  const int32_t a1 = viewrec(w, 1, "V1", 400);
  const int32_t b1 = valrec(w, 1, 500, 0);
  const int32_t a2 = viewrec(w, 2, "V2", 600);
  const int32_t b2 = valrec(w, 2, 700, 1);
  const int32_t a3 = viewrec(w, 3, "V3", 800);
  w.finish();
  DTRECTAB.first = 41;
  DTRECTAB.views = 5;
  DTRECTAB.sets = 2;
  auto entry = [](int32_t a, int32_t b) {
    return (static_cast<uint32_t>(a == 0 ? 0 : stored(a)) << 16) | static_cast<uint32_t>(b == 0 ? 0 : stored(b));
  };
  setword(33, entry(a0, b0));
  setword(34, entry(a1, b1));
  setword(35, entry(a2, b2));
  setword(36, entry(a3, 0));             // no value record: no view
  setword(37, (uint32_t{60000} << 16) | 60001u);  // outside the area: skipped with 800107
  ELEM_REF pl0{0, 0};
  mf_find2000(pv(), pl0);
  const int32_t disp0 = el_getdisp(pl0);
  int32_t st = -1;
  dt_inlayers(st);
  EXPECT_EQ(st, 0);
  const ELEM_REF main = pv();
  EXPECT_EQ(DTIMP.view[0].off, main.off);
  EXPECT_EQ(md_recptr(1)[MR_MAINVIEW], main.off) << "the main view is the model's";
  ELEM_REF x{0, 0}, pl{0, 0};
  el_firstof(main, x);
  mf_find2000(main, pl);
  ASSERT_NE(x.off, 0);
  ASSERT_NE(pl.off, 0);
  EXPECT_NEAR(value(x, 0), 101, 1e-4);
  EXPECT_NEAR(value(x, 11), 112, 1e-4);
  EXPECT_NEAR(value(pl, 0), 201, 1e-4);
  EXPECT_NEAR(value(pl, 4), 205, 1e-4);
  EXPECT_EQ(word(a0) >> 16, 0u) << "the view record is marked done";
  EXPECT_EQ(word(a0 + 1), static_cast<uint32_t>(x.off));
  EXPECT_EQ(word(b0) >> 16, 0u) << "the value record is marked done";
  EXPECT_EQ(word(b0 + 1), static_cast<uint32_t>(pl.off));
  // The further views, by name, with their values and the value record's visibility.
  ASSERT_NE(DTIMP.view[1].off, 0);
  ASSERT_NE(DTIMP.view[2].off, 0);
  EXPECT_EQ(DTIMP.view[3].off, 0);
  EXPECT_EQ(DTIMP.view[4].off, 0);
  EXPECT_EQ(name4(DTIMP.view[1]).substr(0, 2), "V1");
  EXPECT_EQ(name4(DTIMP.view[2]).substr(0, 2), "V2");
  ELEM_REF x1{0, 0}, p1{0, 0}, p2{0, 0};
  el_firstof(DTIMP.view[1], x1);
  mf_find2000(DTIMP.view[1], p1);
  mf_find2000(DTIMP.view[2], p2);
  EXPECT_NEAR(value(x1, 0), 401, 1e-4);
  EXPECT_NEAR(value(p1, 4), 505, 1e-4);
  EXPECT_EQ(el_getdisp(p1), 0) << "an invisible value record";
  EXPECT_EQ(el_getdisp(pl), disp0) << "a visible one keeps its display state";
  EXPECT_EQ(word(a1 + 1), static_cast<uint32_t>(x1.off));
  EXPECT_EQ(last(), "DTR0107W");
  // The further views are views of the main kind: in the model's list of main views after
  // the main view, each with a transformation of twelve values.
  for (const int32_t k : {1, 2}) {
    const ELEM_REF v = DTIMP.view[k];
    EXPECT_EQ(el_gettype(v), 20600) << "view " << k;
    ELEM_REF xk{0, 0};
    el_firstof(v, xk);
    ASSERT_NE(xk.off, 0);
    EXPECT_EQ(el_gettype(xk), 3006);
    EXPECT_EQ(el_getsubtype(xk), 0) << "view " << k;
    ELEM_INFO xi{};
    int32_t xn = 0;
    el_unpack(xk, xi, xn);
    EXPECT_EQ(xn, 12) << "view " << k;
  }
  std::vector<int32_t> listed;
  ELEM_REF at{1, 0};
  for (int32_t n = 0; n < 8; ++n) {
    ELEM_REF nx{0, 0};
    md_nextroot(at, nx);
    if (nx.off == 0 || (!listed.empty() && nx.off == listed.front())) break;
    listed.push_back(nx.off);
    at = nx;
  }
  EXPECT_EQ(listed, (std::vector<int32_t>{main.off, DTIMP.view[1].off, DTIMP.view[2].off}));
  // The two sets, under the numbers 1 and 2 of the set layers: no view takes a set's number.
  EXPECT_NE(DTIMP.set[1].off, 0);
  EXPECT_NE(DTIMP.set[2].off, 0);
  EXPECT_EQ(DTIMP.set[3].off, 0);
  EXPECT_EQ(el_gettype(DTIMP.set[1]), 20601);
}

TEST_F(DtInHdr, TheExtensionOfTheFirstViewGoesIntoTheCurrentView) {
  Writer w;
  const int32_t b = valrec(w, 0, 0, 1);
  w.elemv(5, 15, 0, {0xFFE30000u, real(1.0)});  // marked -29: passed over
  std::vector<uint32_t> ext = {0xFFE40000u};
  for (int i = 1; i <= 28; ++i) ext.push_back(real(300 + i));
  w.elemv(5, 15, 0, ext);
  w.finish();
  // The current view's record of a new drawing (28 values) receives them.
  ELEM_REF cur{0, 0};
  md_curview(1, cur);
  ASSERT_NE(cur.off, 0);
  marker();
  dt_inviewext(b);
  EXPECT_NEAR(value(cur, 0), 301, 1e-4);
  EXPECT_NEAR(value(cur, 27), 328, 1e-4);
  EXPECT_NE(last(), "DTR0107W");
  // A view record as the current view keeps its words; the extension is reported.
  int32_t idx = 0, st = 0;
  md_setrootent(1, 10, ELEM_REF{1, 1}, ELEM_REF{1, md_recptr(1)[MR_MAINVIEW]}, 0, st);
  ASSERT_EQ(st, 0);
  marker();
  dt_inviewext(b);
  EXPECT_EQ(last(), "DTR0107W");
  // One with room receives them.
  ELEM_REF big{0, 0};
  const int32_t desc[8] = {3006, 1, 0, 0, 0, 0, 0, 0};
  el_create(desc, 28, big, idx, st);
  ASSERT_EQ(st, 0);
  md_setrootent(1, 10, ELEM_REF{1, 1}, big, 0, st);
  ASSERT_EQ(st, 0);
  dt_inviewext(b);
  EXPECT_NEAR(value(big, 0), 301, 1e-4);
  EXPECT_NEAR(value(big, 27), 328, 1e-4);
}

// A long hexadecimal real: sign, exponent of 16 biased by 64, 56-bit fraction (truncated).
std::pair<uint32_t, uint32_t> long_real(double x) {
  if (x == 0.0) return {0u, 0u};
  const double a = std::fabs(x);
  int e = 0;
  while (std::ldexp(1.0, 4 * e) <= a) ++e;
  while (std::ldexp(1.0, 4 * (e - 1)) > a) --e;
  const auto f = static_cast<uint64_t>(std::floor(std::ldexp(a, 56 - 4 * e)));
  const uint32_t hi = (x < 0 ? 0x80000000u : 0u) | (static_cast<uint32_t>(e + 64) << 24) |
                      static_cast<uint32_t>(f >> 32);
  return {hi, static_cast<uint32_t>(f & 0xFFFFFFFFu)};
}

// A view record in long reals: its name word has no low word, so the extension holds the
// low words of the twelve reals from its first data word on.
TEST_F(DtInHdr, AViewRecordInLongRealsKeepsItsPrecision) {
  const double x[12] = {0.8, -0.6, 0.1, 0.6, 0.8, -0.3, 1.0 / 3.0, 0.7, 1.0, 500.1, -20.2, 0.0};
  std::vector<uint32_t> data = {ebcdic("V1", 1)[0] & 0xFFFF0000u};
  std::vector<uint32_t> lows = {0xFFFD030Cu};
  for (const double v : x) {
    data.push_back(long_real(v).first);
    lows.push_back(long_real(v).second);
  }
  Writer w;
  const int32_t a = w.elemv(1, 6, 1, data);
  w.elemv(5, 15, 1, lows);
  w.finish();
  char nm[4];
  double got[12];
  int32_t st = -1;
  dt_inviewrec(0, 800045, a, nm, got, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(nm, 2), "V1");
  for (int i = 0; i < 12; ++i)
    EXPECT_NEAR(got[i], x[i], std::ldexp(1.0, -52) * std::max(1.0, std::fabs(x[i]))) << i;
}

TEST_F(DtInHdr, FixupViewsComeFromTheRebuildTableAndEntry64IsNotEntered) {
  Writer w;
  w.pos = 41;
  const int32_t a = viewrec(w, 1, "F1", 10);
  const int32_t b = valrec(w, 1, 20, 1);
  const int32_t a64 = viewrec(w, 63, "F6", 30);
  const int32_t b64 = valrec(w, 63, 40, 1);
  w.finish();
  DTRECTAB.first = 41;
  DTRECTAB.views = 3;
  DTOPTS.fixup = 1;
  DTIMP.rebuild[2] = (a << 16) | b;
  DTIMP.rebuild[64] = (a64 << 16) | b64;
  marker();
  int32_t st = -1;
  dt_inlayers(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name4(DTIMP.view[2]).substr(0, 2), "F1") << "rebuild entry i goes to view table entry i";
  EXPECT_EQ(last(), "DTR0107W") << "entry 64 lies outside V(0..63)";
  for (int32_t k = 3; k < DT_LAYERS; ++k) EXPECT_EQ(DTIMP.view[k].off, 0) << k;
}

TEST_F(DtInHdr, HeaderScan) {
  Writer w;
  const int32_t attr4a = w.elem(0, 9, 0, {4, real(0.5), real(0.25)});
  w.elem(4, 7, 0, {32});                                   // parametric drawing
  w.elem(3, 5, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, real(0.0)});  // drawing record, height 0.0
  const int32_t font = w.elem(0, 9, 0, {3, 0});
  w.elem(0, 9, 0, {4, real(0.75)});                        // again before 310: anew
  w.elem(0, 9, 0, {310, real(1.5), real(2.5), real(3.5)});
  w.elem(0, 9, 0, {4, real(9.0)});                         // both seen: not read
  w.elem(0, 10, 0, {202});
  w.finish();
  static_cast<void>(attr4a);
  setword(27, 1);  // the drawing record carries the text height
  DTCOM.basetxt = 0.125;
  dt_inhdr();
  EXPECT_EQ(DTIMP.parametric, 1);
  EXPECT_EQ(DTEXP.parametric, 1);
  ELEM_REF pc{0, 0};
  int32_t st = 0;
  el_getcomp(ELEM_REF{1, 1}, 20, pc, st);
  ASSERT_NE(pc.off, 0);
  EXPECT_EQ(el_gettype(pc), 4001);
  EXPECT_DOUBLE_EQ(DTIMP.dflttxth, 0.125) << "a height of 0.0 takes the base text size";
  EXPECT_EQ(DTIMP.hdrflag, 1);
  EXPECT_EQ(DTCOM.fonttab, font);
  auto entry = [](int32_t t, int32_t e) {
    int32_t flag = 0, s = 0;
    double v = -1;
    at_entry(1, t, e, flag, v, s);
    return s == 0 ? v : -1.0;
  };
  EXPECT_DOUBLE_EQ(entry(1, 1), 0.75) << "the second code-4 record made the table anew";
  EXPECT_DOUBLE_EQ(entry(1, 2), -1.0);
  EXPECT_DOUBLE_EQ(entry(2, 1), 1.5);
  EXPECT_DOUBLE_EQ(entry(2, 3), 3.5);
  // A second parametric container is refused.
  ELEM_REF r{0, 0};
  dt_mkpcont(3, r, st);
  EXPECT_EQ(st, 1);
}

TEST_F(DtInHdr, HeightFromTheDrawingRecordOnlyWhenTheFlagSaysSo) {
  for (uint32_t flag : {0u, 1u}) {
    dt_recstart();
    Writer w;
    w.elem(3, 5, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, real(2.5)});
    w.finish();
    setword(27, flag);
    DTIMP.dflttxth = 7.0;
    dt_inhdr();
    EXPECT_DOUBLE_EQ(DTIMP.dflttxth, flag != 0 ? 2.5 : 7.0);
    EXPECT_EQ(DTIMP.hdrflag, static_cast<int32_t>(flag));
  }
}

TEST_F(DtInHdr, SetNames) {
  // Three sets, converted from three records; the second record's entry is missing, the
  // third's name is longer than 20 characters.
  ELEM_REF s[4];
  for (int i = 1; i <= 3; ++i) {
    const int32_t desc[8] = {3012, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    el_create(desc, 0, s[i], idx, st);
    ASSERT_EQ(st, 0);
  }
  Writer w;
  int32_t rec[4];
  for (int i = 1; i <= 3; ++i) {
    rec[i] = w.elem(0, 0, 0, {static_cast<uint32_t>(s[i].off)});  // a converted element
  }
  const int32_t unconv = w.elem(1, 1, 0, {7});
  w.finish();
  DTRECTAB.arealen += 40;
  // X = 4, Z = 0: references in data words 3 and 4, names from data word T + 1 = 5.
  Writer n;
  n.pos = w.pos - 1;
  std::vector<uint32_t> d = {0, (4u << 16) | 0u,
                             (static_cast<uint32_t>(stored(rec[1])) << 16) | static_cast<uint32_t>(stored(rec[2])),
                             (static_cast<uint32_t>(stored(unconv)) << 16) | static_cast<uint32_t>(stored(rec[3]))};
  d.push_back((1u << 16) | 3u);
  for (uint32_t x : ebcdic("FIRSTSET", 2)) d.push_back(x);
  d.push_back((3u << 16) | 2u);  // the entry of the unconverted element: used up
  d.push_back(ebcdic("XXXX", 1)[0]);
  d.push_back((4u << 16) | 7u);
  for (uint32_t x : ebcdic("A-NAME-OF-TWENTYFOUR", 6)) d.push_back(x);
  DTIMP.setnamepos = n.elemv(4, 7, 0, d);
  n.raw(0);
  DTRPT.setnames = 0;
  int32_t st = 0;
  dt_insetnames(st);
  EXPECT_EQ(st, 0);
  auto nm = [](const ELEM_REF& e) {
    char t[40];
    int32_t s2 = 0;
    el_getname40(e, t, s2, 40);
    std::string r(t, 40);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(nm(s[1]), "FIRSTSET");
  EXPECT_EQ(nm(s[2]), "@MF SET #2");
  EXPECT_EQ(nm(s[3]), "A-NAME-OF-TWENTYFOUR");
  EXPECT_EQ(DTRPT.setnames, 1);
  EXPECT_EQ(last(), "DTR0143W");
}

TEST_F(DtInHdr, ASetNameRecordRunningPastTheAreaIsReported) {
  Writer w;
  DTIMP.setnamepos = w.elem(4, 7, 0, {0, (50u << 16), 0});
  w.finish();
  setword(DTIMP.setnamepos, hdr(0, 4, 7, 0, 400));
  marker();
  int32_t st = 0;
  dt_insetnames(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(last(), "DTR0107W");
}

TEST_F(DtInHdr, NameAndTitleInTheSitesCommaForm) {
  const std::vector<uint32_t> nm = ebcdic("GRP1    SUB1    NAME", 5);
  for (int i = 0; i < 5; ++i) setword(1 + i, nm[static_cast<size_t>(i)]);
  const std::vector<uint32_t> tt = ebcdic("A TITLE", 18);
  for (int i = 0; i < 18; ++i) setword(9 + i, tt[static_cast<size_t>(i)]);
  char name[DT_NAMELEN], title[DT_TITLELEN];
  MDLNAMEFMT = MDLNAMEFMT_AREA{3, {8, 8, 4, 0, 0}, 20};
  int32_t zero = 0;
  const bool lower = forcas(&zero) == 1;
  dt_intext(name, title);
  EXPECT_EQ(std::string(name, 24), lower ? "grp1    ,sub1    ,name  " : "GRP1    ,SUB1    ,NAME  ");
  EXPECT_EQ(std::string(name + 80, 176), std::string(176, ' '));
  EXPECT_EQ(std::string(title, 8), "A TITLE ");
  dt_mdlfmtstart();
  dt_intext(name, title);
  EXPECT_EQ(std::string(name, 21), lower ? "grp1    sub1    name " : "GRP1    SUB1    NAME ");
}

TEST(DtFmtMdlName, DisplayFormOfStoredNames) {
  dt_mdlfmtstart();
  struct Case {
    const char* name;
    int32_t status;
    const char* out;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", 0, "ABCDEFGHIJKLMNOPQRST  "},
      {"ABC,EFGHIJ", 2, "                      "},
      {"ABCDEFGHIJKLMNOPQRSTU", 2, "                      "},
      {"ABCDEFGHIJKLMNOPQRST  X", 2, "                      "},
  };
  for (const Case& c : cases) {
    char name[40];
    std::memset(name, ' ', 40);
    std::memcpy(name, c.name, std::strlen(c.name));
    char out[22];
    int32_t st = -1;
    dt_fmtmdlname(name, out, st, 40, 22);
    EXPECT_EQ(st, c.status) << c.name;
    EXPECT_EQ(std::string(out, 22), c.out) << c.name;
    char out2[22];
    int32_t st2 = -1;
    dt_grpinfo(name, out2, st2, 40, 22);
    EXPECT_EQ(st2, st);
    EXPECT_EQ(std::string(out2, 22), std::string(out, 22));
  }
  // A NUL ends the name: what follows it is not looked at; three fields at full width.
  MDLNAMEFMT = MDLNAMEFMT_AREA{3, {8, 8, 4, 0, 0}, 20};
  char name[40];
  std::memset(name, 'Z', 40);
  std::memcpy(name, "G1      S1      N", 17);
  name[17] = '\0';
  char out[24];
  int32_t st = -1;
  dt_fmtmdlname(name, out, st, 40, 24);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(out, 24), "G1      ,S1      ,N     ");
  dt_mdlfmtstart();
}

}  // namespace
