// Model references, model tables, the value table and the symbol marks of the import: the
// attribute table and colour rules of a reference, names held twice and names that would
// leave the model directories, the model list made once, the byte stream of the model table
// with its empty entries and item cap, the value table's growth, and the marks' values.
#include "datatran/import/dtinmodref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datatran/dt_ebcdic.h"
#include "datatran/dtsubent.h"
#include "datatran/import/dtimport.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/root.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

class DtModRef : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    dt_attrtab = DT_ATTRTAB{};
  }
  // A model-reference record: name, model number w, words 8 to 11.
  int32_t modref(const std::string& name, int32_t w, uint32_t w8, int32_t w9, uint32_t w10,
                 uint32_t w11) {
    dt_recstart();
    Writer wr;
    std::vector<uint32_t> d = {(1u << 16) | 203u};
    for (uint32_t x : ebcdic_words(name, 20)) d.push_back(x);
    d.insert(d.end(), {static_cast<uint32_t>(w), w8, static_cast<uint32_t>(w9), w10, w11});
    const int32_t p = wr.elemv(0, 10, 0, d);
    wr.finish();
    return p;
  }
  static std::string name_of(const ELEM_REF& e) {
    char name[20];
    int32_t entry[DT_ENTRYWORDS], st = 0;
    dt_getsubent(e, entry, name, nullptr, st);
    std::string s(name, 20);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static std::vector<int32_t> entry_of(const ELEM_REF& e) {
    int32_t entry[DT_ENTRYWORDS] = {}, st = 0;
    dt_getsubent(e, entry, nullptr, nullptr, st);
    return std::vector<int32_t>(entry, entry + DT_ENTRYWORDS);
  }
};

TEST_F(DtModRef, SettingZeroFillsTheAttributeTable) {
  const int32_t p = modref("DETAIL1", 3, 0x01000000u, 7, 0x0A0B0C0Du, 0x05000000u);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_inmodref(0, 800085, p, ref, st);
  ASSERT_EQ(st, 0) << dt_rptlast();
  ASSERT_EQ(el_gettype(ref), 3101);
  EXPECT_EQ(name_of(ref), "detail1") << "the file system folds names";
  const int32_t* a = dt_attrtab.words[2];
  EXPECT_EQ(a[3], 0x0A);
  EXPECT_EQ(a[0], 0x0B);
  EXPECT_EQ(a[1], 0x0C);
  EXPECT_EQ(a[2], 0x0D);
  // display state 1, code 1 = 5, colour = w, code 2 = word 9 - 2
  const std::vector<int32_t> e = entry_of(ref);
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(e[1], 5);
  EXPECT_EQ(e[2], 3);
  EXPECT_EQ(e[3], 5);
  EXPECT_EQ(dt_attrtab.model, h) << "the model list is noted";
  // Model number 12: no table row, colour 0.
  const int32_t q = modref("DETAIL2", 12, 0x01000000u, 7, 0x01020304u, 0);
  dt_inmodref(0, 800085, q, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(entry_of(ref)[2], 0);
  for (const auto& row : dt_attrtab.words) {
    if (&row == &dt_attrtab.words[2]) continue;
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(row[k], 0);
  }
}

TEST_F(DtModRef, SettingOneColourRules) {
  struct Row {
    int32_t w;
    uint32_t rule;
    int32_t colour;
    bool report;
  };
  const Row rows[] = {{121, 255, 120, false}, {100, 255, 9, false}, {5, 7, 7, false}, {5, 0, 9, true}};
  int32_t k = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.w * 1000 + static_cast<int32_t>(r.rule));
    const std::string name = "PART" + std::to_string(k++);
    const uint32_t two = (0xC1u << 8) | 0xC2u;  // "AB"
    const int32_t p = modref(name, r.w, 0, 7, 9, (r.rule << 16) | two);
    marker();
    const std::string mark = dt_rptlast();
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_inmodref(1, 800085, p, ref, st);
    ASSERT_NE(ref.off, 0);
    EXPECT_EQ(entry_of(ref)[2], r.colour);
    EXPECT_EQ(entry_of(ref)[3], 7) << "code 2 as it stands";
    if (r.report) {
      EXPECT_EQ(last(), "DTR0244N");
      EXPECT_NE(std::string(dt_rptlast()).find("AB"), std::string::npos) << dt_rptlast();
      EXPECT_EQ(st, 100);
    } else {
      EXPECT_EQ(std::string(dt_rptlast()), mark);
      EXPECT_EQ(st, 0);
    }
  }
}

TEST_F(DtModRef, ANameHeldTwiceOrLeavingTheDirectoriesIsRefused) {
  ELEM_REF first{0, 0}, ref{0, 0};
  int32_t st = -9;
  dt_inmodref(1, 800085, modref("SHARED", 4, 0, 0, 1, 0x00070000u), first, st);
  ASSERT_EQ(st, 0);
  dt_inmodref(1, 800085, modref("SHARED", 5, 0, 0, 1, 0x00070000u), ref, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(ref.off, 0);
  EXPECT_EQ(el_gettype(first), 3101);
  for (const char* bad : {"a/b", "../x", "..", "c:x"}) {
    SCOPED_TRACE(bad);
    dt_inmodref(1, 800085, modref(bad, 6, 0, 0, 1, 0x00070000u), ref, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(last(), "DTR0025W");
    EXPECT_EQ(ref.off, 0);
  }
}

TEST_F(DtModRef, ModelListAndReferenceNames) {
  int32_t st = -9;
  dt_mlistinit(h, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(dt_mlistof(h).off, 0);
  dt_mlistinit(h, st);
  EXPECT_EQ(st, 1) << "once per model";
  // dt_inowner: 12 for another element, 11 for a name another reference holds, 0 else.
  ELEM_REF a{0, 0}, b{0, 0};
  dt_inmodref(1, 800085, modref("ONE", 4, 0, 0, 1, 0x00070000u), a, st);
  dt_inmodref(1, 800085, modref("TWO", 5, 0, 0, 1, 0x00070000u), b, st);
  ASSERT_NE(b.off, 0);
  dt_inowner(root, "X", 1, st);
  EXPECT_EQ(st, 12);
  dt_inowner(b, "ONE", 3, st);
  EXPECT_EQ(st, 11) << "compared case-folded";
  EXPECT_EQ(name_of(b), "two");
  dt_inowner(b, "TWO", 3, st);
  EXPECT_EQ(st, 0);
  dt_inowner(b, "THREE", 5, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name_of(b), "THREE");
  // The entry record reads back as written.
  const int32_t entry[DT_ENTRYWORDS] = {2, 17, 5, 9, 33, 0};
  dt_insubent(b, entry, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(entry_of(b), (std::vector<int32_t>{2, 17, 5, 9, 33, 0}));
}

class DtModTab : public DtModRef {
 protected:
  int32_t table(uint32_t mask, const std::vector<uint32_t>& words) {
    dt_recstart();
    Writer wr;
    std::vector<uint32_t> d = {202u, mask};
    d.insert(d.end(), words.begin(), words.end());
    const int32_t p = wr.elemv(0, 9, 0, d);
    wr.finish();
    return p;
  }
  std::vector<int32_t> list(int32_t k) {
    const ELEM_REF dir = dt_mdirof(h);
    if (dir.off == 0) return {};
    int32_t off = 0;
    el_getwords(dir, 1, k - 1, &off);
    const ELEM_REF e{h, off};
    if (off == 0) return {};
    std::vector<int32_t> v(static_cast<size_t>(el_datlen(e)));
    if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
    return v;
  }
};

TEST_F(DtModTab, EntriesOfTheByteStream) {
  // Entry 1: count 2, items (1, 2, g 0x13) and (3, 4, g 0x02); then entry 3 with count 0;
  // then entry 4: an item whose first byte is 0 (seven bytes, counted twice).
  const uint32_t mask = (1u << 31) | (1u << 29) | (1u << 28);
  // Entry 1's last byte g lies in its second item word: the count word of entry 3 follows.
  const std::vector<uint32_t> w = {2u, 0x01021303u, 0x04020000u, 0u, 2u, 0u, 0x09080100u};
  const int32_t p = table(mask, w);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_inmodtab(1, 800213, p, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(list(1), (std::vector<int32_t>{(2 << 16) | 1, 0x01020300, 0x03040200}));
  EXPECT_TRUE(list(2).empty());
  EXPECT_EQ(list(3), (std::vector<int32_t>{0}));
  EXPECT_EQ(list(4), (std::vector<int32_t>{2 << 16, 0x09080100}));
}

TEST_F(DtModTab, OneEntryOfTwoItemsAndTheItemCap) {
  const int32_t p = table(1u << 31, {2u, 0x05060000u | 0x02u, 0x07000000u | (0x01u << 16)});
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_inmodtab(1, 800213, p, ref, st);
  ASSERT_EQ(st, 0);
  // The first word and two items.
  EXPECT_EQ(list(1).size(), 3u);
  // 1,000 items given, 762 stored.
  std::vector<uint32_t> big = {1000u};
  for (int32_t k = 0; k < 3 * 1000 / 4 + 1; ++k) big.push_back(0x01010101u);
  const int32_t q = table(1u << 30, big);
  dt_inmodtab(1, 800213, q, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(list(2).size(), 763u);
  // A stream that runs past the element is reported and stores nothing.
  const int32_t r = table(1u << 29, {5u, 0x01010101u});
  dt_inmodtab(1, 800213, r, ref, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_TRUE(list(3).empty());
  // Another setting reports the element.
  dt_inmodtab(0, 800213, p, ref, st);
  EXPECT_EQ(last(), "DTR0157W");
}

TEST_F(DtModTab, ValueTable) {
  // Items as the export writes them: two long reals (two words each), then two whole
  // numbers as short reals.
  struct Item {
    double d1, d2;
    double i1, i2;
  };
  const auto vals = [&](int32_t count, const std::vector<Item>& items) {
    dt_recstart();
    Writer wr;
    std::vector<uint32_t> d = {210u, static_cast<uint32_t>(count)};
    for (const Item& it : items) {
      for (double x : {it.d1, it.d2}) {
        d.push_back(hfp2(x).first);
        d.push_back(hfp2(x).second);
      }
      d.push_back(r1(it.i1));
      d.push_back(r1(it.i2));
    }
    const int32_t p = wr.elemv(0, 9, 0, d);
    wr.finish();
    return p;
  };
  // The model's own reader of the table.
  const auto table = [&] {
    std::vector<Item> out;
    int32_t n = 0, st = 0;
    mf_upg_13c(n, st);
    for (int32_t k = 1; st == 0 && k <= n; ++k) {
      double d1 = 0, d2 = 0;
      int32_t i1 = 0, i2 = 0;
      mf_upg_13b(k, d1, d2, i1, i2, st);
      EXPECT_EQ(st, 0);
      out.push_back({d1, d2, static_cast<double>(i1), static_cast<double>(i2)});
    }
    return out;
  };
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_inmodvals(0, 800315, vals(0, {}), ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(table().empty()) << "count 0 changes nothing";
  const std::vector<Item> two = {{1.5, -2.25, 7, 8}, {0.1, 1234.5678, -1, 0}};
  dt_inmodvals(0, 800315, vals(2, two), ref, st);
  EXPECT_EQ(st, 0);
  std::vector<Item> got = table();
  ASSERT_EQ(got.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(got[k].d1, two[k].d1, 1e-14 * std::fabs(two[k].d1)) << k;
    EXPECT_NEAR(got[k].d2, two[k].d2, 1e-14 * std::fabs(two[k].d2)) << k;
    EXPECT_EQ(got[k].i1, two[k].i1) << k;
    EXPECT_EQ(got[k].i2, two[k].i2) << k;
  }
  // Appended to the same table.
  dt_inmodvals(0, 800315, vals(1, {{3, 4, 5, 6}}), ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(table().size(), 3u);
  // A count the element cannot hold, and a whole number beyond 32 bits: nothing is added.
  dt_inmodvals(0, 800315, vals(3, two), ref, st);
  EXPECT_EQ(st, 100);
  dt_inmodvals(0, 800315, vals(1, {{1, 2, 1e10, 0}}), ref, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(table().size(), 3u);
}

TEST_F(DtModRef, SymbolMarks) {
  dt_recstart();
  Writer wr;
  const int32_t p4 = wr.elemv(4, 1, 0, {r1(1), r1(2), r1(3), r1(4), r1(-5)});
  const int32_t p3 = wr.elemv(5, 1, 0, {r1(1), r1(2), r1(3), r1(4)});
  const int32_t p0 = wr.elemv(5, 1, 0, {r1(1), r1(2), r1(0), r1(0)});
  wr.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_insym4(0, 800033, p4, nullptr, ref, st);
  ASSERT_EQ(st, 0);
  int32_t t = 0, s = 0;
  el_gettypes(ref, t, s);
  EXPECT_EQ(t * 100 + s, 200204);
  double v[6];
  el_getpts(ref, 6, 0, v);
  EXPECT_NEAR(v[4], 5.0, 1e-6);
  EXPECT_EQ(el_getdisp(ref), 0) << "the visibility bit is 0";
  dt_insym3(0, 800034, p3, nullptr, ref, st);
  ASSERT_EQ(st, 0);
  el_getpts(ref, 5, 0, v);
  EXPECT_NEAR(v[2], 0.6, 1e-6);
  EXPECT_NEAR(v[3], 0.8, 1e-6);
  EXPECT_NEAR(v[4], 10.0, 1e-6);
  marker();
  const std::string mark = dt_rptlast();
  dt_insym3(0, 800034, p0, nullptr, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ref.off, 0);
  EXPECT_EQ(std::string(dt_rptlast()), mark) << "direction (0, 0): nothing, no report";
}

}  // namespace
