// Colour blocks of element structures and the interior style of fill areas.
#include <algorithm>
#include <random>

#include "dpattr_fixture.h"
#include "graphics/giattr.h"

namespace {

std::string flat(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + ";";
  return s;
}

// A block of the non-text, non-marker classes as stored (indexes 1 and 3 exchanged).
std::string block(int c) {
  const std::string n = std::to_string(c == 1 ? 3 : c == 3 ? 1 : c);
  return "25 " + n + ";45 " + n + ";49 " + n + ";";
}
std::string end(int c) {
  return "67 -" + std::to_string(c) + ";";
}
const std::string kLine = "3 | 0 1 0 1;";  // one polyline of two points

}  // namespace

class SetClr : public DpAttrTest {
 protected:
  int32_t id = 0;
  void SetUp() override {
    DpAttrTest::SetUp();
    log_on();
  }
  // A structure of class cls holding label 1300 and blocks 3, 2 and 1 (a header of its own).
  void header321(int32_t cls) {
    id = sid(cls, 60);
    gi_opnst(id);
    const int32_t one[1] = {1};
    gi_pads(1, one);
    gi_plb(1300);
    for (int32_t c : {3, 2, 1}) {
      gi_psplci(c);
      gi_psici(c);
      gi_psedci(c);
      gi_plb(-c);
    }
    gi_plb(1000);
    open_as(cls);
  }
  void open_as(int32_t cls) {
    dspstat.str_class = cls;
    dspstat.str_id = id;
    dspstat.attr_new = 1;
  }
  static void line() {
    const float x[2] = {0, 1}, y[2] = {0, 1};
    gi_ppl(2, x, y);
  }
  static int32_t pointer_calls() {
    int32_t n = 0;
    for (const std::string& l : phigs_log())
      n += l.rfind("psep ", 0) == 0 || l.rfind("pseplb ", 0) == 0 || l.rfind("posep ", 0) == 0;
    return n;
  }
  std::string closed_listing() {
    gi_clsst();
    return flat(listing(id));
  }
};

TEST_F(SetClr, BlocksAreInsertedHighestFirstAndEntered) {
  header321(6);
  setclr(5, 0, 0, 0);
  line();
  phigs_log_clear();
  setclr(5, 0, 0, 0);
  EXPECT_EQ(pointer_calls(), 0) << "the same colour needs no repositioning";
  line();
  setclr(2, 0, 0, 0);
  line();
  EXPECT_EQ(dspstat.clr_high, 2);
  EXPECT_EQ(dspstat.clr_entered, 1);
  EXPECT_EQ(closed_listing(), "53 1;67 1300;" + block(5) + kLine + kLine + end(5) + block(4) +
                                  end(4) + block(3) + end(3) + block(2) + kLine + end(2) +
                                  block(1) + end(1) + "67 1000;");
}

TEST_F(SetClr, ColourTwoEntersAtItsLabelOneBack) {
  header321(6);
  setclr(3, 0, 0, 0);
  line();
  phigs_log_clear();
  setclr(2, 0, 0, 0);
  EXPECT_EQ(calls("pseplb"), std::vector<std::string>{"pseplb -2"});
  EXPECT_EQ(calls("posep"), std::vector<std::string>{"posep -1"});
  line();
  EXPECT_EQ(closed_listing(), "53 1;67 1300;" + block(3) + kLine + end(3) + block(2) + kLine +
                                  end(2) + block(1) + end(1) + "67 1000;");
}

TEST_F(SetClr, TextAndMarkerClassesGetTheirOwnBlocks) {
  gi_setdscl();
  float h = 0, x = 0, s = 0;
  dp_txtblk(h, x, s);
  // Text class 25: the header's text form holds blocks 6, 5 and 4.
  id = sid(25, 61);
  dp_elattr(4, id);
  gi_opnst(id);
  open_as(25);
  setclr(8, 0, 0, 0);
  line();
  char m[128];
  std::snprintf(m, sizeof m, "34 | %g;31 | %g;32 | %g;35 | 0 1;", static_cast<double>(h),
                static_cast<double>(x), static_cast<double>(s));
  auto text_block = [&](int c) {
    const std::string n = std::to_string(c);
    return "25 " + n + ";45 " + n + ";49 " + n + ";33 " + n + ";" + m;
  };
  const std::string l = closed_listing();
  EXPECT_NE(l.find("67 1300;" + text_block(8) + kLine + "67 -8;67 -99999;" + text_block(7) +
                   "67 -7;67 -99999;25 6;33 6;"),
            std::string::npos)
      << l;
  // Marker class 20: the point form holds block 5.
  id = sid(20, 62);
  dp_elattr(1, id);
  gi_opnst(id);
  open_as(20);
  setclr(7, 0, 0, 0);
  const float px[1] = {0}, py[1] = {0};
  gi_ppm(1, px, py);
  const std::string p = closed_listing();
  EXPECT_NE(p.find("67 1300;28 7;5 | 0 0;67 -7;28 6;67 -6;28 5;67 -5;"), std::string::npos) << p;
}

TEST_F(SetClr, HardcopyWidthSubBlocks) {
  dspstat.lw_scale[0] = 0.5f;
  dspstat.lw_scale[1] = 0.25f;
  header321(6);
  phstat.wkid = 2;
  setclr(5, -1, 0, 0);  // class -1: label (-1 - 1) x 128 - 5
  line();
  setclr(5, 3, 0, 0);  // width 3 is class 0: label -133
  line();
  EXPECT_EQ(dspstat.clr_wclass, 0);
  phigs_log_clear();
  setclr(5, -1, 1, 0);  // keep: back into -261, the class stays
  EXPECT_EQ(calls("pseplb"), std::vector<std::string>{"pseplb -261"});
  EXPECT_EQ(dspstat.clr_wclass, 0);
  line();
  phigs_log_clear();
  setclr(5, 2, 0, 0);  // same colour and class, keep 0: nothing
  EXPECT_EQ(pointer_calls(), 0);
  phstat.wkid = 1;
  EXPECT_EQ(closed_listing(), "53 1;67 1300;" + block(5) + "24 | 0.5;" + kLine + kLine +
                                  "67 -261;24 | 0.25;" + kLine + "67 -133;" + end(5) + block(4) +
                                  end(4) + block(3) + end(3) + block(2) + end(2) + block(1) +
                                  end(1) + "67 1000;");
}

TEST_F(SetClr, NestedDrawChangesNothingAndKeepsTheCountingSwitch) {
  header321(6);
  const std::string before = flat(listing(id));
  for (int32_t on : {0, 1}) {
    if (on != 0)
      dp_cnton();
    else
      dp_cntoff();
    phigs_log_clear();
    setclr(5, 0, 0, 4);
    int32_t count = 0, sw = 0;
    dp_qcount(count, sw);
    EXPECT_EQ(sw, on);
    EXPECT_TRUE(phigs_log().empty());
  }
  EXPECT_EQ(dspstat.attr_new, 1);
  // In draw mode nothing it emits is counted, and the switch comes back on.
  int32_t c0 = 0, sw = 0;
  dp_qcount(c0, sw);
  setclr(5, 0, 0, 0);
  int32_t c1 = 0;
  dp_qcount(c1, sw);
  EXPECT_EQ(c1, c0);
  EXPECT_EQ(sw, 1);
  dp_cntoff();
  EXPECT_EQ(closed_listing().size() > before.size(), true);
}

TEST_F(SetClr, AColourWithoutABlockGetsOneInItsPlace) {
  // The group 2 header holds blocks 6, 5 and 4; index 2 has none.
  id = sid(6, 63);
  dp_elattr(2, id);
  gi_opnst(id);
  open_as(6);
  setclr(2, 0, 0, 0);
  line();
  const std::string l = closed_listing();
  EXPECT_NE(l.find("67 -4;" + block(2) + kLine + end(2) + "67 1000;"), std::string::npos) << l;
  EXPECT_EQ(l.rfind("53 1;", 0), 0u) << "nothing in front of the header";
}

TEST_F(SetClr, AStructureWithoutBlocksLeavesThePointer) {
  id = sid(6, 64);
  gi_opnst(id);
  const int32_t one[1] = {1};
  gi_pads(1, one);
  line();
  gi_plb(1300);
  line();
  open_as(6);
  for (int32_t ep : {1, 3}) {
    gi_psep(ep);
    setclr(3, 0, 0, 0);
    int32_t err = 0, now = 0;
    gi_pqep(err, now);
    EXPECT_EQ(now, ep);
    EXPECT_EQ(dspstat.clr_high, 0);
  }
  EXPECT_EQ(closed_listing(), "53 1;" + kLine + "67 1300;" + kLine);
}

TEST_F(SetClr, InteriorStyleCodes) {
  id = sid(6, 65);
  gi_opnst(id);
  struct Row {
    int32_t code;
    std::string out;
  };
  const Row rows[] = {
      {-1, "43 1;"}, {-2, "43 3;44 8045;"}, {-3, "43 3;44 8135;"}, {0, ""}, {-4, ""}};
  for (const Row& r : rows) {
    gi_pemst(id);
    dp_intstyle(r.code);
    EXPECT_EQ(flat(listing(id)), r.out) << r.code;
  }
  gi_clsst();
}

TEST_F(SetClr, HardcopyHatchIndexIsWrittenBack) {
  id = sid(6, 66);
  gi_opnst(id);
  for (int32_t ws : {1, 2})
    for (int32_t given : {8045, 8135, 12}) {
      phstat.wkid = ws;
      int32_t idx = given;
      gi_pemst(id);
      gi_psisi(idx);
      const int32_t want = ws == 2 && given != 12 ? 0 : given;
      EXPECT_EQ(idx, want) << ws << " " << given;
      EXPECT_EQ(flat(listing(id)), "44 " + std::to_string(want) + ";");
    }
  phstat.wkid = 1;
  gi_clsst();
}

// setclr keeps where it found the block labels and carries them over the elements inserted
// at its pointer; whatever else happens to the structure, it must end where a search from
// the top ends. The same edits are made twice: once as they come, once with the places
// forgotten before every call (the search from the top), and the pointers and the
// structures must agree.
class SetClrPlaces : public SetClr, public ::testing::WithParamInterface<int32_t> {
 protected:
  // Label 1300, blocks 5 to 1, block 3 twice (two display colours alike), and label 1000.
  void build(int32_t strid) {
    gi_opnst(strid);
    gi_plb(1300);
    for (int32_t c : {5, 4, 3, 3, 2, 1}) {
      gi_psplci(c);
      gi_psici(c);
      gi_psedci(c);
      gi_plb(-c);
    }
    gi_plb(1000);
    dspstat.str_class = 6;
    dspstat.str_id = strid;
    dspstat.attr_new = 1;
  }
  static int32_t pointer() {
    int32_t err = 0, ep = 0;
    gi_pqep(err, ep);
    return ep;
  }
  static int32_t size() {
    const int32_t ep = pointer();
    gi_psep(99999);
    const int32_t n = pointer();
    gi_psep(ep);
    return n;
  }
  // Block label searches from the top (label 1300 is always looked for there).
  static int32_t top_searches() {
    const std::vector<std::string> log = phigs_log();
    int32_t n = 0;
    for (std::size_t k = 0; k + 1 < log.size(); ++k)
      n += log[k] == "psep 0" && log[k + 1].rfind("pseplb ", 0) == 0 && log[k + 1] != "pseplb 1300";
    return n;
  }
  struct Run {
    std::vector<int32_t> pointers;
    std::string structure;
    int32_t searches = 0;
  };
  Run run(int32_t strid, bool forget) {
    build(strid);
    phigs_log_clear();
    std::mt19937 rng(41);
    auto pick = [&](int32_t lo, int32_t hi) {
      return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    Run r;
    for (int32_t step = 0; step < 600; ++step) {
      const int32_t op = pick(0, 19);
      if (op < 12) {  // an element: its colour, then its primitive at the pointer
        if (pick(0, 1) == 0) dspstat.attr_new = 1;
        const int32_t widths[4] = {0, -1, 3, -2};
        if (forget) setclr_forget();
        const int32_t ww = widths[pick(0, 3)];
        const int32_t cc = pick(1, 7);
        setclr(cc, ww, 0, 0);
        r.pointers.push_back(pointer());
        if (pick(0, 9) == 0) gi_plb(-pick(1, 7));  // a label where setclr left the pointer
        line();
        if (pick(0, 3) == 0) line();
      } else if (op == 12) {  // an element deleted somewhere, the pointer left there
        gi_psep(pick(1, size()));
        gi_pdel();
      } else if (op == 13) {  // an element deleted right behind the pointer
        gi_pdel();
      } else if (op == 14) {  // an element inserted elsewhere, the pointer put back near
        const int32_t ep = pointer();
        gi_psep(pick(0, size()));
        line();
        gi_psep(ep + pick(0, 2));
      } else if (op == 15) {  // an element deleted behind the pointer, another inserted
        gi_pdel();
        line();
      } else if (op == 16) {  // an element inserted elsewhere, the pointer moved on by one
        const int32_t ep = pointer();
        gi_psep(pick(0, size()));
        line();
        gi_psep(ep + 1);
      } else if (op == 17) {  // closed and opened again
        gi_clsst();
        gi_opnst(strid);
        dspstat.attr_new = 1;
      } else if (op == 18) {  // another structure worked in meanwhile
        gi_clsst();
        const int32_t other = strid + 1000;
        build(other);
        setclr(pick(1, 7), 0, 0, 0);
        line();
        gi_clsst();
        gi_pdst(other);
        gi_opnst(strid);
        dspstat.str_id = strid;
        dspstat.attr_new = 1;
      } else {  // the pointer moved a little
        gi_psep(pointer() + pick(-2, 2));
      }
    }
    r.searches = top_searches();
    r.structure = closed_listing();
    return r;
  }
};

TEST_P(SetClrPlaces, KeptPlacesEndWhereASearchFromTheTopEnds) {
  phstat.wkid = GetParam();
  id = sid(6, 70);
  const Run kept = run(id, false);
  id = sid(6, 71);
  const Run searched = run(id, true);
  phstat.wkid = 1;
  ASSERT_EQ(kept.pointers.size(), searched.pointers.size());
  for (std::size_t k = 0; k < kept.pointers.size(); ++k)
    ASSERT_EQ(kept.pointers[k], searched.pointers[k]) << "element " << k;
  EXPECT_EQ(kept.structure, searched.structure);
  EXPECT_LT(kept.searches, searched.searches) << "searches start at a kept place";
}

INSTANTIATE_TEST_SUITE_P(Workstations, SetClrPlaces, ::testing::Values(1, 2));

// Elements of one colour, each with the colour forgotten (as fill elements do): the first
// finds the label from the top, the others at the kept place; one inserted in front of
// the block, one deleted from it and a label of the colour put in front of the block are
// all seen.
TEST_F(SetClr, KeptPlaceFollowsEditsInFrontOfTheBlock) {
  header321(6);
  auto element = [&] {
    dspstat.attr_new = 1;
    setclr(2, 0, 0, 0);
    int32_t err = 0, ep = 0;
    gi_pqep(err, ep);
    line();
    return ep;
  };
  auto first_label = [&](int32_t v) {
    const std::vector<std::string> l = listing(id);
    for (std::size_t k = 0; k < l.size(); ++k)
      if (l[k] == "67 " + std::to_string(v)) return static_cast<int32_t>(k) + 1;
    return 0;
  };
  element();
  phigs_log_clear();
  int32_t at = element();
  EXPECT_EQ(at, first_label(-2) - 2);
  const std::vector<std::string> moves = calls("psep");
  EXPECT_EQ(std::count(moves.begin(), moves.end(), "psep 0"), 1) << "label 1300 from the top";
  EXPECT_NE(std::find(moves.begin(), moves.end(), "psep " + std::to_string(at)), moves.end())
      << "then straight at the block's label";
  // A line inserted into block 3, the pointer put back where it was.
  int32_t err = 0, ep = 0;
  gi_pqep(err, ep);
  gi_psep(4);
  line();
  gi_psep(ep);
  at = element();
  EXPECT_EQ(at, first_label(-2) - 2);
  // An element of block 3 deleted.
  gi_pqep(err, ep);
  gi_psep(5);
  gi_pdel();
  gi_psep(ep - 1);
  at = element();
  EXPECT_EQ(at, first_label(-2) - 2);
  // A label -2 in front of the block's own.
  gi_plb(-2);
  at = element();
  EXPECT_EQ(at, first_label(-2) - 2);
  const std::string l = closed_listing();
  EXPECT_NE(l.find(kLine + kLine + "67 -2;67 -2;"), std::string::npos) << l;
}

// The header written again under the same structure id: the kept places go with the old one.
TEST_F(SetClr, AHeaderWrittenAgainForgetsTheKeptPlaces) {
  id = sid(25, 72);
  for (int32_t round = 0; round < 2; ++round) {
    dp_elattr(4, id);
    gi_opnst(id);
    open_as(25);
    for (int32_t k = 0; k < 3; ++k) {
      dspstat.attr_new = 1;
      setclr(6, 0, 0, 0);
      line();
    }
    const std::string l = closed_listing();
    EXPECT_NE(l.find("67 3120;" + kLine + kLine + kLine + "67 -6;"), std::string::npos) << l;
    EXPECT_EQ(l.find(kLine + kLine + kLine + kLine), std::string::npos) << l;
  }
}
