// The upgrade leaves every word of the model as the step-by-step upgrade made it: each
// fixture of a table of old levels is upgraded on loading, and the words of both arrays,
// the free-list head and the load status are reduced to one digest. The digests were
// recorded from the step-by-step upgrade, before its walks were shared between steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/mf_fixture.h"
#include "support/mf_oldfixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

constexpr int32_t kSlot = 6;

class MfUpgWords : public ::testing::Test {
 protected:
  void SetUp() override {
    bd_draftstart();
    store_start();
    bd_mfcastart();
    mf_upgstart();
  }
};

// FNV-1a over the words, each as four bytes.
void mix(uint64_t& d, int32_t w) {
  const uint32_t u = static_cast<uint32_t>(w);
  for (int b = 0; b < 4; ++b) {
    d ^= (u >> (8 * b)) & 0xFFu;
    d *= 1099511628211ull;
  }
}

// The digest of the model that loading the file leaves in the slot.
uint64_t digest(const MfFile& f) {
  uint64_t d = 14695981039346656037ull;
  const int32_t ls = mf_loadbytes(mf_filebytes(f), 2, kSlot);
  mix(d, ls);
  if (ls == 0) {
    std::vector<int32_t> elem, data;
    int32_t head = 0;
    mf_arrays(kSlot, elem, data, head);
    mix(d, static_cast<int32_t>(elem.size()));
    for (int32_t w : elem) mix(d, w);
    mix(d, static_cast<int32_t>(data.size()));
    for (int32_t w : data) mix(d, w);
    mix(d, head);
    int32_t st = 0;
    md_free(kSlot, st);
  }
  return d;
}

struct Case {
  const char* what;
  int32_t level;
  uint64_t expect;
};

MfFile make(const std::string& what, int32_t level) {
  if (what == "model") return mf_oldmodel(level).file();
  if (what == "big") return mf_oldbig(level, 600).file();
  if (what == "blank") return mf_oldmodel(level, "").file();
  return mf_levelfile(level);
}

}  // namespace

TEST_F(MfUpgWords, EveryWordAsTheStepByStepUpgrade) {
  const Case cases[] = {
      {"model", 1, 0xd9f14e1859d22a32ull}, {"model", 2, 0x91ee975c15beab5eull},
      {"model", 3, 0x1dffe6a38174c898ull}, {"model", 4, 0x2c6f0cd1f38167b6ull},
      {"model", 5, 0x1a0f1e69f5d42a2ull},  {"blank", 1, 0x54727cb263b88659ull},
      {"blank", 3, 0x1d26213f6350d7ddull}, {"big", 1, 0x2a73ede081937bf4ull},
      {"big", 2, 0x1799d7cebb18482cull},   {"big", 3, 0xa79c5013b33cd88dull},
      {"big", 4, 0x44f4a0641c00a76eull},   {"big", 5, 0x13d275bfd68e0c4eull},
      {"file", 1, 0xd9f14e1859d22a32ull},  {"file", 2, 0x91ee975c15beab5eull},
      {"file", 3, 0x1dffe6a38174c898ull},  {"file", 4, 0x2c6f0cd1f38167b6ull},
      {"file", 5, 0x1a0f1e69f5d42a2ull},   {"file", 6, 0x79ab85f149eaaa29ull},
      {"file", 7, 0x6f999f03366dd069ull},  {"file", 8, 0x8af00746e206aa5ull},
      {"file", 9, 0x8af00746e206aa5ull},   {"file", 10, 0x8af00746e206aa5ull},
      {"file", 11, 0x8af00746e206aa5ull},  {"file", 12, 0x8af00746e206aa5ull},
      {"file", 13, 0x8af00746e206aa5ull},  {"file", 14, 0x8af00746e206aa5ull},
      {"file", 15, 0x8af00746e206aa5ull},  {"file", 16, 0x8af00746e206aa5ull},
      {"file", 17, 0x4a03517a25dc2325ull}, {"file", 18, 0xd429705683c78385ull},
      {"file", 19, 0xd429705683c78385ull}, {"file", 20, 0x4a03517a25dc2325ull},
      {"file", 21, 0xd429705683c78385ull}, {"file", 22, 0xd429705683c78385ull},
      {"file", 23, 0xd429705683c78385ull}, {"file", 24, 0xd429705683c78385ull},
      {"file", 25, 0xd429705683c78385ull}, {"file", 26, 0xd429705683c78385ull},
      {"file", 27, 0xd429705683c78385ull}, {"file", 28, 0xd429705683c78385ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " level " + std::to_string(c.level));
    const uint64_t d = digest(make(c.what, c.level));
    EXPECT_EQ(d, c.expect) << std::hex << "0x" << d;
    // The same file upgraded again gives the same words.
    EXPECT_EQ(digest(make(c.what, c.level)), d);
  }
}
