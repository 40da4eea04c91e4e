// The angle key-in of the geometry task: degrees, minutes and seconds as calculator values,
// the sign rules and the rounding of the shown parts.
#include "tasks/edangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "session/evstate.h"
#include "tasks/geometry/edxfvec.h"
#include "ui/angfmt.h"

namespace {

class EdAngle : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  static void key_in(const std::string& text) {
    ev_state.state = 3;
    ev_state.txtcset = 0;
    std::memset(ev_state.text, ' ', sizeof ev_state.text);
    std::memcpy(ev_state.text, text.data(), text.size());
    ev_state.txtlen = static_cast<int32_t>(text.size());
  }
};

TEST_F(EdAngle, KeyInsAgainstTheirWorkedOutAngles) {
  struct Row {
    const char* text;
    double seconds;  // signed angle in arc-seconds, worked out by hand
    int32_t d, m, s;
  };
  const std::vector<Row> rows = {
      {"-0,30", -1800.0, 0, -30, 0},             // minus on a zero degree count
      {"0,-30", -1800.0, 0, -30, 0},             // the first value that is not 0 gives it
      {"90", 90 * 3600.0, 90, 0, 0},             //
      {"10,-5,0", 36300.0, 10, 5, 0},            // a later minus does not count
      {"359,59,59.6", 1295999.6, 360, 0, 0},     // rounded to the next whole second
      {" +0, 0 ,30", 30.0, 0, 0, 30},            // blanks and zeros skipped, then "+"
      {"0,-0,5", -5.0, 0, 0, -5},                // a minus zero in the second field
      {"0.0,-0,5", 5.0, 0, 0, 5},                // "." ends the search: the sign stays +
      {"1+1,2*3", 2 * 3600.0 + 360.0, 2, 6, 0},  // each field an expression
      {"0", 0.0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    key_in(r.text);
    double rad = 0, deg = 0;
    int32_t dms[3] = {-1, -1, -1};
    ed_numentry(rad, deg, dms);
    const double want = r.seconds * 2.0 * std::numbers::pi / 1296000.0;
    EXPECT_NEAR(rad, want, 1e-12) << r.text;
    EXPECT_NEAR(deg, r.seconds / 3600.0, 1e-9) << r.text;
    EXPECT_EQ(std::vector<int32_t>(dms, dms + 3), (std::vector<int32_t>{r.d, r.m, r.s})) << r.text;
  }
}

TEST_F(EdAngle, AnythingButAKeyIn) {
  for (int32_t state : {1, 2, 4, 5, 6, 0}) {
    key_in("45");
    ev_state.state = state;
    double rad = 0, deg = 0;
    int32_t dms[3] = {0, 0, 0};
    ed_numentry(rad, deg, dms);
    EXPECT_EQ(rad, -9999.0);
    EXPECT_EQ(deg, -9999.0);
    EXPECT_EQ(std::vector<int32_t>(dms, dms + 3), (std::vector<int32_t>{9999, 9999, 9999}));
  }
}

TEST_F(EdAngle, SecondNameOfTheConversion) {
  for (int32_t mode : {1, 2, 3, 4}) {
    double r1 = 0.3, d1 = 17.25, r2 = 0.3, d2 = 17.25;
    int32_t a[4] = {1, 2, 3, 0}, b[4] = {1, 2, 3, 0};
    ut_angconv(mode, r1, d1, a);
    tx_num2fmt(mode, r2, d2, b);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(std::vector<int32_t>(a, a + 4), std::vector<int32_t>(b, b + 4)) << mode;
  }
}

TEST(XfVec3, BothDirectionsOfTheMatrix) {
  // Rows of M: (0, 1, 0), (-1, 0, 0), (0, 0, 2); the origin is not used.
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 2, 9, 9, 9};
  double v[3] = {1, 2, 3}, r[3];
  xf_vec3(2, t, v, r);
  EXPECT_EQ(std::vector<double>(r, r + 3), (std::vector<double>{2, -1, 6}));
  for (int32_t mode : {1, 3, 0}) {
    xf_vec3(mode, t, v, r);
    EXPECT_EQ(std::vector<double>(r, r + 3), (std::vector<double>{-2, 1, 6})) << mode;
  }
  xf_vec3(2, t, v, v);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{2, -1, 6})) << "in place";
}

}  // namespace
