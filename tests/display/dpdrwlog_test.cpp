#include <gtest/gtest.h>

#include <string>

#include "base/blkall.h"
#include "display/dpdrwlog.h"

namespace {

int g_seen = 0;
std::string g_last;
void count_calls(const DP_DRWCALL& call, const ELEM_REF&) {
  ++g_seen;
  g_last = call.name;
}

// The log keeps nothing unless recording is on, keeps at most DP_DRWLOGMAX calls when it is,
// and the watcher sees every call either way.
TEST(DpDrwLog, RecordsOnlyWhenAskedAndBounded) {
  struct Case {
    bool record;
    int calls;
    std::size_t kept;
  };
  const Case cases[] = {
      {false, 10, 0},
      {false, static_cast<int>(DP_DRWLOGMAX) + 50, 0},
      {true, 10, 10},
      {true, static_cast<int>(DP_DRWLOGMAX), DP_DRWLOGMAX},
      {true, static_cast<int>(DP_DRWLOGMAX) + 50, DP_DRWLOGMAX},
  };
  for (const Case& c : cases) {
    blkall();
    if (c.record) dp_drwrecord(true);
    g_seen = 0;
    dp_drwwatch = count_calls;
    const ELEM_REF e{1, 40};
    for (int k = 0; k < c.calls; ++k) dp_drwnote(k % 2 == 0 ? "dp_drwline" : "dp_drwcirc", e, 1);
    EXPECT_EQ(dp_drwlog.size(), c.kept) << c.record << " " << c.calls;
    EXPECT_EQ(g_seen, c.calls);
    EXPECT_EQ(g_last, c.calls % 2 == 1 ? "dp_drwline" : "dp_drwcirc");
    if (c.kept > 0) {
      EXPECT_EQ(dp_drwlog.front().name, "dp_drwline");
      EXPECT_EQ(dp_drwlog.front().off, 40);
      EXPECT_EQ(dp_drwlog.front().action, 1);
    }
    dp_drwwatch = nullptr;
  }
}

// The start values end recording, and so does turning it off; either way the log is empty.
TEST(DpDrwLog, StartValuesAndOffEndRecording) {
  blkall();
  dp_drwrecord(true);
  const ELEM_REF e{1, 40};
  dp_drwnote("dp_drwline", e, 0);
  ASSERT_EQ(dp_drwlog.size(), 1u);
  blkall();
  EXPECT_TRUE(dp_drwlog.empty());
  dp_drwnote("dp_drwline", e, 0);
  EXPECT_TRUE(dp_drwlog.empty());
  dp_drwrecord(true);
  dp_drwnote("dp_drwline", e, 0);
  dp_drwrecord(false);
  EXPECT_TRUE(dp_drwlog.empty());
  dp_drwnote("dp_drwline", e, 0);
  EXPECT_TRUE(dp_drwlog.empty());
}

}  // namespace
