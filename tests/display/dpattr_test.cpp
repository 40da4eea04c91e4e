// Attribute headers of element structures, the colour choice of elements, the colour index
// mapping, the category colour table and depth cueing.
#include <cmath>
#include <cstring>

#include "datatran/common/dtcom.h"
#include "dpattr_fixture.h"
#include "graphics/giscreen.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mflayer.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "ui/text16.h"

namespace {

std::string fmt(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

std::string flat(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + ";";
  return s;
}

// Replaces every "H", "X" and "S" word of a golden listing by the text metrics.
std::string metrics(std::string g, float h, float x, float s) {
  const std::pair<const char*, std::string> subs[] = {
      {"34 | H", "34 | " + fmt(h)}, {"31 | X", "31 | " + fmt(x)}, {"32 | S", "32 | " + fmt(s)}};
  for (const auto& [from, to] : subs)
    for (std::size_t p = g.find(from); p != std::string::npos; p = g.find(from, p + to.size()))
      g.replace(p, std::strlen(from), to);
  return g;
}

// Golden pieces of the headers (element type, integers | reals; colours 4, 5, 6, 7 are
// not exchanged by the colour mapping).
const std::string kNames = "53 1;";
const std::string kText = "23 1;24 | 1;36 0;29 131;30 1;37 1 3;";
const std::string kMarkA =
    "27 | 2;26 -4;27 | 2.6;28 4;67 1740;28 5;67 1730;27 | 3.25;28 4;67 1720;28 5;67 1710;"
    "27 | 2;26 -5;27 | 0.4875;28 4;67 1705;";
const std::string kMarkB =
    "27 | 2;26 -3;27 | 0.65;28 4;67 1705;28 5;67 1700;27 | 2;26 -4;27 | 2.925;28 4;67 1740;"
    "28 5;67 1730;27 | 5.2;28 4;67 1720;28 5;";
const std::string kTail = "67 1000;45 6;67 -1000;";
const std::string kShort =
    "67 1300;25 6;45 6;49 6;67 3120;67 -6;25 5;45 5;49 5;67 -5;25 4;45 4;49 4;67 -4;" + kTail;
const std::string kShort2 = "67 1300;25 7;45 7;49 7;67 -7;" + kShort.substr(8);
std::string text_section(int c, bool dflt) {
  const std::string n = std::to_string(c);
  return "25 " + n + ";33 " + n + ";45 " + n + ";49 " + n + ";34 | H;31 | X;32 | S;35 | 0 1;" +
         (dflt ? "67 3120;" : "") + "67 -" + n + ";67 -99999;";
}
const std::string kTextForm =
    "67 1300;" + text_section(6, true) + text_section(5, false) + text_section(4, false) + kTail;
const std::string kPoint = "67 1300;28 5;67 -5;";
// Depth-cue slot, pointer at 4001, edge flag (method 1), workstation-dependent criteria.
const std::string k3d = "67 4000;67 4001;46 1;85 1 0 1 0 1065353216;";

}  // namespace

class DpElattr : public DpAttrTest {
 protected:
  void SetUp() override {
    DpAttrTest::SetUp();
    gi_setdscl();
    log_on();
  }
  // Text metrics as the header computes them: T1-T3 the cached character values, D1 the
  // width-to-height factor, D2 the spacing factor, D3 the height factor of the default font.
  static void expected_metrics(float& h, float& x, float& s) {
    float t[3];
    std::memcpy(t, txtparm.dflt, sizeof t);
    const float d1 = 30.0f / (26.9f - 3.1f), d2 = 1.0f, d3 = (26.9f - 3.1f) / 30.0f;
    h = std::fabs(t[0]) * d3;
    x = std::fabs(t[1]) / (h * d1);
    s = (t[2] - std::fabs(t[1]) * d2) / h;
  }
};

TEST_F(DpElattr, HeaderOfEveryGroupOnTheScreen) {
  struct Row {
    int32_t group, cls;
    std::string golden;
  };
  const Row rows[] = {
      {1, 20, kNames + kMarkA + kPoint},
      {2, 6, kNames + kText + "67 3000;" + kShort},
      {3, 20, kNames + kMarkA + kText},
      {4, 25, kNames + kText + "67 1100;67 3000;" + kTextForm},
      {5, 70, kNames + kMarkB},
      {6, 71, kNames + kText + k3d + "41 2 3;" + kTextForm},
      {7, 72, kNames + kText + k3d + "86 1 0 2 0 1065353216 1065353216;" + kShort2},
      {8, 7, kNames + kText + kTextForm},
      {9, 8, kNames + kText + "67 3000;" + kTextForm},
      {12, 26, kNames + "67 2250;" + kShort},
  };
  float h = 0, x = 0, s = 0;
  expected_metrics(h, x, s);
  EXPECT_GT(h, 0.0f);
  for (const Row& r : rows) {
    const int32_t id = sid(r.cls, r.group);
    phigs_log_clear();
    dp_elattr(r.group, id);
    EXPECT_EQ(flat(listing(id)), metrics(r.golden, h, x, s)) << "group " << r.group;
    int32_t err = 0, ost = 0, open = 0;
    pqopst(&err, &ost, &open);
    EXPECT_EQ(ost, 0) << "the header closes its structure";
    // The line-on-line mode with the fill colour (index 1 shown as 3) and the set-up value,
    // except for the classes of property 16 (class 7).
    const std::string sllm = "pxsllm " + std::to_string(id) + " 1 3 7";
    EXPECT_EQ(calls("pxsllm"),
              r.cls == 7 ? std::vector<std::string>{} : std::vector<std::string>{sllm})
        << "group " << r.group;
  }
}

TEST_F(DpElattr, OtherGroupsWriteNothing) {
  for (int32_t g : {0, 10, 11, 13, -1}) {
    const int32_t id = sid(25, 40 + (g < 0 ? 0 : g));
    phigs_log_clear();
    dp_elattr(g, id);
    EXPECT_TRUE(phigs_log().empty()) << g;
    int32_t st = 9;
    gi_pqstst(id, st);
    EXPECT_EQ(st, 0) << g;
  }
}

TEST_F(DpElattr, AStructureWithElementsIsEmptiedFirst) {
  const int32_t id = sid(6, 3);
  gi_opnst(id);
  gi_pspkid(77);
  gi_clsst();
  dp_elattr(2, id);
  const std::vector<std::string> l = listing(id);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.front(), "53 1");
  for (const std::string& e : l) EXPECT_NE(e.rfind("70 ", 0), 0u) << "old pick id kept";
}

TEST_F(DpElattr, HardcopyTakesItsLineWidthScaleAndNoStructureWords) {
  dspstat.lw_scale[0] = 1.5f;
  dspstat.lw_scale[1] = 2.5f;
  for (int32_t ws : {1, 2}) {
    phstat.wkid = ws;
    const int32_t id = sid(6, 10 + ws);
    phigs_log_clear();
    dp_elattr(2, id);
    const std::vector<std::string> l = listing(id);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[2], ws == 2 ? "24 | 2.5" : "24 | 1.5");
    EXPECT_EQ(calls("pxsllm").size(), ws == 2 ? 0u : 1u);
    EXPECT_TRUE(calls("pxswmk").empty());
  }
  phstat.wkid = 1;
}

TEST_F(DpElattr, HiddenLineNamesByModelSlotAndPage) {
  dspstat.hlhsr_on = 1;
  dspstat.hl_index[0] = 21;
  dspstat.hl_index[1] = 22;
  dspstat.hl_index[2] = 23;
  const int32_t h217 = tm_newmodel(217);
  md_select(h);
  struct Row {
    const char* what;
    int32_t model, cls, group, page;
    std::string names;  // the elements before the text settings or label
    std::string mark;   // the pxswmk call, "" none
  };
  const int32_t cur = md_ctl.curpage, other = cur + 1;
  const Row rows[] = {
      {"slot 217", h217, 25, 4, other, "53 9 1;108 21;", "56"},
      {"hidden-line page", h, 25, 4, cur, "53 9;108 22;", "56"},
      {"hidden-line page, group 12", h, 26, 12, cur, "108 22;", "56"},
      {"other page", h, 25, 4, other, "53 9;108 23;53 1;", "7"},
      {"other page, group 12", h, 26, 12, other, "108 23;53 1;", "7"},
      {"class of property 14", h, 30, 4, other, "", ""},
      {"class of property 6", h, 102, 4, other, "", ""},
  };
  for (const Row& r : rows) {
    dspstat.hl_page = r.page;
    int32_t id = 0;
    dp_strid(r.cls, r.model, 50, id);
    made.push_back(id);
    phigs_log_clear();
    dp_elattr(r.group, id);
    const std::string l = flat(listing(id));
    const std::string next = r.group == 12 ? "67 2250;" : "23 1;";
    EXPECT_EQ(l.substr(0, l.find(next)), r.names) << r.what;
    if (r.mark.empty()) {
      EXPECT_TRUE(calls("pxswmk").empty()) << r.what;
    } else {
      EXPECT_EQ(calls("pxswmk"),
                std::vector<std::string>{"pxswmk " + std::to_string(id) + " " + r.mark})
          << r.what;
      EXPECT_TRUE(calls("pxsllm").empty()) << r.what;
    }
  }
  dspstat.hlhsr_on = 0;
}

TEST_F(DpElattr, WithoutColoursHighlightedElementsAreDashed) {
  phstat.ctablen = 0;
  const int32_t id = sid(6, 7);
  dp_elattr(2, id);
  const std::string l = flat(listing(id));
  EXPECT_NE(l.find("25 4;45 4;49 4;23 3;67 -4;23 1;67 1000;"), std::string::npos) << l;
  const int32_t pid = sid(20, 8);  // the point form has no highlight section
  dp_elattr(1, pid);
  EXPECT_EQ(flat(listing(pid)), kNames + kMarkA + kPoint);
}

TEST_F(DpElattr, ViewSectionReadsTheViewRecordAndLeavesTheModelAlone) {
  // A view element with its five-value property sub-record 10/0, member 4 of the root list.
  ELEM_REF view = tm_newelem(h, 20600, 0, 4);
  const int32_t five[5] = {11, 12, 13, 14, 15};
  int32_t st = -1;
  el_putsub(view, 10, 0, 0, 5, five, st);
  ASSERT_EQ(st, 0);
  int32_t idx = 0, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF rlist{0, 0};
  el_create(ld, 0, rlist, idx, st);
  md_setrootent(1, 2, rootel, rlist, 0, st);
  ASSERT_EQ(st, 0);
  el_addmember(rlist, 4, view, st);
  ASSERT_EQ(st, 0);
  int32_t* rec = md_recptr(h);
  md_setflagbyte(rec, 1, 0);  // not modified
  const std::vector<int32_t> words(md_datw(rec, 1), md_datw(rec, 1) + md_datasize(h));
  const int32_t other = tm_newmodel(5);
  md_select(other);
  dspstat.vw_hdl = h;
  dspstat.vw_off = view.off;
  for (int32_t cls : {30, 104}) {
    int32_t id = 0;
    dp_strid(cls, h, 4, id);
    made.push_back(id);
    dp_elattr(4, id);
    const std::string l = flat(listing(id));
    EXPECT_EQ(l.substr(0, (kNames + kText).size() + 8), kNames + kText + "67 1100;") << cls;
    EXPECT_EQ(md_curhdl(), other) << "the current model is restored";
    EXPECT_EQ(md_flagbyte(rec, 1), 0) << cls;
    EXPECT_EQ(std::vector<int32_t>(md_datw(rec, 1), md_datw(rec, 1) + md_datasize(h)), words);
    int32_t got[5] = {}, form = 0, n = 0, ps = 0;
    el_propget(view, 10, 0, 5, 0, form, got, n, ps);
    EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>(five, five + 5));
  }
  md_select(h);
}

TEST_F(DpElattr, ShadedSurfaceHeaderTakesTheFillColourInsideWithMethodThree) {
  dspstat.sh_method = 3;
  const int32_t id = sid(72, 9);
  dp_elattr(7, id);
  const std::string l = flat(listing(id));
  // Interior colour 1 (shown as index 3) in every section, and after label 1000.
  EXPECT_NE(l.find("67 1300;25 7;45 3;49 7;67 -7;25 6;45 3;49 6;67 3120;67 -6;"), std::string::npos)
      << l;
  EXPECT_NE(l.find("67 1000;45 3;67 -1000;"), std::string::npos) << l;
}

// ---- colour index, category colours, model colour ----------------------------------------

TEST_F(DpAttrTest, ColourIndexMapping) {
  EXPECT_EQ(dp_colidx(-5), 5);
  EXPECT_EQ(dp_colidx(0), 6);
  EXPECT_EQ(dp_colidx(1), 8);
  EXPECT_EQ(dp_colidx(3), 10);
  dspstat.dc_default = 9;
  dspstat.dc_first = 20;
  EXPECT_EQ(dp_colidx(0), 9);
  EXPECT_EQ(dp_colidx(1), 20);
}

TEST_F(DpAttrTest, CategoryColourTableStatusesAndBytes) {
  struct Row {
    int32_t op, entry, value, status;
  };
  const Row rows[] = {{3, 1, 0, 1}, {0, 1, 0, 1},  {1, 0, 0, 2},   {1, 8, 0, 2},
                      {2, 8, 5, 2}, {2, 1, -1, 3}, {2, 1, 121, 3}, {2, 1, 120, 0},
                      {2, 4, 0, 0}, {2, 5, 17, 0}, {2, 7, 99, 0}};
  for (const Row& r : rows) {
    int32_t v = r.value, st = -9;
    dp_attrset(r.op, r.entry, v, st);
    EXPECT_EQ(st, r.status) << r.op << " " << r.entry << " " << r.value;
  }
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  ASSERT_NE(ctl.off, 0);
  int32_t w[3] = {};
  el_getwords(ctl, 3, 0, w);
  // The seven bytes: entries 1-4 in the first colour word, 5-7 in bytes 3-1 of the second
  // (the start values 5, 1, 6, 11, 8, 10, 4 where not written); the switch word before
  // them keeps the colour count and the switches.
  EXPECT_EQ(static_cast<uint32_t>(w[1]), (120u << 24) | (1u << 16) | (6u << 8) | 0u);
  EXPECT_EQ(static_cast<uint32_t>(w[2]), (17u << 24) | (10u << 16) | (99u << 8));
  int32_t sws[8] = {}, st = 0, one = 1;
  pccsws(&one, sws, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(sws[0], 1);  // switch 1 from the display attribute words, untouched
  for (int32_t k = 1; k <= 7; ++k) {
    int32_t v = -1;
    dp_attrset(1, k, v, st);
    EXPECT_EQ(st, 0);
    const int32_t want[7] = {120, 1, 6, 0, 17, 10, 99};
    EXPECT_EQ(v, want[k - 1]) << k;
  }
}

TEST_F(DpAttrTest, ModelColourByActiveAndOtherSwitch) {
  int32_t* rec = md_recptr(h);
  const int32_t other = tm_newmodel(2);
  md_recptr(other)[MR_COLOUR] = 2;
  md_select(h);
  int32_t two = 2, hh = h;
  actvmd(&two, &hh);
  struct Row {
    int32_t act, oth, colour, handle, want;
  };
  const Row rows[] = {
      {1, 0, 3, 1, 10}, {0, 1, 3, 1, 0},    {0, 1, 0, 2, 9},    {1, 0, 0, 2, 0},
      {1, 1, 0, 1, 0},  {1, 1, -300, 1, 6}, {1, 1, -40, 1, 40},
  };
  for (const Row& r : rows) {
    gi_pcc.sws[GI_PCC_MDLACT] = r.act;
    gi_pcc.sws[GI_PCC_MDLOTH] = r.oth;
    rec[MR_COLOUR] = r.colour;
    EXPECT_EQ(dp_mdlcolor(r.handle == 1 ? h : other), r.want)
        << r.act << r.oth << " " << r.colour << " " << r.handle;
  }
}

// ---- colour choice -----------------------------------------------------------------------

class DpElcolor : public DpAttrTest {
 protected:
  ELEM_REF vowner{0, 0};
  void SetUp() override {
    DpAttrTest::SetUp();
    vowner = tm_newelem(h, 20600, 0, 4);
  }
  ELEM_REF element(int32_t type, int32_t colour, int32_t disp, bool view_owned) {
    ELEM_REF e = tm_newelem(h, type, 0, 4);
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) |
                                       ((static_cast<uint32_t>(disp) & 7u) << 24));
    el_setcolor(colour, e);
    if (view_owned) hd[EH_OWNER] = vowner.off;
    return e;
  }
  static void switches(std::initializer_list<int32_t> on) {
    for (int32_t& s : gi_pcc.sws) s = 0;
    for (int32_t k : on) gi_pcc.sws[k] = 1;
  }
  // Priorities in the order element, category, view, model, text record.
  static void priorities(int32_t e, int32_t c, int32_t v, int32_t m, int32_t t) {
    const int32_t p[5] = {e, c, v, m, t};
    std::memcpy(gi_pcc.pri, p, sizeof p);
  }
  int32_t colour_of(const ELEM_REF& e) {
    int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
    dp_elcolor(e.off, disp, colour, font, width, b2, b3);
    return colour;
  }
};

TEST_F(DpElcolor, TheCategoryExample) {
  // Category switch on at priority 1, the element's own at priority 2: colour 3 -> index 10.
  ELEM_REF e = element(2, 5, 1, false);
  int32_t v = 3, st = 0;
  dp_attrset(2, el_catfilt(e), v, st);
  ASSERT_EQ(st, 0);
  switches({GI_PCC_CAT, GI_PCC_ELEM});
  priorities(2, 1, 3, 4, 5);
  EXPECT_EQ(colour_of(e), 10);
}

TEST_F(DpElcolor, SourcesSwitchesAndPriorities) {
  const int32_t two = 2;
  int32_t hh = h;
  actvmd(const_cast<int32_t*>(&two), &hh);
  const int32_t ovl = tm_newmodel(MD_SLOT_OVERLAY);
  (void)ovl;
  md_select(h);
  md_recptr(h)[MR_COLOUR] = 4;  // model colour -> index 11
  el_setcolor(2, vowner);       // view colour -> index 9
  struct Row {
    const char* what;
    std::initializer_list<int32_t> on;
    int32_t pe, pc, pv, pm, pt;  // priorities
    int32_t type, colour, cat, disp;
    bool view;
    int32_t want;
  };
  const Row rows[] = {
      {"all off: default", {}, 1, 2, 3, 4, 5, 2, 5, 3, 1, true, 6},
      {"all off, type 1: point colour", {}, 1, 2, 3, 4, 5, 1, 5, 3, 1, true, 5},
      {"all off, type 2004: its own", {}, 1, 2, 3, 4, 5, 2004, 5, 3, 1, true, 12},
      {"element only", {GI_PCC_ELEM}, 1, 2, 3, 4, 5, 2, 5, 3, 1, true, 12},
      {"element first, category second",
       {GI_PCC_ELEM, GI_PCC_CAT},
       1,
       2,
       3,
       4,
       5,
       2,
       5,
       3,
       1,
       true,
       12},
      {"element colour 0 falls through to the category",
       {GI_PCC_ELEM, GI_PCC_CAT},
       1,
       2,
       3,
       4,
       5,
       2,
       0,
       3,
       1,
       true,
       10},
      {"category off: nothing below the element",
       {GI_PCC_ELEM},
       1,
       2,
       3,
       4,
       5,
       2,
       0,
       3,
       1,
       true,
       6},
      {"element switch off: the category", {GI_PCC_CAT}, 1, 2, 3, 4, 5, 2, 5, 3, 1, true, 10},
      {"category without a colour: default", {GI_PCC_CAT}, 1, 2, 3, 4, 5, 2, 5, 0, 1, true, 6},
      {"view first", {GI_PCC_ELEM, GI_PCC_VIEW}, 2, 3, 1, 4, 5, 2, 5, 3, 1, true, 9},
      {"view colour needs a view owner",
       {GI_PCC_ELEM, GI_PCC_VIEW},
       2,
       3,
       1,
       4,
       5,
       2,
       5,
       3,
       1,
       false,
       12},
      {"model first, active model",
       {GI_PCC_ELEM, GI_PCC_MDLACT},
       2,
       3,
       4,
       1,
       5,
       2,
       5,
       3,
       1,
       true,
       11},
      {"model switch of other models only",
       {GI_PCC_ELEM, GI_PCC_MDLOTH},
       2,
       3,
       4,
       1,
       5,
       2,
       5,
       3,
       1,
       true,
       12},
      {"model colour needs a view owner",
       {GI_PCC_ELEM, GI_PCC_MDLACT},
       2,
       3,
       4,
       1,
       5,
       2,
       5,
       3,
       1,
       false,
       12},
      {"same rank: model before view",
       {GI_PCC_ELEM, GI_PCC_MDLACT, GI_PCC_VIEW},
       2,
       3,
       1,
       1,
       5,
       2,
       5,
       3,
       1,
       true,
       11},
      {"same rank: view before category",
       {GI_PCC_VIEW, GI_PCC_CAT},
       2,
       1,
       1,
       4,
       5,
       2,
       5,
       3,
       1,
       true,
       9},
      {"display state 2: highlight", {GI_PCC_ELEM, GI_PCC_CAT}, 2, 1, 3, 4, 5, 2, 5, 3, 2, true, 4},
      {"display state 3: second colour", {GI_PCC_ELEM}, 1, 2, 3, 4, 5, 2, 5, 3, 3, true, 9},
      {"display state 2, type 1", {}, 1, 2, 3, 4, 5, 1, 5, 3, 2, true, 4},
  };
  for (const Row& r : rows) {
    switches(r.on);
    priorities(r.pe, r.pc, r.pv, r.pm, r.pt);
    ELEM_REF e = element(r.type, r.colour, r.disp, r.view);
    el_settop(2, e);  // second colour 2 -> index 9
    int32_t v = r.cat, st = 0;
    dp_attrset(2, el_catfilt(e), v, st);
    EXPECT_EQ(colour_of(e), r.want) << r.what;
  }
}

TEST_F(DpElcolor, TextRecordColourAndItsFurtherSwitch) {
  int32_t st = 0, out = 0;
  mf_txtmklist(st);
  ASSERT_EQ(st, 0);
  TEXT16 name[8];
  const char* n = "WALLS";
  for (int k = 0; k <= 5; ++k) name[k] = TEXT16::of(k < 5 ? static_cast<uint16_t>(n[k]) : 0);
  mf_txtnew(0, name, out, st);
  ASSERT_EQ(st, 0);
  ELEM_REF rec{0, 0};
  mf_txtget(h, out, rec);
  ASSERT_NE(rec.off, 0);
  el_setcolor(-40, rec);
  el_setfont(3, rec);
  ELEM_REF e = element(2, 5, 1, false);
  el_hdrw(e)[EH_KIND] = 1 << 16;  // an element of list kind 1 takes a text record
  mf_txtfix(e, out, st);
  ASSERT_EQ(st, 0);
  switches({GI_PCC_TEXT});
  priorities(2, 3, 4, 5, 1);
  EXPECT_EQ(colour_of(e), 40);
  // With the further switch on and the model's text-record value another: the second colour.
  gi_pcc.sws[GI_PCC_TEXT2] = 1;
  md_recptr(h)[MR_TEXTIDX] = out + 1;
  EXPECT_EQ(colour_of(e), 7);
  md_recptr(h)[MR_TEXTIDX] = out;
  EXPECT_EQ(colour_of(e), 40);
  // Line font 0 takes the text record's.
  int32_t disp = 0, colour = 0, font = -1, width = 0, b2 = 0, b3 = 0;
  dp_elcolor(e.off, disp, colour, font, width, b2, b3);
  EXPECT_EQ(font, 3);
}

TEST_F(DpElcolor, HiddenLinesAndColourCount) {
  switches({GI_PCC_ELEM});
  priorities(1, 2, 3, 4, 5);
  ELEM_REF e = element(2, 3, 1, false), r = element(2050, 3, 1, false);
  dspstat.hlhsr_on = 1;
  EXPECT_EQ(colour_of(e), 6);
  EXPECT_EQ(colour_of(r), 10);
  dspstat.hlhsr_on = 0;
  phstat.ctablen = 10;
  EXPECT_EQ(colour_of(e), 6);  // index 10 is not below the count
  phstat.ctablen = 11;
  EXPECT_EQ(colour_of(e), 10);
}

TEST_F(DpElcolor, WidthFromTheFontClassAndThePatternWidth) {
  switches({GI_PCC_ELEM});
  priorities(1, 2, 3, 4, 5);
  struct Row {
    int32_t font, width, patw, want;
  };
  // Font class: 1, 4, 5, 6 -> 0 (width -1); 0, 3, 7, 8 -> 1 (width 0); others -2.
  const Row rows[] = {{1, 0, 0, -1}, {0, 0, 0, 0}, {3, 0, 0, 0},  {2, 0, 0, -2},  {9, 0, 0, -2},
                      {10, 0, 0, 0}, {1, 5, 0, 5}, {25, 0, 7, 7}, {25, 0, 0, -1}, {39, 0, 0, 0}};
  for (const Row& r : rows) {
    ELEM_REF e = element(2, 3, 1, false);
    el_setfont(r.font, e);
    if (r.width != 0) el_setwidth(r.width, e);
    if (r.patw != 0) el_setpatwidth(r.patw, e);
    int32_t disp = 0, colour = 0, font = 0, width = 99, b2 = 0, b3 = 0;
    dp_elcolor(e.off, disp, colour, font, width, b2, b3);
    EXPECT_EQ(width, r.want) << r.font << " " << r.width << " " << r.patw;
    EXPECT_EQ(font, r.font);
  }
}

// ---- depth cueing --------------------------------------------------------------------------

TEST_F(DpElattr, DepthCueInsertsAfterLabel4000AndRemovesAgain) {
  const int32_t id = sid(72, 30);
  dp_elattr(7, id);
  const std::string before = flat(listing(id));
  gi_opnst(id);
  int32_t st = -1;
  dp_depthcue(1, id, 1, st);
  EXPECT_EQ(st, 0);
  gi_clsst();
  EXPECT_EQ(dspstat.dcue_state, 1);
  std::string l = flat(listing(id));
  EXPECT_NE(l.find("67 4000;83 1;67 4001;"), std::string::npos) << l;
  EXPECT_EQ(calls("psdcr").size(), 1u);
  gi_opnst(id);
  dp_depthcue(1, id, 0, st);
  gi_clsst();
  EXPECT_EQ(flat(listing(id)), before);
  // A structure of another class is left alone.
  const int32_t flat_id = sid(25, 31);
  dp_elattr(4, flat_id);
  const std::string f = flat(listing(flat_id));
  gi_opnst(flat_id);
  dp_depthcue(1, flat_id, 1, st);
  gi_clsst();
  EXPECT_EQ(flat(listing(flat_id)), f);
}

TEST_F(DpElattr, DepthCueOverThePostedStructuresOfTheCurrentWindow) {
  const int32_t w = window(0, 0, 0.5f, 0.5f, 2);
  int32_t st = 0, vp = 0;
  WMQVPID(w, vp, st);
  ASSERT_EQ(st, 0);
  wmca.curwdo = w;
  const int32_t a = sid(71, 40), b = sid(72, 41), c = sid(25, 42);
  dp_elattr(6, a);
  dp_elattr(7, b);
  dp_elattr(4, c);
  for (int32_t id : {a, b, c}) gi_pxpostv(phstat.wkid, vp, id, 0.5f);
  const std::string lc = flat(listing(c));
  dp_depthcue(2, 0, 1, st);
  for (int32_t id : {a, b})
    EXPECT_NE(flat(listing(id)).find("67 4000;83 1;67 4001;"), std::string::npos) << id;
  EXPECT_EQ(flat(listing(c)), lc);
  int32_t err = 0, ost = 0, open = 0;
  pqopst(&err, &ost, &open);
  EXPECT_EQ(ost, 0);
  // The same state again in mode 2: nothing.
  phigs_log_clear();
  dp_depthcue(2, 0, 1, st);
  EXPECT_TRUE(calls("popst").empty());
  dp_depthcue(2, 0, 0, st);
  for (int32_t id : {a, b}) EXPECT_EQ(flat(listing(id)).find("83 1;"), std::string::npos) << id;
  for (int32_t id : {a, b, c}) gi_pxupostv(phstat.wkid, vp, id);
  WMDELWDO(w, st);
}
