// A started data management on a temporary installation with a "Drawings" root and the
// sample pattern tables, and small helpers for model files and open descriptors.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "support/dm_fixture.h"
#include "support/tempdir.h"
#include "tavrin.h"

class DmTest : public ::testing::Test {
 protected:
  TempDir inst;
  EnvGuard env{"ZLD_ROOT"};
  std::string root;
  void SetUp() override {
    blkall();
    env.set(inst.path);
    root = inst / "Drawings";
    mkdir(root.c_str(), 0700);
    dm_puttables(inst.path);
    ASSERT_EQ(dm_teststart(), 0);
  }
  void TearDown() override {
    dm_failinject(0, 0);
    EXPECT_EQ(dm_openslots(), 0);
  }
  // The names in a directory, sorted.
  static std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          out.push_back(e->d_name);
      closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Descriptors open in this process.
  static int open_fds() { return static_cast<int>(names("/proc/self/fd").size()); }
};
