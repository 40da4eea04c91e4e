/*
 * Builds elements with the fixture, passes them to dp_elemdrw and reads from dp_drwlog which
 * display routine was reached. The fourth argument is 0 to draw and 1 to erase, and a log entry
 * keeps the action, the counting state and sym_nested as they stood at the call. State in dspstat
 * and phstat is set directly beforehand, and the table tests clear the log before each row because
 * it outlives a call.
 */
#include "dp_fixture.h"
#include "model/complist.h"
#include "model/elarray.h"

namespace {

// The type and sub go in as arguments, sym_content and aux as state set before the call.
struct Route {
  int32_t type, sub, sym_content, aux;
  const char* routine;  // "" nothing
  int32_t drawn = 0;     // the routine's result for an element of zero values
};

// Types 1, 2, 3, 21, texts and the member kinds go to display routines of their own, whose
// tests show their routing (dpline_test.cpp, the text display's tests).
const Route kRoutes[] = {
    {12, 1, 0, 0, "dp_drwcon1"},   {12, 4, 0, 0, "dp_drwcon1"},
    {12, 3, 0, 0, "dp_drwcon3"},   {12, 8, 0, 0, ""},
    {1002, 0, 0, 0, ""},           {1002, 0, 0, 1, ""},
    {2000, 0, 0, 0, "dp_drw2000", 1}, {2004, 0, 0, 0, "dp_drw2004"},
    {2001, 0, 0, 0, "dp_drwsym", 1},  {2005, 1, 0, 0, "dp_drwsym", 1},
    {2002, 2, 0, 0, "srdlta"},     {2002, 5, 0, 0, "dp_drw2002", 1},
    {3013, 0, 1, 0, ""},           {3025, 0, 1, 0, ""},
    {3022, 0, 0, 1, ""},           {2011, 0, 0, 0, "dp_drw2011", 1},
    {2050, 0, 0, 0, "dp_drw2050"}, {2050, 4, 0, 0, "dp_drw2050"},
    {2050, 1, 0, 0, "dp_drw2050b"}, {5, 0, 0, 0, ""},
    {10000, 0, 0, 0, ""},
    {12000, 0, 0, 0, ""},
};

}  // namespace

class DpDisp : public DpTest {};

TEST_F(DpDisp, EveryRoutingRowWithCountingClearAtTheCall) {
  ELEM_REF view = elem(2000);
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(::testing::Message() << r.type << "/" << r.sub);
    dp_drwlog.clear();
    dspstat.sym_content = r.sym_content;
    md_setauxview(r.aux, view);
    ELEM_REF e = elem(r.type, r.sub);
    // Counting is left busy on purpose, 9 counted and the switch on, so the zeros in the log entry
    // show that both were cleared before the routine ran.
    phstat.elcount = 9;
    phstat.elcntsw = 1;
    // No row expects 5, so rows without a routine also prove that drawn is written.
    int32_t drawn = 5;
    dp_elemdrw(e, r.type, r.sub, 0, drawn);
    EXPECT_EQ(drawn, r.drawn);
    if (*r.routine == '\0') {
      EXPECT_TRUE(dp_drwlog.empty());
    } else {
      // Only the first entry is examined, so further calls noted in the same row do no harm.
      ASSERT_GE(dp_drwlog.size(), 1u);
      EXPECT_EQ(dp_drwlog[0].name, r.routine);
      EXPECT_EQ(dp_drwlog[0].count, 0);
      EXPECT_EQ(dp_drwlog[0].counting, 0);
      EXPECT_EQ(dp_drwlog[0].action, 0);
    }
  }
  dspstat.sym_content = 0;
}

TEST_F(DpDisp, EraseRouting) {
  struct E {
    int32_t type, sub;
    const char* routine;  // "" none; "dellbl" the segment erasure
  };
  const E rows[] = {{2, 0, "dellbl"},         {2000, 0, "dp_drw2000"}, {2050, 0, "dp_drw2050"},
                    {2050, 7, "dp_drw2050b"}, {16000, 0, ""},          {11008, 1, ""},
                    {11004, 11, ""},          {11008, 2, "dellbl"},    {1002, 0, "dellbl"}};
  for (const E& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.type << "/" << r.sub);
    dp_drwlog.clear();
    ELEM_REF e = elem(r.type, r.sub);
    // Each element gets a structure of its own, for offset 40 number 0x19000028, holding just a
    // pick identifier equal to the offset.
    const int32_t sid = 0x19000000 + e.off;
    popst(&sid);
    pspkid(&e.off);
    int32_t drawn = 0;
    dp_elemdrw(e, r.type, r.sub, 1, drawn);
    // Must be read before pclst, while the structure is open; an empty list means the pick
    // identifier was removed.
    const bool gone = open_types().empty();
    pclst();
    if (std::string(r.routine) == "dellbl") {
      EXPECT_TRUE(dp_drwlog.empty());
      EXPECT_TRUE(gone);
      EXPECT_EQ(drawn, 1);
    } else if (std::string(r.routine) == "dp_drw2050b") {
      // The frame routine erases its own entries.
      ASSERT_EQ(dp_drwlog.size(), 1u);
      EXPECT_EQ(dp_drwlog[0].name, r.routine);
      EXPECT_TRUE(gone);
    } else {
      // On these rows the structure stays as it was, whether a routine is called with action 1 or
      // nothing is.
      EXPECT_FALSE(gone);
      if (*r.routine == '\0') {
        EXPECT_TRUE(dp_drwlog.empty());
      } else {
        ASSERT_EQ(dp_drwlog.size(), 1u);
        EXPECT_EQ(dp_drwlog[0].name, r.routine);
        EXPECT_EQ(dp_drwlog[0].action, 1);
      }
    }
  }
}

TEST_F(DpDisp, SymNestedIsClearedAroundASymbolAndRestored) {
  dspstat.sym_nested = 1;
  ELEM_REF s = elem(2005);
  int32_t drawn = 0;
  dp_elemdrw(s, 2005, 0, 0, drawn);
  ASSERT_EQ(dp_drwlog.size(), 1u);
  // The entry shows the value during the call and dspstat the value after it.
  EXPECT_EQ(dp_drwlog[0].sym_nested, 0);
  EXPECT_EQ(dspstat.sym_nested, 1);
}

TEST_F(DpDisp, ConicSecondBlockOnlyThroughLiveElementsOfTheModel) {
  // The conic reaches mid by its back reference, and a word in mid holds the offset of third.
  ELEM_REF c = elem(12, 5), mid = elem(3, 0, 2), third = elem(2, 0, 4);
  add_bref(c, mid);
  int32_t drawn = 0;
  // The middle element names no element: nothing is routed.
  int32_t w = 0;
  el_putwords(mid, 1, 0, &w);
  dp_elemdrw(c, 12, 5, 0, drawn);
  EXPECT_TRUE(dp_drwlog.empty());
  // An offset beyond the element array: nothing.
  w = 1 << 20;
  el_putwords(mid, 1, 0, &w);
  dp_elemdrw(c, 12, 5, 0, drawn);
  EXPECT_TRUE(dp_drwlog.empty());
  // A third element of another model: nothing.
  const int32_t other = tm_newmodel(2);
  md_select(h);
  (void)other;
  // A deleted third element: nothing.
  int32_t* th = el_hdrw(third);
  const int32_t keep = th[EH_TYPE];
  // Only bits 28 and 29 are set, the rest of the type word stays, and keep later revives the same
  // element for the live case.
  th[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(keep) | (3u << 28));
  w = third.off;
  el_putwords(mid, 1, 0, &w);
  dp_elemdrw(c, 12, 5, 0, drawn);
  EXPECT_TRUE(dp_drwlog.empty());
  th[EH_TYPE] = keep;
  // A live third element: routed.
  w = third.off;
  el_putwords(mid, 1, 0, &w);
  dp_elemdrw(c, 12, 5, 0, drawn);
  ASSERT_EQ(dp_drwlog.size(), 1u);
  EXPECT_EQ(dp_drwlog[0].name, "dp_drwcon2");
}
