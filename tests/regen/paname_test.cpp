// Named values: look-up by name, note values and pattern kinds, renaming a note with its
// tolerance notes, the numbered names, pattern names under multi-byte code sets, and the
// parameter set of a pattern read from and stored into its named values.
#include "regen/paname.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/names.h"
#include "model/vsrel.h"
#include "modelfile/pattern_fixture.h"
#include "support/selmodel.h"
#include "win32/win32.h"

namespace {

class PaName : public PatternModel {
 protected:
  void SetUp() override {
    PatternModel::SetUp();
    // dim_nameopt is a global, so the value set here would outlast this fixture if TearDown did
    // not put it back to 0.
    dim_nameopt = 2;
  }
  void TearDown() override { dim_nameopt = 0; }
  // The stored name is read apart from the displayed text, because a rename has to change both.
  std::string name16(const ELEM_REF& e) {
    TEXT16 t[EL_NAME16MAX + 1] = {};
    int32_t st = 0;
    el_getname16(e, t, st);
    std::string s;
    for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
    return s;
  }
  std::string shown(const ELEM_REF& e) {
    const TextRead r = readtext(e);
    return std::string(r.s.begin(), r.s.end());
  }
  static std::string ascii(const TEXT16* t) {
    std::string s;
    for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
    return s;
  }
  int32_t counter() {
    int32_t v = -1, form = 0, nread = 0, st = 0;
    el_propget(view, 110, 0, 1, 0, form, &v, nread, st);
    return v;
  }
  // Packs exactly four characters into one word of sub-record 3, without a terminator, so a
  // shorter name needs blanks as in "PV  ". When el_putsub answers 2 the word is stored through
  // el_subset instead; the test of numbered names relies on being able to name the view twice.
  void name4(const ELEM_REF& e, const char* four) {
    int32_t w = 0, st = 0;
    std::memcpy(&w, four, 4);
    el_putsub(e, 3, 0, 0, 1, &w, st);
    if (st == 2) el_subset(e, 3, 0, 0, 1, &w, st);
    ASSERT_EQ(st, 0);
  }
};

}  // namespace

// One name is a prefix of the other, so a comparison that stopped at the shorter length would
// confuse BOLTS.Num.1 with BOLTS.Num.10.
TEST_F(PaName, NotesAreFoundByTheirWholeName) {
  const ELEM_REF a = note("BOLTS.Num.1", 6.0);
  const ELEM_REF b = note("BOLTS.Num.10", 7.0);
  const int32_t depth = ctx_stack.top;
  ELEM_REF e{1, 1};
  int32_t st = -7;
  el_findname16(pt16("BOLTS.Num.1").data(), e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e.off, a.off);
  pa_findvar(pt16("BOLTS.Num.10").data(), e, st);
  EXPECT_EQ(e.off, b.off);
  // This text begins both names and equals neither. The answer is 201 with the offset cleared, so
  // the note found just before does not linger in e.
  el_findname16(pt16("BOLTS.Num.").data(), e, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  double v = 0;
  pa_evalexpr(pt16("BOLTS.Num.10").data(), v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 7.0);
  pa_evalexpr(pt16("NONE").data(), v, st);
  EXPECT_EQ(st, 201);
  // A note without its value record, and an element that is no note.
  const ELEM_REF bare = text(50, 0, 0, u"N");
  pa_noteval(bare, v, st);
  EXPECT_EQ(st, 1);
  pa_noteval(mk(1, 0, {1.0, 2.0}), v, st);
  EXPECT_EQ(st, 103);
}

TEST_F(PaName, KindRecordsStopAtTheFirstMissing) {
  const ELEM_REF p = pattern("K", 0, 0, 1, 2, 0, {});
  int32_t kind = -1, params[2] = {-1, -1}, st = -1;
  // kind receives the component count and params the kinds of the components. With second kind 0
  // the pattern has no 420 record and the call ends with status 1, yet the count 1 and first kind
  // 2 read before it stay in the outputs. A caller cannot take status 1 to mean that nothing was
  // written.
  pa_getkind(p, kind, params, st);
  EXPECT_EQ(st, 1) << "no 420, whatever the kind";
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(params[0], 2);
  EXPECT_EQ(params[1], -1);
  const ELEM_REF q = pattern("Q", 0, 0, 2, 1, 3, {});
  pa_getkind(q, kind, params, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(params[1], 3);
  const ELEM_REF none = pattern("N", 0, 0, 0, 1, 3, {});
  // Reset because the call before wrote to it. A count of 0 gives no first record, so the walk
  // stops at once although both component kinds were supplied.
  kind = -1;
  pa_getkind(none, kind, params, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(kind, -1);
}

TEST_F(PaName, NumberedNamesFromTheViewCounter) {
  name4(view, "PV  ");
  const int32_t n = counter();
  TEXT16 a[16], b[16];
  int32_t st = -1;
  pa_nextname(0, a, st);
  ASSERT_EQ(st, 0);
  pa_nextname(0, b, st);
  EXPECT_EQ(ascii(a), "D" + std::to_string(n));
  EXPECT_EQ(ascii(b), ascii(a)) << "mode 0 does not use the name";
  // Mode 1 uses the number up, and both functions draw on the same counter. With n at 5 the two
  // calls give D5 and D6 and leave the counter at 7.
  pa_nextname(1, a, st);
  pa_viewname(1, b, st);
  EXPECT_EQ(ascii(a), "D" + std::to_string(n));
  EXPECT_EQ(ascii(b), "D" + std::to_string(n + 1));
  EXPECT_EQ(counter(), n + 2);
  st = -5;
  pa_nextname(2, a, st);
  EXPECT_EQ(st, -5) << "another mode does nothing";
  EXPECT_EQ(counter(), n + 2);
  // Without the counter there is no name.
  name4(view, "VIEW");
  // Property 110 has not been touched; changing the view's four-character name is enough to make
  // the counter impossible to find.
  pa_nextname(1, a, st);
  EXPECT_EQ(st, 901) << "a main view's counter is on the \"PV  \" element";
}

TEST_F(PaName, RenamingANoteAndItsToleranceNotes) {
  const ELEM_REF free = note("LEN", 2.5);
  int32_t st = -1;
  // Its own name: nothing to do.
  pa_renamenote(free, pt16("LEN").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(shown(free), "LEN = 2.5");
  note("TAKEN", 1.0);
  pa_renamenote(free, pt16("TAKEN").data(), st);
  EXPECT_EQ(st, 11);
  EXPECT_EQ(name16(free), "LEN");
  pa_renamenote(mk(1, 0, {0.0, 0.0}), pt16("X").data(), st);
  EXPECT_EQ(st, 103);
  // A note that no element references: renamed, its text rewritten, changed marks set.
  el_setbit9(0, free);
  // Both marks are cleared beforehand, so a 1 read after the rename can only come from it.
  el_setbit9(0, view);
  pa_renamenote(free, pt16("WIDTH").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name16(free), "WIDTH");
  EXPECT_EQ(shown(free), "WIDTH = 2.5");
  EXPECT_EQ(el_getbit9(free), 1);
  EXPECT_EQ(el_getbit9(ELEM_REF{h, el_getlink(free)}), 1);
  // A parametric dimension's note: its tolerance notes follow.
  const ELEM_REF dim = mk(3015, 1, {0.0});
  pa_dimparam(dim, pt16("X1").data(), st);
  ASSERT_EQ(st, 0);
  const ELEM_REF x1 = find("X1");
  ASSERT_NE(x1.off, 0);
  // Finding the names under W is not enough: the X1 names must be gone too, which shows that the
  // tolerance notes were renamed and not copied.
  pa_settexts(x1, pt16("W").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name16(x1), "W");
  EXPECT_NE(find("W.UT").off, 0);
  EXPECT_NE(find("W.LT").off, 0);
  EXPECT_EQ(find("X1.UT").off, 0);
  EXPECT_EQ(find("X1.LT").off, 0);
}

TEST_F(PaName, PatternNamesKeepWholeCharactersInTheirField) {
  // Nine wide characters: each takes two bytes in these code sets, so four fit before the
  // 0 byte of the ten-byte field.
  struct Page {
    uint32_t cp;
    uint16_t ch;
  };
  const Page pages[] = {{932, 0x3042}, {936, 0x4E2D}, {949, 0xAC00}, {950, 0x4E2D}};
  for (const Page& pg : pages) {
    SCOPED_TRACE(pg.cp);
    kernel32_set_locale(pg.cp, "English");
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    const ELEM_REF p = mk(2005, 0, {0, 0, 1, 0, 1, 0});
    std::vector<TEXT16> wide(9, TEXT16::of(pg.ch));
    wide.push_back(TX_END);
    mf_putname16(p, wide.data(), st);
    ASSERT_EQ(st, 0);
    char field[16];
    std::memset(field, '#', sizeof field);
    pa_getname(p, field, st);
    ASSERT_EQ(st, 0);
    // Nine characters need 18 bytes and nine are free before the 0. A fifth character would need
    // bytes 8 and 9, so the name ends after 8 bytes, the 0 goes to byte 8 and the byte left over
    // is a blank.
    EXPECT_EQ(std::strlen(field), 8u);
    EXPECT_EQ(field[8], '\0');
    EXPECT_EQ(field[9], ' ');
    for (int i = PA_NAMELEN; i < 16; ++i) EXPECT_EQ(field[i], '#') << "nothing past the field";
  }
  // Back to a single-byte code page, so the last page of the loop does not reach later tests. A
  // letter is one byte here, and the eleven of LONGPATTERN are cut to nine.
  kernel32_set_locale(1252, "English");
  int32_t st = -1;
  cs_langinit(st);
  const ELEM_REF p = mk(2005, 0, {0, 0, 1, 0, 1, 0});
  name(p, "LONGPATTERN");
  char field[PA_NAMELEN];
  pa_elemname(p, field, st);
  EXPECT_STREQ(field, "LONGPATTE");
}

TEST_F(PaName, RecordsByNameInEitherPass) {
  // Second views of a model: the filter-mode pass yields no record of that name, the
  // element-mode pass finds it.
  const SelModel m = sm_build(7, 0);
  const ELEM_REF s2{m.h, m.seconds[1]};
  int32_t st = -1;
  mf_putname16(s2, pt16("SET2").data(), st);
  ASSERT_EQ(st, 0);
  const int32_t depth = ctx_stack.top;
  ELEM_REF e{1, 1};
  el_findbyname(pt16("SET2").data(), e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e.off, s2.off);
  EXPECT_EQ(md_recaddr(e.hdl), md_recaddr(m.h));
  // Trailing blanks of a stored name do not count.
  mf_putname16(s2, pt16("SET3  ").data(), st);
  rg_ctxrun(pt16("SET3").data(), e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e.off, s2.off);
  rg_ctxrun(pt16("NONE").data(), e, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(e.off, 0);
  el_findbyname(pt16("").data(), e, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(PaName, ParameterSetsOfPatterns) {
  // One row gives the pattern to build and the outputs expected of pa_getparams. The strings in
  // values are suffixes to the pattern's name, and -9 marks an output that the call must leave
  // untouched.
  struct Case {
    const char* what;
    std::string name;
    int32_t count, k1, k2;
    std::vector<std::pair<std::string, double>> values;
    int32_t status, rotate, counts0, counts1;
    // Values are packed by component: a circular first component takes v[0] to v[2], a linear one
    // v[0] and v[1]. The ring offset 0.5 therefore lands in v[3], behind the 1, 90 and 0 of the
    // circular part.
    double v[6];
  };
  // Num values go to counts, ULr to rotate and the others to v. A circular pattern without ULr
  // reports rotate -1, while a linear one leaves rotate alone. Counts lose their fraction toward
  // zero, so 3.9 gives 3 and -0.5 gives 0. A pattern lacking Ang still returns its count 2 and
  // distance 3 along with status 1, whereas count 3 or a missing 420 record stops before Num is
  // read.
  const Case cases[] = {
      {"circular BOLTS",
       "BOLTS",
       1,
       2,
       0,
       {{".Num.1", 6}, {".Rad.1", 2}, {".IAn.1", 60}, {".SAn.1", 15}, {".ULr.1", 1}},
       0,
       1,
       6,
       -9,
       {2, 60, 15, -9, -9, -9}},
      {"a count truncated, no ULr",
       "C2",
       1,
       2,
       0,
       {{".Num.1", 3.9}, {".Rad.1", 2}, {".IAn.1", 60}, {".SAn.1", 15}},
       0,
       -1,
       3,
       -9,
       {2, 60, 15, -9, -9, -9}},
      {"a negative count toward zero",
       "L1",
       1,
       1,
       0,
       {{".Num.1", -0.5}, {".Dis.1", 1.5}, {".Ang.1", 45}},
       0,
       -9,
       0,
       -9,
       {1.5, 45, -9, -9, -9, -9}},
      {"rings: component 2 under digit 2",
       "R",
       2,
       2,
       3,
       {{".Num.1", 4},
        {".Rad.1", 1},
        {".IAn.1", 90},
        {".SAn.1", 0},
        {".ULr.1", 0},
        {".Num.2", 2},
        {".ROf.2", 0.5}},
       0,
       0,
       4,
       2,
       {1, 90, 0, 0.5, -9, -9}},
      {"names cut to nine characters", "LONGPATTERNNAME", 1, 1, 0,
       {{".Num.1", 2}, {".Dis.1", 3}, {".Ang.1", 0}}, 0, -9, 2, -9, {3, 0, -9, -9, -9, -9}},
      {"a missing value stops", "M", 1, 1, 0, {{".Num.1", 2}, {".Dis.1", 3}}, 1, -9, 2, -9,
       {3, -9, -9, -9, -9, -9}},
      {"count 3", "T3", 3, 1, 1, {{".Num.1", 2}}, 1, -9, -9, -9, {-9, -9, -9, -9, -9, -9}},
      {"count 2 without 420", "T2", 2, 1, 0, {{".Num.1", 2}}, 1, -9, -9, -9,
       {-9, -9, -9, -9, -9, -9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ELEM_REF p = pattern(c.name, 3.0, 4.0, c.count, c.k1, c.k2, c.values);
    char field[PA_NAMELEN];
    double origin[2] = {-9, -9}, v[6] = {-9, -9, -9, -9, -9, -9};
    int32_t rotate = -9, count = -9, kinds[2] = {-9, -9}, counts[2] = {-9, -9}, st = -1;
    pa_getparams(p, field, origin, 0, rotate, count, kinds, counts, v, st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(origin[0], 3.0);
    EXPECT_EQ(origin[1], 4.0);
    EXPECT_EQ(rotate, c.rotate);
    EXPECT_EQ(counts[0], c.counts0);
    EXPECT_EQ(counts[1], c.counts1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], c.v[i]) << i;
  }
}

TEST_F(PaName, ConstructionElementsOfAPattern) {
  const ELEM_REF p = pattern("P", 0, 0, 2, 2, 3, {});
  const ELEM_REF ph = mk(1, 0, {0, 0}), ps = mk(1, 0, {1, 0}), sp = mk(1, 0, {2, 0});
  const ELEM_REF sl = line(0, 0, 1, 0), il = line(0, 0, 0, 1), other = mk(1, 0, {5, 5});
  name4(ph, "PHPT");
  name4(ps, "PSPT");
  name4(sp, "SPNT");
  name4(sl, "SLIN");
  name4(il, "ILIN");
  name4(other, "XXXX");
  auto link = [&](const ELEM_REF& pat, std::vector<ELEM_REF> refs) {
    int32_t st = 0;
    el_linkvset(7, 33, pat, static_cast<int32_t>(refs.size()), 0, refs.data(), st);
    ASSERT_EQ(st, 0);
  };
  // The link order differs from the order of the output slots: elements are placed by their
  // four-character name, points as PHPT, PSPT, SPNT and lines as SLIN, ILIN.
  link(p, {sl, ph, ps, sp, il});
  ELEM_REF pts[3], lns[2];
  int32_t st = -1;
  pa_compkind(p, pts, lns, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pts[0].off, ph.off);
  EXPECT_EQ(pts[1].off, ps.off);
  EXPECT_EQ(pts[2].off, sp.off);
  EXPECT_EQ(lns[0].off, sl.off);
  EXPECT_EQ(lns[1].off, il.off);
  // Circular without its increment line; two components without SPNT; a linear pattern
  // with both points; an entry without a name ends the scan.
  const ELEM_REF c = pattern("C", 0, 0, 1, 2, 0, {});
  link(c, {ph, ps, sl, other});
  pa_compkind(c, pts, lns, st);
  EXPECT_EQ(st, 1);
  // lns[1] held the ILIN line of the first call, so the 0 shows that a call clears the slot it
  // cannot fill.
  EXPECT_EQ(lns[1].off, 0);
  const ELEM_REF two = pattern("T", 0, 0, 2, 1, 1, {});
  link(two, {ph, ps});
  pa_compkind(two, pts, lns, st);
  EXPECT_EQ(st, 1);
  const ELEM_REF lin = pattern("L", 0, 0, 1, 1, 0, {});
  link(lin, {ps, ph});
  pa_compkind(lin, pts, lns, st);
  EXPECT_EQ(st, 0);
  const ELEM_REF unnamed = mk(1, 0, {7, 7});
  const ELEM_REF cut = pattern("U", 0, 0, 1, 1, 0, {});
  // PSPT stands behind the unnamed element and is not reached, so its slot is 0 although the point
  // is linked.
  link(cut, {ph, unnamed, ps});
  pa_compkind(cut, pts, lns, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(pts[1].off, 0);
  const ELEM_REF nokind = pattern("N", 0, 0, 1, 0, 0, {});
  link(nokind, {ph, ps});
  pa_compkind(nokind, pts, lns, st);
  EXPECT_EQ(st, 1);
}

TEST_F(PaName, ValueTagsStoreTheParameterSet) {
  // BRACKET, one linear component.
  const ELEM_REF b = pattern("BRACKET", 0, 0, 1, 1, 0,
                             {{".Num.1", 1}, {".Dis.1", 1}, {".Ang.1", 1}});
  char field[PA_NAMELEN];
  const double pos[2] = {7.0, 8.0};
  int32_t ulr = 5, st = -1;
  const int32_t k1[1] = {1}, c1[1] = {4};
  const double v1[3] = {2.5, 30.0, 99.0};
  pa_valtags(b, field, pos, 0, ulr, 1, k1, c1, v1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(b)[0], 7.0);
  EXPECT_EQ(vals(b)[1], 8.0);
  EXPECT_EQ(noteval("BRACKET.Num.1"), 4.0);
  EXPECT_EQ(noteval("BRACKET.Dis.1"), 2.5);
  EXPECT_EQ(noteval("BRACKET.Ang.1"), 30.0);
  EXPECT_EQ(shown(find("BRACKET.Dis.1")), "BRACKET.Dis.1 = 2.5") << "the text is rewritten";
  // Components 2 and 3 store under "2": the third overwrites the second.
  const ELEM_REF r = pattern("RING", 0, 0, 2, 2, 3,
                             {{".Num.1", 0}, {".Rad.1", 0}, {".IAn.1", 0}, {".SAn.1", 0},
                              {".Num.2", 0}, {".ROf.2", 0}});
  const int32_t k3[3] = {2, 3, 3}, c3[3] = {6, 2, 3};
  // With three values per component, the second and third start at index 3 and 6. ROf.2 therefore
  // gets 0.5 first and ends as 0.75, and Num.2 goes from 2 to 3.
  const double v3[9] = {1, 60, 10, 0.5, 0, 0, 0.75, 0, 0};
  // ulr is both input and output: 1 is passed in, and the call sets it to -1 because the pattern
  // has no note to hold it.
  ulr = 1;
  pa_valtags(r, field, pos, 0, ulr, 3, k3, c3, v3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ulr, -1) << "no ULr note";
  EXPECT_EQ(noteval("RING.IAn.1"), 60.0);
  EXPECT_EQ(noteval("RING.Num.2"), 3.0);
  EXPECT_EQ(noteval("RING.ROf.2"), 0.75);
  // A missing Dis stops after Num; a named element that is no note counts as missing.
  const ELEM_REF m = pattern("MISS", 0, 0, 1, 1, 0, {{".Num.1", 0}, {".Ang.1", 0}});
  // Nothing is rolled back: Num.1 keeps its new 4 while Ang.1 stays at 0, so a failed store can
  // leave a mixed parameter set.
  pa_valtags(m, field, pos, 0, ulr, 1, k1, c1, v1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(noteval("MISS.Num.1"), 4.0);
  EXPECT_EQ(noteval("MISS.Ang.1"), 0.0);
  const ELEM_REF t = pattern("TXT", 0, 0, 1, 1, 0, {{".Num.1", 0}, {".Dis.1", 0}});
  const ELEM_REF plain = note("TXT.Ang.1", 0);
  // Just the subtype changes. The element keeps the name TXT.Ang.1, so it is the check for a note
  // that has to stop the store.
  el_setsubtype(53, plain);
  pa_valtags(t, field, pos, 0, ulr, 1, k1, c1, v1, st);
  EXPECT_EQ(st, 1) << "a refusal is not reported as success";
}
