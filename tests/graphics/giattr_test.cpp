// PHIGS calls of the attribute headers, colour blocks and shading: counting, colour mapping
// and the data records they pack.
#include "graphics/giattr.h"

#include <functional>

#include "gi_fixture.h"

namespace {

class GiAttr : public GiTest {
 protected:
  // The log is cleared and switched on last, so it holds the test's own calls and none from the
  // workstation's start-up.
  void SetUp() override {
    GiTest::SetUp();
    ASSERT_EQ(start_ws(), 0);
    log_on();
  }
  // A test may end with its structure still open, as the counting test does with 77. It is closed
  // first, then 77 is reset, and both must happen before the base tear-down resets PHIGS.
  void TearDown() override {
    int32_t err = 0, ost = 0, id = 0;
    pqopst(&err, &ost, &id);
    if (ost == 1) pclst();
    gi_rstst(77, 1);
    GiTest::TearDown();
  }
  // Reals of a packed record (integers into ints).
  static std::vector<float> reals(int32_t ldr, const int32_t* rec, std::vector<int32_t>& ints) {
    // The arrays bound what purec may unpack: 8 integers, 16 reals and 4 characters. The longest
    // record here, light source type 4, has 13 reals; a longer one needs larger arrays and limits.
    int32_t ia[8], il = 0, rl = 0, sl = 0, lstr[1], err = 0;
    float ra[16];
    char str[4];
    const int32_t iil = 8, irl = 16, isl = 4;
    purec(&ldr, rec, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
    ints.assign(ia, ia + il);
    return std::vector<float>(ra, ra + rl);
  }
};

TEST_F(GiAttr, CountedCallsAndMappedColours) {
  gi_opnst(77);
  // One attribute call, whether it must raise the element count, and the exact first log line it
  // must give.
  struct Row {
    const char* what;
    std::function<void()> call;
    bool counted;
    std::string log;
  };
  int32_t hatch = 8045;
  // The two mapped rows show colours 1 and 3 changing places: hidden-line index 1 is logged as 3,
  // and the colour 3 given to gi_pxsllm as 1, while 7 passes unchanged.
  const Row rows[] = {
      {"marker size scale", [] { gi_psmksc(2.5f); }, false, "psmksc 2.5"},
      {"text path", [] { gi_pstxp(1); }, true, "pstxp 1"},
      {"character up vector", [] { gi_pschup(0.0f, 1.0f); }, true, "pschup 0 1"},
      {"HLHSR identifier", [] { gi_pshrid(1); }, true, "pshrid 1"},
      {"interior shading method", [] { gi_psism(2); }, true, "psism 2"},
      {"interior style index", [&] { gi_psisi(hatch); }, true, "psisi 8045"},
      {"depth cue index", [] { gi_psdci(1); }, false, "psdci 1"},
      {"hidden-line index, mapped", [] { gi_pxshli(1); }, false, "pxshli 3"},
      {"line-on-line mode, mapped", [] { gi_pxsllm(77, 1, 3, 7); }, false, "pxsllm 77 1 1 7"},
  };
  for (const Row& r : rows) {
    // The count restarts for each row and counting is switched on, so the expected value is
    // exactly 1 or 0 whatever the earlier rows did.
    phstat.elcount = 0;
    phstat.elcntsw = 1;
    phigs_log_clear();
    r.call();
    EXPECT_EQ(phstat.elcount, r.counted ? 1 : 0) << r.what;
    ASSERT_FALSE(phigs_log().empty()) << r.what;
    EXPECT_EQ(phigs_log().front(), r.log) << r.what;
  }
  phstat.elcntsw = 0;
  EXPECT_EQ(hatch, 8045) << "the screen keeps the hatch index";
}

TEST_F(GiAttr, LightSourceRecordsByType) {
  const float colour[3] = {0.1f, 0.2f, 0.3f}, dir[3] = {1, 2, 3}, pos[3] = {4, 5, 6};
  const float att[2] = {0.5f, 0.25f};
  struct Row {
    int32_t type;
    std::vector<float> want;
  };
  // The expected reals give the packing order. Colour comes last in each type; type 2 puts the
  // direction before it, type 3 the position and the two attenuation values. Type 4 has position,
  // direction, 7, attenuation and 0.75, then colour.
  const Row rows[] = {
      {1, {0.1f, 0.2f, 0.3f}},
      {2, {1, 2, 3, 0.1f, 0.2f, 0.3f}},
      {3, {4, 5, 6, 0.5f, 0.25f, 0.1f, 0.2f, 0.3f}},
      {4, {4, 5, 6, 1, 2, 3, 7, 0.5f, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f}},
  };
  for (const Row& r : rows) {
    // The row's type also serves as the light source index, so each row sets its own entry and the
    // inquiry below reads back that same entry.
    gi_pslsr(1, r.type, r.type, 1, colour, dir, pos, att, 7.0f, 0.75f);
    int32_t rec[64], err = 0, type = 0, ldr = 0, wk = 1, idx = r.type, mldr = 64;
    pqlsr(&wk, &idx, &mldr, &err, &type, &ldr, rec);
    ASSERT_EQ(err, 0) << r.type;
    EXPECT_EQ(type, r.type);
    std::vector<int32_t> ints;
    EXPECT_EQ(reals(ldr, rec, ints), r.want) << r.type;
    EXPECT_EQ(ints, std::vector<int32_t>{1}) << "colour type";
  }
  // An unknown type sets nothing.
  phigs_log_clear();
  gi_pslsr(1, 5, 5, 1, colour, dir, pos, att, 0.0f, 0.0f);
  EXPECT_TRUE(calls("pslsr").empty());
}

TEST_F(GiAttr, ReflectanceAndApproximationRecords) {
  gi_opnst(77);
  const float colour[3] = {0.25f, 0.5f, 0.75f};
  // This one call makes elements 1 and 2, the second being the transparency element, so the
  // criteria that follow are elements 3 to 5. In the record the colour moves behind the 2.0 that
  // follows it in the call.
  gi_psrfp(0.5f, 0.3f, 0.2f, colour, 2.0f, 0.0f);
  gi_pscac(6, 0.01f);
  gi_pssac(6, 2, 0.02f, 0.03f);
  // With type 1 just the first value is packed: 0.04 is kept and 9.0 is dropped, whereas type 2
  // above keeps both of its values.
  gi_pssac(6, 1, 0.04f, 9.0f);
  gi_clsst();
  const int32_t id = 77;
  // Reads element k of structure 77 and unpacks its record. The integers it returns are the packed
  // record's words, so they go through reals a second time.
  auto record = [&](int32_t k, std::vector<int32_t>& ints) {
    int32_t ia[32] = {}, il = 0, rl = 0, sl = 0, lstr[1], err = 0;
    float ra[8];
    char str[4];
    const int32_t iil = 32, irl = 8, isl = 4;
    pqeco(&id, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
    // A record element keeps the type (approximation criteria) before the record words.
    const int32_t skip = k == 1 ? 0 : 1;
    return reals(il - skip, ia + skip, ints);
  };
  std::vector<int32_t> ints;
  EXPECT_EQ(record(1, ints), (std::vector<float>{0.5f, 0.3f, 0.2f, 2.0f, 0.25f, 0.5f, 0.75f}));
  // Checked at once, because each further call of record overwrites ints.
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 3}));
  int32_t type = 0, err = 0, il = 0, rl = 0, sl = 0, k = 2;
  pqets(&id, &k, &err, &type, &il, &rl, &sl);
  EXPECT_EQ(type, PHIGS_EL_X_TRANSPARENCY);
  EXPECT_EQ(record(3, ints), (std::vector<float>{0.01f}));
  EXPECT_EQ(record(4, ints), (std::vector<float>{0.02f, 0.03f}));
  EXPECT_EQ(record(5, ints), (std::vector<float>{0.04f}));
}

TEST_F(GiAttr, ColourRepresentationThroughTheMapping) {
  float r = 0, g = 0, b = 0, r3 = 0, g3 = 0, b3 = 0;
  int32_t err = -1;
  // Index 1 asked through gi_pqcr must give what the workstation holds at index 3, and index 3
  // below what it holds at 1, the same exchange as for the mapped attribute calls.
  gi_pqcr(1, 1, 0, err, r, g, b);
  EXPECT_EQ(err, 0);
  const int32_t wk = 1, ci = 3, size = 3, type = 0;
  int32_t ol = 0;
  float c[3];
  pqcr(&wk, &ci, &size, &type, &err, &ol, c);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{c[0], c[1], c[2]}));
  gi_pqcr(1, 3, 0, err, r3, g3, b3);
  const int32_t one = 1;
  pqcr(&wk, &one, &size, &type, &err, &ol, c);
  EXPECT_EQ(r3, c[0]);
  gi_pqcr(1, 999, 0, err, r, g, b);
  EXPECT_NE(err, 0);
}

TEST_F(GiAttr, HiddenSurfaceModeAndDepthCueRepresentation) {
  // The middle argument 99 does not appear in the logged call, which carries just the workstation
  // 1 and the mode 2.
  gi_pshrm(1, 99, 2);
  gi_psdcr(1, 1, 1, 0.0f, 1.0f, 0.2f, 1.0f, 1, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(calls("pshrm"), std::vector<std::string>{"pshrm 1 2"});
  EXPECT_EQ(calls("psdcr"), std::vector<std::string>{"psdcr 1 1 1 1"});
  EXPECT_EQ(phigs_error_count(), 0);
}

}  // namespace
