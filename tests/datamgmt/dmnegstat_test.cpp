// The message of a negative file or model-store status.
#include "datamgmt/pending_dmnegstat.h"

#include <gtest/gtest.h>

#include "datamgmt/pending_dmmsg.h"

namespace {

TEST(DmNegStat, NegativeStatusesOnly) {
  for (const auto& [status, shown] : std::vector<std::pair<int32_t, int32_t>>{
           {-1, -1}, {-2, -2}, {-3, -3}, {-4, -4}, {0, 99}, {5, 99}, {1500, 99}}) {
    dm_lastmsg = 99;
    dm_negstat(status);
    EXPECT_EQ(dm_lastmsg, shown) << status;
  }
}

}  // namespace
