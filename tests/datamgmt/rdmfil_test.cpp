// Opening model files by directory and name (dmomfl, dmomfn) and reading them into the
// session (rdmfil): the name forms, refused names, the remembered directory, empty
// "Untitled" models, model sets and the modified flags.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "dm_test_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/io/mfload.h"
#include "modelfile/vectol.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

class DmRead : public DmTest {
 protected:
  std::vector<uint8_t> bytes;
  void SetUp() override {
    DmTest::SetUp();
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_pttolstart();
    mf_vectolstart();
    ASSERT_EQ(dm_teststart(), 0);
    const int32_t h = mf_testmodel(5);
    MfFile f;
    mf_arrays(h, f.elem, f.data, f.freehead);
    bytes = mf_filebytes(f);
    int32_t st = 0;
    md_close(5, st);
  }
  void put(const std::string& path, const std::vector<uint8_t>& b) {
    write_file(path, std::string(b.begin(), b.end()));
  }
  static std::string name_of(int32_t slot) {
    char name[100] = {};
    int32_t h = slot;
    gtcslt(&h, name);
    return name;
  }
  static int32_t read(int32_t flags, int32_t handle, char* name, const std::string& path) {
    int32_t st = -1;
    rdmfil(&flags, &handle, name, path.c_str(), &st);
    return st;
  }
  static int32_t omfl(int32_t mode, const std::string& dir, const char* name,
                      std::string* path = nullptr) {
    int32_t kind = 1, slot = -1, st = -1;
    MF_HDR hdr{};
    dmomfl(&mode, &kind, dir.c_str(), name, &slot, &hdr, &st);
    char built[256] = {};
    dmomfn(built);
    if (path != nullptr) *path = built;
    if (st == 0) dm_release(slot);
    return st;
  }
};

}  // namespace

TEST_F(DmRead, NameFormsInTheirOrder) {
  std::string path;
  EXPECT_EQ(omfl(1, root, "m", &path), 527);
  EXPECT_EQ(path, root + "/O_m") << "the last form tried";
  put(root + "/O_m", bytes);
  EXPECT_EQ(omfl(1, root, "m", &path), 0);
  EXPECT_EQ(path, root + "/O_m") << "found by the fourth form";
  put(root + "/D_m", bytes);
  EXPECT_EQ(omfl(1, root, "m", &path), 0);
  EXPECT_EQ(path, root + "/D_m");
  put(root + "/m.rvo", bytes);
  EXPECT_EQ(omfl(1, root, "m", &path), 0);
  EXPECT_EQ(path, root + "/m.rvo");
  put(root + "/m.rvd", bytes);
  EXPECT_EQ(omfl(1, root, "m", &path), 0);
  EXPECT_EQ(path, root + "/m.rvd");
  // Mode 4 reads and never tries ".rvd" or ".rvo".
  EXPECT_EQ(omfl(4, root, "m", &path), 0);
  EXPECT_EQ(path, root + "/D_m");
  unlink((root + "/D_m").c_str());
  unlink((root + "/O_m").c_str());
  EXPECT_EQ(omfl(4, root, "m", &path), 527);
  // A status other than 527 ends the search: a file of another form is not tried.
  mkdir((root + "/n.rvd").c_str(), 0700);
  put(root + "/n.rvo", bytes);
  EXPECT_EQ(omfl(1, root, "n", &path), 528);
  EXPECT_EQ(path, root + "/n.rvd");
}

TEST_F(DmRead, RefusedNamesOpenNothing) {
  put(root + "/m.rvd", bytes);
  const std::string sub = root + "/sub";
  mkdir(sub.c_str(), 0700);
  put(root + "/sub/x.rvd", bytes);
  for (const char* bad : {"../m", "sub/x", "..", "a\x01", "C:m", "", "   "}) {
    SCOPED_TRACE(bad);
    std::string path = "unset";
    EXPECT_EQ(omfl(1, sub, bad, &path), 531);
    EXPECT_EQ(path, "") << "no path built";
  }
  // A path of more than 255 characters is refused whole, never cut.
  const std::string dir = root + "/" + std::string(250 - root.size(), 'd');
  EXPECT_EQ(omfl(1, dir, "abc"), 531);
  EXPECT_EQ(dm_openslots(), 0);
}

TEST_F(DmRead, ByPathByNameAndTheRememberedDirectory) {
  put(root + "/part1.rvd", bytes);
  // By path: bit 14 gives the model name back.
  char name[21] = "unchanged";
  EXPECT_EQ(read(2 | 0x4000, 8, name, root + "/part1.rvd"), 0);
  EXPECT_STREQ(name, "part1");
  EXPECT_EQ(name_of(8), "part1");
  char path[300] = {};
  int32_t eight = 8;
  gtpath(&eight, path);
  char posix[260] = {};
  ASSERT_EQ(nutpathtonutc(path, posix), 0);
  EXPECT_EQ(std::string(posix), root) << "the model's path is its directory";
  // Without bit 14 the name stays.
  std::strcpy(name, "mine");
  EXPECT_EQ(read(2, 9, name, root + "/part1.rvd"), 0);
  EXPECT_STREQ(name, "mine");
  // By name: the remembered directory (the last path's) when the path is empty.
  std::strcpy(name, "part1");
  EXPECT_EQ(read(2 | 0x8000, 10, name, ""), 0);
  EXPECT_EQ(name_of(10), "part1");
  // A new directory is remembered.
  const std::string other = root + "/other";
  mkdir(other.c_str(), 0700);
  put(other + "/part2.rvd", bytes);
  std::strcpy(name, "part2");
  EXPECT_EQ(read(2 | 0x8000, 11, name, other), 0);
  EXPECT_EQ(read(2 | 0x8000, 12, name, ""), 0);
  std::strcpy(name, "part1");
  EXPECT_EQ(read(2 | 0x8000, 13, name, ""), 527) << "part1 is not in the remembered directory";
  // Longer than 255 characters: refused, the remembered directory stays.
  EXPECT_EQ(read(2 | 0x8000, 13, name, root + "/" + std::string(260, 'd')), 531);
  std::strcpy(name, "part2");
  EXPECT_EQ(read(2 | 0x8000, 13, name, ""), 0);
  // The modified flags of a model read are clear.
  int32_t h = 13;
  EXPECT_EQ(wasmod(&h), 0);
}

TEST_F(DmRead, UntitledWhenTheFileCannotBeOpened) {
  char name[21] = {};
  EXPECT_EQ(read(2, 6, name, root + "/missing.rvd"), 527);
  EXPECT_EQ(md_recaddr(6), 0u);
  EXPECT_EQ(read(2 | 0x80, 6, name, root + "/missing.rvd"), 0);
  EXPECT_NE(md_recaddr(6), 0u);
  EXPECT_EQ(name_of(6), "Untitled");
}

TEST_F(DmRead, AModelSetLoadsItsMembersByDirectoryAndName) {
  const std::string lib = root + "/lib";
  mkdir(lib.c_str(), 0700);
  put(lib + "/A.rvd", bytes);
  put(lib + "/B.rvd", bytes);
  {
    // The set: root subtype 1 and a model list naming A and B.
    const int32_t m = mf_testmodel(5);
    md_select(m);
    int32_t st = 0;
    ELEM_REF refs = tm_newelem(m, 3003, 0, 4);
    std::vector<ELEM_REF> mr;
    for (const char* n : {"A", "B"}) {
      ELEM_REF r = tm_newelem(m, 4700, 0, 13);
      el_setmdlname(r, "lib", "x", n, st);
      ASSERT_EQ(st, 0);
      el_setattrs(1, r);
      mr.push_back(r);
    }
    const int32_t w[4] = {0, 0, mr[0].off, mr[1].off};
    el_putwords(refs, 4, 0, w);
    md_setrootent(1, 17, ELEM_REF{m, 1}, refs, 0, st);
    ASSERT_EQ(st, 0);
    el_setsubtype(1, ELEM_REF{m, 1});
    MfFile f;
    mf_arrays(m, f.elem, f.data, f.freehead);
    put(lib + "/SET.rvd", mf_filebytes(f));
    md_close(m, st);
  }
  char name[21] = {};
  EXPECT_EQ(read(8, 0, name, lib + "/SET.rvd"), 0);
  EXPECT_NE(md_recaddr(MD_SLOT_OVERLAY), 0u) << "the set is the overlay model";
  EXPECT_EQ(name_of(1), "A");
  EXPECT_EQ(name_of(2), "B");
  int32_t one = 1;
  EXPECT_EQ(wasmod(&one), 0);
}
