// Loading symbol models by member number and by library name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/mdtab.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfload.h"
#include "modelfile/mfsymload.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

// Checks that symbol models load into a chosen slot, by library name or by member number, and what
// is left in the slot when loading fails. SetUp starts the store, points ZLD_ROOT at a temporary
// directory and keeps the file image of a small test model, which put() writes wherever a test
// needs a library file. TearDown requires that no file slot is still open, after failed loads too.
class SymLoad : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard env{"ZLD_ROOT"};
  std::vector<uint8_t> bytes;
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    env.set(dir.path);
    const int32_t src = mf_testmodel(5);
    ASSERT_NE(src, 0);
    MfFile f;
    mf_arrays(src, f.elem, f.data, f.freehead);
    bytes = mf_filebytes(f);
    // The image in bytes is complete, so the model it came from can be closed.
    int32_t st = 0;
    md_close(5, st);
  }
  void TearDown() override { EXPECT_EQ(dm_openslots(), 0); }

  void put(const std::string& rel) {
    std::string p = dir.path + "/Drawings";
    mkdir(p.c_str(), 0700);
    size_t at = 0;
    // Makes each parent directory in turn: "LIB/STD/VALVE.rvd" gives LIB, then LIB/STD. Results
    // are ignored, since a directory may already exist.
    while ((at = rel.find('/', at)) != std::string::npos) {
      mkdir((p + "/" + rel.substr(0, at)).c_str(), 0700);
      ++at;
    }
    FILE* f = std::fopen((p + "/" + rel).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string name_of(int32_t slot) {
    char name[100] = {};
    int32_t h = slot;
    gtcslt(&h, name);
    return name;
  }
};

TEST_F(SymLoad, NamedModelOfTheLibrary) {
  put("LIB/STD/VALVE.rvd");
  int32_t st = -9;
  mf_symfile(0, 7, "LIB", "STD", "VALVE", st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_recaddr(7), 0u);
  EXPECT_EQ(name_of(7), "VALVE");
}

TEST_F(SymLoad, RefusedNamesReachNoFile) {
  put("LIB/STD/VALVE.rvd");
  struct Case {
    const char *g, *s, *n;
  } cases[] = {{"..", "STD", "VALVE"}, {"LIB", "a/b", "VALVE"}, {"LIB", "STD", "../x"},
               {"LIB", "STD", ""},     {"C:", "STD", "VALVE"},  {"LIB", "ST\x01", "VALVE"}};
  for (const Case& c : cases) {
    int32_t st = -9;
    // Flag 128 is set on purpose: a refused name must leave the slot empty even where a missing
    // model would get an empty one.
    mf_symfile(128, 8, c.g, c.s, c.n, st);
    EXPECT_EQ(st, 1) << c.g << "/" << c.s << "/" << c.n;
    EXPECT_EQ(md_recaddr(8), 0u);
  }
}

TEST_F(SymLoad, MissingModelGivesAnEmptyModelOnlyWithFlag128) {
  int32_t st = -9;
  mf_symfile(0, 9, "LIB", "STD", "GONE", st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(md_recaddr(9), 0u);
  // The status still reports the failure; the flag changes just what the slot holds, an empty
  // model bearing the requested name.
  mf_symfile(128, 9, "LIB", "STD", "GONE", st);
  EXPECT_NE(st, 0);
  EXPECT_NE(md_recaddr(9), 0u);
  EXPECT_EQ(name_of(9), "GONE");
}

TEST_F(SymLoad, MissingMemberGivesSymtabWithFlag128) {
  int32_t st = -9;
  sym_loadmember(0, 10, 0, 77, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(md_recaddr(10), 0u);
  // The model made for a missing member is named "symtab", as a member number offers no name to
  // use.
  sym_loadmember(128, 10, 0, 77, st);
  EXPECT_NE(st, 0);
  EXPECT_NE(md_recaddr(10), 0u);
  EXPECT_EQ(name_of(10), "symtab");
}

}  // namespace
