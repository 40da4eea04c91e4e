// Model files read by name from the library, files cut short, empty models by name, and the
// drafting parameter record with its publication to the session.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmfile.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/io/mfload.h"
#include "modelfile/vectol.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"

namespace {

class MfRead : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_pttolstart();
    mf_vectolstart();
  }
  void TearDown() override { EXPECT_EQ(dm_openslots(), 0); }
  // Data management started on a library root "Drawings" of a temporary installation.
  void library() {
    env.set(root.path);
    ASSERT_EQ(mkdir((root / "Drawings").c_str(), 0700), 0);
    ASSERT_EQ(dm_teststart(), 0);
  }
  TempDir root;
  EnvGuard env{"ZLD_ROOT"};
};

}  // namespace

TEST_F(MfRead, ByNameThroughTheCheckedJoin) {
  ASSERT_NO_FATAL_FAILURE(library());
  int32_t h = mf_testmodel(5);
  MfFile f;
  mf_arrays(h, f.elem, f.data, f.freehead);
  f.packed = true;
  std::vector<uint8_t> b = mf_filebytes(f);
  write_file(root / "Drawings/part1.rvd", std::string(b.begin(), b.end()));
  int32_t st = -1;
  // By name under the root: bit 15 with the root as the directory.
  auto by_name = [&](int32_t flags, int32_t handle, const char* name) {
    char field[21] = {};
    std::strncpy(field, name, 20);
    int32_t f = flags | 0x8000, hh = handle, s = -1;
    rdmfil(&f, &hh, field, dm_root(), &s);
    return s;
  };
  st = by_name(2 | 64, 8, "part1");
  EXPECT_EQ(st, 0);
  char name[100] = {};
  int32_t eight = 8;
  gtcslt(&eight, name);
  EXPECT_STREQ(name, "part1");
  EXPECT_EQ(by_name(2, 9, "missing"), 527);
  for (const char* bad : {"../part1", "a/b", "", "   "}) EXPECT_EQ(by_name(2, 9, bad), 531) << bad;
  EXPECT_EQ(md_recaddr(9), 0u);
}

// A model file cut before the end of its arrays is a short read: status 539 with the count
// actually read from data management, and 539 from the reader with nothing left loaded; a
// file that keeps its arrays whole loads.
TEST_F(MfRead, AFileCutShortIsAShortRead) {
  ASSERT_NO_FATAL_FAILURE(library());
  const int32_t src = mf_testmodel(5);
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "compressed" : "plain");
    MfFile f;
    mf_arrays(src, f.elem, f.data, f.freehead);
    f.packed = packed;
    const std::vector<uint8_t> b = mf_filebytes(f);
    // Header words 0 and 1 count the words of the arrays; words 3 and 5 the bytes of the
    // compressed streams, each filled up to whole words. Level 29 keeps no block padding.
    auto be32 = [&](size_t at) {
      return static_cast<int64_t>((uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) |
                                  (uint32_t{b[at + 2]} << 8) | b[at + 3]);
    };
    const int64_t first = packed ? (be32(12) + 3) / 4 * 4 : 4 * be32(0);
    const int64_t second = packed ? be32(20) : 4 * be32(4);
    ASSERT_EQ(static_cast<int64_t>(b.size()), 112 + first + (second + 3) / 4 * 4);
    const std::string path = root / "Drawings/cut.rvd";
    for (const int64_t cut :
         {int64_t{124}, 112 + first - 1, 112 + first, 112 + first + second - 1}) {
      SCOPED_TRACE(cut);
      write_file(path, std::string(b.begin(), b.begin() + cut));
      int32_t flags = 2 | 64, h = 8, st = -1;
      char name[21] = {};
      rdmfil(&flags, &h, name, path.c_str(), &st);
      EXPECT_EQ(st, 539);
      EXPECT_EQ(md_recaddr(8), 0u);
      // The segments through data management: the bytes that were there, then nothing.
      MF_HDR hdr{};
      int32_t slot = -1;
      ASSERT_EQ(dm_openread(path, slot, hdr), 0);
      int32_t mst = 0;
      const int64_t sizes[2] = {first, second};
      const int32_t bufs[2] = {ut_getmem(0, static_cast<int32_t>(first), &mst),
                               ut_getmem(0, static_cast<int32_t>(second), &mst)};
      ASSERT_NE(bufs[0], 0);
      ASSERT_NE(bufs[1], 0);
      int64_t counts[2] = {-1, -1};
      dmread(slot, 2, sizes, bufs, counts, st);
      EXPECT_EQ(st, 539);
      EXPECT_EQ(counts[0], std::min(first, cut - 112));
      EXPECT_EQ(counts[1], cut - 112 > first ? cut - 112 - first : 0);
      EXPECT_EQ(dm_release(slot), 0);
      int32_t z = 0;
      rlvmem(&z, bufs[0]);
      rlvmem(&z, bufs[1]);
    }
    write_file(path, std::string(b.begin(), b.end()));
    int32_t flags = 2 | 64, h = 8, st = -1;
    char name[21] = {};
    rdmfil(&flags, &h, name, path.c_str(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(md_check(8), "");
    md_close(8, st);
  }
}

TEST_F(MfRead, EmptyModelsByName) {
  mf_loadname(0, 0, "Sheet");
  char name[100] = {};
  int32_t one = 1;
  gtcslt(&one, name);
  EXPECT_STREQ(name, "Sheet");
  EXPECT_EQ(md_getw21(1), 29);
  EXPECT_EQ(md_getflag88(1), 1);
  EXPECT_TRUE(md_same(md_ctl.active, 1));
  int32_t st = 0;
  // The name field ends at its first zero byte and holds at most 20 characters.
  mf_setname(4, 0, "abcdefghijklmnopqrstuvwxyz", st);
  int32_t four = 4;
  gtcslt(&four, name);
  EXPECT_STREQ(name, "abcdefghijklmnopqrst");
  EXPECT_EQ(md_getflag88(4), 0);
}

TEST_F(MfRead, DraftingParametersAndUnits) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  int32_t st = 0;
  // No record of root entry 19 yet: status 1.
  mf_unitcvt(1000, 0.0, st);
  EXPECT_EQ(st, 1);
  ELEM_REF base{0, 0};
  md_mkbase(base, st);
  ASSERT_EQ(st, 0);
  mf_unitcvt(0, 0.0, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(mf_drparm.r[1], 1e-4);
  EXPECT_DOUBLE_EQ(mf_pttol.length, 1e-4);
  EXPECT_DOUBLE_EQ(vectol.merge, 1e-4) << "the merge tolerance is the point tolerance";
  EXPECT_DOUBLE_EQ(vectol.coincide2, 0.001) << "the length tolerance after the coincidence";
  EXPECT_DOUBLE_EQ(vectol.trimuv, 1e-13) << "the fourth length tolerance";
  EXPECT_NEAR(vectol.parallel, std::sin(0.01 * 3.14159265358979323846 / 180.0), 1e-15);
  // Mode 4 sets r1 from a length in session units; mode 6 the angle as given.
  drwunits.upi = 25.4;
  mf_unitcvt(4, 0.0254, st);
  EXPECT_NEAR(mf_drparm.r[1], 0.0254, 1e-12);
  EXPECT_EQ(vectol.merge, mf_pttol.length);
  // Both length tolerances after the coincidence tolerance carry the unit factor.
  EXPECT_NEAR(vectol.coincide2, 0.001 * 25.4, 1e-15);
  EXPECT_NEAR(vectol.trimuv, 1e-13 * 25.4, 1e-25);
  mf_unitcvt(8, 2.54e-6, st);
  EXPECT_NEAR(vectol.trimuv, 2.54e-6, 1e-18) << "mode 8 sets r5 from a session length";
  mf_unitcvt(-8, 0.0, st);
  EXPECT_NEAR(vectol.trimuv, 1e-13 * 25.4, 1e-25);
  mf_unitcvt(6, 0.5, st);
  EXPECT_DOUBLE_EQ(mf_drparm.r[3], 0.5);
  EXPECT_NEAR(mf_drparm.cos3, std::cos(0.5 * 3.14159265358979323846 / 180.0), 1e-15);
  // Mode -4 returns r1 to its default.
  mf_unitcvt(-4, 0.0, st);
  EXPECT_NEAR(mf_drparm.r[1], 1e-4 * 25.4, 1e-15);
  mf_unitcvt(10, 0.0, st);
  EXPECT_EQ(st, 102);
  // Units of the header record.
  EXPECT_DOUBLE_EQ(mf_getreal(h), 1.0);
  mf_stampunits(h, 25.4);
  EXPECT_FLOAT_EQ(static_cast<float>(mf_getreal(h)), 25.4f);
  // Writing a negative count is refused; a shorter entry shrinks.
  double v[3] = {1, 2, 3}, out[8];
  int32_t n = 0;
  mf_unitsub2(base, 12, 0, -1, v, st);
  EXPECT_EQ(st, 3);
  mf_unitsub2(base, 12, 0, 3, v, st);
  EXPECT_EQ(st, 0);
  mf_unitsub1(base, 12, 0, out, n, st);
  EXPECT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(out[2], 3.0);
}

TEST_F(MfRead, HeaderOfAModel) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  MF_HDR hdr{};
  int32_t arrays[2] = {7, 7};
  mf_hdrput(0, hdr, arrays);
  EXPECT_EQ(arrays[0], 0);
  mf_hdrput(h, hdr, arrays);
  const int32_t* rec = md_recptr(h);
  EXPECT_EQ(hdr.w[0], rec[MR_ELEMEND]);
  EXPECT_EQ(hdr.w[1], rec[MR_DATAEND]);
  EXPECT_EQ(hdr.w[11], 1);
  EXPECT_EQ(hdr.w[3], 0);
  EXPECT_EQ(arrays[0], md_elemidx(h));
  int32_t level = 0, st = 0;
  mf_minlevel(h, level, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(level, 25);
  MDHDR_BITS = 65536;
  mf_minlevel(h, level, st);
  EXPECT_EQ(level, 20);
  MDHDR_BITS = 0;
  tm_newelem(h, 2050, 0, 8);
  mf_minlevel(h, level, st);
  EXPECT_EQ(level, 26);
  EXPECT_EQ(mf_featbits(h), 0);
}

TEST_F(MfRead, OwnerStampEndsAtCharacter63) {
  char text[72];
  std::memset(text, '.', 72);
  mf_ownerstamp(text, "alice");
  EXPECT_EQ(std::string(text + 58, 5), "alice");  // characters 59 to 63
  EXPECT_EQ(text[57], '.');
  EXPECT_EQ(text[63], '.');
  std::string longname(80, 'x');
  longname[0] = 'A';
  std::memset(text, '.', 72);
  mf_ownerstamp(text, longname.c_str());
  EXPECT_EQ(text[0], 'A');
  EXPECT_EQ(text[62], 'x');
  EXPECT_EQ(std::string(text + 63, 9), ".........");
}
