// Records of the parametric update: relation elements written and read back, the walk for
// an equal record, sub-record 120, the parametric link element and the placement records.
#include "regen/parec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/units.h"
#include "model/colrtab.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/usecount.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "model/vsrel.h"
#include "modelfile/pattern_fixture.h"

namespace {

class PaRec : public PatternModel {
 protected:
  void SetUp() override {
    PatternModel::SetUp();
    // The view's list of link elements.
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, view, 23, 1, hint, st);
    ASSERT_EQ(st, 0);
  }
  // The standard records that the creation of records needs.
  void record_setup() {
    ut_unitstart();
    bd_colrtab();
    ELEM_REF base{0, 0}, r{0, 0};
    int32_t st = 0, setno = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
    md_stdrecs(1, h, r, setno, st);
    ASSERT_EQ(st, 0);
  }
  struct Read {
    int32_t code = -99, kind = -99, length = -99, backrefs = -99;
    std::vector<int32_t> words = std::vector<int32_t>(PA_RELMAXWORDS + 1, -7);
  };
  Read get(const ELEM_REF& e) {
    Read r;
    pa_elemget(e, r.code, r.kind, r.words.data(), r.length, r.backrefs);
    return r;
  }
  ELEM_REF rel(int32_t sub, int32_t code, int32_t kind, int32_t length, const void* value) {
    const int32_t t[2] = {sub, 0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    pa_elemref(t, code, kind, length, value, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  int32_t live(int32_t type) {
    int32_t n = 0;
    const int32_t* r = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < r[MR_ELEMEND]; off += EL_HDRWORDS) {
      ELEM_REF e{h, off};
      if (alive(e) && el_gettype(e) == type) ++n;
    }
    return n;
  }
  static std::vector<int32_t> words_of(const std::vector<TEXT16>& t, std::size_t nwords) {
    std::vector<int32_t> w(nwords, 0);
    std::memcpy(w.data(), t.data(), std::min(t.size() * 2, nwords * 4));
    return w;
  }
};

}  // namespace

TEST_F(PaRec, RelationRecordsReadBackAsWritten) {
  const std::vector<TEXT16> abc = pt16("ABC"), abcd = pt16("ABCD");
  const int32_t raw[2] = {0x01020304, 0x05060708};
  struct Case {
    const char* what;
    int32_t code, kind, length;
    const void* value;
    int32_t datawords, readlength;
    std::vector<int32_t> words;  // the value words read, and what follows them
  };
  const Case cases[] = {
      {"3 characters in 2 words", 12, 1, 6, abc.data(), 3, 6, words_of(abc, 2)},
      {"4 characters and a zero word", -5, 1, 8, abcd.data(), 3, 8,
       [&] {
         std::vector<int32_t> w = words_of(abcd, 2);
         w.push_back(0);
         return w;
       }()},
      {"no value", 7, 0, 0, nullptr, 1, 0, {0}},
      {"raw words", 300, 2, 5, raw, 3, 5, {raw[0], raw[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ELEM_REF e = rel(c.code % 2 != 0 ? 1 : 2, c.code, c.kind, c.length, c.value);
    EXPECT_EQ(el_gettype(e), 3008);
    EXPECT_EQ(el_datlen(e), c.datawords);
    const Read r = get(e);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.length, c.readlength);
    EXPECT_EQ(r.backrefs, 0);
    for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(r.words[i], c.words[i]) << i;
  }
  // Another type: no relation type, nothing made; an element of another type reads nothing.
  const int32_t other[2] = {31500, 0};
  ELEM_REF e{1, 1};
  int32_t st = -1;
  pa_elemref(other, 1, 1, 6, abc.data(), e, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(e.off, 0);
  const Read none = get(mk(1, 0, {1.0, 2.0}));
  EXPECT_EQ(none.code, -99);
  EXPECT_EQ(none.length, -99);
}

TEST_F(PaRec, AReadNeverPassesTheRecordOrItsValueRoom) {
  // A relation element whose data block is longer than a record is read with 129 words.
  const int32_t t[2] = {1, 0};
  std::vector<int32_t> big(200, 0x41414141);
  ELEM_REF e{0, 0};
  int32_t st = -1;
  pa_elemref(t, 1, 2, 4 * 200, big.data(), e, st);
  ASSERT_EQ(st, 0);
  const Read r = get(e);
  EXPECT_EQ(r.length, 4 * PA_RELMAXWORDS);
  EXPECT_EQ(r.words[PA_RELMAXWORDS - 1], 0x41414141);
  EXPECT_EQ(r.words[PA_RELMAXWORDS], -7) << "nothing written past the value words";
  // Its back-references count up to the last one in use.
  ELEM_REF g = tm_newelem(h, 3014, 0, 0);
  tm_addcomp(g, e);
  EXPECT_EQ(get(e).backrefs, 1);
}

TEST_F(PaRec, TheWalkFindsTheFirstEqualRecord) {
  const std::vector<TEXT16> abc = pt16("ABC");
  const ELEM_REF first = rel(1, 40, 1, 6, abc.data());
  rel(1, 40, 1, 6, abc.data());
  const ELEM_REF other = rel(1, 41, 1, 6, abc.data());
  const int32_t depth = ctx_stack.top;
  const int32_t t1[2] = {1, 0};
  ELEM_REF found{9, 9};
  pa_chainwalk(t1, 40, 1, abc.data(), 6, found);
  EXPECT_EQ(found.off, first.off);
  EXPECT_EQ(ctx_stack.top, depth);
  pa_chainwalk(t1, 41, 1, abc.data(), 6, found);
  EXPECT_EQ(found.off, other.off);
  // The whole value words count: a text that differs after its 0 unit is another text.
  std::vector<TEXT16> tail = abc;
  tail[3] = TEXT16::of('Z');
  pa_chainwalk(t1, 40, 1, tail.data(), 6, found);
  EXPECT_EQ(found.off, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  // Another subtype, another length: none; no relation type: the output is not touched.
  const int32_t t2[2] = {2, 0};
  pa_chainwalk(t2, 40, 1, abc.data(), 6, found);
  EXPECT_EQ(found.off, 0);
  pa_chainwalk(t1, 40, 1, abc.data(), 4, found);
  EXPECT_EQ(found.off, 0);
  const int32_t bad[2] = {31500, 0};
  found = ELEM_REF{9, 9};
  pa_chainwalk(bad, 40, 1, abc.data(), 6, found);
  EXPECT_EQ(found.off, 9);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(PaRec, LinkElementOverItsComponents) {
  const ELEM_REF a = mk(1, 0, {0.0, 0.0}), b = mk(1, 0, {1.0, 0.0});
  ELEM_REF l{0, 0};
  int32_t st = -1;
  el_chkcomp(3, 1, &a, l, st);
  ASSERT_EQ(st, 0) << "one component never lies in another model";
  EXPECT_EQ(el_gettype(l), 3500);
  EXPECT_EQ(el_getsubtype(l), 3);
  EXPECT_EQ(el_prop120(l), 1);
  el_setprop120(7, l, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_prop120(l), 7);
  ELEM_REF part{0, 0};
  el_getviewsub(34001, 1, l, 1, 0, &part, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(part.off, a.off);
  EXPECT_EQ(el_prop120(a), -1);
  el_setprop120(7, a, st);
  EXPECT_EQ(st, 1);
  const int32_t links = live(3500);
  // A component in another model: nothing is made.
  const int32_t other = tm_newmodel(4, 1);
  const ELEM_REF far = tm_newelem(other, 1, 0, 2);
  md_select(h);
  const ELEM_REF mixed[2] = {a, far};
  el_chkcomp(0, 2, mixed, l, st);
  EXPECT_EQ(st, 702);
  EXPECT_EQ(l.off, 0);
  EXPECT_EQ(live(3500), links);
  // Components of one other model: the link step fails after the creation, and the new
  // element is deleted again.
  const ELEM_REF far2 = tm_newelem(other, 1, 0, 2);
  md_select(h);
  const ELEM_REF both[2] = {far, far2};
  el_chkcomp(0, 2, both, l, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(l.off, 0);
  EXPECT_EQ(live(3500), links);
  (void)b;
}

TEST_F(PaRec, PlacementRecordsByMode) {
  record_setup();
  double v[15];
  for (int i = 0; i < 15; ++i) v[i] = i + 0.5;
  // A designated record with its use count (data sub-record 10) at 1.
  ELEM_REF target{0, 0};
  int32_t tmpl[11] = {20500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t s0 = 0;
  el_createraw(tmpl, 7, target, s0);
  const int32_t img[7] = {5 << 16, 0, 0, 0, 0, 0, 0};
  el_putwords(target, 7, 0, img);
  int32_t ten[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  mf_upg_tbl(target, 10, 0, 0, 3, 10, ten, s0);
  auto uses = [&] {
    int32_t got[10] = {};
    int32_t st = 0;
    el_getvals10(target, got, st);
    return got[0];
  };
  int32_t expect_uses = 1;
  struct Case {
    int32_t mode, status;
  };
  for (const Case c : {Case{2, 0}, Case{-2, 0}}) {
    SCOPED_TRACE(c.mode);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    el_mk14000(c.mode, e, target, v, st);
    ASSERT_EQ(st, c.status);
    EXPECT_EQ(el_gettype(e), 14000);
    EXPECT_EQ(uses(), ++expect_uses) << "the designated record is used once more";
    int32_t first = 0;
    el_getints(e, 1, 0, &first);
    EXPECT_EQ(first, target.off);
    const std::vector<double> got = vals(e);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[15], 14.5);
    // Rewritten in place.
    double w[15] = {};
    w[0] = 9.0;
    for (int32_t m : {1, -1}) {
      st = -1;
      el_mk14000(m, e, target, w, st);
      EXPECT_EQ(st, 0);
      EXPECT_EQ(vals(e)[1], 9.0);
      EXPECT_EQ(vals(e)[15], 0.0);
    }
  }
  ELEM_REF e{0, 0};
  int32_t st = -1;
  el_mk14000(7, e, target, v, st);
  EXPECT_EQ(st, 102);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(uses(), 3) << "rewrites and refusals count nothing";
}
