// Texts of symbol instances: recorded in the definition, drawn per outermost instance from
// placed copies into a text structure, the copies deleted again.
#include <cstring>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "sym_fixture.h"

class DpSymText : public SymTest {
 protected:
  // The texts are drawn from copies, which the copier places in the model's current view.
  void SetUp() override {
    SymTest::SetUp();
    int32_t st = 0, pos = 0;
    const ELEM_REF vlist = tm_newelem(h, 3002, 0, 0);
    md_setrootent(1, 1, root, vlist, 0, st);
    ASSERT_EQ(st, 0);
    ELEM_REF v{0, 0};
    el_createfull(0, 0, v, pos, st);
    ASSERT_EQ(st, 0);
    md_setview(v);
  }
  ELEM_REF text(const ELEM_REF& def, const std::u16string& s, float x, float y, float ch) {
    const int32_t n = 9 + (2 * static_cast<int32_t>(s.size()) + 3) / 4;
    ELEM_REF e = tm_newelem(h, 1002, 0, n);
    el_hdrw(e)[EH_TYPE] |= 1 << 24;  // displayed
    std::vector<int32_t> v(static_cast<size_t>(n), 0);
    v[0] = word_fromflt(ch);
    int32_t vd = 0, f1 = 0, f2 = 0, j = 0, last = 0, font = 0, a = 0, sl = 0, hh = 0, vv = 0;
    txt_unpkattr(0, v[1], a, vd, f1, f2, j, hh, vv);
    v[2] = word_fromflt(x);
    v[3] = word_fromflt(y);
    v[4] = word_fromflt(ch);
    txt_unpkfont(0, v[5], sl, last, font);
    v[6] = word_fromflt(ch);
    v[7] = word_fromflt(ch * 1.5f);
    std::vector<TEXT16> u(static_cast<size_t>(2 * (n - 9)), TX_END);
    for (size_t k = 0; k < s.size(); ++k) u[k] = TEXT16::of(static_cast<uint16_t>(s[k]));
    std::memcpy(v.data() + 9, u.data(), 4u * static_cast<size_t>(n - 9));
    el_putwords(e, n, 0, v.data());
    link(def, e, 15);
    return e;
  }
  static int32_t live_count(int32_t hdl) {
    int32_t n = 0;
    const int32_t used = md_elemused(hdl);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 <= used; off += EL_HDRWORDS)
      if (sym_live(ELEM_REF{hdl, off})) ++n;
    return n;
  }
};

TEST_F(DpSymText, OneTextStructurePerOutermostInstanceFromPlacedCopies) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  text(def, u"AB", 1, 1, 0.5f);
  const int32_t before = live_count(h);
  ELEM_REF i1 = instance(2001, def, 10, 20, 0, 1);
  ELEM_REF i2 = instance(2001, def, -5, 3, M_PI / 2, 2);
  const int32_t with = live_count(h);
  draw(i1, 0, 101);
  const int32_t t1 = dspstat.sym_xstruct;
  draw(i2, 0, 102);
  const int32_t t2 = dspstat.sym_xstruct;
  EXPECT_EQ(live_count(h), with) << "the copies are deleted again";
  EXPECT_EQ(with, before + 2);
  ASSERT_NE(t1, 0);
  ASSERT_NE(t2, 0);
  EXPECT_NE(t1, t2);
  EXPECT_EQ(static_cast<uint32_t>(t1) >> 24, 102u);
  // The text's origin (1, 1) is placed by the instance; a text that is not view-dependent
  // keeps its angle and size, so its drawn point keeps the same offset from its origin in
  // the turned and scaled copy as in the unturned one.
  const std::vector<El> tx1 = of(t1, PHIGS_EL_X_TEXT16), tx2 = of(t2, PHIGS_EL_X_TEXT16);
  ASSERT_EQ(tx1.size(), 1u);
  ASSERT_EQ(tx2.size(), 1u);
  const double dx = tx1[0].r[0] - 11, dy = tx1[0].r[1] - 21;
  EXPECT_NEAR(dx, 0.0, 1.0);
  EXPECT_NEAR(tx2[0].r[0], -5 - 2 * 1 + dx, 1e-3);
  EXPECT_NEAR(tx2[0].r[1], 3 + 2 * 1 + dy, 1e-3);
  for (auto [caller, t] : {std::pair{101, t1}, std::pair{102, t2}}) {
    SCOPED_TRACE(caller);
    const std::vector<int32_t> x1 = executed(executed(caller).back());
    ASSERT_EQ(x1.size(), 2u);
    EXPECT_EQ(x1[1], t) << "executed after the definition";
  }
  int32_t w[4];
  sym_kind10get(def, w);
  EXPECT_EQ(w[0], 1) << "one text recorded";
}

TEST_F(DpSymText, ADefinitionWithoutTextsGetsNoTextStructure) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  draw(instance(2001, def, 0, 0, 0, 1), 0, 101);
  EXPECT_EQ(dspstat.sym_xstruct, 0);
  EXPECT_EQ(executed(executed(101).back()).size(), 1u);
}

TEST_F(DpSymText, ATextThatCannotBeCopiedIsLeftOut) {
  ELEM_REF def = definition();
  text(def, u"A", 0, 0, 0.5f);
  ELEM_REF gone = text(def, u"B", 2, 0, 0.5f);
  draw(instance(2001, def, 0, 0, 0, 1), 0, 101);
  const int32_t t = dspstat.sym_xstruct;
  ASSERT_NE(t, 0);
  EXPECT_EQ(count(t, PHIGS_EL_X_TEXT16), 2);
  // The second text's record is damaged behind the recorded reference (it can no longer be
  // copied): the first is still drawn.
  el_hdrw(gone)[EH_TYPE] = 0;
  const int32_t before = live_count(h);
  draw(instance(2001, def, 5, 0, 0, 1), 0, 102);
  EXPECT_EQ(count(dspstat.sym_xstruct, PHIGS_EL_X_TEXT16), 1);
  EXPECT_EQ(live_count(h), before + 1) << "only the new instance stays";
}

// A recorded text deleted after the definition was built: its header is taken by the next
// element made, here an instance of the same definition. The stale reference is passed over
// instead of copying and drawing that instance from within its own text pass.
TEST_F(DpSymText, ARecordedTextWhoseSlotWasReusedIsPassedOver) {
  ELEM_REF def = definition();
  text(def, u"A", 0, 0, 0.5f);
  ELEM_REF gone = text(def, u"B", 2, 0, 0.5f);
  draw(instance(2001, def, 0, 0, 0, 1), 0, 101);
  int32_t st = 0;
  el_delete(gone, st);
  ASSERT_EQ(st, 0);
  ELEM_REF reused = instance(2001, def, 5, 0, 0, 1);
  ASSERT_EQ(reused.off, gone.off) << "the freed header is taken again";
  const int32_t before = live_count(h);
  draw(reused, 0, 102);
  const int32_t t = dspstat.sym_xstruct;
  EXPECT_EQ(static_cast<uint32_t>(t) & 0xFFFFu, 2u) << "one text structure made";
  EXPECT_EQ(count(t, PHIGS_EL_X_TEXT16), 1);
  EXPECT_EQ(live_count(h), before);
  EXPECT_EQ(dspstat.show_depth, 0);
}

// The texts of an instance of another model are copied into the system model of slot 229,
// which takes the rotation of the instance's model first; under an auxiliary view it takes
// none.
TEST_F(DpSymText, TheCopiesModelTakesTheRotationOfTheInstancesModel) {
  // A settings element (root entry 3) with a view angle, in this model and in slot 229.
  const auto settings = [](int32_t hdl, const ELEM_REF& rt, double angle) {
    const ELEM_REF s = tm_newelem(hdl, 4501, 0, 13);
    int32_t st = 0;
    md_setrootent(1, 4, rt, s, 0, st);
    ASSERT_EQ(st, 0);
    int32_t w[2];
    std::memcpy(w, &angle, sizeof w);
    el_putsub(s, 12, 0, 6, 2, w, st);
    ASSERT_EQ(st, 0);
  };
  settings(h, root, 30 * M_PI / 180);
  const int32_t copies = tm_newmodel(229, 1);
  ASSERT_NE(copies, 0);
  settings(copies, tm_newelem(copies, 4000, 0, 20), 0.0);
  md_select(h);
  ELEM_REF def = definition();
  text(def, u"AB", 1, 1, 0.5f);
  for (const bool aux : {false, true}) {
    SCOPED_TRACE(aux);
    if (aux) md_setauxview(1, ELEM_REF{h, def.off});
    const ELEM_REF i = instance(2002, def, 10, 20, 0, 1);
    dspstat.sym_nested = 1;
    dspstat.sym_explicit = 1;
    SYM_DEF d;
    d.def = def;
    d.model = h;
    d.found = true;
    const SYM_PLACE p{10, 20, 1, 0, 1};
    sym_textpass(i, d, 0, p, 0, 0, 1);
    double a = -1.0;
    int32_t st = 0;
    md_rotangle(ELEM_REF{copies, 0}, a, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(a, aux ? 0.0 : 30 * M_PI / 180, 1e-12);
    EXPECT_EQ(md_curhdl(), h) << "the current model comes back";
    md_setauxview(0, ELEM_REF{h, 0});
  }
}
