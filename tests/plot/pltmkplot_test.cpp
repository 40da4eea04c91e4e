// The error sheet of a plot: the message drawn inside a double frame on the output
// workstation, its character height fitted to the longest line, and the status writer
// drawing it for the events that ask for one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "phigs/phigs.h"
#include "plot/plthcopy.h"
#include "plt_stfixture.h"
#include "support/golden.h"
#include "ui/msgarea.h"
#include "win32/user32.h"

namespace {

std::vector<int32_t>& phigs_errors() {
  static std::vector<int32_t> e;
  return e;
}
void record(int32_t* err, int32_t*, const char*) {
  phigs_errors().push_back(*err);
}

// One element of a structure: its type, integers and reals.
struct Element {
  int32_t type = 0;
  std::vector<int32_t> ints;
  std::vector<float> reals;
};

std::vector<Element> elements(int32_t strid) {
  std::vector<Element> out;
  for (int32_t k = 1; k <= 200; ++k) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&strid, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    Element e;
    e.type = type;
    e.ints.resize(static_cast<std::size_t>(il) + 1);
    e.reals.resize(static_cast<std::size_t>(rl) + 1);
    std::vector<int32_t> lstr(static_cast<std::size_t>(sl) + 1);
    char str[4096];
    int32_t iil = il + 1, irl = rl + 1, isl = sizeof str, oil = 0, orl = 0, osl = 0;
    pqeco(&strid, &k, &iil, &irl, &isl, &err, &oil, e.ints.data(), &orl, e.reals.data(), &osl,
          lstr.data(), str);
    e.ints.resize(static_cast<std::size_t>(oil));
    e.reals.resize(static_cast<std::size_t>(orl));
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<Element> of_type(const std::vector<Element>& all, int32_t type) {
  std::vector<Element> out;
  for (const Element& e : all)
    if (e.type == type) out.push_back(e);
  return out;
}

// The text of a 16-bit text element (one unit value per integer), units below 256 only.
std::string text_of(const Element& e) {
  std::string s;
  for (int32_t u : e.ints) s.push_back(u >= 0 && u < 256 ? static_cast<char>(u) : '?');
  return s;
}

// An installation root with TMP, the library open with the output workstation of the
// given type (640 x 512 pixels showing NPC 0..0.132 x 0..0.1056), its background white as
// a plotter's paper.
class PltMkplot : public PltStRoot {
 protected:
  void SetUp() override {
    PltStRoot::SetUp();
    std::filesystem::create_directories(root.path + "/TMP");
    saved_wkid = phstat.wkid;
    phstat.wkid = PLT_HCWK;
    // The session's structure ids, as the start-up takes them from the id pool.
    ms_areastart();
    int32_t st = -1;
    VIDint(st);
    made_pool = st == 0;
    ms_areaids(st);
  }
  void TearDown() override {
    phstat.wkid = saved_wkid;
    phigs_reset();
    user32_reset_screen_size();
    int32_t st = 0;
    if (made_pool) VIDfree(st);
    ms_areastart();
    PltStRoot::TearDown();
  }
  // The structures posted on view 1 of the output workstation.
  static std::vector<int32_t> posted() {
    int32_t wk = PLT_HCWK, err = 0, count = 0, list[8] = {};
    const int32_t max = 8, view = 1;
    pxqpostv(&wk, &view, &max, &err, &count, list);
    return std::vector<int32_t>(list, list + (err == 0 ? std::min(count, max) : 0));
  }
  // The structure of the sheet drawn last: the one posted on view 1.
  static int32_t sheet() {
    const std::vector<int32_t> p = posted();
    EXPECT_EQ(p.size(), 1u);
    return p.empty() ? 0 : p[0];
  }
  bool made_pool = false;
  void open_output(int32_t wtype) {
    phigs_reset();
    phigs_errors().clear();
    user32_set_screen_size(640, 512);
    int32_t zero = 0, wk = PLT_HCWK;
    copph(&zero, "", &zero);
    pset_err_hand(&record, nullptr);
    copwk(&wk, &zero, "", &wtype);
    const float win[6] = {0, 0.132f, 0, 0.1056f, 0, 1};
    pswkw3(&wk, win);
    const float vp[6] = {0, 640, 0, 512, 0, 65535};
    pswkv3(&wk, vp);
    const float white[3] = {1, 1, 1};
    const int32_t ci = 0, ncc = 3;
    pscr(&wk, &ci, &ncc, white);
  }
  // The colour of workstation index ci as set.
  std::vector<float> colour(int32_t ci) {
    int32_t wk = PLT_HCWK, ccs = 3, type = 0, err = 0, ol = 0;
    std::vector<float> c(3, -1.0f);
    pqcr(&wk, &ci, &ccs, &type, &err, &ol, c.data());
    return c;
  }
  int32_t structure_status(int32_t strid) {
    int32_t err = 0, status = 0;
    pqstst(&strid, &err, &status);
    return status;
  }
  int32_t saved_wkid = 0;
};

TEST_F(PltMkplot, TheErrorSheetMatchesItsPicture) {
  open_output(8773);
  plt_mkplot(nullptr, "*ERROR*  Newplot model not found - unable to continue.\nNewplot = %s\n",
             "bracket_bp");
  EXPECT_TRUE(phigs_errors().empty());
  EXPECT_TRUE(matches_golden_png(PLT_HCWK, "plot", "errorsheet", 8, 40));
}

TEST_F(PltMkplot, FramesLinesAndTheirPlaces) {
  open_output(8773);
  // Structure 1 and the message line's structure, which every workstation shares, hold
  // something: the sheet leaves them alone and draws into a structure of its own.
  const int32_t n = 2;
  const float xs[2] = {0, 1}, ys[2] = {0, 1};
  const std::set<int32_t> shared = {1, msgarea.strids[0]};
  for (const int32_t id : shared) {
    popst(&id);
    ppl(&n, xs, ys);
    ppl(&n, xs, ys);
    pclst();
  }
  plt_mkplot(nullptr, "%s\n%s\n%d", "first", "a longer second line", 42);
  for (const int32_t id : shared) {
    EXPECT_EQ(of_type(elements(id), PHIGS_EL_POLYLINE).size(), 2u) << id;
    EXPECT_EQ(elements(id).size(), 2u) << id;
  }
  const int32_t own = sheet();
  EXPECT_NE(own, 1);
  EXPECT_NE(own, msgarea.strids[0]);
  // A second sheet draws into the same structure, emptied first.
  plt_mkplot(nullptr, "%s\n%s\n%d", "first", "a longer second line", 42);
  EXPECT_EQ(sheet(), own);
  const std::vector<Element> all = elements(own);
  const auto lines = of_type(all, PHIGS_EL_POLYLINE);
  ASSERT_EQ(lines.size(), 6u) << "two frames and four corner lines, nothing left from before";
  const float w = 0.99f - 0.002f, h = w;
  // Outer frame, inner frame inset by w/16 and h/16, each closed.
  const std::vector<float> outer = {0.002f, 0.99f,  0.99f, 0.002f, 0.002f,
                                    0.002f, 0.002f, 0.99f, 0.99f,  0.002f};
  ASSERT_EQ(lines[0].reals.size(), 10u);
  for (std::size_t k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(lines[0].reals[k], outer[k]) << k;
  ASSERT_EQ(lines[1].reals.size(), 10u);
  EXPECT_FLOAT_EQ(lines[1].reals[0], 0.002f + w / 16);
  EXPECT_FLOAT_EQ(lines[1].reals[1], 0.99f - w / 16);
  EXPECT_FLOAT_EQ(lines[1].reals[5], 0.002f + h / 16);
  EXPECT_FLOAT_EQ(lines[1].reals[7], 0.99f - h / 16);
  // Each corner line joins an outer corner to the matching inner one.
  for (std::size_t k = 0; k < 4; ++k) {
    ASSERT_EQ(lines[2 + k].reals.size(), 4u);
    EXPECT_FLOAT_EQ(lines[2 + k].reals[0], lines[0].reals[k]);
    EXPECT_FLOAT_EQ(lines[2 + k].reals[1], lines[1].reals[k]);
    EXPECT_FLOAT_EQ(lines[2 + k].reals[2], lines[0].reals[5 + k]);
    EXPECT_FLOAT_EQ(lines[2 + k].reals[3], lines[1].reals[5 + k]);
  }
  const auto heights = of_type(all, PHIGS_EL_CHAR_HT);
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_FLOAT_EQ(heights[0].reals[0], (0.99f - 0.002f) / 20.0f);  // the longest line's 20
  const auto texts = of_type(all, PHIGS_EL_X_TEXT16);
  ASSERT_EQ(texts.size(), 3u);
  const char* want[3] = {"first", "a longer second line", "42"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(text_of(texts[i]), want[i]);
    EXPECT_FLOAT_EQ(texts[i].reals[0], 0.002f + w / 16 + w / 80);
    EXPECT_FLOAT_EQ(texts[i].reals[1], 0.99f - static_cast<float>(i + 1) * h / 4);
  }
  // The line and text colours and the line attributes are set before anything is drawn.
  EXPECT_EQ(all[0].type, PHIGS_EL_LINETYPE);
  EXPECT_EQ(all[0].ints.at(0), 1);
  EXPECT_EQ(of_type(all, PHIGS_EL_LINE_COLR_IND).at(0).ints.at(0), 3);
  EXPECT_EQ(of_type(all, PHIGS_EL_TEXT_COLR_IND).at(0).ints.at(0), 3);
  EXPECT_FLOAT_EQ(of_type(all, PHIGS_EL_LINEWIDTH_SCALE).at(0).reals.at(0), 1.0f);
  // Posted on view 1, whose window 0.001..1 is mapped onto the sheet's viewport.
  EXPECT_EQ(posted(), std::vector<int32_t>{own});
  int32_t wk = PLT_HCWK, err = 0;
  const int32_t view = 1;
  float orient[4][4], map[4][4], clip[6];
  int32_t vwupd = 0, xy = 0, b = 0, f = 0, type = 0;
  pqvwr(&wk, &view, &type, &err, &vwupd, orient, map, clip, &xy, &b, &f);
  ASSERT_EQ(err, 0);
  EXPECT_FLOAT_EQ(clip[0], 0.005f);
  EXPECT_FLOAT_EQ(clip[1], 0.127f);
  EXPECT_FLOAT_EQ(clip[2], 0.005f);
  EXPECT_FLOAT_EQ(clip[3], 0.1016f);
  EXPECT_NEAR(map[0][0] * 1.0f + map[0][3], 0.127f, 1e-6);
  EXPECT_NEAR(map[0][0] * 0.001f + map[0][3], 0.005f, 1e-6);
  EXPECT_NEAR(map[1][1] * 1.0f + map[1][3], 0.1016f, 1e-6);
}

TEST_F(PltMkplot, LineCountAndEmptyMessages) {
  struct Case {
    std::string message;
    std::size_t texts;
    float longest;
  };
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "line " + std::to_string(i) + "\n";
  const Case cases[] = {
      {"", 0, 1},             // an empty message still gets a finite height
      {"\n\n", 2, 1},         // empty lines only
      {"abc", 1, 3},          // no line feed at all
      {"abc\n\nde\n", 3, 3},  // an empty line in the middle keeps its place
      {seventeen, 16, 7},     // at most 16 lines ("line 10" is 7 long)
  };
  for (const Case& c : cases) {
    open_output(8773);
    plt_mkplot(nullptr, "%s", c.message.c_str());
    const std::vector<Element> all = elements(sheet());
    EXPECT_EQ(of_type(all, PHIGS_EL_X_TEXT16).size(), c.texts) << c.message;
    const auto heights = of_type(all, PHIGS_EL_CHAR_HT);
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_FLOAT_EQ(heights[0].reals[0], (0.99f - 0.002f) / c.longest) << c.message;
  }
}

TEST_F(PltMkplot, TheLineColourIsWhiteOnlyOnTypeNine) {
  for (const int32_t type : {9, 8773, 10}) {
    open_output(type);
    plt_mkplot(nullptr, "x");
    const float want = type == 9 ? 1.0f : 0.0f;
    EXPECT_EQ(colour(3), std::vector<float>(3, want)) << type;
  }
}

TEST_F(PltMkplot, WithoutTheOutputWorkstationNothingHappens) {
  phigs_reset();
  phigs_errors().clear();
  int32_t zero = 0;
  copph(&zero, "", &zero);
  pset_err_hand(&record, nullptr);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  plt_mkplot(nullptr, "x\n");
  for (int32_t id = 1; id <= 64; ++id) EXPECT_EQ(structure_status(id), 0) << id;
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST_F(PltMkplot, TheStatusWriterDrawsTheSheetOfItsErrorSheetEvents) {
  auto job = std::make_unique<PLT_HCJOB>();
  std::snprintf(job->plotter, sizeof job->plotter, "PLT1");
  std::snprintf(job->newplot, sizeof job->newplot, "bracket_bp");
  std::snprintf(job->group, sizeof job->group, "grp");
  const auto table = plt_eventtable();
  // Not an error-sheet event: nothing is drawn.
  open_output(8773);
  plt_status(job.get(), 0, nullptr, nullptr, 0x5002);
  EXPECT_TRUE(posted().empty());
  // Error-sheet events draw their text, line by line.
  for (const int32_t code : {0x2001, 0x2003, 0x2007}) {
    open_output(8773);
    plt_status(job.get(), 0, nullptr, nullptr, code);
    const auto texts = of_type(elements(sheet()), PHIGS_EL_X_TEXT16);
    std::string drawn;
    for (const Element& e : texts) drawn += text_of(e) + "\n";
    const std::string appended = content(0).substr(content(0).rfind("*ERROR*"));
    EXPECT_EQ(drawn, appended) << std::hex << code;
    EXPECT_NE(drawn.find(code == 0x2001 ? "grp" : "bracket_bp"), std::string::npos);
  }
  EXPECT_EQ(table.count(0x2001), 1u);
}

}  // namespace
