// The screen-area table: the area stack, the start-up areas and their layouts, laying out
// areas, the view colours, the input-class word and the geometry conversions.
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/area_fixture.h"
#include "base/packword.h"
#include "graphics/wm.h"
#include "session/fkbox.h"
#include "tavrin.h"

namespace {

// Checks the table of screen areas by comparing areatb, the view representations and the PHIGS log
// with values computed in the tests. Start-up areas fill the slots from 30 downwards and created
// areas fill them from 1 upwards, so the two ends share one pool. dp_iniareas must run before
// areas are created, laid out or moved; most tests reach it through start_areas, while the
// start-up tests call it directly. Area ids and slots count from 1, hence the - 1 at the array
// accesses.
constexpr AreaScreen kSmall{1024, 768, 0.345f, 0.259f, 1, 256};

// Byte k of the word counted from the least significant, so k is 0 to 3. For a view word of
// 0x02010101, byte 3 is 2 and byte 2 is 1.
int32_t byte(int32_t word, int k) {
  int32_t b[4] = {};
  upacki(&word, &b[3], &b[2], &b[1], &b[0]);
  return b[k];
}

// ---- the area stack ---------------------------------------------------------------------

struct Op {
  char kind;  // 'c' create n areas, 'r' release the n-th live area, 'R' release the
              // last released area again, 'S' release a start-up area, 'X' create with
              // the viewport pool exhausted
  int32_t n;
  int32_t status;  // status expected of each call
};
struct Sequence {
  // Becomes the test name, so it must be unique in the suite and hold only characters that
  // googletest accepts there.
  const char* what;
  int32_t fbo;
  std::vector<Op> ops;
};

class Stack : public AreaTest, public ::testing::WithParamInterface<Sequence> {};

// Plays a list of operations while live keeps a model of the created areas in slot order. After
// each operation the table must agree with that model.
TEST_P(Stack, SlotsAndRecordsStayConsistent) {
  const Sequence& q = GetParam();
  AreaScreen s = kSmall;
  s.fbo = q.fbo;
  start_areas(s);
  // The start-up areas are three, or four with a key box. top is the lowest slot they hold: 31 - 4
  // = 27, which leaves slots 1 to 26 for created areas.
  const int32_t startup = q.fbo == 0 ? 3 : 4;
  EXPECT_EQ(areatb.stk.top, 31 - startup);
  // Counted after start-up, so the viewports of the start-up areas are part of the baseline.
  const int32_t baseline = vp_taken();
  std::vector<int32_t> live;
  int32_t released = 0;
  // Slot and record must point at each other: slot k names an area whose record holds k. The
  // ASSERT inside the lambda leaves only the lambda, not the test.
  auto check = [&] {
    ASSERT_EQ(areatb.stk.bottom, static_cast<int32_t>(live.size()));
    for (int32_t k = 1; k <= areatb.stk.bottom; ++k) {
      const int32_t id = areatb.stk.slot[k - 1];
      EXPECT_EQ(id, live[k - 1]) << "slot " << k;
      EXPECT_EQ(dp_areaslot(areatb.rec[id - 1]), k) << "record of " << id;
      EXPECT_EQ(dp_areaid(areatb.rec[id - 1]), id);
      EXPECT_EQ(areatb.view[id - 1].inuse, 1);
    }
  };
  for (const Op& op : q.ops) {
    SCOPED_TRACE(std::string(1, op.kind) + " " + std::to_string(op.n));
    if (op.kind == 'c') {
      for (int32_t k = 0; k < op.n; ++k) {
        // Starting at -1 makes a status that the call never writes show up as a failure.
        int32_t area = -1, st = -1;
        dp_areavpset(1, 0, 1, 3, area, st);
        EXPECT_EQ(st, op.status) << "creation " << k + 1;
        if (st == 0) live.push_back(area);
      }
    } else if (op.kind == 'r' || op.kind == 'R' || op.kind == 'S') {
      // 'r' counts live areas from 1 in slot order. 'R' needs an earlier 'r' in the sequence,
      // which sets released.
      const int32_t id = op.kind == 'r' ? live[op.n - 1] : op.kind == 'R' ? released : AR_MSG;
      AREATB before = areatb;
      int32_t st = -1;
      dp_areavp(id, st);
      EXPECT_EQ(st, op.status);
      if (st == 0) {
        // Erasing from the model closes the gap, so check() then expects the areas above it to
        // have moved down one slot with their records renumbered.
        live.erase(live.begin() + (op.n - 1));
        released = id;
        EXPECT_EQ(areatb.rec[id - 1].slotid, 0);
        EXPECT_EQ(areatb.view[id - 1].inuse, 0);
        // A zero slotid and inuse mark the record as free; the view word is not cleared, so it
        // cannot be used to tell a free record.
        EXPECT_EQ(byte(areatb.rec[id - 1].viewword, 3), 2) << "the view word stays";
      } else {
        // A refused release, of an area already released or of a start-up area, must leave the
        // whole table as it was.
        EXPECT_EQ(std::memcmp(&before, &areatb, sizeof before), 0) << "nothing changed";
      }
    } else if (op.kind == 'X') {
      std::vector<int32_t> taken;
      // Takes viewports until the manager refuses one, so that the creation below fails for lack
      // of a viewport while slots are still free.
      for (;;) {
        int32_t vp = 0, st = 0;
        VMGTVP(1, 1, vp, st);
        if (st != 0) break;
        taken.push_back(vp);
      }
      AREATB before = areatb;
      int32_t area = -1, st = -1;
      dp_areavpset(1, 0, 1, 3, area, st);
      EXPECT_EQ(st, op.status);
      EXPECT_EQ(std::memcmp(&before, &areatb, sizeof before), 0) << "nothing recorded";
      // Hands the viewports back, so the creation that follows in the sequence can succeed.
      for (int32_t vp : taken) VMRTVP(vp, st);
    }
    check();
  }
  for (int32_t id : live) {
    int32_t st = -1;
    dp_areavp(id, st);
    EXPECT_EQ(st, 0);
  }
  EXPECT_EQ(areatb.stk.bottom, 0);
  EXPECT_EQ(vp_taken(), baseline) << "viewport ids back at the baseline";
}

// Thirty slots are shared, so 26 creations fit beside four start-up areas and 27 beside three, and
// one more gets status 1. An exhausted viewport pool gives 100 instead, which tells the two causes
// apart.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Stack,
    ::testing::Values(Sequence{"FourStartUpAreasThen26", 1, {{'c', 26, 0}, {'c', 1, 1}}},
                      Sequence{"NoKeyBoxThen27", 0, {{'c', 27, 0}, {'c', 1, 1}}},
                      Sequence{"ReleaseTheSecondOfThree",
                               2,
                               {{'c', 3, 0}, {'r', 2, 0}, {'R', 0, 1}, {'S', 0, 1}, {'c', 1, 0}}},
                      Sequence{
                          "ExhaustedViewportPool", 1, {{'c', 2, 0}, {'X', 0, 100}, {'c', 1, 0}}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- start-up -----------------------------------------------------------------------------

struct StartCase {
  int32_t rx, ry;
  float mx, my;
  // 0 means no key box, 1 a key box at the right of the screen and 2 one at the left.
  int32_t fbo;
};

class StartUp : public AreaTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  // The view representation of v as set: clip limits, background and border (workstation
  // colour indexes and flags).
  struct View {
    float clip[4];
    int32_t bgflag, bgcol, bdflag, bdcol;
  };
  static View view(int32_t v) {
    View r{};
    const int32_t wk = 1, type = 0;
    int32_t err = 0, upd = 0, xy = 0, bc = 0, fc = 0;
    float orient[4][4], map[4][4], clip[6];
    pqvwr(&wk, &v, &type, &err, &upd, orient, map, clip, &xy, &bc, &fc);
    EXPECT_EQ(err, 0);
    // Copies the first four of the six limits, the x and y ranges, and leaves out the z pair.
    std::memcpy(r.clip, clip, sizeof r.clip);
    pxqevwr(&wk, &v, &err, &r.bgflag, &r.bgcol, &r.bdflag, &r.bdcol);
    return r;
  }
};

TEST_P(StartUp, RectanglesColoursAndTheKeyBox) {
  const StartCase c = GetParam();
  // Prepares the screen without making the areas, so that dp_iniareas runs below with the log on
  // and its status in view.
  start({c.rx, c.ry, c.mx, c.my, c.fbo, 256});
  phigs_log_clear();
  phigs_log_enable(1);
  int32_t st = -1;
  dp_iniareas(st);
  phigs_log_enable(0);
  ASSERT_EQ(st, 0);
  // The formulas: a the height of the workstation window, c the key-box column unit (the
  // message line is 100 columns), (px, py) one pixel; S the screen rectangle, M the menu
  // band box, G the graphics area as the screen layout left them.
  const float a = static_cast<float>(c.ry) / static_cast<float>(c.rx);
  // The width is 106 columns: 100 for the message line and 6 for the key box. With the key box at
  // the right, the screen rectangle ends at 1 - 6/106, about 0.943.
  const float u = 1.0f / 106.0f, px = 1.0f / static_cast<float>(c.rx),
              py = 1.0f / static_cast<float>(c.ry);
  // Rectangles are ordered left, right, bottom, top. On 1024 by 768 the top a is 0.75.
  const float S[4] = {c.fbo == 2 ? 6 * u : 0.0f, c.fbo == 1 ? 1 - 6 * u : 1.0f, 0.0f, a};
  float M[4], G[4];
  dp_qbox4(M[0], M[1], M[2], M[3]);
  qrygeo(&G[0], &G[1], &G[2], &G[3]);
  float q[4];
  dp_qgeowd3(q[0], q[1], q[2], q[3]);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(q[k], S[k], 1e-6) << "screen rectangle " << k;
  const float menu_win[4] = {0, 50, 0, 1};
  // The message area fills the strip from two pixels above the graphics area to the top, and the
  // prompt area the strip from the bottom to two pixels below the menu band.
  const float msg[4] = {S[0], S[1], G[3] + 2 * py, S[3]};
  const float prompt[4] = {S[0], S[1], S[2], M[2] - 2 * py};
  const float key[4] = {c.fbo == 2 ? 0.0f : S[1] + 2 * px, c.fbo == 2 ? S[0] - 2 * px : 1.0f, 0.0f,
                        a};
  struct Want {
    const char* what;
    int32_t id, slot;
    // These point at arrays that must outlive the list: locals of this test and the static
    // key_win.
    const float *win, *vp;
    int32_t bdflag, classes;
  };
  // Message and prompt use the same rectangle as window and viewport, so they map one to one. The
  // prompt alone has two input-class bytes set.
  std::vector<Want> want = {{"menu", AR_MENU, 30, menu_win, M, 1, 0x01000000},
                            {"message", AR_MSG, 29, msg, msg, 0, 0x01000000},
                            {"prompt", AR_PROMPT, 28, prompt, prompt, 0, 0x01010000}};
  const bool keys = c.fbo == 1 || c.fbo == 2;
  static const float key_win[4] = {0, 2, 0, 32};
  if (keys)
    want.push_back({"key box", AR_KEYBOX, 27, key_win, key, 1, 0x01000000});
  else
    EXPECT_EQ(AR_KEYBOX, 0);
  EXPECT_EQ(areatb.stk.top, keys ? 27 : 28);
  EXPECT_EQ(areatb.stk.bottom, 0);
  for (const Want& w : want) {
    SCOPED_TRACE(w.what);
    ASSERT_NE(w.id, 0);
    const AREAREC& r = areatb.rec[w.id - 1];
    EXPECT_EQ(dp_areaslot(r), w.slot);
    EXPECT_EQ(areatb.stk.slot[w.slot - 1], w.id);
    // Four bytes, the lowest being the border flag: 0x02010101 for the menu and 0x02010100 for the
    // message area.
    EXPECT_EQ(r.viewword, (2 << 24) | (1 << 16) | (1 << 8) | w.bdflag);
    EXPECT_EQ(r.classes, w.classes);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(areatb.view[w.id - 1].win[k], w.win[k], 1e-6) << "window " << k;
      EXPECT_NEAR(r.vp[k], w.vp[k], 1e-6) << "viewport " << k;
    }
    const View v = view(w.id);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v.clip[k], w.vp[k], 1e-6) << "clip " << k;
    // Background DSP_CBACK (0) and border DSP_CEDGE (3, workstation index 1).
    EXPECT_EQ(v.bgflag, 1);
    EXPECT_EQ(v.bgcol, 0);
    EXPECT_EQ(v.bdflag, w.bdflag);
    EXPECT_EQ(v.bdcol, 1);
  }
  // The key-box structure is posted with priority 1 only with a key box.
  const std::string post =
      "pxpostv 1 " + std::to_string(AR_KEYBOX) + " " + std::to_string(fk_keyareaid()) + " 1";
  int32_t posts = 0;
  for (const std::string& l : phigs_log())
    if (l.rfind("pxpostv", 0) == 0) {
      ++posts;
      EXPECT_EQ(l, post);
    }
  EXPECT_EQ(posts, keys ? 1 : 0);
  if (keys) {
    EXPECT_EQ(areatb.view[AR_KEYBOX - 1].posted, fk_keyareaid());
  }
  // The refresh lays the same rectangles out again from the current geometry.
  const AREATB before = areatb;
  // With unchanged geometry a relayout must reproduce the table byte for byte.
  dp_areasrelay();
  EXPECT_EQ(std::memcmp(&before, &areatb, sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, StartUp,
                         ::testing::Values(StartCase{1024, 768, 0.345f, 0.259f, 0},
                                           StartCase{1024, 768, 0.345f, 0.259f, 1},
                                           StartCase{1024, 768, 0.345f, 0.259f, 2},
                                           StartCase{1280, 1024, 0.376f, 0.301f, 0},
                                           StartCase{1280, 1024, 0.376f, 0.301f, 1},
                                           StartCase{1280, 1024, 0.376f, 0.301f, 2}));

TEST_F(AreaTest, StartUpFailsWithoutViewports) {
  start(kSmall);
  int32_t st = 0;
  // Cleared after start(), so only the missing viewport manager can make dp_iniareas fail. No menu
  // area may be recorded then.
  vmca.flags = 0;  // the viewport manager not initialised
  dp_iniareas(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(AR_MENU, 0);
}

// ---- layout -------------------------------------------------------------------------------

TEST_F(AreaTest, LayoutModesAndAFreeRecord) {
  start_areas(kSmall);
  int32_t area = 0, st = -1;
  dp_areavpset(1, 0, 0, 3, area, st);
  ASSERT_EQ(st, 0);
  // Mode 1: the graphics area with a window of its size in inches, centred on 0.
  EXPECT_EQ(dp_arealay(1, area, nullptr, nullptr), 0);
  float w = 0, h = 0, g[4];
  dp_qgeowd2(w, h);
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float win1[4] = {-w / 2, w / 2, -h / 2, h / 2};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(areatb.view[area - 1].win[k], win1[k]);
    EXPECT_FLOAT_EQ(areatb.rec[area - 1].vp[k], g[k]);
  }
  // Mode 2: the given arrays.
  const float win[4] = {0, 10, 0, 5}, vp[4] = {0.2f, 0.4f, 0.1f, 0.2f};
  EXPECT_EQ(dp_arealay(2, area, win, vp), 0);
  EXPECT_EQ(std::vector<float>(areatb.view[area - 1].win, areatb.view[area - 1].win + 4),
            std::vector<float>(win, win + 4));
  EXPECT_EQ(std::vector<float>(areatb.rec[area - 1].vp, areatb.rec[area - 1].vp + 4),
            std::vector<float>(vp, vp + 4));
  EXPECT_EQ(byte(areatb.rec[area - 1].viewword, 2), 1);
  // The mapping takes the window's corners to the viewport's.
  const int32_t wk = 1, type = 0;
  int32_t err = 0, upd = 0, xy = 0, bc = 0, fc = 0;
  float orient[4][4], map[4][4], clip[6];
  pqvwr(&wk, &area, &type, &err, &upd, orient, map, clip, &xy, &bc, &fc);
  ASSERT_EQ(err, 0);
  // Applies scale and offset to the upper corner. In x the scale is (0.4 - 0.2) / 10 = 0.02 and
  // the offset 0.2, so 10 maps to 0.4; in y, 5 maps to 0.02 * 5 + 0.1 = 0.2.
  EXPECT_NEAR(map[0][0] * 10 + map[0][3], 0.4f, 1e-6);
  EXPECT_NEAR(map[1][1] * 5 + map[1][3], 0.2f, 1e-6);
  // A released record is free: nothing is done.
  dp_areavp(area, st);
  ASSERT_EQ(st, 0);
  phigs_log_clear();
  phigs_log_enable(1);
  // The arrays are valid, so the refusals come from the id: a released area, 0 and 32. The empty
  // log shows that PHIGS was not called.
  EXPECT_EQ(dp_arealay(2, area, win, vp), 1);
  EXPECT_EQ(dp_arealay(2, 0, win, vp), 1);
  EXPECT_EQ(dp_arealay(2, 32, win, vp), 1);
  phigs_log_enable(0);
  EXPECT_TRUE(phigs_log().empty());
}

TEST_F(AreaTest, ViewColoursFallBackToTheAreaDefaults) {
  start_areas(kSmall);
  // Three distinct defaults show which one was chosen.
  dsp_areacolr[DSP_CBACK] = 11;
  dsp_areacolr[DSP_CEDGE] = 12;
  dsp_areacolr[DSP_CEDGE0] = 13;
  struct Case {
    int32_t count, colr1, colr2, want1, want2;
  };
  // An index is kept when it is below the colour count: with 64 entries 63 stays, while 64 and 70
  // give way to the defaults. With a count of 0 both colours are replaced, and the border takes
  // DSP_CEDGE0 (13) instead of DSP_CEDGE (12).
  const Case cases[] = {
      {256, 5, 6, 5, 6},  {256, 255, 255, 255, 255}, {256, 256, 256, 11, 12}, {64, 63, 64, 63, 12},
      {64, 70, 2, 11, 2}, {0, 0, 0, 11, 13},         {0, 5, 1, 11, 13},
  };
  const int32_t saved = phstat.ctablen;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.colr1) + " " +
                 std::to_string(c.colr2));
    phstat.ctablen = c.count;
    int32_t area = 0, st = -1;
    dp_areavpset(1, c.colr1, 1, c.colr2, area, st);
    ASSERT_EQ(st, 0);
    // One word holds both colours, background in the low half and border in the high half.
    const uint32_t w = static_cast<uint32_t>(areatb.rec[area - 1].colours);
    EXPECT_EQ(static_cast<int32_t>(w & 0xFFFF), c.want1);
    EXPECT_EQ(static_cast<int32_t>(w >> 16), c.want2);
    dp_areavp(area, st);
  }
  // The table length is shared state and must be restored for the code that runs afterwards.
  phstat.ctablen = saved;
}

TEST_F(AreaTest, InputClassBytes) {
  start_areas(kSmall);
  struct Case {
    int32_t start;  // word 8 before
    std::vector<int32_t> classes;
    int32_t want;
  };
  // Class 1 sets the top byte and class 2 the one below. A call replaces both, so an empty list
  // clears them; other classes and repeats change nothing, and the low half, such as 0x0304, is
  // kept.
  const Case cases[] = {
      {0x00000000, {1}, 0x01000000},    {0x00000000, {2}, 0x00010000},
      {0x00000000, {2, 1}, 0x01010000}, {0x01010000, {}, 0x00000000},
      {0x01010000, {3, 5}, 0x00000000}, {0x00000304, {1, 2}, 0x01010304},
      {0x01010304, {}, 0x00000304},     {0x00000000, {1, 1, 1}, 0x01000000},
  };
  for (const Case& c : cases) {
    areatb.rec[AR_MSG - 1].classes = c.start;
    dp_setarea(AR_MSG, static_cast<int32_t>(c.classes.size()), c.classes.data());
    EXPECT_EQ(areatb.rec[AR_MSG - 1].classes, c.want) << std::hex << c.start;
  }
}

TEST_F(AreaTest, GeometryConversionsGoBothWays) {
  start_areas(kSmall);
  // A fixed seed repeats the same pairs on each run.
  std::mt19937 rng(36);
  std::uniform_real_distribution<float> f(0.0f, 1.0f);
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  for (int k = 0; k < 200; ++k) {
    const float a = f(rng), b = f(rng);
    float x = 0, y = 0, a2 = 0, b2 = 0;
    dp_geoconv(0, a, b, x, y);
    EXPECT_NEAR(x, g[0] + a * (g[1] - g[0]), 1e-6);
    EXPECT_NEAR(y, g[2] + b * (g[3] - g[2]), 1e-6);
    dp_geoconv(1, x, y, a2, b2);
    // Inverting divides by the extent of the graphics area, which can magnify rounding, hence the
    // wider tolerance.
    EXPECT_NEAR(a2, a, 4e-6);
    EXPECT_NEAR(b2, b, 4e-6);
  }
  float x = 7, y = 8;
  // Mode 2 is neither direction, so the outputs must keep their values.
  dp_geoconv(2, 0.5f, 0.5f, x, y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

TEST_F(AreaTest, Accessors) {
  start_areas(kSmall);
  float h = -1, w = -1, s = -1;
  // Selector 2 leaves the outputs untouched, while 1 fills them from msgarea.
  dp_qtxtsz(2, h, w, s);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(s, -1);
  dp_qtxtsz(1, h, w, s);
  EXPECT_EQ(h, msgarea.cellh);
  EXPECT_EQ(w, msgarea.cellw);
  EXPECT_EQ(s, msgarea.cellg);
  float a = 5, b = 6;
  gi_qdspbox(1, 3, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  int32_t ws = 0;
  EXPECT_EQ(gi_qwkid(ws), 1);
  EXPECT_EQ(ws, 1);
  float px = 0, py = 0;
  dp_qgeowd1(px, py);
  EXPECT_EQ(px, scr_word(12));
  EXPECT_EQ(py, scr_word(13));
  gi_setscr4(0.1f, 0.2f, 0.3f, 0.4f);
  float q[4];
  qryscr(&q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(std::vector<float>(q, q + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  gi_setgeo4(0.5f, 0.6f, 0.7f, 0.8f);
  // gi_setgeo4 is read back through dp_qgeowd3, the call that gave the screen rectangle in the
  // start-up test, and gi_setscr4 through qryscr.
  dp_qgeowd3(q[0], q[1], q[2], q[3]);
  EXPECT_EQ(std::vector<float>(q, q + 4), (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
}

// Mode 2 moves the first area to just after the second one named, and mode 3 to just before it.
// The areas between shift by one slot, so their records must be renumbered too.
TEST_F(AreaTest, StackOrderMovesRenumberTheRecords) {
  start_areas(kSmall);
  int32_t ids[3] = {}, st = 0;
  for (int32_t& id : ids) dp_areavpset(1, 0, 1, 3, id, st);
  dp_areamove(2, ids[0], ids[2]);  // the first after the third
  EXPECT_EQ(std::vector<int32_t>(areatb.stk.slot, areatb.stk.slot + 3),
            (std::vector<int32_t>{ids[1], ids[2], ids[0]}));
  for (int32_t k = 1; k <= 3; ++k)
    EXPECT_EQ(dp_areaslot(areatb.rec[areatb.stk.slot[k - 1] - 1]), k);
  dp_areamove(3, ids[0], ids[1]);  // back before the second
  EXPECT_EQ(std::vector<int32_t>(areatb.stk.slot, areatb.stk.slot + 3),
            (std::vector<int32_t>{ids[0], ids[1], ids[2]}));
  const AREATB before = areatb;
  // A start-up area as target, an area moved relative to itself and the mode 5 must each leave the
  // table unchanged.
  dp_areamove(2, ids[0], AR_MSG);  // a start-up area: nothing moves
  dp_areamove(2, ids[0], ids[0]);
  dp_areamove(5, ids[0], ids[1]);
  EXPECT_EQ(std::memcmp(&before, &areatb, sizeof before), 0);
}

}  // namespace
