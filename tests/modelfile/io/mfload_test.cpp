// Reading model files: the header codec, the layouts of the arrays, the reader's statuses,
// the upgrade of the levels this system writes and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/model.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

class MfLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    src = mf_testmodel(5);
    ASSERT_NE(src, 0);
    mf_arrays(src, elem, data, freehead);
  }
  void TearDown() override { EXPECT_EQ(dm_openslots(), 0); }

  MfFile file(int32_t level, bool packed = false) const {
    MfFile f;
    f.level = level;
    f.packed = packed;
    f.elem = elem;
    f.data = data;
    f.freehead = freehead;
    f.text = "Fixture drawing";
    return f;
  }
  // The arrays of the model in a slot equal the source arrays.
  void expect_arrays(int32_t h) const {
    std::vector<int32_t> e, d;
    int32_t fh = 0;
    mf_arrays(h, e, d, fh);
    EXPECT_EQ(e, elem);
    EXPECT_EQ(d, data);
    EXPECT_EQ(fh, freehead);
  }

  int32_t src = 0;
  std::vector<int32_t> elem, data;
  int32_t freehead = 0;
};

}  // namespace

TEST(MfHeader, GoldenHeaderBothWays) {
  // Nibbles -8..7 and the byte layout of the 112-byte record.
  MF_FILEHDR rec{};
  const int32_t w[12] = {0x01020304, 0x05060708, 12, 0x7FFFFFFF, -8, -2, 3, 1700000000, 0, 29, 7, 1};
  std::vector<uint8_t> gold = mf_headerbytes(w, "Description");
  ASSERT_EQ(gold.size(), 112u);
  EXPECT_EQ(gold[0], 0x01);
  EXPECT_EQ(gold[3], 0x04);
  EXPECT_EQ(gold[16], 0x00);
  EXPECT_EQ(gold[17], 0x00);
  EXPECT_EQ(gold[18], 0x10);  // word 11 = 1 in bits 20-23
  EXPECT_EQ(gold[19], 0x78);  // word 10 = 7, word 4 = -8
  std::memcpy(rec.b, gold.data(), 112);
  MF_HDR h{};
  int32_t st = -1;
  dm_rdhead(1, rec, h, st);
  EXPECT_EQ(st, 0);
  const int32_t want[12] = {0x01020304, 0x05060708, 12, 0x7FFFFFFF, -8, -2, 3, 1700000000, 0, 29, 7, 1};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(h.w[k], want[k]) << k;
  EXPECT_EQ(std::string(h.text, 11), "Description");
  MF_FILEHDR back{};
  dm_rdhead(2, back, h, st);
  EXPECT_EQ(std::memcmp(back.b, gold.data(), 28), 0);
  EXPECT_EQ(std::memcmp(back.b + 36, gold.data() + 36, 76), 0);
  // Every nibble value reads back signed.
  for (int32_t v = -8; v <= 7; ++v) {
    int32_t ww[12] = {};
    ww[4] = v;
    ww[10] = v;
    ww[11] = v;
    std::memcpy(rec.b, mf_headerbytes(ww, "").data(), 112);
    dm_rdhead(1, rec, h, st);
    EXPECT_EQ(h.w[4], v);
    EXPECT_EQ(h.w[10], v);
    EXPECT_EQ(h.w[11], v);
  }
  // Bytes 18 and 19 zero: words 4, 10 and 11 are 0, so the arrays count as big-endian.
  int32_t z[12] = {};
  std::memcpy(rec.b, mf_headerbytes(z, "").data(), 112);
  dm_rdhead(1, rec, h, st);
  EXPECT_EQ(h.w[11], 0);
}

TEST_F(MfLoad, LayoutsReadBackToTheirArrays) {
  struct Row {
    int32_t level;
    bool packed;      // compressed streams
    int32_t w3, w5;   // words 3 and 5 as stored when not packed
  } rows[] = {{14, false, 5, 5}, {15, false, 0, 5}, {16, true, 0, 0}, {17, true, 0, 0},
              {24, false, 0, 0}, {29, true, 0, 0}, {29, false, 5, 0}};
  for (const Row& r : rows) {
    MfFile f = file(r.level, r.packed);
    if (!r.packed) f.patch = {{3, r.w3}, {5, r.w5}};
    int32_t st = mf_loadbytes(mf_filebytes(f), 0, 7);
    ASSERT_EQ(st, 0) << r.level;
    expect_arrays(7);
    EXPECT_EQ(md_check(7), "");
  }
  // An array of exactly 480 bytes takes 720 below level 17.
  MfFile f = file(16);
  f.data.resize(120, 0);
  std::vector<uint8_t> b = mf_filebytes(f);
  std::size_t ebytes = (4 * elem.size() / 240 + 1) * 240;
  EXPECT_EQ(b.size(), 112 + ebytes + 720);
}

TEST_F(MfLoad, ReaderStatuses) {
  struct Row {
    int32_t level;
    int32_t flags;
    int32_t want;
  } rows[] = {{0, 0, 80}, {-3, 0, 80}, {30, 2, 80}, {30, 0, 0}, {29, 0, 0}};
  for (const Row& r : rows) {
    int32_t st = mf_loadbytes(mf_filebytes(file(r.level)), r.flags, 8);
    EXPECT_EQ(st, r.want) << r.level;
  }
  // Status 80 with flag 128 still leaves "Untitled"; the status stays.
  int32_t st = mf_loadbytes(mf_filebytes(file(0)), 128, 9);
  EXPECT_EQ(st, 80);
  char name[100] = {};
  int32_t h = 9;
  gtcslt(&h, name);
  EXPECT_STREQ(name, "Untitled");
  // Handle 0 loads into slot 1 and makes it active.
  st = mf_loadbytes(mf_filebytes(file(29)), 0, 0, "first");
  EXPECT_EQ(st, 0);
  int32_t one = 1;
  gtcslt(&one, name);
  EXPECT_STREQ(name, "first");
  EXPECT_TRUE(md_same(md_ctl.active, 1));
}

TEST_F(MfLoad, LevelsTheSystemWritesLoadInEveryLayoutAndOrder) {
  for (int32_t level : {24, 25, 26, 29}) {
    for (bool packed : {false, true}) {
      int32_t st = mf_loadbytes(mf_filebytes(file(level, packed)), 2 | 64 | 16, 10);
      EXPECT_EQ(st, 0) << level << " " << packed;
      EXPECT_EQ(md_check(10), "") << level;
    }
  }
}

TEST_F(MfLoad, DamagedFilesEndWithAStatusAndLoadNothing) {
  auto with = [&](auto change) {
    MfFile f = file(29);
    change(f);
    return f;
  };
  struct Row {
    const char* what;
    MfFile f;
    bool truncate;
  };
  std::vector<Row> rows = {
      {"huge element count", with([](MfFile& f) { f.patch = {{0, 0x7FFFFFF0}}; }), false},
      {"negative data count", with([](MfFile& f) { f.patch = {{1, -5}}; }), false},
      {"negative stream length", with([](MfFile& f) { f.packed = true; f.patch = {{3, -1}}; }), false},
      {"stream past the end", with([](MfFile& f) { f.packed = true; }), true},
      {"plain past the end", with([](MfFile& f) { (void)f; }), true},
      {"block length 0", with([&](MfFile& f) { f.data[0] = 0; }), false},
      {"offset past the used words", with([&](MfFile& f) { f.elem[6] = static_cast<int32_t>(f.data.size()) + 50; }), false},
      {"offset into a block", with([&](MfFile& f) { f.elem[6] = f.elem[6] + 1; }), false},
      {"owner no header slot", with([&](MfFile& f) { f.elem[11 + 3] = 5; }), false},
      {"free chain cycle", with([&](MfFile& f) {
         // A cleared slot whose next word names itself.
         std::size_t at = f.elem.size();
         f.elem.resize(at + 11, 0);
         f.elem[at + 10] = static_cast<int32_t>(at) + 1;
         f.freehead = static_cast<int32_t>(at) + 1;
       }), false},
  };
  int32_t before = md_check(src) == "" ? 1 : 0;
  for (Row& r : rows) {
    std::vector<uint8_t> b = mf_filebytes(r.f);
    if (r.truncate) b.resize(b.size() - 40);
    int32_t st = mf_loadbytes(b, 2 | 64, 11);
    EXPECT_NE(st, 0) << r.what;
    EXPECT_EQ(md_recaddr(11), 0u) << r.what;
    // With flag 128 the slot holds "Untitled" instead.
    st = mf_loadbytes(b, 2 | 64 | 128, 12);
    EXPECT_NE(st, 0) << r.what;
    EXPECT_NE(md_recaddr(12), 0u) << r.what;
  }
  EXPECT_EQ(before, 1);
}

TEST_F(MfLoad, ShortDecompressedArraysAreRefused) {
  // A stream that holds fewer words than word 0 says.
  MfFile f = file(29, true);
  std::vector<uint8_t> b = mf_filebytes(f);
  MfFile g = f;
  g.elem.resize(g.elem.size() - 11);
  std::vector<uint8_t> shorter = mf_filebytes(g);
  // Keep the full file's words 0 and 1 over the shorter streams.
  std::memcpy(shorter.data(), b.data(), 8);
  EXPECT_EQ(mf_loadbytes(shorter, 0, 13), -1);
  EXPECT_EQ(md_recaddr(13), 0u);
}

TEST_F(MfLoad, FilesThroughDataManagement) {
  MF_HDR hdr{};
  int32_t slot = 0, st = 0;
  st = dm_openread("/nonexistent/dir/model.rvd", slot, hdr);
  EXPECT_EQ(st, 527);
  std::vector<uint8_t> tiny(50, 0);
  dm_openmem(tiny.data(), 50, slot, hdr, st);
  EXPECT_EQ(st, 528);
  // Injected read failure: the status passes through, nothing stays loaded.
  dm_failinject(2, 1);
  st = mf_loadbytes(mf_filebytes(file(29)), 0, 14);
  EXPECT_EQ(st, 534);
  EXPECT_EQ(md_recaddr(14), 0u);
  dm_failinject(0, 0);
}

TEST_F(MfLoad, ModelSetsAndNamesAndTheCurrentElement) {
  // Flag 4 refuses a model set (root subtype other than 0): 81, the slot left empty.
  MfFile f = file(29);
  f.elem[0] |= 1 << 16;
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2 | 4, 15), 81);
  EXPECT_EQ(md_recaddr(15), 0u);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 15), 0);
  // At most 20 characters of the name reach the model.
  EXPECT_EQ(mf_loadbytes(mf_filebytes(file(29)), 0, 16, "abcdefghijklmnopqrstuvwxyz"), 0);
  char name[100] = {};
  int32_t h = 16;
  gtcslt(&h, name);
  EXPECT_STREQ(name, "abcdefghijklmnopqrst");
  // mf_clrcur deletes the element that value 12 of the root names.
  md_select(16);
  ELEM_REF extra = tm_newelem(16, 2, 0, 2);
  ELEM_REF root{16, 1};
  int32_t st = 0;
  el_datresize(1, root, 20, st);
  el_putwords(root, 1, 12, &extra.off);
  mf_clrcur(0);
  EXPECT_EQ(el_gettype(extra), 0);
  EXPECT_EQ(md_check(16), "");
}

namespace {
// The handle a step is given and the current model while it runs.
int32_t g_stephdl = 0, g_stepcur = 0, g_stepanswer = 0;
void seen_lt26(const int32_t& handle, const int32_t& level, int32_t& st) {
  g_stephdl = handle;
  g_stepcur = md_curhdl();
  mf_upg_lt26(handle, level, st);
  if (g_stepanswer != 0) st = g_stepanswer;
}
}  // namespace

// An older file read into a slot that is not current: preparing the slot makes it the current
// model, so the upgrade steps work on it; the model that was current is left as it was.
TEST_F(MfLoad, UpgradeWorksOnTheSlotBeingReadNotOnTheCurrentModel) {
  for (int32_t answer : {0, -1}) {
    md_select(src);
    ASSERT_EQ(md_curhdl(), src);
    g_stephdl = g_stepcur = 0;
    g_stepanswer = answer;
    mf_upgsteps.lt26 = seen_lt26;
    const int32_t st = mf_loadbytes(mf_filebytes(file(24)), 2, 7);
    mf_upgstart();
    EXPECT_EQ(st, answer) << answer;
    EXPECT_EQ(g_stephdl, 7);
    EXPECT_EQ(g_stepcur, 7);
    expect_arrays(src);  // the other model untouched
    EXPECT_EQ(md_check(src), "");
    if (answer == 0) {
      EXPECT_EQ(md_curhdl(), 7);  // the model read stays current
      EXPECT_EQ(md_check(7), "");
    } else {
      EXPECT_EQ(md_recaddr(7), 0u);  // a failed upgrade keeps nothing
    }
  }
}
