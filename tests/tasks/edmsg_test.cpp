// Element-kind messages, markers and highlighting of the geometry task.
#include "tasks/edmsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/units.h"
#include "display/dpelem.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "tasks/ed_fixture.h"
#include "tasks/vwdisp.h"

namespace {

// Fixture for the message tests and, through EdMarker and EdHilite, for the marker and
// highlighting tests. The helpers it does not define itself, such as make, holder, sub_record and
// state, come in through EdModel.
class EdMsg : public EdModel {
 protected:
  // The number starts at -1, which no test expects, so a call that leaves its output unwritten
  // fails the comparison instead of passing by chance.
  static int32_t kind(const ELEM_REF& e) {
    int32_t m = -1;
    ed_kindmsgno(e, m);
    return m;
  }
};

TEST_F(EdMsg, KindMessageOfEveryTableRow) {
  struct Row {
    int32_t type, sub, msg;
  };
  // The rows cover listed subtypes and the fallbacks. A subtype without its own row may fall back
  // to the number of its type (1/3 gives 8000 like 1/0, 2/9 gives 8002 like 2/0) or to 8029 (3/4,
  // 21/4). Types without any row, 4 and 9999, give 8029 as well.
  const std::vector<Row> rows = {
      {1, 1, 8010},     {1, 5, 8045},     {1, 0, 8000},     {1, 3, 8000},     {2, 0, 8002},
      {2, 1, 8030},     {2, 6, 8030},     {2, 2, 8031},     {2, 3, 8031},     {2, 4, 8032},
      {2, 5, 8032},     {2, 8, 8037},     {2, 13, 8043},    {2, 14, 8043},    {2, 9, 8002},
      {3, 0, 8003},     {3, 1, 8003},     {3, 2, 8011},     {3, 3, 8012},     {3, 4, 8029},
      {12, 1, 8013},    {12, 3, 8006},    {12, 5, 8029},    {21, 0, 8007},    {21, 1, 8015},
      {21, 2, 8016},    {21, 3, 8043},    {21, 4, 8029},    {1002, 0, 8008},  {1002, 1, 8038},
      {1002, 2, 8038},  {1002, 50, 8102}, {1002, 51, 8102}, {1002, 52, 8102}, {1002, 60, 8103},
      {1002, 7, 8008},  {2000, 3, 8021},  {2001, 0, 8022},  {2002, 0, 8023},  {2002, 10, 8023},
      {2002, 1, 8017},  {2002, 2, 8018},  {2002, 3, 8019},  {2002, 4, 8020},  {2002, 20, 8044},
      {2002, 40, 8105}, {2002, 41, 8105}, {2002, 5, 8029},  {2003, 0, 8024},  {2005, 0, 8104},
      {2050, 0, 8040},  {3014, 1, 8043},  {3014, 2, 8048},  {3014, 3, 8049},  {3014, 4, 8029},
      {3015, 0, 8027},  {3016, 0, 8028},  {3018, 1, 8009},  {3018, 2, 8025},  {3018, 3, 8018},
      {3018, 4, 8026},  {3018, 5, 8023},  {3018, 6, 8029},  {3020, 0, 8034},  {3021, 0, 8035},
      {3022, 0, 8036},  {3025, 0, 8039},  {3500, 1, 8074},  {3500, 11, 8084}, {3500, 15, 8085},
      {3500, 16, 8086}, {3500, 20, 8087}, {3500, 21, 8088}, {3500, 22, 8089}, {3500, 30, 8090},
      {3500, 31, 8091}, {3500, 32, 8092}, {3500, 33, 8093}, {3500, 40, 8094}, {3500, 41, 8095},
      {3500, 12, 8029}, {3510, 0, 8096},  {3510, 3, 8099},  {3510, 4, 8029},  {3520, 0, 8100},
      {3520, 1, 8101},  {3520, 2, 8029},  {10000, 0, 8052}, {11000, 8, 8050}, {11000, 1, 8051},
      {11000, 3, 8067}, {11000, 2, 8068}, {11000, 0, 8055}, {11003, 0, 8060}, {11004, 0, 8054},
      {11005, 0, 8058}, {11008, 1, 8056}, {11008, 0, 8053}, {11010, 0, 8061}, {12000, 127, 8071},
      {12000, 1, 8062}, {12005, 0, 8066}, {14000, 0, 8069}, {14010, 0, 8070}, {15000, 0, 8065},
      {16000, 0, 8057}, {4, 0, 8029},     {9999, 0, 8029},
  };
  for (const Row& r : rows) {
    int32_t d[8] = {r.type, r.sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t idx = 0, st = -1;
    el_create(d, 6, e, idx, st);
    // Stops the test at the first element that cannot be created, because kind would otherwise be
    // asked about a null reference.
    ASSERT_EQ(st, 0);
    EXPECT_EQ(kind(e), r.msg) << r.type << "/" << r.sub;
  }
  ELEM_REF none{0, 0};
  EXPECT_EQ(kind(none), ED_KINDANY);
}

TEST_F(EdMsg, KindsReadFromFontAndColourWord) {
  // Type and subtype are 1/0 both times, so only the line font separates 8001 from the 8000 that
  // the table expects.
  EXPECT_EQ(kind(make(1, 0, {1, 2}, 7)), 8001) << "a point in line font 7";
  EXPECT_EQ(kind(make(1, 0, {1, 2}, 6)), 8000);
  // The same 10000/0 gives 8052 in the table, where the seventh word is 0. With 3 in that word the
  // message becomes 8059.
  int32_t d[8] = {10000, 0, 1, 0, 0, 0, 3, 0}, idx = 0, st = -1;
  ELEM_REF inst{0, 0};
  el_create(d, 4, inst, idx, st);
  EXPECT_EQ(kind(inst), 8059) << "bits 8-15 of the colour word set";
}

TEST_F(EdMsg, ConicsOfSubtypesTwoAndFour) {
  struct Case {
    int32_t sub;
    int32_t record;  // sub-record on the holder: 0 none, 19, 21, or 1921 both
    double fifth;
    bool related;  // subtype 2: the conic has a related element at all
    int32_t msg;
  };
  // For subtype 2 the fifth value picks one of two messages: with record 19, 0.0 gives 8046 and
  // 0.5 gives 8047; with record 21, 0.0 gives 8041 and -1.0 gives 8042; without a record, 0.0
  // gives 8005 and 2.0 gives 8004. When both records are present, 19 wins. Subtype 4 does not
  // follow the fifth value this way: record 21 with 1.0 still gives 8041.
  const std::vector<Case> cases = {
      {2, 19, 0.0, true, 8046},   {2, 19, 0.5, true, 8047},  {2, 21, 0.0, true, 8041},
      {2, 21, -1.0, true, 8042},  {2, 0, 0.0, true, 8005},   {2, 0, 2.0, true, 8004},
      {2, 1921, 0.0, true, 8046}, {2, 0, 0.0, false, 8005},  {2, 0, 3.0, false, 8004},
      {4, 19, 0.0, false, 8046},  {4, 21, 1.0, false, 8041}, {4, 1921, 0.0, false, 8046},
      {4, 0, 1.0, false, 8014},
  };
  for (const Case& c : cases) {
    ELEM_REF conic = make(12, c.sub, {0, 0, 0, 0, c.fifth, 0, 0});
    ELEM_REF target = conic;
    // A related conic of subtype 2 is judged by the sub-records of the element that references it,
    // so they go on the holder. In the other cases the target stays the conic itself.
    if (c.sub == 2 && c.related) target = holder({conic});
    if (c.record == 19 || c.record == 1921) sub_record(target, 19, 2);
    if (c.record == 21 || c.record == 1921) sub_record(target, 21, 2);
    // Sub-records on the conic itself do not count for subtype 2.
    if (c.sub == 2 && c.related && c.record == 0) sub_record(conic, 19);
    EXPECT_EQ(kind(conic), c.msg) << c.sub << " " << c.record << " " << c.fifth;
  }
  // A fifth value the conic does not hold counts as 0.0.
  EXPECT_EQ(kind(make(12, 2, {1, 2, 3})), 8005);
}

TEST_F(EdMsg, SurfaceViewRecords) {
  ELEM_REF bare = make(12005, 0, {0});
  // Both outputs start with values that are wrong for this case, so the checks below prove that
  // ed_surfrel writes 0 and a null reference when it finds no record.
  ELEM_REF rec{1, 1};
  int32_t k = -1;
  ed_surfrel(bare, rec, k);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(rec.off, 0);
  EXPECT_EQ(kind(bare), 8066);

  ELEM_REF s5 = make(12005, 0, {0});
  ELEM_REF r5 = holder({s5}, 17010, 5);
  ed_surfrel(s5, rec, k);
  EXPECT_EQ(k, 4) << "a subtype-5 record without a subtype 6 behind it";
  EXPECT_EQ(rec.off, r5.off);
  EXPECT_EQ(kind(s5), 8073);

  ELEM_REF s4 = make(12005, 0, {0});
  // Two records reference the same surface, the subtype-5 one created first. The expected answer
  // is therefore decided by subtype and not by order of creation.
  holder({s4}, 17010, 5);
  ELEM_REF r4 = holder({s4}, 17010, 4);
  // This record references r4 and not the surface, so it is reached only by a second step from the
  // subtype-4 record.
  ELEM_REF r6 = holder({r4}, 17010, 6);
  ed_surfrel(s4, rec, k);
  EXPECT_EQ(k, 6) << "the subtype-4 record comes first, and a subtype 6 is behind it";
  EXPECT_EQ(rec.off, r6.off);
  EXPECT_EQ(kind(s4), 8072);

  ELEM_REF other = make(12005, 0, {0});
  // A 17010 record of another subtype counts as no record at all.
  holder({other}, 17010, 7);
  ed_surfrel(other, rec, k);
  EXPECT_EQ(k, 0);
}

TEST_F(EdMsg, PromptShowsTheKindMessage) {
  testing::internal::CaptureStdout();
  ed_prompt(make(2, 0, {0, 1, 0, 0, 1}));
  const std::string out = testing::internal::GetCapturedStdout();
  // Without catalogues the message area reports the number it was asked to show.
  EXPECT_NE(out.find("8002"), std::string::npos) << out;
}

// Fixture for ed_marker. The tests read dp_elemlog, a log shared by all tests, where a drawing
// appears as {5, 0} and a removal from the display as {5, 1}.
class EdMarker : public EdMsg {
 protected:
  void SetUp() override {
    // The base set-up runs first, so whatever it may log is dropped by the clear and each test
    // starts from an empty log.
    EdMsg::SetUp();
    dp_elemlog.clear();
  }
  static std::vector<double> vals(const ELEM_REF& e, int32_t n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    el_getpts(e, n, 0, v.data());
    return v;
  }
};

TEST_F(EdMarker, CreateEachKind) {
  // A value other than 1 makes the unit factor visible in the length of the direction marker, 0.75
  // x 2 = 1.5.
  drwunits.upi = 2.0;
  struct Case {
    int32_t kind, type, sub, byte3, nvals;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 10, 0, 2}, {2, 1, 11, 0, 2}, {3, 2, 30, 34, 5}}) {
    // Position (1, 2) followed by direction (0, 1). The first two kinds store only the position;
    // the third turns all four numbers into a line of five values.
    const double data[4] = {1.0, 2.0, 0.0, 1.0};
    ELEM_REF m{0, 0};
    int32_t st = -1;
    dp_elemlog.clear();
    ed_marker(ED_MKCREATE, c.kind, data, m, st);
    ASSERT_EQ(st, 0) << c.kind;
    int32_t t = 0, s = 0;
    el_gettypes(m, t, s);
    EXPECT_EQ(t, c.type);
    EXPECT_EQ(s, c.sub);
    EXPECT_EQ(el_getbyte3(m), c.byte3);
    EXPECT_EQ(el_getcolor(m), -dspattr.w[0]) << "the negated echo colour";
    EXPECT_EQ(el_getfont(m), 0);
    EXPECT_EQ(el_getdisp(m), 1);
    int32_t n = 0;
    el_datcount(2, m, n);
    EXPECT_EQ(n, c.nvals);
    if (c.kind == 3) {
      // The line through (1, 2) and (1, 2) + 0.75 x 2 x (0, 1): normal (-1, 0).
      const std::vector<double> v = vals(m, 5);
      // The line is stored as a unit normal, its distance and two parameters along the line. Here
      // the distance is the normal times the point: -1 x 1 + 0 x 2 = -1.
      EXPECT_NEAR(v[0], -1.0, 1e-12);
      EXPECT_NEAR(v[1], 0.0, 1e-12);
      EXPECT_NEAR(v[2], -1.0, 1e-12);
      EXPECT_NEAR(v[4] - v[3], 1.5, 1e-12);
    } else {
      EXPECT_EQ(vals(m, 2), (std::vector<double>{1.0, 2.0}));
    }
    EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{5, 0}})) << "drawn";
  }
}

TEST_F(EdMarker, CreatedWithTheDescriptorWhileAttributesAreOn) {
  // Font 5 differs from the font 0 expected in the marker, so the test fails if the active
  // attributes leak into the new element.
  at_setfont(5);
  at_setactive(1);
  // The switched-on state reads back as -1, not as the 1 that was passed in; the check after the
  // creation compares with the same value.
  ASSERT_EQ(at_isactive(), -1);
  const double p[2] = {3, 4};
  ELEM_REF m{0, 0};
  int32_t st = -1;
  ed_marker(ED_MKCREATE, ED_MKPOINT, p, m, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getfont(m), 0);
  EXPECT_EQ(el_getwidthb(m), 0);
  EXPECT_EQ(el_getcolor(m), -dspattr.w[0]);
  EXPECT_EQ(at_isactive(), -1) << "switched on again";
  at_setactive(0);
  ed_marker(ED_MKCREATE, ED_MKPOINT, p, m, st);
  EXPECT_EQ(at_isactive(), 0) << "left off";
}

TEST_F(EdMarker, RefusalsChangeNothing) {
  const double zero[4] = {1.0, 1.0, 0.0, 0.0};
  ELEM_REF m{0, 0};
  int32_t st = -1;
  const int32_t before = md_recptr(1) != nullptr ? 1 : 0;
  (void)before;
  ed_marker(ED_MKCREATE, ED_MKDIR, zero, m, st);
  EXPECT_EQ(st, 9) << "a direction of no length";
  EXPECT_EQ(m.off, 0) << "nothing created";
  // The kinds directly outside 1 to 3, and a negative one, for both operations that depend on the
  // kind.
  for (int32_t bad : {0, 4, -1})
    for (int32_t op : {ED_MKCREATE, ED_MKMOVE}) {
      // Reset before each call, so that a 9 left by the previous refusal cannot satisfy the check.
      st = -1;
      ed_marker(op, bad, zero, m, st);
      EXPECT_EQ(st, 9) << op << " kind " << bad;
    }
  for (int32_t op : {0, 6, 99}) {
    st = -1;
    ed_marker(op, ED_MKPOINT, zero, m, st);
    EXPECT_EQ(st, 9) << op;
  }
  // A refusal must come before any drawing, so none of the calls above may leave an entry.
  EXPECT_TRUE(dp_elemlog.empty());
}

TEST_F(EdMarker, MoveDeleteHighlight) {
  const double p[4] = {1.0, 1.0, 1.0, 0.0};
  ELEM_REF m{0, 0};
  int32_t st = -1;
  ed_marker(ED_MKCREATE, ED_MKDIR, p, m, st);
  ASSERT_EQ(st, 0);
  dp_elemlog.clear();
  // Direction (0, 2) at (5, 5) has the unit normal (-1, 0), which gives the distance -1 x 5 + 0 x
  // 5 = -5. The length 2 of the direction does not enter.
  const double q[4] = {5.0, 5.0, 0.0, 2.0};
  ed_marker(ED_MKMOVE, ED_MKDIR, q, m, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(vals(m, 5)[0], -1.0, 1e-12);
  EXPECT_NEAR(vals(m, 5)[2], -5.0, 1e-12);
  const double zero[4] = {5.0, 5.0, 0.0, 0.0};
  ed_marker(ED_MKMOVE, ED_MKDIR, zero, m, st);
  EXPECT_EQ(st, 9);
  EXPECT_NEAR(vals(m, 5)[2], -5.0, 1e-12) << "unchanged";
  // One removal and one drawing, both from the first move. Had the refused move taken the marker
  // off the display before checking its direction, a third entry would follow.
  EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {5, 0}}));

  dp_elemlog.clear();
  // The null data pointer is allowed here because highlighting needs no coordinates.
  ed_marker(ED_MKHILITE, 99, nullptr, m, st);
  EXPECT_EQ(st, 0) << "the kind is not examined";
  EXPECT_EQ(state(m), 2);
  ed_marker(ED_MKNORMAL, 0, nullptr, m, st);
  EXPECT_EQ(state(m), 1);

  // Changing the highlight may log redraws too, so the log is emptied to leave only the entry of
  // the deletion.
  dp_elemlog.clear();
  ed_marker(ED_MKDELETE, 0, nullptr, m, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(el_hdrc(m)[EH_DATA] != 0) << "deleted";
  EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}}));
}

// A marker reference that names no marker any more (a save purged the marker and moved an
// element of the drawing into its slot): neither moved nor deleted.
TEST_F(EdMarker, AReferenceThatNamesNoMarkerChangesNothing) {
  const double p[4] = {1.0, 1.0, 1.0, 0.0};
  ELEM_REF m{0, 0};
  int32_t st = -1;
  ed_marker(ED_MKCREATE, ED_MKPOINT, p, m, st);
  ASSERT_EQ(st, 0);
  // Deleted directly in the store and not through ed_marker, so m keeps the offset of a slot that
  // is now free.
  el_delete(m, st);
  // A point of the drawing (subtype 0) takes the slot, as the compaction of a save would.
  const int32_t d[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const double at[2] = {7.0, 8.0};
  ELEM_REF pt{0, 0};
  int32_t id = 0;
  el_newrec(d, 2, at, id, pt, st);
  ASSERT_EQ(st, 0);
  // The rest of the test means something only if the stale reference and the new point share a
  // slot.
  ASSERT_EQ(pt.off, m.off) << "the freed slot is taken again";
  dp_elemlog.clear();
  const double q[2] = {2.0, 2.0};
  // The point has type 1 like a point marker and differs only in subtype, 0 against 10, so the
  // type alone cannot tell them apart.
  for (int32_t op : {ED_MKMOVE, ED_MKDELETE}) {
    st = -1;
    ed_marker(op, ED_MKPOINT, q, m, st);
    EXPECT_EQ(st, 9) << op;
  }
  EXPECT_EQ(vals(pt, 2), (std::vector<double>{7.0, 8.0}));
  EXPECT_TRUE(el_hdrc(pt)[EH_DATA] != 0) << "the point stays";
  EXPECT_TRUE(dp_elemlog.empty());
  // A slot left empty: nothing either.
  el_delete(pt, st);
  st = -1;
  ed_marker(ED_MKDELETE, ED_MKPOINT, nullptr, m, st);
  EXPECT_EQ(st, 9);
}

// There is no set-up of its own here, so each test that checks the log clears it after building
// its elements.
class EdHilite : public EdMsg {};

TEST_F(EdHilite, RedrawsOnlyOnAChange) {
  ELEM_REF l = make(2, 0, {0, 1, 0, 0, 1});
  dp_elemlog.clear();
  ed_hilite(2, l);
  EXPECT_EQ(state(l), 2);
  // A change of state takes the element off the display and draws it again, hence two entries for
  // each effective call.
  EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {5, 0}}));
  dp_elemlog.clear();
  ed_hilite(2, l);
  EXPECT_TRUE(dp_elemlog.empty()) << "already highlighted";
  // Modes other than 1 and 2 are ignored: they neither reset the highlight nor redraw.
  for (int32_t mode : {0, 3, -1}) ed_hilite(mode, l);
  EXPECT_EQ(state(l), 2);
  EXPECT_TRUE(dp_elemlog.empty());
  ed_hilite(1, l);
  EXPECT_EQ(state(l), 1);
  EXPECT_EQ(dp_elemlog.size(), 2u);
}

TEST_F(EdHilite, HiddenElementsAndMembers) {
  ELEM_REF a = make(2, 0, {0, 1, 0, 0, 1});
  ELEM_REF b = make(1, 0, {1, 1});
  ELEM_REF hidden = make(1, 0, {2, 2});
  el_setattrs(0, hidden);
  ASSERT_EQ(state(hidden), 0);
  ELEM_REF inner = holder({b});
  // Two levels: top references a, inner and hidden, and inner references b.
  ELEM_REF top = holder({a, inner, hidden});
  dp_elemlog.clear();
  ed_hilite(2, top);
  EXPECT_EQ(state(top), 2);
  EXPECT_EQ(state(a), 2);
  EXPECT_EQ(state(inner), 2);
  EXPECT_EQ(state(b), 2) << "members of members follow";
  EXPECT_EQ(state(hidden), 0) << "not shown: untouched";
  EXPECT_EQ(dp_elemlog.size(), 2u) << "only the element itself is redrawn";

  dp_elemlog.clear();
  ed_hilite(2, hidden);
  EXPECT_EQ(state(hidden), 0);
  EXPECT_TRUE(dp_elemlog.empty());

  // A member already highlighted under a top element that is not: the top changes.
  ed_hilite(1, top);
  // Only a is highlighted now while top is back to normal. The walk must not take the unchanged
  // member as a sign that nothing changed.
  ed_hilite(2, a);
  dp_elemlog.clear();
  ed_hilite(2, top);
  EXPECT_EQ(state(top), 2);
  EXPECT_EQ(dp_elemlog.size(), 2u);
}

TEST_F(EdHilite, AReferenceCycleEnds) {
  ELEM_REF a = make(3010, 0, {});
  ELEM_REF b = holder({a});
  int32_t st = -1;
  // Closes the loop: b already references a, and now a references b. A walk that followed
  // references without noticing the return would never end.
  el_insrels(a, 1, 0, &b, st);
  ASSERT_EQ(st, 0) << "a and b reference each other";
  ed_hilite(2, a);
  EXPECT_EQ(state(a), 2);
  EXPECT_EQ(state(b), 2);
  // Starts from the other element of the loop, so the reset has to reach a through b.
  vw_elwalk(1, b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(state(a), 1);
  vw_elwalk(1, b, st);
  EXPECT_EQ(st, 1) << "no change";
  // A mode that is not accepted reports 1, the same status as a walk that changed nothing.
  vw_elwalk(3, b, st);
  EXPECT_EQ(st, 1);
}

}  // namespace
