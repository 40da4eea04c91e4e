// The mass-property option dialogue walked with scripted inputs: the result shown, the
// centroid symbol only while bodies are summed, rows written at a position, below a picked
// row and at a point, undone, numbered by key-in, and the ways out.
#include "tasks/geometry/edmassopt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "model/elhdr.h"
#include "support/model_checker.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edmass.h"
#include "tasks/geometry/edopt.h"
#include "tasks/geometry/edsect.h"
#include "tasks/geometry/edtable.h"

namespace {

std::vector<int32_t> g_state, g_row, g_texts, g_symbols;

int32_t live(int32_t type) {
  int32_t n = 0;
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    n += el_reflive(e) && el_gettype(e) == type;
  }
  return n;
}

void record() {
  g_state.push_back(EDOPT.cur);
  g_row.push_back(EDPARCA.rownum);
  g_texts.push_back(live(1002));
  g_symbols.push_back(live(2002));
}

class EdMassOpt : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    ed_atwait = record;
    g_state.clear(), g_row.clear(), g_texts.clear(), g_symbols.clear();
    EDOPT = EDOPT_REC{};
    EDRES = EDRES_REC{};
    EDPARCA = EDPARCA_REC{};
    EDPARCA.body = MASSREC{7.8, 1, 2, 3, 10, 20, 30, 0.5, 0.25, 0.125};
    EDPARCA.density = 7.8;
    EDPARCA.volume = 1.0;
    EDPARCA.totvol = 4.0;
    EDPARCA.rownum = 1;
  }
  void TearDown() override { ev_ldclear(); }
  int32_t run() {
    const double p[2] = {3.0, 4.0};
    int32_t input = -1;
    ed_massmenu(p, input);
    return input;
  }
  // The texts of the model in array order, as ASCII.
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    const int32_t h = md_curhdl();
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (!el_reflive(e) || el_gettype(e) != 1002) continue;
      double at[2];
      std::array<int32_t, TXT_ATTRWORDS> attrs{};
      static TEXT16 t[TXT_TEXTMAX + 1];
      int32_t bytes = 0, st = 0;
      txt_getattr(at, attrs, bytes, t, e, st);
      std::string s;
      for (int32_t i = 0; i < TXT_TEXTMAX && !t[i].is_end(); ++i)
        s.push_back(static_cast<char>(t[i].value() & 0x7F));
      out.push_back(s);
    }
    return out;
  }
};

}  // namespace

TEST_F(EdMassOpt, RowsWrittenUndoneAndNumbered) {
  plain(5, 1027, 3);  // 1 -> 5: no symbol outside the summing mode
  key("0");           // refused: 1070
  key("100");         // refused
  key("99");
  position(10, 10);   // 5 -> 6: heading, row 99 and its number
  plain(4);           // 6 -> 5: undone, the number back to 99
  position(10, 10);   // row 99 again: the next is 1
  plain(5, 1003, 1);  // a foreign menu: no event, the same state
  plain(4);           // undone: 1 -> 99
  plain(6);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(g_state, (std::vector<int32_t>{1, 5, 5, 5, 5, 6, 5, 6, 6, 5}));
  EXPECT_EQ(g_symbols[1], 0) << "no symbol while the bodies are not summed";
  EXPECT_NE(ed_rows[0][1].find("Volume 1"), std::string::npos) << dump(0);
  EXPECT_NE(ed_rows[0][1].find("Mass 7.8"), std::string::npos) << dump(0);
  EXPECT_NE(ed_rows[2][2].find("The value must be greater than 0"), std::string::npos) << dump(2);
  EXPECT_NE(ed_rows[3][2].find("The value must be greater than 0"), std::string::npos) << dump(3);
  EXPECT_EQ(g_row[3], 1) << "0 and 100 leave the number";
  EXPECT_EQ(g_row[4], 99);
  EXPECT_NE(ed_rows[4][0].find("Row 99"), std::string::npos) << dump(4);
  EXPECT_EQ(g_texts[5], g_texts[4] + 3) << "heading, row and number";
  EXPECT_EQ(g_row[5], 1) << "after 99 comes 1";
  EXPECT_EQ(g_texts[6], g_texts[4]) << "undone";
  EXPECT_EQ(g_row[6], 99);
  EXPECT_EQ(g_row[8], 1);
  EXPECT_EQ(g_row[9], 99) << "undone at 1: 99";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdMassOpt, RowBelowAPickedRowAndAtAPointSymbolWhenSumming) {
  EDPARCA.sumswitch = 1;
  // A row 99 of an older table.
  int32_t n = 99, st = -1;
  double v[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, at[2] = {0, 20};
  ELEM_REF old{0, 0};
  ed_tablerow(1, n, v, at, old, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF pt = make(1, 0, {40.0, 40.0});
  plain(5, 1027, 3);  // 1 -> 5 with the symbol
  pick(old);          // below row 99: numbered 1
  plain(5, 1011, 1);  // leaves with 5
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(g_state, (std::vector<int32_t>{1, 5, 6}));
  EXPECT_EQ(g_symbols[1], 1) << "the symbol while summing";
  // A second call: the number goes on; at the point, with a heading.
  plain(5, 1027, 3);
  pick(pt);
  plain(6);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(g_symbols.back(), 2) << "one symbol each call";
  const std::vector<std::string> t = texts();
  ASSERT_EQ(t.size(), 6u);
  // The old row, row 1 below it and its number, a heading, row 2 and its number.
  EXPECT_EQ(t[1].substr(0, 5), " 1   ");
  EXPECT_EQ(t[1].size(), 173u);
  EXPECT_EQ(t[2], "1");
  EXPECT_EQ(t[3].rfind("Row", 0), 0u);
  EXPECT_EQ(t[4].substr(0, 5), " 2   ");
  EXPECT_EQ(t[5], "2");
  EXPECT_EQ(EDPARCA.rownum, 3);
  // The saved result: volume is the total while summing.
  EXPECT_DOUBLE_EQ(EDPARCA.saved[11], 4.0);
  EXPECT_DOUBLE_EQ(EDPARCA.saved[10], 7.8);
  EXPECT_EQ(md_check(md_curhdl()), "");
}
