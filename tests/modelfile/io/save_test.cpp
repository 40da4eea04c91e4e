// Writing model files: new drawings, round trips through the writer and the reader, the
// date and owner stamps, failures that keep the previous file, backup names, library
// members, font-spacing files and the warm-start option words.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/units.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmwrite.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/vectol.h"
#include "session/profile.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "ui/cstab.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

int32_t clock_v[4] = {2001, 5, 13, 7};
void fixed_clock(int32_t* v, int32_t& status) {
  for (int k = 0; k < 4; ++k) v[k] = clock_v[k];
  status = 0;
}

class MfSave : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard env{"ZLD_ROOT"};
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_vectolstart();
    mf_writestart();
    ws_wrmstart();
    winlib_reset();
    env.set(dir.path);
    rootcache_start();
    mkdir((dir / "Drawings").c_str(), 0700);
    dm_puttables(dir.path);
    dm_teststart();
    clock_v[0] = 2001;
    clock_v[1] = 5;
    mf_setdateclock(fixed_clock);
    mf_setlogin("alice");
    bd_panel.dpflag = 0;
  }
  void TearDown() override {
    mf_setdateclock(nullptr);
    mf_setlogin(nullptr);
    dm_failinject(0, 0);
    bd_panel.dpflag = 0;
    EXPECT_EQ(dm_openslots(), 0);
  }

  // A new drawing in model 1 holding elements of the store's constructors.
  void drawing(int32_t dp) {
    bd_panel.dpflag = dp;
    int32_t st = -1;
    strtdr("Part A", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    const int32_t kinds[][3] = {{2, 0, 5}, {3, 0, 7}, {12, 1, 9}, {1002, 0, 14}};
    for (const auto& k : kinds) {
      int32_t d[8] = {k[0], k[1], 1, 0, 0, 0, 0, 0};
      std::vector<double> v(static_cast<std::size_t>(k[2]));
      for (int32_t i = 0; i < k[2]; ++i) v[static_cast<std::size_t>(i)] = 0.25 * i + k[0];
      int32_t id = 0;
      ELEM_REF r{0, 0};
      el_newrec(d, k[2], v.data(), id, r, st);
      EXPECT_EQ(st, 0) << k[0];
    }
    // A layer record, an instance and a dimension group naming two of the lines.
    const int32_t more[][3] = {{4510, 0, 4}, {2002, 0, 12}, {3022, 0, 0}};
    ELEM_REF group{0, 0};
    for (const auto& k : more) {
      const int32_t d[8] = {k[0], k[1], k[0] == 4510 ? 1 : 0, 0, 0, 0, 0, 0};
      ELEM_REF r{0, 0};
      int32_t idx = 0;
      el_create(d, k[2], r, idx, st);
      EXPECT_EQ(st, 0) << k[0];
      group = r;
    }
    const int32_t* rec = md_recptr(1);
    for (int32_t off = 12; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
      if (el_gettype(ELEM_REF{1, off}) == 2) tm_addcomp(group, ELEM_REF{1, off});
    EXPECT_EQ(md_check(1), "");
  }

  int32_t save(int32_t flags, const std::string& path, int32_t handle = 1) {
    int32_t f = flags, h = handle, m = 1, st = -7;
    wrmfil(&f, &h, &m, path.c_str(), &st);
    return st;
  }

  int32_t load_flags = 2;
  int32_t load(const std::string& path, int32_t handle) {
    MF_HDR hdr{};
    int32_t slot = 0, st = 0;
    st = dm_openread(path, slot, hdr);
    if (st != 0) return st;
    mf_load(load_flags, handle, "loaded", slot, hdr, st);
    return st;
  }

  std::vector<std::string> files() {
    std::vector<std::string> out;
    DIR* d = opendir((dir / "Drawings").c_str());
    while (dirent* e = d != nullptr ? readdir(d) : nullptr)
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    if (d != nullptr) closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }
};

std::string text_of(int32_t handle) {
  char t[73] = {};
  int32_t h = handle;
  gmdtxt(&h, t);
  return std::string(t, 72);
}

}  // namespace

TEST_F(MfSave, NewDrawingHasItsStartingRecords) {
  for (int32_t dp : {0, 1}) {
    bd_panel.dpflag = dp;
    int32_t st = -1;
    strtdr("Part A", &st);
    ASSERT_EQ(st, 0);
    char name[100] = {};
    int32_t one = 1;
    gtcslt(&one, name);
    EXPECT_STREQ(name, "Part A");
    EXPECT_EQ(md_getw21(1), 29);
    EXPECT_EQ(md_getflag88(1), dp);
    EXPECT_EQ(wasmod(&one), 0) << "a new drawing is not modified";
    EXPECT_EQ(md_check(1), "");
    ELEM_REF attr{1, 0};
    md_rootent(1, 9, attr, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(attr.off, 0);
    EXPECT_EQ(el_gettype(attr), 4503);
    EXPECT_EQ(el_datlen(attr), dp == 1 ? 56 : 28);
    EXPECT_EQ((el_hdrc(attr)[EH_TYPE] >> 31) & 1, dp);
    ELEM_REF hdrrec{1, 0};
    md_rootent(1, 3, hdrrec, st);
    EXPECT_EQ(el_gettype(hdrrec), 4501);
    EXPECT_NE(md_recptr(1)[MR_MAINVIEW], 0);
    EXPECT_TRUE(md_same(md_ctl.active, 1));
  }
  // A second start resets the store again.
  int32_t st = 0;
  strtdr("Other", &st);
  char name[100] = {};
  int32_t one = 1;
  gtcslt(&one, name);
  EXPECT_STREQ(name, "Other");
}

// A model written right after it was started and read back holds its starting records:
// the root of 14 words, the two containers, the symbol table with its header from the
// alias model, the main view "PV", the attribute record, the sheet record, the attribute
// control element and the header record.
TEST_F(MfSave, NewModelWrittenAndReadBackHoldsItsStartingRecords) {
  langwords.input = 302;
  langwords.input2 = 310;
  for (int32_t dp : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "dp " << dp);
    int32_t st = -1;
    mf_newdrw(0, dp, "Start", st);
    ASSERT_EQ(st, 0);
    const std::string path = dir / "Drawings/start.rvd";
    ASSERT_EQ(save(0, path), 0);
    ASSERT_EQ(load(path, 2), 0);
    EXPECT_EQ(md_check(2), "");
    auto entry = [](int32_t n) {
      ELEM_REF e{2, 0};
      int32_t s = 0;
      md_rootent(2, n, e, s);
      return s == 0 ? e : ELEM_REF{2, 0};
    };
    auto kind = [](const ELEM_REF& e) {
      int32_t t = 0, sub = 0, d = 0, n = 0;
      el_gethdr(e, t, sub, d, n);
      return std::make_pair(t, sub);
    };
    using P = std::pair<int32_t, int32_t>;
    const ELEM_REF root{2, 1};
    EXPECT_EQ(kind(root), P(4000, 0));
    EXPECT_EQ(el_datlen(root), 14);
    // Entry 0, the main-view list, holds "PV" as its one member; the view took property
    // number 1 from it.
    const ELEM_REF views = entry(0), list = entry(1), table = entry(2);
    ASSERT_NE(views.off, 0);
    EXPECT_EQ(kind(views), P(3002, 0));
    EXPECT_EQ(el_datlen(views), 2);
    int32_t vw[2] = {-1, -1};
    el_getwords(views, 2, 0, vw);
    EXPECT_EQ(vw[1], 0);
    const ELEM_REF pv{2, vw[0]};
    EXPECT_EQ(md_recptr(2)[MR_MAINVIEW], pv.off) << "PV is the main view";
    EXPECT_EQ(kind(pv), P(20600, 0));
    EXPECT_EQ(el_propword3(pv), 1);
    EXPECT_EQ(el_propword3(views), 2);
    // Entry 1, the root list: one zero word and a property block numbered 1.
    ASSERT_NE(list.off, 0);
    EXPECT_EQ(kind(list), P(3003, 0));
    EXPECT_EQ(el_datlen(list), 1);
    EXPECT_EQ(el_propword3(list), 1);
    // Entry 2, the symbol table: three header entries seeded from the alias model.
    ASSERT_NE(table.off, 0);
    EXPECT_EQ(kind(table), P(3004, 1));
    ASSERT_EQ(el_datlen(table), 12);
    int32_t seed[3] = {0, 0, 0}, tv[12] = {};
    ELEM_REF al{0, 0};
    md_rootent(MD_SLOT_ALIAS, 1, al, st);
    if (st == 0 && el_datlen(al) >= 3) el_getints(al, 3, 0, seed);
    el_getints(table, 12, 0, tv);
    for (int32_t k = 0; k < 12; ++k) EXPECT_EQ(tv[k], k % 4 == 0 ? seed[k / 4] : 0) << k;
    // Entry 3, the header record.
    const ELEM_REF hdr = entry(3);
    ASSERT_NE(hdr.off, 0);
    EXPECT_EQ(kind(hdr).first, 4501);
    ASSERT_EQ(el_datlen(hdr), 13);
    int32_t hw[13] = {};
    el_getwords(hdr, 13, 0, hw);
    float upi = 0;
    std::memcpy(&upi, &hw[1], 4);
    EXPECT_FLOAT_EQ(upi, static_cast<float>(curupi()));
    EXPECT_EQ(hw[2], 302);
    EXPECT_EQ(hw[3], 310);
    EXPECT_EQ(hw[10], 29);
    EXPECT_EQ(hw[11], 29);
    EXPECT_EQ(hw[12], 0x20000000);
    // Entry 5 the sheet record, entry 6 the attribute control element, entry 9 the
    // attribute record.
    const ELEM_REF sheet = entry(5), ctl = entry(6), attr = entry(9);
    EXPECT_EQ(kind(sheet).first, 2003);
    EXPECT_EQ(el_datlen(sheet), dp == 1 ? 24 : 12);
    EXPECT_EQ(kind(ctl), P(4504, 1));
    EXPECT_EQ(kind(attr), P(4503, 0));
    EXPECT_EQ(el_datlen(attr), dp == 1 ? 56 : 28);
    EXPECT_EQ((el_hdrc(attr)[EH_TYPE] >> 31) & 1, dp);
    for (int32_t n : {7, 8, 10, 11, 12, 13}) EXPECT_EQ(entry(n).off, 0) << "entry " << n;
  }
}

TEST_F(MfSave, RoundTripsWordForWord) {
  for (int32_t flags : {0, 4})
    for (int32_t dp : {0, 1})
      for (int32_t stamp : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags << " dp " << dp << " stamp " << stamp);
        drawing(dp);
        mf_ownstamp = stamp;
        std::string path = dir / "Drawings/rt.rvd";
        ASSERT_EQ(save(flags, path), 0);
        std::vector<int32_t> e1, d1, e2, d2;
        int32_t f1 = 0, f2 = 0;
        mf_arrays(1, e1, d1, f1);
        std::string t1 = text_of(1);
        EXPECT_EQ(t1.substr(67, 5), "01005");
        EXPECT_EQ(t1.substr(58, 5), stamp != 0 ? "alice" : "     ");
        ASSERT_EQ(load(path, 2), 0);
        mf_arrays(2, e2, d2, f2);
        EXPECT_EQ(e1, e2);
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(f1, f2);
        EXPECT_EQ(text_of(2), t1);
        EXPECT_EQ(md_check(2), "");
        // The model knows its file and counts as unmodified.
        char name[100] = {};
        int32_t one = 1;
        gtcslt(&one, name);
        EXPECT_STREQ(name, "rt");
        EXPECT_EQ(wasmod(&one), 0);
        // Saving again gives the same arrays.
        ASSERT_EQ(save(flags, path), 0);
        std::vector<int32_t> e3, d3;
        int32_t f3 = 0;
        mf_arrays(1, e3, d3, f3);
        EXPECT_EQ(e1, e3);
        EXPECT_EQ(d1, d3);
        EXPECT_EQ(files(), std::vector<std::string>{"rt.rvd"});
        mf_ownstamp = 0;
      }
}

TEST_F(MfSave, PlainFilesHoldTheArraysUnpacked) {
  drawing(0);
  std::string path = dir / "Drawings/plain.rvd";
  ASSERT_EQ(save(4, path), 0);
  MF_HDR hdr{};
  int32_t slot = 0, st = 0;
  st = dm_openread(path, slot, hdr);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(hdr.w[MH_ELEMPACK], 0);
  EXPECT_EQ(hdr.w[MH_DATAPACK], 0);
  EXPECT_EQ(dm_slotsize(slot), MF_FILEHDRLEN + 4 * int64_t{hdr.w[0] + hdr.w[1]});
  st = dm_release(slot);
  ASSERT_EQ(save(0, path), 0);
  st = dm_openread(path, slot, hdr);
  EXPECT_GT(hdr.w[MH_ELEMPACK], 0);
  EXPECT_GT(hdr.w[MH_DATAPACK], 0);
  st = dm_release(slot);
}

TEST_F(MfSave, DateStamp) {
  struct Case {
    int32_t year, yday;
    const char* want;
  };
  const Case cases[] = {{2001, 5, "01005"}, {2000, 366, "00366"}, {1999, 1, "99001"}};
  int32_t st = 0;
  strtdr("d", &st);
  for (const Case& c : cases) {
    clock_v[0] = c.year;
    clock_v[1] = c.yday;
    ptdate(1);
    std::string t = text_of(1);
    EXPECT_EQ(t.substr(67, 5), c.want);
    EXPECT_EQ(t.substr(63, 4), "    ") << "no time without the marker file";
  }
  // The marker file switches the time on; it is looked at once per session.
  mkdir((dir / "DATATRAN").c_str(), 0700);
  write_file(dir / "DATATRAN/.settime", "1");
  mf_writestart();
  ptdate(1);
  EXPECT_EQ(text_of(1).substr(63, 9), "130799001");
  // Without a clock nothing changes.
  mf_setdateclock([](int32_t*, int32_t& s) { s = 1; });
  int32_t one = 1;
  pmdtxt(&one, "x");
  ptdate(1);
  EXPECT_EQ(text_of(1), "x" + std::string(71, ' '));
}

TEST_F(MfSave, RefusalsAndCheckpointCopies) {
  drawing(0);
  std::string path = dir / "Drawings/keep.rvd";
  write_file(path, "old contents");
  EXPECT_EQ(save(1, path), 99);
  EXPECT_EQ(read_file(path), "old contents");
  // An empty file is replaced even under flag 1.
  write_file(path, "");
  EXPECT_EQ(save(1, path), 0);
  EXPECT_EQ(save(0, "", 1), 531);
  EXPECT_EQ(save(0, path, 0), 9);
  EXPECT_EQ(save(0, path, 7), 8);
  EXPECT_EQ(save(0, std::string(300, 'a'), 1), 531);

  // A checkpoint copy leaves name, path, modified flag and text as they were.
  int32_t one = 1, mode = 1, v = -1, st = 0;
  upwasm(&mode, &one, &v, &st);
  clock_v[1] = 200;
  char before[100] = {}, pbefore[300] = {};
  gtcslt(&one, before);
  gtpath(&one, pbefore);
  std::string tbefore = text_of(1);
  ASSERT_EQ(save(16, dir / "Drawings/ck.rvd"), 0);
  char after[100] = {}, pafter[300] = {};
  gtcslt(&one, after);
  gtpath(&one, pafter);
  EXPECT_STREQ(before, after);
  EXPECT_STREQ(pbefore, pafter);
  EXPECT_EQ(wasmod(&one), -1);
  EXPECT_EQ(text_of(1), tbefore);
  ASSERT_EQ(load(dir / "Drawings/ck.rvd", 3), 0);
  EXPECT_EQ(text_of(3), tbefore);
}

TEST_F(MfSave, FailuresKeepThePreviousFile) {
  drawing(0);
  std::string path = dir / "Drawings/f.rvd";
  ASSERT_EQ(save(0, path), 0);
  std::string good = read_file(path);
  int32_t one = 1;
  pmdtxt(&one, "changed");  // the next file differs
  const int32_t ops[] = {1, 3, 4, 5};
  for (int32_t op : ops) {
    SCOPED_TRACE(op);
    dm_failinject(op, 1);
    EXPECT_NE(save(0, path), 0);
    EXPECT_TRUE(read_file(path) == good);
    EXPECT_EQ(files(), std::vector<std::string>{"f.rvd"}) << "no backup or temporary file left";
    EXPECT_EQ(wasmod(&one), -1) << "a failed save leaves the model modified";
  }
  dm_failinject(0, 0);
  EXPECT_EQ(save(0, path), 0);
  EXPECT_FALSE(read_file(path) == good);
  EXPECT_EQ(files(), std::vector<std::string>{"f.rvd"});
}

TEST_F(MfSave, BackupNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.rvd", "a.tmd"}, {"a.rvo", "a.tmo"}, {"abc", "abc.TM"}, {"x.txt", "x.txt.TM"},
      {".rvd", ".rvd.TM"}, {"/d/m.rvd", "/d/m.tmd"}, {"plan", "plan.TM"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(dm_backupname(in), want) << in;
}

TEST_F(MfSave, DataManagementWriteSlots) {
  std::string path = dir / "Drawings/n.rvd";
  MF_HDR hdr{};
  int32_t slot = 0, st = 0;
  { int32_t m = 3, kind = 1; dmofl(&m, &kind, path.c_str(), &slot, &hdr, &st); }
  EXPECT_EQ(st, 527) << "replace needs a file";
  write_file(path, "x");
  { int32_t m = 2, kind = 1; dmofl(&m, &kind, path.c_str(), &slot, &hdr, &st); }
  EXPECT_EQ(st, 538) << "create needs none";
  { int32_t m = 3, kind = 1; dmofl(&m, &kind, path.c_str(), &slot, &hdr, &st); }
  ASSERT_EQ(st, 0);
  // Closing without writing keeps the old file and removes the new one.
  st = dm_release(slot);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(read_file(path), "x");
  EXPECT_EQ(files(), std::vector<std::string>{"n.rvd"});
  int64_t sizes[1] = {4};
  int32_t bufs[1] = {0};
  dmwrit(slot, 1, sizes, bufs, st);
  EXPECT_EQ(st, 531);
}

TEST_F(MfSave, SavePathsAreJoinedWithChecks) {
  drawing(0);
  std::string d = dir / "Drawings";
  int32_t st = -1;
  ws_savemdl(0, 1, 1, d.c_str(), "good", st);
  EXPECT_EQ(st, 0);
  ws_savemdl(0, 1, 2, d.c_str(), "set", st);
  EXPECT_EQ(st, 0);
  for (const char* bad : {"../up", "a/b", "a\\b", ""}) {
    ws_savemdl(0, 1, 1, d.c_str(), bad, st);
    EXPECT_EQ(st, 531) << bad;
  }
  ws_savemdl(0, 1, 1, d.c_str(), std::string(260, 'n').c_str(), st);
  EXPECT_EQ(st, 531);
  EXPECT_EQ(files(), (std::vector<std::string>{"good.rvd", "set.rvo"}));
}

TEST_F(MfSave, CleanUpRemovesZeroLengthLines) {
  int32_t st = 0;
  strtdr("z", &st);
  md_select(1);
  ELEM_REF lines[2];
  for (int k = 0; k < 2; ++k) {
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    double v[5] = {0, 0, 0, 1.5, 1.5};
    int32_t id = 0;
    el_newrec(d, 5, v, id, lines[k], st);
    ASSERT_EQ(st, 0);
  }
  el_hdrw(lines[1])[EH_ATTR] |= 1 << 12;
  mf_setsave(1);
  // The zero-length line is gone and the array is packed: one line is left, the kept one.
  int32_t count = 0;
  const int32_t* rec = md_recptr(1);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    ELEM_REF e{1, off};
    if (el_gettype(e) != 2) continue;
    ++count;
    EXPECT_NE(el_hdrc(e)[EH_ATTR] & (1 << 12), 0);
  }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(rec[MR_FREE], rec[MR_ELEMEND]) << "no free slot is left";
  EXPECT_EQ(md_check(1), "");
}

TEST_F(MfSave, CleanUpResetsDisplayStatesAndDropsUnservedViewSetDrivers) {
  int32_t st = 0;
  strtdr("v", &st);
  md_select(1);
  // Lines marked by their first value: attribute word (state, hold toggle bit 3) and
  // whether it drives a view set of view 50, with or without being a dependant itself.
  struct Case {
    int32_t marker, attr;
    bool drives, dependant;
    int32_t state;  // after the clean-up; -1 deleted
  };
  const Case cases[] = {{1, 0, false, false, 0},  {2, 1, false, false, 1},
                        {3, 2, false, false, 1},  {4, 3, false, false, 1},
                        {5, 10, false, false, 2}, {6, 1, true, false, -1},
                        {7, 1, true, true, 1},    {8, 2, true, false, -1},
                        {9, 10, true, false, 2},  {10, 0, true, false, 0}};
  auto line = [&](int32_t marker, int32_t attr) {
    int32_t d[8] = {2, 0, attr, 0, 0, 0, 0, 0};
    double v[5] = {static_cast<double>(marker), 0, 0, 1, 2};
    int32_t id = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  };
  ELEM_REF partner = line(100, 0);
  for (const Case& c : cases) {
    ELEM_REF e = line(c.marker, c.attr & 7);
    if ((c.attr & 8) != 0) el_hdrw(e)[EH_TYPE] |= 1 << 27;  // held
    if (c.drives) el_putsubx(e, 34001, 50, 0, 1, &partner.off, 0, st);
    if (c.dependant) el_putsubx(e, 34000, 1, 0, 1, &partner.off, 0, st);
    EXPECT_EQ(st, 0);
  }
  mf_setsave(1);
  std::map<int32_t, ELEM_REF> found;
  const int32_t* rec = md_recptr(1);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    ELEM_REF e{1, off};
    if (el_gettype(e) != 2) continue;
    double v = 0;
    el_getpts(e, 1, 0, &v);
    found[static_cast<int32_t>(v)] = e;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    if (c.state < 0) {
      EXPECT_EQ(found.count(c.marker), 0u);
      continue;
    }
    ASSERT_EQ(found.count(c.marker), 1u);
    EXPECT_EQ(el_getdisp(found[c.marker]), c.state);
  }
  EXPECT_EQ(md_check(1), "");
}

TEST_F(MfSave, PathTypesAndMembers) {
  std::string sym = dir / "Drawings/system/symbol", font = dir / "Drawings/system/font";
  mkdir((dir / "Drawings/system").c_str(), 0700);
  mkdir(sym.c_str(), 0700);
  mkdir(font.c_str(), 0700);
  struct Case {
    std::string path;
    int32_t type;
  };
  std::string upper = dir.path + "/DRAWINGS/SYSTEM/SYMBOL/012-bolt.rvd";
  const Case cases[] = {{sym + "/012-bolt.rvd", 3}, {font + "/012-bolt.rvd", 4},
                        {sym + "/bolt.rvd", 1},      {dir / "Drawings/012-bolt.rvd", 1},
                        {sym + "/000-zero.rvd", 3},  {sym + "/12x-bolt.rvd", 1}};
  for (const Case& c : cases) {
    int32_t t = 0;
    mf_pathtype(c.path.c_str(), t);
    EXPECT_EQ(t, c.type) << c.path;
  }
  int32_t t = 0, n = 7;
  qsftyp(&n, &t);
  EXPECT_EQ(t, -1);
  drawing(0);
  // Font member 007 takes the number: a symbol 007 is refused with 91, and the reverse.
  write_file(font + "/007-f.rvd", "font");
  EXPECT_EQ(save(0, sym + "/007-s.rvd"), 91);
  qsftyp(&n, &t);
  EXPECT_EQ(t, 4);
  write_file(sym + "/008-s.rvd", "sym");
  EXPECT_EQ(save(0, font + "/008-f.rvd"), 90);
  // Another file of the same kind and number: 99; the member's own path is accepted.
  EXPECT_EQ(save(0, sym + "/008-t.rvd"), 99);
  EXPECT_EQ(read_file(sym + "/008-s.rvd"), "sym");
  EXPECT_EQ(save(0, sym + "/008-s.rvd"), 0);
  // A member in both libraries is a symbol member.
  write_file(sym + "/007-s.rvd", "sym");
  qsftyp(&n, &t);
  EXPECT_EQ(t, 3);
  // A shortcut names its target.
  write_file(sym + "/020-x.rvd.lnk", "link");
  winlib_set_shortcut(sym + "/020-x.rvd.lnk", "/elsewhere/020-x.rvd");
  char path[1024] = {};
  mf_memberpath(20, path);
  EXPECT_STREQ(path, "/elsewhere/020-x.rvd");
  mf_memberpath(21, path);
  EXPECT_STREQ(path, "");
}

TEST_F(MfSave, FontSpacingFiles) {
  mkdir((dir / "Drawings/system").c_str(), 0700);
  mkdir((dir / "Drawings/system/font").c_str(), 0700);
  int32_t buf[4] = {1, 0x01020304, -1, 0};
  int32_t len = 12, st = -1;
  mf_fspaceio(2, 3, buf, len, 16, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(buf[1], 0x01020304) << "the buffer is given back in its own order";
  std::string raw = read_file(dir / "Drawings/system/font/003-FSpace.bin");
  ASSERT_EQ(raw.size(), 12u);
  EXPECT_EQ(raw.substr(4, 4), std::string("\x01\x02\x03\x04", 4));
  int32_t in[4] = {}, got = 0;
  mf_fspaceio(1, 3, in, got, 16, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(got, 12);
  EXPECT_EQ(in[1], 0x01020304);
  EXPECT_EQ(in[2], -1);
  mf_fspaceio(1, 3, in, got, 8, st);
  EXPECT_EQ(st, 1) << "a file larger than the buffer";
  write_file(dir / "Drawings/system/font/004-FSpace.bin", "12345");
  mf_fspaceio(1, 4, in, got, 16, st);
  EXPECT_EQ(st, 1) << "not a whole number of words";
  len = 5;
  mf_fspaceio(2, 3, buf, len, 16, st);
  EXPECT_EQ(st, 1);
}

TEST_F(MfSave, WarmStartOptionWords) {
  EXPECT_EQ(ws_wrmflag(), 1);
  int32_t v = 0;
  ws_wrmlimit(0, v);
  EXPECT_EQ(v, 50);
  EXPECT_EQ(ws_wrmbound(1), 999);
  EXPECT_EQ(ws_wrmbound(0), 0);
  for (int k = 0; k < 49; ++k) ws_wrmcount(1);
  EXPECT_EQ(ws_wrmdue(), 0);
  ws_wrmcount(1);
  EXPECT_EQ(ws_wrmdue(), 1);
  ws_wrmcount(0);
  EXPECT_EQ(ws_wrmdue(), 0);
  v = 0;
  ws_wrmlimit(1, v);
  EXPECT_EQ(ws_wrmflag(), 0);
  EXPECT_EQ(ws_wrmenable(1), 0);
  EXPECT_EQ(ws_wrmflag(), 0) << "an interval of 0 keeps warm start off";
  v = 3;
  ws_wrmlimit(1, v);
  EXPECT_EQ(ws_wrmflag(), 1);
  EXPECT_EQ(ws_wrmenable(0), 1);
  EXPECT_EQ(ws_wrmflag(), 0);
}

// The profile's warm-start interval (tag 42) and model write word (tag 51) are the words the
// warm start and the writer read.
TEST_F(MfSave, ProfileSettingsReachTheWriter) {
  int32_t v = 0;
  ws_wrmlimit(1, v);
  ASSERT_EQ(ws_wrmflag(), 0);
  mkdir((dir / "PROFILE").c_str(), 0700);
  // Records: tag, version 0, length, then the data (little-endian words).
  auto word_rec = [](int tag, int32_t w) {
    std::string r{static_cast<char>(tag), '\0', '\4'};
    for (int k = 0; k < 4; ++k)
      r += static_cast<char>((static_cast<uint32_t>(w) >> (8 * k)) & 0xFF);
    return r;
  };
  write_file(dir / "PROFILE/installation", word_rec(42, 5) + word_rec(51, 1));
  pf_stddirs();  // the profile directory under this test's root
  profrd();
  ws_wrmlimit(0, v);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(ws_wrmflag(), 1) << "warm start is on";
  drawing(0);
  ASSERT_EQ(save(0, dir / "Drawings/owned.rvd"), 0);
  EXPECT_EQ(text_of(1).substr(58, 5), "alice") << "the login name is in the description";
  pf_free();
}

TEST_F(MfSave, MemberAndViewChecks) {
  std::string sym = dir / "Drawings/system/symbol";
  mkdir((dir / "Drawings/system").c_str(), 0700);
  mkdir(sym.c_str(), 0700);
  drawing(0);
  md_select(1);
  // A conic of subtype 2 may not go into a member while kind bit 1 is set.
  int32_t d[8] = {12, 2, 0, 0, 0, 0, 0, 0};
  ELEM_REF conic{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 4, conic, idx, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(save(0, sym + "/031-c.rvd"), 0) << "kind masks 0: no member check";
  mf_ca.w[MF_CA_KINDMASK1] = 2;
  EXPECT_EQ(save(0, sym + "/031-c.rvd"), 84);
  mf_ca.w[MF_CA_KINDMASK1] = 0;
  // An element of root entry 1 with subtype 1: 92 for anything but a symbol member.
  ELEM_REF list{1, 0};
  md_rootent(1, 1, list, st);
  ASSERT_EQ(st, 0);
  int32_t v = conic.off;
  el_putwords(list, 1, 0, &v);
  el_hdrw(conic)[EH_TYPE] = (el_hdrc(conic)[EH_TYPE] & ~0x00FF0000) | (1 << 16);
  EXPECT_EQ(save(0, dir / "Drawings/v.rvd"), 92);
  EXPECT_EQ(save(0, sym + "/032-v.rvd"), 0);
  // A model set may not become a numbered member.
  el_hdrw(ELEM_REF{1, 1})[EH_TYPE] |= 1 << 16;
  v = 0;
  el_putwords(list, 1, 0, &v);
  EXPECT_EQ(save(0, sym + "/033-s.rvd"), 81);
  EXPECT_EQ(save(0, dir / "Drawings/set.rvo"), 0);
}

TEST_F(MfSave, ForcedAndLowestLevelsAreWrittenAsTheReaderTakesThem) {
  struct Case {
    int32_t forced, bits, level;
    bool packed;
  };
  // Level 29 is the minimum computed for the model (the store's new drawing has a layer
  // 0 stand-in or priorities that need it); 65536 in the header bits writes level 20;
  // forced levels are written as given, plain below 15 and in whole blocks below 17.
  const Case cases[] = {{29, 0, -1, true},  {29, 65536, 20, true}, {24, 0, 24, true},
                        {16, 0, 16, true},  {15, 0, 15, true},     {12, 0, 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    drawing(0);
    mf_ca.w[MF_CA_LEVEL] = c.forced;
    MDHDR_BITS = c.bits;
    std::string path = dir / "Drawings/lv.rvd";
    ASSERT_EQ(save(0, path), 0);
    mf_ca.w[MF_CA_LEVEL] = MF_CURLEVEL;
    MDHDR_BITS = 0;
    std::vector<int32_t> e1, d1, e2, d2;
    int32_t f1 = 0, f2 = 0;
    mf_arrays(1, e1, d1, f1);
    MF_HDR hdr{};
    int32_t slot = 0, st = 0;
    st = dm_openread(path, slot, hdr);
    ASSERT_EQ(st, 0);
    if (c.level > 0) {
      EXPECT_EQ(hdr.w[MH_LEVEL], c.level);
    }
    EXPECT_EQ(hdr.w[MH_ELEMPACK] > 0, c.packed);
    if (hdr.w[MH_LEVEL] < 17) {
      EXPECT_EQ((dm_slotsize(slot) - MF_FILEHDRLEN) % MF_BLOCK, 0);
    }
    mf_load(0, 2, "lv", slot, hdr, st);
    ASSERT_EQ(st, 0);
    mf_arrays(2, e2, d2, f2);
    EXPECT_TRUE(e1 == e2);
    EXPECT_TRUE(d1 == d2);
  }
}
