// PHIGS call layer, read from the library's call log.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/screen/dparea.h"
#include "gi_fixture.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

namespace {

// Each test issues gi_ calls and then compares the lines the PHIGS library logged, or the element
// store and the phstat and areatb words, with expected values. names() gives the logged calls in
// order, and calls(name) gives the full lines of one call with its arguments. log_on() stands
// directly before the call under test, so that set-up calls do not appear in the comparison. SetUp
// starts the workstation first, because the tests draw, post and inquire on workstation 1. Tests
// that add elements do so between gi_opnst and gi_clsst, since elements go into the open
// structure.
class Layer : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    ASSERT_EQ(start_ws(), 0);
  }
};

// Colour indices 1 and 3 change places on their way to the library and the other tested indices
// pass unchanged, so gi_psplci(1) must log "psplci 3".
TEST_F(Layer, ColourSettersExchangeOneAndThree) {
  using Setter = void (*)(const int32_t&);
  struct S {
    const char* call;
    Setter f;
  };
  const S setters[] = {{"psplci", gi_psplci},
                       {"pstxci", gi_pstxci},
                       {"psici", gi_psici},
                       {"pspmci", gi_pspmci},
                       {"psedci", gi_psedci}};
  // The two arrays are paired by position: 1 becomes 3, 3 becomes 1, while 0 and 7 stay as they
  // are.
  const int32_t in[] = {0, 1, 3, 7}, out[] = {0, 3, 1, 7};
  int32_t sid = 90;
  gi_opnst(sid);
  for (const S& s : setters)
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(std::string(s.call) + " " + std::to_string(in[k]));
      // The setters take their argument by reference, so each round uses its own copy and checks
      // afterwards that the exchange was not written back into it.
      int32_t ci = in[k];
      log_on();
      s.f(ci);
      // Comparing the whole vector also fails when a setter logs its call twice or not at all.
      EXPECT_EQ(calls(s.call),
                (std::vector<std::string>{std::string(s.call) + " " + std::to_string(out[k])}));
      EXPECT_EQ(ci, in[k]) << "the caller's word is not changed";
    }
  gi_clsst();
}

// Each wrapper runs once with elcntsw on and once with it off, both times from a count of 10. A
// wrapper with counts 1 must leave 11 and then 10; one with counts 0 leaves 10 both times.
TEST_F(Layer, CountedWrappersCountWhileTheSwitchIsOn) {
  const float px[2] = {0, 1}, py[2] = {0, 1};
  const int32_t ends[1] = {2};
  const float m3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  struct W {
    const char* what;
    void (*f)();
    int32_t counts;
  };
  // The lambdas below must capture nothing to convert to the plain function pointer in W.
  // Variables with static storage can be used without a capture, local arrays cannot.
  static const float* spx = px;
  static const float* spy = py;
  static const int32_t* sends = ends;
  static const float(*sm3)[3] = m3;
  // The last six rows expect no counting even with the switch on, so psedci counts while psplci
  // does not. fillbox counts as one, although with a colour it can issue both psici and pfas.
  const W wrappers[] = {
      {"ppl", [] { gi_ppl(2, spx, spy); }, 1},
      {"pfa", [] { gi_pfa(2, spx, spy); }, 1},
      {"pfas", [] { gi_pfas(1, sends, spx, spy); }, 1},
      {"pxpls", [] { gi_pxpls(1, sends, spx, spy); }, 1},
      {"pxcrcl", [] { gi_pxcrcl(0.5f, 0.5f, 0.1f); }, 1},
      {"fillbox", [] { gi_fillbox(0, 1, 0, 1, 2); }, 1},
      {"plb", [] { gi_plb(5); }, 1},
      {"psedci", [] { gi_psedci(2); }, 1},
      {"psis", [] { gi_psis(1); }, 1},
      {"psedfg", [] { gi_psedfg(1); }, 1},
      {"psln", [] { gi_psln(1); }, 1},
      {"pstxfn", [] { gi_pstxfn(1, 1); }, 1},
      {"pstxal", [] { gi_pstxal(1, 1); }, 1},
      {"pschh", [] { gi_pschh(0.1f); }, 1},
      {"pschxp", [] { gi_pschxp(1.0f); }, 1},
      {"pschsp", [] { gi_pschsp(0.0f); }, 1},
      {"pxstlw", [] { gi_pxstlw(1.0f); }, 1},
      {"pspkid", [] { gi_pspkid(1); }, 1},
      {"pslmt", [] { gi_pslmt(sm3, 2); }, 1},
      {"ppl3", [] { gi_ppl3(2, spx, spy, spx); }, 0},
      {"ppm", [] { gi_ppm(2, spx, spy); }, 0},
      {"psplci", [] { gi_psplci(1); }, 0},
      {"psmk", [] { gi_psmk(1); }, 0},
      {"psedt", [] { gi_psedt(1); }, 0},
      {"psgmt", [] { gi_psgmt(sm3); }, 0},
  };
  gi_opnst(91);
  for (const W& w : wrappers)
    for (int32_t on : {1, 0}) {
      SCOPED_TRACE(std::string(w.what) + (on ? " on" : " off"));
      // Switch and count are both set again in each round, so no round depends on what an earlier
      // wrapper left behind.
      phstat.elcntsw = on;
      phstat.elcount = 10;
      w.f();
      EXPECT_EQ(phstat.elcount, 10 + (on ? w.counts : 0));
    }
  // The loop looks at single calls; here two counted calls in a row must add up from 0 to 2.
  phstat.elcntsw = 1;
  phstat.elcount = 0;
  gi_ppl(2, px, py);
  gi_psln(2);
  EXPECT_EQ(phstat.elcount, 2);
  gi_clsst();
}

// These wrappers add, replace or drop arguments. One log covers the whole series, so the list of
// names also shows the extra calls: gi_psmk issues psmksc before psmk, and gi_fillbox issues psici
// before pfas.
TEST_F(Layer, FixedArgumentValues) {
  gi_opnst(92);
  log_on();
  gi_pxcrcl(1.0f, 2.0f, 3.0f);
  gi_psmk(4);
  gi_pstxpr();
  gi_pstxfn(1, 7);
  gi_pxshlr(1, 9, 4, 9);
  gi_fillbox(1.0f, 2.0f, 3.0f, 0.5f, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"pxcrcl", "psmksc", "psmk", "pstxpr", "pstxfn",
                                               "pxshlr", "psici", "pfas"}));
  // The caller gives three numbers; the wrapper adds the leading 1 and the last value itself.
  EXPECT_EQ(calls("pxcrcl")[0], "pxcrcl 1 1 2 3 2.54e-05");
  EXPECT_EQ(calls("psmksc")[0], "psmksc 2");
  EXPECT_EQ(calls("pstxpr")[0], "pstxpr 2");
  // Only the second argument of gi_pstxfn reaches the library.
  EXPECT_EQ(calls("pstxfn")[0], "pstxfn 7");
  // The third argument goes in as 4 and is logged as 0; the other three pass unchanged.
  EXPECT_EQ(calls("pxshlr")[0], "pxshlr 1 9 0 9");
  // The box was asked for in colour 1, so its interior colour takes part in the exchange of 1 and
  // 3 as well.
  EXPECT_EQ(calls("psici")[0], "psici 3");
  // The box's corners, left top first.
  int32_t err = 0, il = 0, rl = 0, sl = 0, type = 0;
  // The element pointer still stands on the fill area set just written, so the inquiries need no
  // element number. The type is asserted before the content is read as corner coordinates.
  gi_pqcets(err, type, il, rl, sl);
  ASSERT_EQ(type, PHIGS_EL_FILL_AREA_SET);
  int32_t ia[4] = {}, lstr[1] = {};
  float ra[8] = {};
  char str[4] = {};
  const int32_t iil = 4, irl = 8, isl = 4;
  pqceco(&iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
  // The four x values come first and then the four y values. The arguments 1, 2, 3, 0.5 are left,
  // right, lower edge and height, so x runs 1, 2, 2, 1 and y runs 3.5, 3.5, 3, 3.
  EXPECT_EQ(std::vector<float>(ra, ra + 8),
            (std::vector<float>{1.0f, 2.0f, 2.0f, 1.0f, 3.5f, 3.5f, 3.0f, 3.0f}));
  // A negative colour sets no interior colour.
  log_on();
  gi_fillbox(1.0f, 2.0f, 3.0f, 0.5f, -1);
  EXPECT_EQ(names(), (std::vector<std::string>{"pfas"}));
  gi_clsst();
}

// Length of the text element at the element pointer: bytes of a native text, units of a
// 16-bit one.
int32_t text_len() {
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  pqcets(&err, &type, &il, &rl, &sl);
  // A 16-bit text stores one integer per unit, so the integer count is already the length and the
  // content need not be fetched.
  if (type == PHIGS_EL_X_ANNO_TEXT16) return il;
  std::vector<int32_t> ia(16);
  std::vector<float> ra(16);
  // Room for 2048 characters is enough for the longest text tried here, 600 characters even if it
  // were not cut.
  std::vector<char> str(2048);
  int32_t lstr[4] = {};
  const int32_t iil = 16, irl = 16, isl = 2048;
  pqceco(&iil, &irl, &isl, &err, &il, ia.data(), &rl, ra.data(), &sl, lstr, str.data());
  return lstr[0];
}

// Both annotation calls must limit the text to 512 characters. The cases are 600, which is cut,
// 512, which just fits, and 20, which keeps its length.
TEST_F(Layer, AnnotationTextsAreCutTo512Characters) {
  // The annotation text goes through the current converter: the native one of code page 1252.
  const std::string tables = root / "PROFILE/convert/tables";
  // The tables are copied from the source tree into the test's own root. copy_file without options
  // fails on an existing target, so the directory must not hold these files yet.
  std::filesystem::create_directories(tables);
  for (const auto& e : std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) +
                                                           "/installation/PROFILE/convert/tables"))
    std::filesystem::copy_file(e.path(), tables + "/" + e.path().filename().string());
  // The order matters: the locale is chosen, cs_langinit runs under it, and only then is
  // langwords.native passed to cs_opencv. Each status must be 0, as the texts below depend on the
  // converter.
  kernel32_set_locale(1252, "English");
  int32_t st = -1;
  cs_langinit(st);
  ASSERT_EQ(st, 0);
  cs_opencv(1, langwords.native, st);
  ASSERT_EQ(st, 0);
  const std::string text(600, 'x');
  gi_opnst(93);
  for (int32_t len : {600, 512, 20}) {
    SCOPED_TRACE(len);
    // text_len() reads the element at the element pointer, so it has to follow each call directly,
    // before the next text is added.
    gi_patr3(0, 0, 0, 0, 0, 0, len, text.c_str());
    EXPECT_EQ(text_len(), std::min(len, 512));
    gi_pxawr(0, 0, 0, 0, text.c_str(), len);
    EXPECT_EQ(text_len(), std::min(len, 512));
  }
  // The 16-bit text's length passed to pxwtx is in units.
  const TEXT16 u[3] = {TEXT16::of('a'), TEXT16::of('b'), TEXT16::of('c')};
  log_on();
  // The last argument is a length in bytes: three 16-bit units make 6, and the stored element must
  // then hold 3 integers.
  gi_pxwtx(0.5f, 0.5f, u, 6);
  EXPECT_EQ(calls("pxwtx").size(), 1u);
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  pqcets(&err, &type, &il, &rl, &sl);
  EXPECT_EQ(il, 3);
  gi_clsst();
  // The locale and the common data were changed for this test alone and are reset for the tests
  // that follow.
  kernel32_reset_locale();
  blkall();
}

// All combinations of three structure numbers around 1000000, two modes and three area counts give
// 18 cases. They differ in the call that opens the structure and in the number of rasters kept
// over the close.
TEST_F(Layer, QuickUpdateStructuresOpenAndClose) {
  struct Case {
    int32_t id, mode, areas;
    const char* open;
    int32_t saved;  // rasters saved and restored around pclst
  };
  std::vector<Case> cases;
  for (int32_t id : {999999, 1000000, 1000001})
    for (int32_t mode : {0, 2})
      for (int32_t areas : {0, 3, 7}) {
        // The two limits differ by one: number 1000000 itself is opened by pxofes in mode 0, but
        // in mode 2 rasters are saved only from 1000001 on.
        const char* open = mode == 0 && id >= 1000000 ? "pxofes" : "popst";
        // No more than five areas are saved: with structure 1000001 in mode 2, 3 areas give 3
        // saves and 7 areas give 5.
        int32_t saved = mode == 2 && id > 1000000 ? std::min(areas, 5) : 0;
        cases.push_back({id, mode, areas, open, saved});
      }
  const int32_t ids[7] = {1, 2, 3, 4, 5, 6, 7};
  float orient[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0, 1, 0, 1};
  // The views are defined before the areas refer to them; the same numbers go into slotid and
  // return as the last argument of pxsvtr.
  for (int32_t v : ids) {
    gi_setvwrep(1, v, orient, orient, clip, 1, 0, 0, 0, 0, 1);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " mode " + std::to_string(c.mode) + " areas " +
                 std::to_string(c.areas));
    bd_scrareas();  // areas 1 .. c.areas in use, in stack slots 1, 2, ...
    // The view number is in the upper 16 bits and the stack slot in the lower ones, so area 3 gets
    // (3 << 16) | 3 = 196611.
    for (int k = 0; k < c.areas; ++k) areatb.rec[k].slotid = (ids[k] << 16) | (k + 1);
    // The mode is set before the log starts, which keeps its own calls out of the counts.
    gi_setdus(1, 4, c.mode);
    log_on();
    gi_opnst(c.id);
    EXPECT_EQ(calls(c.open).size(), 1u);
    gi_clsst();
    EXPECT_EQ(static_cast<int32_t>(calls("pxsvtr").size()), c.saved);
    EXPECT_EQ(static_cast<int32_t>(calls("pxrstr").size()), c.saved);
    EXPECT_EQ(static_cast<int32_t>(calls("pxdltr").size()), c.saved);
    EXPECT_EQ(calls("pclst").size(), 1u);
    if (c.saved > 0) {
      // Saves before the close, restores after it, on the areas' views in order.
      auto n = names();
      // This finds the first entry of a name. If the first restore lies after pclst, all restores
      // do; the position would be the list's end for a missing name, but the counts above exclude
      // that.
      auto at = [&n](const std::string& s) { return std::find(n.begin(), n.end(), s) - n.begin(); };
      EXPECT_LT(at("pxsvtr"), at("pclst"));
      EXPECT_GT(at("pxrstr"), at("pclst"));
      // The last save must name the last saved view: with 7 areas in use that is ids[4], view 5,
      // which shows that the areas are taken from the front.
      EXPECT_EQ(calls("pxsvtr").back(), "pxsvtr 1 1 0 " + std::to_string(ids[c.saved - 1]));
    }
  }
}

TEST_F(Layer, PostingThroughTheScreenAreas) {
  bd_scrareas();
  // Records are stored from index 0, so area 4 is rec[3] and area 6 is rec[5]; the posted
  // structure is found at the same index in view.
  areatb.rec[3].slotid = (4 << 16) | 1;  // areas 4 and 6 in use
  areatb.rec[5].slotid = (6 << 16) | 2;
  log_on();
  // Structure 0 and area 0 are both refused with status 1 before anything reaches the library. A
  // free area below is different: the status is 0, but still nothing is logged.
  EXPECT_EQ(gi_postvw(1, 4, 0, 1.0f), 1);
  EXPECT_EQ(gi_postvw(1, 0, 33, 1.0f), 1);
  EXPECT_TRUE(phigs_log().empty());
  EXPECT_EQ(gi_postvw(1, 5, 33, 1.0f), 0);  // the record of area 5 is free
  EXPECT_TRUE(phigs_log().empty());
  EXPECT_EQ(gi_postvw(1, 6, 33, 0.5f), 0);
  EXPECT_EQ(areatb.view[5].posted, 33);
  EXPECT_EQ(calls("pxpostv"), (std::vector<std::string>{"pxpostv 1 6 33 0.5"}));
  // The unposting of structure 34 goes to the library although 33 is recorded. Only an unposting
  // of the recorded structure sets posted back to 0.
  gi_postvw(2, 6, 34, 0.5f);
  EXPECT_EQ(areatb.view[5].posted, 33) << "another structure's unposting keeps the record";
  gi_postvw(2, 6, 33, 0.5f);
  EXPECT_EQ(areatb.view[5].posted, 0);
  EXPECT_EQ(calls("pxupostv"), (std::vector<std::string>{"pxupostv 1 6 34", "pxupostv 1 6 33"}));
}

// gi_updwk is tried in three modes, with and without a pending change. A forced update must be
// counted and reported exactly when the inquired state is not 0.
TEST_F(Layer, UpdateStateAndForcedUpdates) {
  // Something posted, so that a change of the store leaves the picture deferred or simulated.
  gi_opnst(95);
  const float px[2] = {0, 1}, py[2] = {0, 1};
  gi_ppl(2, px, py);
  gi_clsst();
  int32_t wk = 1;
  int32_t v0 = 0, s = 95;
  float pr = 0.5f;
  pxpostv(&wk, &v0, &s, &pr);
  for (int32_t mode : {0, 1, 2})
    for (bool change : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (change ? " changed" : " unchanged"));
      gi_setdus(1, 4, mode);
      // These two updates clear what the previous round left pending, so that only the change made
      // below can make the state differ from 0.
      puwk(&wk, &v0);
      int32_t one = 1;
      puwk(&wk, &one);
      if (change) {
        gi_opnst(95);
        gi_ppl(2, px, py);
        gi_clsst();
      }
      int32_t err = 0, def = 0, mod = 0, empty = 0, state = 0;
      pqdus(&wk, &err, &def, &mod, &empty, &state);
      // The counter runs on through all rounds, so each round compares with the value read just
      // before its call.
      const int32_t forced_before = winlib_host_state().forced_updates;
      winlib_clear_log();
      log_on();
      gi_updwk(1, 1);
      EXPECT_EQ(winlib_host_state().forced_updates, forced_before + (state != 0 ? 1 : 0));
      // Outside mode 0 the update is enclosed in two psdus calls; the second must put back the
      // mode that was set at the start of the round.
      const std::vector<std::string> expect =
          mode == 0 ? std::vector<std::string>{"pqdus", "puwk"}
                    : std::vector<std::string>{"pqdus", "psdus", "puwk", "psdus"};
      EXPECT_EQ(names(), expect);
      if (mode != 0) {
        EXPECT_EQ(calls("psdus").back(), "psdus 1 4 " + std::to_string(mode));
      }
      int32_t notices = 0;
      for (const WinlibCall& c : winlib_log())
        if (c.ordinal == 21 && c.detail == "forced update") ++notices;
      EXPECT_EQ(notices, state != 0 ? 1 : 0);
      // The total size equals the number of notices, so no other winlib call may have been made.
      EXPECT_EQ(static_cast<int32_t>(winlib_log().size()), notices);
      // This checks the test itself: the changed rounds really had a pending state and the
      // unchanged ones had none.
      EXPECT_EQ(state != 0, change);
    }
}

TEST_F(Layer, UpdateStateIsRemembered) {
  for (int32_t mode : {0, 1, 2}) {
    log_on();
    gi_setdus(1, 4, mode);
    EXPECT_EQ(phstat.modmode, mode);
    EXPECT_EQ(names(), (std::vector<std::string>{"psdus", "pxsqut"}));
    // The library's pxsqut gets 2 for mode 2, and 0 for modes 0 and 1 alike.
    EXPECT_EQ(calls("pxsqut")[0], mode == 2 ? "pxsqut 2" : "pxsqut 0");
  }
}

TEST_F(Layer, MetresBecomeDeviceUnits) {
  phstat.dsp_metres[0] = 0.345f;
  phstat.dsp_metres[1] = 0.259f;
  // The screen is 1024 pixels over 0.345 m and 768 over 0.259 m, so the full width becomes 1024
  // and half the height, 0.1295 m, becomes 384.
  gi_pswkv3(1, 0.0f, 0.345f, 0.0f, 0.1295f);
  int32_t err = 0, tus = 0;
  float rw[4], cw[4], rv[4], cv[4];
  int32_t wk = 1;
  pqwkt(&wk, &err, &tus, rw, cw, rv, cv);
  EXPECT_FLOAT_EQ(rv[1], 1024.0f);
  EXPECT_FLOAT_EQ(rv[3], 384.0f);
  log_on();
  // 0.003369 m is 0.003369 / 0.345 * 1024, about 10 pixels, and half of that, 5, is passed on.
  gi_pxspka(1, 1, 0.003369f);
  float got = 0;
  ASSERT_EQ(std::sscanf(calls("pxspka")[0].c_str(), "pxspka 1 1 %f", &got), 1);
  EXPECT_NEAR(got, 5.0f, 1e-3f);
}

TEST_F(Layer, MatrixHelpers) {
  const float a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  float w[4][4];
  gi_mxcopy1(a, w);
  // The third row and column of the 4 by 4 matrix are those of the identity, and index 2 of the
  // small matrix moves to index 3: a[0][2] = 3 lands in w[0][3]. Copying back leaves them out
  // again, so the round trip is exact.
  const float want[4][4] = {{1, 2, 0, 3}, {4, 5, 0, 6}, {0, 0, 1, 0}, {7, 8, 0, 9}};
  EXPECT_EQ(std::memcmp(w, want, sizeof want), 0);
  float back[3][3];
  gi_mxcopy2(w, back);
  EXPECT_EQ(std::memcmp(back, a, sizeof back), 0);
  float id[3][3];
  gi_idmx3(id);
  const float eye[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(std::memcmp(id, eye, sizeof eye), 0);
}

TEST_F(Layer, Placeholders) {
  // The outputs start at 9, a value none of these calls returns, so a word left unwritten would be
  // noticed.
  int32_t a = 9, b = 9, c = 9;
  gi_stbqclr(1, 1, a, b, c);
  EXPECT_EQ(std::vector<int32_t>({a, b, c}), (std::vector<int32_t>{0, 1, 8}));
  gi_stbqnum(1, a, b);
  EXPECT_EQ(std::vector<int32_t>({a, b}), (std::vector<int32_t>{0, 1}));
  gi_stbq128(1, 1, c);
  EXPECT_EQ(c, 128);
  a = b = c = 9;
  gi_stbstat(1, a);
  gi_stbcas1(1, b);
  gi_stbcas2(c);
  EXPECT_EQ(std::vector<int32_t>({a, b, c}), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(gi_stbfals(), 0);
  log_on();
  int32_t cursor = 3;
  mkdcsr(&cursor);
  gi_stbnop1();
  gi_stbnop2();
  gi_noop();
  gi_markupd(1, 2);
  EXPECT_TRUE(phigs_log().empty());
}

TEST_F(Layer, RestructuringAnOpenStructureKeepsItsPointer) {
  gi_opnst(96);
  for (int32_t l : {1, 2, 3}) gi_plb(l);
  // The pointer is put on element 2 of 3. Opening a structure places it at the end, so the 2 read
  // back below proves that gi_rstst restored it after reopening.
  gi_psep(2);
  log_on();
  gi_rstst(97, 0);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"pqopst", "pqep", "pclst", "pdsn", "popst", "psep"}));
  int32_t err = 0, ep = 0;
  gi_pqep(err, ep);
  EXPECT_EQ(ep, 2);
  gi_clsst();
  log_on();
  // With no structure open there is nothing to close or reopen, and only the inquiry and the
  // deletion remain.
  gi_rstst(97, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"pqopst", "pdsn"}));
}

}  // namespace
