// The old dimension records below level 18 moved into the dimensions' sub-records: the
// value, the packed settings with the formats and tolerance forms of the value texts, the
// extension pair, the tolerance pair cut out of the text, the old record deleted, and the
// two witness lines of length 0 of a Normal dimension.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "annotation/dimelem.h"
#include "base/blkall.h"
#include "model/complist.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupgdimrec.h"
#include "modelfile/upgrade/mfupglt18.h"
#include "tavrin.h"
#include "modelfile/xf_fixture.h"

namespace {

class DimRec18 : public XfModel {
 protected:
  // A dimension whose data block lists its old record (a 3009 of these double values and
  // the packed word as value 2) and its parts.
  ELEM_REF dim(int32_t type, int32_t kind, double value, uint32_t packed, bool ext,
               std::vector<ELEM_REF> parts) {
    ELEM_REF d = raw(type, kind, {});
    std::vector<int32_t> w(ext ? 10 : 6, 0);
    word_putdbl(&w[0], value);
    word_putdbl(&w[2], 0.25);
    w[4] = static_cast<int32_t>(packed);
    if (ext) {
      word_putdbl(&w[6], 3.0);
      word_putdbl(&w[8], 4.0);
    }
    ELEM_REF g = tm_newelem(h, 3009, 0, static_cast<int32_t>(w.size()));
    el_setdouble(1, g);
    el_putwords(g, static_cast<int32_t>(w.size()), 0, w.data());
    return attach(d, g, std::move(parts));
  }
  // A dimension as the import builds it: its value group (subtype 2) holds V1, V2, the
  // unit word as an integer in value 2, and the radial point.
  ELEM_REF import_dim(int32_t type, int32_t kind, double v1, double v2, int32_t unit, double x,
                      double y, std::vector<ELEM_REF> parts) {
    ELEM_REF d = raw(type, kind, {});
    ELEM_REF g = tm_newelem(h, 3009, 2, 10);
    el_setdouble(1, g);
    const double v[5] = {v1, v2, 0.0, x, y};
    el_putpts(g, 5, 0, v);
    el_putints(g, 1, 2, &unit);
    return attach(d, g, std::move(parts));
  }
  ELEM_REF attach(const ELEM_REF& d, const ELEM_REF& g, std::vector<ELEM_REF> parts) {
    g_ = g;
    parts.insert(parts.begin(), g);
    int32_t st = 0;
    el_insrels(d, static_cast<int32_t>(parts.size()), 0, parts.data(), st);
    EXPECT_EQ(st, 0);
    for (std::size_t k = 1; k < parts.size(); ++k) {
      int32_t former = 0;
      el_unlinkowner(parts[k], former);
      own(d, parts[k]);
    }
    return d;
  }
  std::vector<int32_t> sub(const ELEM_REF& e, int32_t code, int32_t s, int32_t n) {
    std::vector<int32_t> v(static_cast<std::size_t>(n), 0);
    int32_t form = 0, nread = 0, st = 0;
    el_propget(e, code, s, n, 0, form, v.data(), nread, st);
    if (st != 0 || nread != n) return {};
    return v;
  }
  std::vector<double> subd(const ELEM_REF& e, int32_t code, int32_t s, int32_t n) {
    std::vector<int32_t> w = sub(e, code, s, 2 * n);
    std::vector<double> v;
    for (int32_t i = 0; i < n && !w.empty(); ++i) v.push_back(word_getdbl(&w[2 * i]));
    return v;
  }
  ELEM_REF g_{0, 0};
};

const std::u16string kTolText = u"L\uF70112.50\uF701\uF7100.1\uF7000.2\uF711";

TEST_F(DimRec18, RecordMovesIntoSubRecordsAndTheToleranceIntoTheValueText) {
  ELEM_REF dl = line(0, 0, 10, 0, 1);
  ELEM_REF tx = text(0, 1, 1, kTolText);
  ELEM_REF d = dim(3015, 7, 12.5, 0x01020000u, true, {dl, tx});
  int32_t st = 0;
  mf_upg_dimrec18(d, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(tx), 10);
  EXPECT_EQ(subd(d, 100, 0, 1), std::vector<double>{12.5});
  // Top byte 1 with format 2; tolerance form 1, text kind 0.
  EXPECT_EQ(sub(d, 102, 0, 2), (std::vector<int32_t>{(1 << 16) | 2, 1 << 16}));
  EXPECT_EQ(sub(d, 102, 1, 2), (std::vector<int32_t>{2 << 16, 0}));
  EXPECT_EQ(subd(d, 103, 0, 2), (std::vector<double>{3.0, 4.0}));
  std::vector<int32_t> r104 = sub(d, 104, 0, 1);
  ASSERT_EQ(r104.size(), 1u);
  EXPECT_EQ(word_getflt(&r104[0]), 0.25f);
  EXPECT_EQ(subd(d, 101, 0, 2), (std::vector<double>{0.1, 0.2}));
  EXPECT_TRUE(sub(d, 101, 1, 4).empty());
  EXPECT_EQ(readtext(tx).s, u"L\uF70112.50\uF7100.1\uF7000.2\uF711\uF701");
  // The old record is gone (its slot may serve a witness line now).
  EXPECT_NE(el_gettype(g_), 3009);
  // Two witness lines of length 0 at the ends of the dimension line.
  ELEM_REF parts[8];
  el_dimparts(d, parts, st);
  ASSERT_NE(parts[3].off, 0);
  ASSERT_NE(parts[4].off, 0);
  EXPECT_EQ(el_getsubtype(parts[3]), 2);
  EXPECT_EQ(el_getsubtype(parts[4]), 3);
  EXPECT_EQ(vals(parts[3]), (std::vector<double>{-0.0, 1, 0, 0, 0}));
  EXPECT_EQ(vals(parts[4]), (std::vector<double>{-0.0, 1, 0, 10, 10}));
  EXPECT_EQ(el_isdouble(parts[3]), 1);
  EXPECT_EQ((el_hw(parts[3], EH_COLR) >> 8) & 0xFFu, static_cast<uint32_t>(mf_witcode()));
  EXPECT_EQ(el_fontof(parts[3]), 1);
  EXPECT_EQ(check(), "");
}

TEST_F(DimRec18, TextKindBySignOfTheOldValue) {
  struct Row {
    double value;
    int32_t kind;
  } rows[] = {{-1.0, 1}, {0.0, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    ELEM_REF tx = text(0, 1, 1, kTolText);
    ELEM_REF d = dim(3016, 1, r.value, 0, false, {tx});
    int32_t st = 0;
    mf_upg_dimrec18(d, st);
    ASSERT_EQ(st, 0);
    // Kinds 1 and 2 keep the start values: format 2, no tolerance, the text unchanged.
    EXPECT_EQ(sub(d, 102, 0, 2), (std::vector<int32_t>{2, r.kind}));
    EXPECT_TRUE(sub(d, 103, 0, 4).empty());
    EXPECT_TRUE(sub(d, 101, 0, 4).empty());
    EXPECT_TRUE(sub(d, 102, 1, 2).empty());
    EXPECT_EQ(readtext(tx).s, kTolText);
  }
}

// The upgrade reads the current drawing parameters: I14 switches the tolerance cut out of
// the value text on, I3 is the end code of the new witness lines. dminit gives both their
// defaults back.
TEST_F(DimRec18, DrawingParametersThatDminitResets) {
  EXPECT_EQ(dm_cur.i[DM_ITOLON - 1], 1) << "tolerances on at start";
  EXPECT_EQ(dm_cur.i[DM_IWITEND - 1], 10);
  const struct Row {
    const char* what;
    int32_t tolon, witend;
    bool reset;  // dminit mode 5 before the upgrade
    bool cut;
    uint32_t code;
  } rows[] = {{"tolerances off", 0, 7, false, false, 7},
              {"dminit resets both", 0, 7, true, true, 10},
              {"tolerances on", 1, 3, false, true, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dm_cur.i[DM_ITOLON - 1] = r.tolon;
    dm_cur.i[DM_IWITEND - 1] = r.witend;
    if (r.reset) {
      int32_t mode = 5, index = 0;
      dminit(&mode, &index);
      EXPECT_EQ(dm_cur.i[DM_ITOLON - 1], 1);
      EXPECT_EQ(dm_cur.i[DM_IWITEND - 1], 10);
    }
    ELEM_REF dl = line(0, 0, 10, 0, 1);
    ELEM_REF tx = text(0, 1, 1, kTolText);
    ELEM_REF d = dim(3015, 7, 12.5, 0x01020000u, true, {dl, tx});
    int32_t st = 0;
    mf_upg_dimrec18(d, st);
    ASSERT_EQ(st, 0);
    if (r.cut) {
      EXPECT_EQ(subd(d, 101, 0, 2), (std::vector<double>{0.1, 0.2}));
      EXPECT_EQ(readtext(tx).s, u"L\uF70112.50\uF7100.1\uF7000.2\uF711\uF701");
    } else {
      EXPECT_TRUE(sub(d, 101, 0, 2).empty());
      EXPECT_EQ(sub(d, 102, 0, 2), (std::vector<int32_t>{(1 << 16) | 2, 0})) << "tolerance form 0";
    }
    ELEM_REF parts[8];
    el_dimparts(d, parts, st);
    ASSERT_NE(parts[3].off, 0);
    EXPECT_EQ((el_hw(parts[3], EH_COLR) >> 8) & 0xFFu, r.code);
    EXPECT_EQ(mf_witcode(), static_cast<int32_t>(r.code));
  }
  EXPECT_EQ(check(), "");
}

TEST_F(DimRec18, RefusalsAndDimensionsWithoutNewWitnessLines) {
  int32_t st = 0;
  ELEM_REF l = line(0, 0, 1, 0);
  mf_upg_dimrec18(l, st);
  EXPECT_EQ(st, 103);
  // No text part: 10900, the record stays.
  ELEM_REF d = dim(3016, 7, 1.0, 0, false, {line(0, 0, 1, 0, 1)});
  mf_upg_dimrec18(d, st);
  EXPECT_EQ(st, 10900);
  EXPECT_NE(el_hdrc(g_)[EH_DATA], 0);
  // A Normal dimension with a witness line, and an Angle dimension, get none.
  ELEM_REF wl = line(0, 0, 0, 1, 2);
  ELEM_REF n =
      dim(3015, 7, 1.0, 0, false, {line(0, 0, 1, 0, 1), wl, text(0, 0, 0, u"\uF7011\uF701")});
  mf_upg_dimrec18(n, st);
  EXPECT_EQ(st, 0);
  ELEM_REF a = dim(3015, 8, 1.0, 0, false, {line(0, 0, 1, 0, 1), text(0, 0, 0, u"\uF7011\uF701")});
  mf_upg_dimrec18(a, st);
  EXPECT_EQ(st, 0);
  for (const ELEM_REF& x : {n, a}) {
    ELEM_REF parts[8];
    el_dimparts(x, parts, st);
    EXPECT_EQ(parts[4].off, 0);
  }
}

TEST_F(DimRec18, DatumLineWithEqualParametersLosesItsEndCodes) {
  for (double end : {5.0, 6.0}) {
    SCOPED_TRACE(end);
    ELEM_REF dl = mk(2, 1, {0, 1, 0, 5, end});
    el_setbyte2_chk(7, dl);
    el_setbyte3(9, dl);
    ELEM_REF d = dim(3015, 4, 1.0, 0, false, {dl, text(0, 0, 0, u"\uF7011\uF701")});
    int32_t st = 0;
    mf_upg_dimrec18(d, st);
    EXPECT_EQ(el_getbyte2(dl), end == 5.0 ? 0 : 7);
    EXPECT_EQ(el_getbyte3(dl), end == 5.0 ? 0 : 9);
  }
}

TEST_F(DimRec18, TheLevel17StepDeletesADimensionWithoutText) {
  ELEM_REF bare = dim(3016, 1, 1.0, 0, false, {line(0, 0, 1, 0, 1)});
  ELEM_REF kept = dim(3016, 1, 1.0, 0, false, {text(0, 0, 0, u"\uF7011\uF701")});
  int32_t st = -1;
  mf_upg_lt18(h, 17, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(el_gettype(bare), 3016);
  EXPECT_EQ(el_gettype(kept), 3016);
  EXPECT_EQ(sub(kept, 102, 0, 2).size(), 2u);
}

// The import's value group: the value, the text angle, the unit code and byte of the unit
// word and the radial point become the dimension's sub-records; the group is deleted.
TEST_F(DimRec18, ImportValueGroupMovesIntoSubRecords) {
  const struct Row {
    const char* what;
    int32_t type, kind;
    double v2;
    int32_t code, byte;
    double x, y;
  } rows[] = {{"radius, metric, with angle", 3016, 9, 30.0, 1, 0, 3.0, 4.0},
              {"horizontal, inches, unit byte", 3020, 1, 0.0, 5, 3, 0.0, 0.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ELEM_REF tx = text(0, 1, 1, u"\uF70112.50\uF701");
    const int32_t unit = r.code * (1 << 24) + r.byte * (1 << 16);
    ELEM_REF d = import_dim(r.type, r.kind, 12.5, r.v2, unit, r.x, r.y,
                            {line(0, 0, 10, 0, 1), tx});
    const ELEM_REF g = g_;
    int32_t st = -1;
    mf_upg_dimgrp(d, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el_getsubtype(tx), 10);
    EXPECT_EQ(subd(d, 100, 0, 1), std::vector<double>{12.5});
    // Unit code over the format of "12.50" (2 places); the unit byte as a second setting.
    EXPECT_EQ(sub(d, 102, 0, 2), (std::vector<int32_t>{(r.code << 16) | 2, 0}));
    if (r.byte != 0) {
      EXPECT_EQ(sub(d, 102, 1, 2), (std::vector<int32_t>{(r.byte << 16) | 0, 0}));
    } else {
      EXPECT_TRUE(sub(d, 102, 1, 2).empty());
    }
    EXPECT_EQ(subd(d, 103, 0, 2), (std::vector<double>{r.x, r.y}));
    std::vector<int32_t> a = sub(d, 104, 0, 1);
    if (r.v2 != 0.0) {
      ASSERT_EQ(a.size(), 1u);
      EXPECT_EQ(word_getflt(&a[0]), 30.0f);
    } else {
      EXPECT_TRUE(a.empty());
    }
    ELEM_REF owner{0, 0};
    el_owngroup(d, owner);
    EXPECT_EQ(owner.off, 0) << "the value group is gone";
    EXPECT_NE(el_gettype(g), 3009);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(DimRec18, ImportFormRefusalsAndNormalDimensionWitnessLines) {
  int32_t st = 0;
  mf_upg_dimgrp(line(0, 0, 1, 0), st);
  EXPECT_EQ(st, 103);
  // No text part: 9876 (not the upgrade's 10900), the group stays.
  ELEM_REF bare = import_dim(3020, 1, 1.0, 0.0, 5 << 24, 0, 0, {line(0, 0, 1, 0, 1)});
  mf_upg_dimgrp(bare, st);
  EXPECT_EQ(st, 9876);
  EXPECT_EQ(el_gettype(g_), 3009);
  // A Normal dimension without witness lines gets the two of length 0.
  ELEM_REF n = import_dim(3020, 7, 1.0, 0.0, 5 << 24, 0, 0,
                          {line(0, 0, 10, 0, 1), text(0, 0, 0, u"\uF7011.0\uF701")});
  mf_upg_dimgrp(n, st);
  ASSERT_EQ(st, 0);
  ELEM_REF parts[8];
  el_dimparts(n, parts, st);
  EXPECT_EQ(el_getsubtype(parts[3]), 2);
  EXPECT_EQ(el_getsubtype(parts[4]), 3);
  // A datum line whose ends coincide loses its end marks.
  ELEM_REF dl = mk(2, 1, {0, 1, 0, 5, 5});
  el_setbyte2_chk(7, dl);
  el_setbyte3(9, dl);
  ELEM_REF dd =
      import_dim(3015, 4, 1.0, 0.0, 5 << 24, 0, 0, {dl, text(0, 0, 0, u"\uF7011.0\uF701")});
  mf_upg_dimgrp(dd, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getbyte2(dl), 0);
  EXPECT_EQ(el_getbyte3(dl), 0);
}

}  // namespace
