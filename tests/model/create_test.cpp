// Element creation: header slots from the free list, refused reservations, header fields
// from descriptors, values in single and double precision, member lists of containers,
// view records and the rollbacks of el_newrec.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

class Create : public ElStore {};

TEST_F(Create, EmptyFreeListTakesTheSlotAtTheEnd) {
  int32_t* rec = md_recptr(h);
  ASSERT_EQ(rec[MR_FREE], rec[MR_ELEMEND]);
  int32_t end = rec[MR_ELEMEND];
  ELEM_REF e = line();
  EXPECT_EQ(e.off, end);
  rec = md_recptr(h);
  EXPECT_EQ(rec[MR_ELEMEND], end + 11);
  EXPECT_EQ(rec[MR_FREE], end + 11);
  EXPECT_EQ(check(), "");
}

TEST_F(Create, FreedSlotsAreReusedLastInFirstOut) {
  ELEM_REF a = line(), b = line(), c = line();
  int32_t st = 0;
  for (const ELEM_REF& x : {a, b, c}) {
    el_delete(x, st);
    ASSERT_EQ(st, 0);
  }
  // A deleted header is all zero but for its free-list word.
  const int32_t* hc = el_hdrc(c);
  for (int k = 0; k < EH_NEXT; ++k) EXPECT_EQ(hc[k], 0) << k;
  EXPECT_EQ(hc[EH_NEXT], b.off);
  EXPECT_EQ(md_recptr(h)[MR_FREE], c.off);
  EXPECT_EQ(line().off, c.off);
  EXPECT_EQ(line().off, b.off);
  EXPECT_EQ(line().off, a.off);
  EXPECT_EQ(md_recptr(h)[MR_FREE], md_recptr(h)[MR_ELEMEND]);
  EXPECT_EQ(check(), "");
}

TEST_F(Create, RefusedReservationTakesNoSlotAndNoId) {
  int32_t before[MR_WORDS];
  std::memcpy(before, md_recptr(h), sizeof before);
  arena_fail_after(0);
  int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 100000, r, idx, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, -1);
  const int32_t* rec = md_recptr(h);
  EXPECT_EQ(rec[MR_ELEMEND], before[MR_ELEMEND]);
  EXPECT_EQ(rec[MR_FREE], before[MR_FREE]);
  EXPECT_LE(rec[MR_DATAEND], before[MR_DATAEND]);  // a compaction may have run, no more
  for (int k = 0; k < 10; ++k) EXPECT_EQ(rec[MR_IDCTR + k], before[MR_IDCTR + k]);
  EXPECT_EQ(check(), "");
}

TEST_F(Create, HeaderFieldsFromTheDescriptor) {
  struct Case {
    int32_t font;
    uint32_t bits1629, bits3031;
  } cases[] = {{-2, 16382, 3}, {25, 25, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    int32_t d[8] = {3, 7, 1, c.font, 0x1FF, 0x105, 0x2AB, 0x3CD};
    ELEM_REF r{0, 0};
    int32_t idx = 0, st = 0;
    int32_t res = el_create(d, 2, r, idx, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(res, idx);
    EXPECT_EQ(idx, el_dataidx(r));
    uint32_t w1 = el_hw(r, 1);
    EXPECT_EQ((w1 >> 16) & 16383u, c.bits1629) << c.font;
    EXPECT_EQ(w1 >> 30, c.bits3031) << c.font;
    EXPECT_EQ(w1 & 0x1FFu, 0xFFu);  // the width byte, bit 8 stays 0
    EXPECT_EQ(el_gettype(r), 3);
    EXPECT_EQ(el_getsubtype(r), 7);
    EXPECT_EQ(el_getcolor(r), 5);
    EXPECT_EQ(el_hw(r, 2) & 0xFFFFu, 0xABCDu);
    EXPECT_EQ(el_getdisp(r), 1);
    EXPECT_NE(el_hdrc(r)[EH_ID], 0);
  }
}

TEST_F(Create, CreatevSingleAndDoublePrecisionLeaveTheModifiedByteAlone) {
  for (int32_t prec : {0, 1}) {
    md_setflagbyte(md_recptr(h), 0, prec);
    md_setflagbyte(md_recptr(h), 1, 0);
    int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    double v[3] = {1.5, -2.25, 3.0};
    ELEM_REF r{0, 0};
    int32_t st = 0;
    el_createv(d, 3, v, 0, r, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el_datablk(r)[0], prec == 1 ? 8 : 5);
    EXPECT_EQ(el_isdouble(r), prec);
    double got[3] = {};
    el_getpts(r, 3, 0, got);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], v[k]);
    EXPECT_EQ(md_flagbyte(md_recptr(h), 1), 0);
    EXPECT_EQ(el_hdrc(r)[EH_OWNER], view.off);
    EXPECT_EQ(el_getw4hi(r), 6);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(Create, ASegmentChainKeepsItsDoublesInASinglePrecisionModel) {
  // A quarter of the unit circle as one rational segment: the weight data of the circle's
  // conic (1, 0, cos 45 degrees, 0 at the shoulder as the chain's form gives it) and
  // tangents that no float holds. Stored short, the curve would be another one.
  md_setflagbyte(md_recptr(h), 0, 0);
  const double w = std::cos(std::atan(1.0));
  const double third = 1.0 / 3.0;
  std::vector<double> v = {1.0,      0.0,     1.0,   1.0,   // the whole segment
                           1.0,      0.0,     0.0,          // start point
                           0.0,      2.0 * w, third,        // scaled start tangent
                           1.0,      0.1,     w,     -0.1,  // weight data
                           -2.0 * w, 0.0,     third,        // scaled end tangent
                           0.0,      1.0,     0.0};         // end point
  ASSERT_NE(static_cast<double>(static_cast<float>(w)), w);
  const int32_t chain[8] = {11003, 0, 1, 0, 0, 0, 0, 0};
  const int32_t plain[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  const auto n = static_cast<int32_t>(v.size());
  ELEM_REF c{0, 0}, l{0, 0};
  int32_t st = -1;
  el_createv(chain, n, v.data(), 0, c, st);
  ASSERT_EQ(st, 0);
  el_createv(plain, n, v.data(), 0, l, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_isdouble(c), 1);
  EXPECT_EQ(el_datablk(c)[0], 2 * n + 2);
  std::vector<double> got(v.size());
  el_getpts(c, n, 0, got.data());
  EXPECT_EQ(got, v);
  // Any other element of the model still stores its values short.
  EXPECT_EQ(el_isdouble(l), 0);
  EXPECT_EQ(el_datablk(l)[0], n + 2);
  el_getpts(l, n, 0, got.data());
  for (std::size_t k = 0; k < v.size(); ++k)
    EXPECT_EQ(got[k], static_cast<double>(static_cast<float>(v[k]))) << k;
  EXPECT_EQ(check(), "");
}

TEST_F(Create, AddMemberPositions) {
  int32_t d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    std::vector<int32_t> list;
    int32_t pos;
    int32_t want_status;
    std::vector<int32_t> want;  // with M standing for the member's offset (-100)
  } cases[] = {
      {{4, 7, 0, 0}, -1, 0, {4, 7, -100, 0}},
      {{4, 7}, -1, 0, {4, 7, -100, 0}},
      {{0, 0}, -1, 0, {-100, 0}},
      {{}, -1, 0, {-100, 0}},
      {{4, 7}, 5, 0, {4, 7, 0, 0, -100}},
      {{4, 7}, 2, 2, {4, 7}},
  };
  for (const Case& c : cases) {
    ELEM_REF cont{0, 0}, m = line();
    int32_t idx = 0, st = 0;
    el_create(d, static_cast<int32_t>(c.list.size()), cont, idx, st);
    if (!c.list.empty()) el_putwords(cont, static_cast<int32_t>(c.list.size()), 0, c.list.data());
    el_addmember(cont, c.pos, m, st);
    EXPECT_EQ(st, c.want_status);
    std::vector<int32_t> want = c.want;
    for (auto& w : want)
      if (w == -100) w = m.off;
    EXPECT_EQ(comps(cont), want);
    if (st == 0) {
      EXPECT_EQ(el_hdrc(m)[EH_OWNER], cont.off);
    }
  }
  // A member of another model is refused.
  int32_t h2 = tm_newmodel(2);
  ELEM_REF other = tm_newelem(h2, 3, 0, 1);
  md_select(h);
  ELEM_REF cont{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 2, cont, idx, st);
  el_addmember(cont, 1, other, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(comps(cont), (std::vector<int32_t>{0, 0}));
}

TEST_F(Create, SwapMembersGrowsAndExchanges) {
  int32_t d[8] = {3100, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF cont{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 3, cont, idx, st);
  int32_t w[3] = {9, 9, 5};
  el_putwords(cont, 3, 0, w);
  el_swapmembers(cont, 1, 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(comps(cont), (std::vector<int32_t>{9, 9, 0, 0, 5}));
  // The exchange itself (no growth) leaves the modified byte alone.
  md_setflagbyte(md_recptr(h), 1, 0);
  el_swapmembers(cont, 3, 1, st);
  EXPECT_EQ(comps(cont), (std::vector<int32_t>{9, 9, 5, 0, 0}));
  EXPECT_EQ(md_flagbyte(md_recptr(h), 1), 0);
}

TEST_F(Create, NewrecRollbacksLeaveNothingBehind) {
  int32_t before = tm_livecount(h);
  int32_t d[8] = {1002, 50, 1, 0, 0, 0, 0, 0};  // record kind 21: no such list in the view
  double v[4] = {1, 2, 3, 4};
  int32_t id = 0, st = 0;
  ELEM_REF r{5, 5};
  el_newrec(d, 2, v, id, r, st);
  EXPECT_EQ(st, 401);
  EXPECT_EQ(r.off, 0);
  EXPECT_EQ(r.hdl, 0);
  EXPECT_EQ(tm_livecount(h), before);
  EXPECT_EQ(check(), "");

  // At the size limit (the kind mask asks for accounting).
  mf_ca.w[MF_CA_KINDMASK1] = 2;
  md_setsize(h, 31995);
  int32_t dl[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  el_newrec(dl, 4, v, id, r, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(r.off, 0);
  EXPECT_EQ(tm_livecount(h), before);
  EXPECT_EQ(md_getsize(h), 31995);
  EXPECT_EQ(check(), "");

  md_setsize(h, 0);
  el_newrec(dl, 4, v, id, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_getsize(h), 6);
  EXPECT_EQ(id, el_hdrc(r)[EH_ID]);

  int32_t dn[8] = {9000, 0, 0, 0, 0, 0, 0, 0};  // no record kind
  el_newrec(dn, 1, v, id, r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(tm_livecount(h), before + 1);
}

TEST_F(Create, CreatefullModes) {
  ELEM_REF r{0, 0};
  int32_t pos = 0, st = 0;
  el_createfull(15, 0, r, pos, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(r), 20601);
  EXPECT_EQ(el_getsubtype(r), 20);
  EXPECT_EQ(el_getdisp(r), 1);
  int32_t index = 0, count = 0;
  el_tabfind(0, r, 0, index, count);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(comps(vlist), (std::vector<int32_t>{view.off}));  // not appended
  el_createfull(0, 0, r, pos, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(comps(vlist)[1], r.off);
  EXPECT_EQ(md_recptr(h)[MR_MAINVIEW], r.off);
  el_tabfind(0, r, 0, index, count);
  EXPECT_EQ(count, 6);
  el_createfull(2, 0, r, pos, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(check(), "");
}

}  // namespace
