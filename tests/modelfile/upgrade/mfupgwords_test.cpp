// The upgrade leaves every word of the model as the step-by-step upgrade made it: each
// fixture of a table of old levels is upgraded on loading, and the words of both arrays,
// the free-list head and the load status are reduced to one digest. The digests were
// recorded from the step-by-step upgrade, before its walks were shared between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgold.h"
#include "support/mf_fixture.h"
#include "support/mf_oldfixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

constexpr int32_t kSlot = 6;

// The texts of the oldest levels are converted through the converter tables of the
// sample installation's profile.
class MfUpgWords : public ::testing::Test {
 protected:
  EnvGuard root_{"ZLD_ROOT"};
  void SetUp() override {
    root_.set(std::string(TAVRIN_SOURCE_DIR) + "/installation");
    rootcache_start();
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
      {"model", 3, 0xa34fd176867224f6ull}, {"model", 4, 0x8ac015f5d69fdd98ull},
      {"model", 5, 0x8a8689f7b1408dccull}, {"blank", 1, 0x54727cb263b88659ull},
      {"blank", 3, 0x1fa4364707caaa13ull}, {"big", 1, 0x2a73ede081937bf4ull},
      {"big", 2, 0x1799d7cebb18482cull},   {"big", 3, 0xeee6f593a57d9fd7ull},
      {"big", 4, 0xda66f65f2c9119d0ull},   {"big", 5, 0x2aa753f86c4cbe68ull},
      {"file", 1, 0xd9f14e1859d22a32ull},  {"file", 2, 0x91ee975c15beab5eull},
      {"file", 3, 0xa34fd176867224f6ull},  {"file", 4, 0x8ac015f5d69fdd98ull},
      {"file", 5, 0x8a8689f7b1408dccull},  {"file", 6, 0xa447c1c5c798d03full},
      {"file", 7, 0x1c4cbfc1de8e4d7full},  {"file", 8, 0x21e4c932011718b3ull},
      {"file", 9, 0x21e4c932011718b3ull},  {"file", 10, 0x21e4c932011718b3ull},
      {"file", 11, 0x21e4c932011718b3ull}, {"file", 12, 0x21e4c932011718b3ull},
      {"file", 13, 0x21e4c932011718b3ull}, {"file", 14, 0x21e4c932011718b3ull},
      {"file", 15, 0x21e4c932011718b3ull}, {"file", 16, 0x8af00746e206aa5ull},
      {"file", 17, 0x4a03517a25dc2325ull}, {"file", 18, 0xd429705683c78385ull},
      {"file", 19, 0xd429705683c78385ull}, {"file", 20, 0xe6b66fce97a5c4b3ull},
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

namespace {

// The walk as its rule says: the named offsets of the directory pairs (values 1, 3, ...
// of root entry 0), then the offsets of root entry 1, each header slot once.
std::vector<std::pair<int32_t, bool>> walk_by_rule(int32_t h) {
  std::vector<std::pair<int32_t, bool>> out;
  auto words = [&](int32_t entry) {
    ELEM_REF e{h, 0};
    int32_t st = 0;
    md_rootent(h, entry, e, st);
    std::vector<int32_t> w(static_cast<std::size_t>(e.off != 0 ? el_datlen(e) : 0));
    if (!w.empty()) el_getwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    return w;
  };
  auto take = [&](int32_t off, bool named) {
    if (off == 0 || !el_slotok(md_recptr(h), off)) return;
    for (const auto& p : out)
      if (p.first == off) return;
    out.emplace_back(off, named);
  };
  const std::vector<int32_t> dir = words(0), list = words(1);
  for (std::size_t i = 1; i < dir.size(); i += 2) take(dir[i], true);
  for (int32_t off : list) take(off, false);
  return out;
}

}  // namespace

// A walk after the lists or the array changed sees the change: a new offset in the
// directory, and an offset past the array's end that a new element makes a header slot.
TEST_F(MfUpgWords, OldWalkFollowsChangedLists) {
  const int32_t h = mf_testmodel(5);
  ASSERT_NE(h, 0);
  ELEM_REF dir{h, 0};
  int32_t st = 0;
  md_rootent(h, 0, dir, st);
  ASSERT_NE(dir.off, 0);
  std::vector<std::pair<int32_t, bool>> got;
  mf_oldwalk(h, got);
  EXPECT_EQ(got, walk_by_rule(h));
  // The next slot made is the one at the end mark: named before it exists.
  const int32_t next = md_recptr(h)[MR_ELEMEND];
  const int32_t n = el_datlen(dir) + el_datlen(dir) % 2;  // pairs start at even values
  el_datresize(1, dir, n + 4, st);
  ASSERT_EQ(st, 0);
  const int32_t pairs[4] = {mf_name4("NEW "), next, mf_name4("OLD "), 1};
  el_putwords(dir, 4, n, pairs);
  mf_oldwalk(h, got);
  EXPECT_EQ(got, walk_by_rule(h));
  mf_oldwalk(h, got);  // the same lists again
  EXPECT_EQ(got, walk_by_rule(h));
  const int32_t line[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF made{h, 0};
  int32_t idx = 0;
  el_create(line, 4, made, idx, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(made.off, next);
  mf_oldwalk(h, got);
  const auto want = walk_by_rule(h);
  EXPECT_EQ(got, want);
  EXPECT_NE(std::find(want.begin(), want.end(), std::make_pair(next, true)), want.end());
  md_free(h, st);
}

namespace {

// mf_oldmodel with one element of each kind that a step of the oldest levels changes, all
// in a new list of root entry 1: a 3006 with a ring of three lines, lines of subtype 8, an
// arc, a text, two records of texts of kind 1, a composite and a curve point list that
// nothing relates, a point of subtype 1 and a view of type 3007. The named line "AB  " is
// listed too and one line is listed twice, so both are numbered twice; a list of n more
// lines makes the data array grow while the numbers are written.
MfFile mf_oldkinds(int32_t level, int32_t n) {
  OldModel m = mf_oldmodel(level);
  std::vector<int32_t> listed = {78};  // the fixture's text
  const std::vector<int32_t> line = {0, 0, 0, 0, 0};
  std::vector<int32_t> ring;
  for (int k = 0; k < 3; ++k) ring.push_back(m.add(2, 0, line));
  const int32_t owner = m.add(3006, 0, std::vector<int32_t>(18, 0));
  for (int g = 1; g <= 6; ++g) m.group(owner, g, {});
  m.group(owner, 1, ring);
  listed.push_back(owner);
  const int32_t twice = m.add(2, 8, line);
  listed.push_back(twice);
  listed.push_back(m.add(2, 8, line));
  const float arc[5] = {1.0f, 2.0f, 3.0f, 7.0f, -1.0f};
  std::vector<int32_t> av(5);
  std::memcpy(av.data(), arc, sizeof arc);
  listed.push_back(m.add(3, 0, av));
  listed.push_back(m.add(1002, 0, mf_textwords("         KIND TEXT", 12)));
  for (int k = 0; k < 2; ++k) {
    std::vector<int32_t> rv = {static_cast<int32_t>((4u << 24) | (1u << 16))};
    const std::vector<int32_t> t = mf_textwords("RECORD", 3);
    rv.insert(rv.end(), t.begin(), t.end());
    listed.push_back(m.add(3008, 0, rv));
  }
  listed.push_back(m.add(3012, 0, std::vector<int32_t>(4, 0)));
  listed.push_back(m.add(3009, 0, std::vector<int32_t>(12, 0)));
  listed.push_back(m.add(1, 1, {0, 0}));
  listed.push_back(m.add(3007, 0, std::vector<int32_t>(21, 0)));
  listed.push_back(1 + 11 * 4);  // the named line "AB  "
  listed.push_back(twice);
  for (int32_t k = 0; k < n; ++k) listed.push_back(m.add(2, 0, line));
  const int32_t list = m.add(3003, 0, listed);
  m.val(1, 1) = list;
  return m.file();
}

}  // namespace

// Digests recorded from the step-by-step upgrade, as for the table above.
TEST_F(MfUpgWords, EveryKindAsTheStepByStepUpgrade) {
  const struct {
    int32_t level, n;
    uint64_t expect;
  } cases[] = {
      {1, 0, 0x9687a2c0432bd2f5ull}, {1, 3000, 0x6741552d42b5d4f8ull},
      {2, 0, 0xa02bf73149a12b7full}, {2, 3000, 0x1487618b501614eaull},
      {3, 0, 0x641df80e3fccbe13ull}, {3, 3000, 0xa0c9a8b5ef81492aull},
      {4, 0, 0x74f5771e22fe0765ull}, {4, 3000, 0x1b91e99ebf849322ull},
      {5, 0, 0x1217154f75a13195ull}, {5, 3000, 0xe789c0ca70bb2ebeull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.n) + " lines");
    const uint64_t d = digest(mf_oldkinds(c.level, c.n));
    EXPECT_EQ(d, c.expect) << std::hex << "0x" << d;
  }
}

// The colour step passes the types below 3010 without asking their reference kind: none
// of them has one.
TEST(MfUpgKinds, NoTypeBelow3010RefersToElements) {
  for (int32_t t = 0; t < 3010; ++t) EXPECT_EQ(el_refkindof(t), 0) << t;
}
