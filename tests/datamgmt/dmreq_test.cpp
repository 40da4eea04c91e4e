// The decoding of a get-list entry: the model name and the flag letters after it.
#include "datamgmt/dmreq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DmReq, FlagLettersOfAListEntry) {
  struct Case {
    const char* flags;
    int32_t pflag, access, kind;
  };
  const Case cases[] = {
      {"  ", 0, 4, 1}, {"R ", 0, 1, 1}, {"RT", 0, 6, 1}, {"O ", 0, 4, 2},
      {"PR", -1, 1, 1}, {"SU", 0, 7, 1},     {"TR", 0, 1, 1}, {"xq", 0, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string text = std::string("Model name of twenty") + c.flags;
    MDL_ENT e;
    std::memset(&e, 0x5A, sizeof e);
    dm_glentry(text.data(), static_cast<int32_t>(text.size()), &e);
    EXPECT_EQ(std::string(e.name, 20), "Model name of twenty");
    EXPECT_EQ(std::string(e.name + 20, 4), std::string(4, '\0'));
    EXPECT_EQ(e.pflag, c.pflag);
    EXPECT_EQ(e.user, c.access);
    EXPECT_EQ(e.kind, c.kind);
    // The words the entry does not set keep what they held.
    EXPECT_EQ(e.mtime, 0x5A5A5A5A);
  }
}

}  // namespace
