// Symbol instances with texts: wrapping into a symbol group, unwrapping, and texts kept in
// line with the definition's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/symref.h"
#include "modelfile/symbols/mfsymstub.h"
#include "modelfile/symbols/mfsymtab.h"
#include "modelfile/text/mftxcodes.h"
#include "support/elstore_fixture.h"
#include "modelfile/symmodel.h"

namespace {

// Checks how a symbol instance is turned into a group holding the instance and its texts, and
// back. SetUp builds a definition with two texts in the MD_SLOT_ALIAS model, then a table and a
// placed instance in the drawing h; the instance reaches the definition through its table entry.
// sym_wrap makes the group, sym_updtexts brings its texts into line with the definition's, and
// sym_unwrap restores the plain instance. The tests change texts on either side, run the update or
// a refresh, and compare lengths and members. Member 0 of a wrapped instance is the instance
// itself, so dtexts[i] corresponds to member i + 1.
class SymText : public ElStore {
 protected:
  ELEM_REF def{0, 0}, group{0, 0}, inst{0, 0};
  std::vector<ELEM_REF> dtexts;
  TEXT16 fill{};

  void SetUp() override {
    ElStore::SetUp();
    // The cut entry reads as the end mark until cs_txtcodes has filled the table; fill has to be
    // taken after that, or text() would compare with the end mark.
    if (TXCODE_INT[TXC_CUT].is_end()) cs_txtcodes();
    fill = TXCODE_INT[TXC_CUT];
    ASSERT_NE(sym_testmodel(MD_SLOT_ALIAS), 0);
    int32_t pos = 0, st = 0, id = 0;
    el_createfull(1, MD_SLOT_ALIAS, def, pos, st);
    ASSERT_EQ(st, 0);
    el_setsubtype(1, def);
    const int32_t gd[8] = {3018, 0, 1, 0, 0, 0, 0, 0};
    const double none[1] = {0.0};
    el_newrec(gd, 1, none, id, group, st);
    ASSERT_EQ(st, 0);
    // el_newrec was handed one dummy value, and the resize to 0 drops it again before the texts
    // are inserted.
    el_datresize(0, group, 0, st);
    add_deftext("ABCDEFGH");
    add_deftext("UVWXYZ");
    // The drawing: a designation table whose entry 4 names the definition, texts flag set.
    md_select(h);
    ELEM_REF dt{0, 0};
    const int32_t td[8] = {3003, 0, 0, 0, 0, 0, 0, 0};
    el_create(td, 16, dt, id, st);
    md_setrootent(1, 3, root, dt, 0, st);
    ASSERT_EQ(st, 0);
    const int32_t w[4] = {def.off, static_cast<int32_t>(SYM_REFRESH), 1, 1};
    // Entries are four words long, so entry 4 starts at word 3 * 4 = 12 and ends the 16-word
    // table. Its first word is the definition's offset.
    el_putints(dt, 4, 12, w);
    const int32_t idesc[8] = {2002, 0, 1, 0, 0, 0, 0, 0};
    const double v[6] = {100, 50, 1, 0, 2, 0};
    el_newrec(idesc, 6, v, id, inst, st);
    ASSERT_EQ(st, 0);
    const int32_t four = 4;
    // The instance names its definition by table entry number, 4, and not by offset; the wrap test
    // reads the number back from the same index after unwrapping.
    el_putints(inst, 1, 5, &four);
  }
  // Makes a text of one unit per character, closed by TX_END. The given model stays the current
  // one on return, so a caller working in the drawing must select h again.
  ELEM_REF make_text(int32_t model, const std::string& s) {
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, 1.0f);
    const int32_t types[2] = {1002, 0};
    const double at[2] = {1.0, 1.0};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    md_select(model);
    maktxt(0, types, at, a, t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // Puts the text behind those already in the definition's group, so dtexts and the group share
  // one order. The drawing is selected again at the end because make_text switched to the
  // definition's model.
  void add_deftext(const std::string& s) {
    ELEM_REF t = make_text(MD_SLOT_ALIAS, s);
    int32_t st = 0;
    el_insrels(group, 1, 10000, &t, st);
    ASSERT_EQ(st, 0);
    dtexts.push_back(t);
    md_select(h);
  }
  int32_t count(const ELEM_REF& g) {
    int32_t t = 0, comps = 0, groups = 0;
    el_getmembers(g, t, comps, groups);
    return comps;
  }
  ELEM_REF member(const ELEM_REF& g, int32_t i) {
    ELEM_REF m{0, 0};
    el_getrefs(g, 1, i, &m);
    return m;
  }
  // The text with fill units shown as '_'.
  std::string text(const ELEM_REF& e) {
    // b is a length in bytes at two per unit, so the loop runs to b / 2; eight fill units give b =
    // 16 and "________".
    TEXT16 t[TXT_TEXTMAX + 1];
    int32_t type = 0, b = 0, st = 0;
    txt_settext(3, e, type, nullptr, nullptr, b, t, st);
    std::string s;
    for (int32_t i = 0; i < b / 2; ++i)
      s.push_back(t[i] == fill ? '_' : static_cast<char>(t[i].value()));
    return s;
  }
  void set_text(const ELEM_REF& e, const std::string& s) {
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    int32_t st = 0;
    // The element's own type and subtype are passed back in, so that the text alone changes. The
    // length is in bytes without the end mark: "ABCD" gives 8.
    const int32_t own[2] = {el_gettype(e), el_getsubtype(e)};
    txt_modtxent(3, e, own, nullptr, nullptr, 2 * static_cast<int32_t>(s.size()), t.data(), st);
    ASSERT_EQ(st, 0);
  }
};

// Wrapping is checked apart from the text update: sym_wrap leaves a group of one member, and
// sym_updtexts then adds one blank text per definition text. The element keeps its reference
// throughout, so inst is the instance, then the group, then the instance again.
TEST_F(SymText, WrapAddsTheDefinitionTextsAndUnwrapGivesThePlainInstanceBack) {
  int32_t st = -1;
  sym_wrap(inst, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(check(), "");
  EXPECT_EQ(el_gettype(inst), 3018);
  EXPECT_EQ(el_getsubtype(inst), 5);
  ASSERT_EQ(count(inst), 1);
  const ELEM_REF m = member(inst, 0);
  EXPECT_EQ(el_gettype(m), 2002);
  EXPECT_EQ(el_getsubtype(m), 10);
  double v[5];
  el_getpts(m, 5, 0, v);
  EXPECT_EQ(v[0], 100.0);
  EXPECT_EQ(v[4], 2.0);
  ELEM_REF d{0, 0};
  mf_symdef(m, d, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(d.off, def.off);
  sym_updtexts(inst, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(count(inst), 3);
  EXPECT_EQ(text(member(inst, 1)), "________");
  EXPECT_EQ(text(member(inst, 2)), "______");
  EXPECT_EQ(el_getsubtype(member(inst, 1)), 2);
  // Placed by the instance: (1, 1) at (100, 50) with scale 2.
  double p[2];
  int32_t a[TXT_ATTRWORDS], type = 0, b = 0;
  TEXT16 t[TXT_TEXTMAX + 1];
  txt_settext(0, member(inst, 1), type, p, a, b, t, st);
  // 100 + 2 * 1 and 50 + 2 * 1: the text's own point is scaled first and then moved to the
  // placement point, without a turn.
  EXPECT_EQ(p[0], 102.0);
  EXPECT_EQ(p[1], 52.0);
  sym_unwrap(inst, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(inst), 2002);
  EXPECT_EQ(el_getsubtype(inst), 0);
  el_getpts(inst, 5, 0, v);
  EXPECT_EQ(v[0], 100.0);
  EXPECT_EQ(v[1], 50.0);
  int32_t entry = 0;
  el_getints(inst, 1, 5, &entry);
  EXPECT_EQ(entry, 4);
  // m was fetched while the group existed; after unwrapping, its header can still be read and
  // shows no data.
  EXPECT_EQ(el_hdrw(m)[EH_DATA], 0) << "the member is deleted";
  EXPECT_EQ(check(), "");
}

TEST_F(SymText, TextsFollowTheDefinition) {
  int32_t st = 0;
  sym_wrap(inst, st);
  sym_updtexts(inst, st);
  ASSERT_EQ(count(inst), 3);
  set_text(member(inst, 1), "ABCD");
  set_text(member(inst, 2), "0123456789");
  // Updating keeps what the instance's texts say and adjusts their lengths: a short one is padded
  // with fill units, a long one loses its end.
  sym_updtexts(inst, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(text(member(inst, 1)), "ABCD____") << "4 characters against 8";
  EXPECT_EQ(text(member(inst, 2)), "012345") << "10 characters against 6";
  // The definition gains a third text: a blank third text is added.
  add_deftext("PQ");
  sym_updtexts(inst, st);
  ASSERT_EQ(count(inst), 4);
  EXPECT_EQ(text(member(inst, 3)), "__");
  EXPECT_EQ(text(member(inst, 1)), "ABCD____");
  // It loses two: the instance's last texts go.
  ELEM_REF gone[2] = {dtexts[1], dtexts[2]};
  for (const ELEM_REF& g : gone) el_delmember(group, g, st);
  sym_updtexts(inst, st);
  // Two members are the instance and one text. The text that stays is the first, with its padded
  // content untouched.
  ASSERT_EQ(count(inst), 2);
  EXPECT_EQ(text(member(inst, 1)), "ABCD____");
  // None left: the group is unwrapped.
  el_delmember(group, dtexts[0], st);
  // With no definition text left, sym_updtexts itself unwraps the group; sym_unwrap is not called
  // here.
  sym_updtexts(inst, st);
  EXPECT_EQ(el_gettype(inst), 2002);
  EXPECT_EQ(check(), "");
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

TEST_F(SymText, TheStoresRefreshWrapsAndUpdates) {
  int32_t st = -1;
  el_symrefresh(inst, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(inst), 3018);
  ASSERT_EQ(count(inst), 3);
  EXPECT_EQ(text(member(inst, 2)), "______");
  // The group's member refreshes through its group; a definition text changed in length.
  set_text(dtexts[1], "UVW");
  // The argument is the wrapped instance, not the group, yet the group's second text shrinks from
  // six fill units to three, the new length of "UVW".
  el_symrefresh(member(inst, 0), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(text(member(inst, 2)), "___");
  EXPECT_EQ(check(), "");
}

TEST_F(SymText, RefusedElementsAndTheRefreshCases) {
  int32_t st = 0;
  // A line is not an instance and a plain instance is not a group, so both calls give status 12.
  sym_wrap(line(), st);
  EXPECT_EQ(st, 12);
  sym_unwrap(inst, st);
  EXPECT_EQ(st, 12);
  // The refresh of a group whose definition is no longer of subtype 1 unwraps it.
  sym_wrap(inst, st);
  sym_updtexts(inst, st);
  el_setsubtype(0, def);
  mf_symrefresh(inst, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(inst), 2002);
}

}  // namespace
