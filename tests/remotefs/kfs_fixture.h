// Shared set-up of the protocol tests: a known start state and a trace file of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfstrace.h"

class KfsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    char tmpl[] = "/tmp/kfstestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    trace_ = dir_ + "/trace.log";
    TrcSetFile(trace_.c_str());
    MemStatsGet(base_);
  }
  void TearDown() override {
    arena_fail_after(-1);
    for (const auto& p : files_) std::remove(p.c_str());
    std::remove(trace_.c_str());
    rmdir(dir_.c_str());
  }
  // A file of the test's directory holding the text (a script); removed at the end.
  std::string script_file(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f != nullptr) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
    files_.push_back(path);
    return path;
  }
  // The trace file's whole text ("" when there is none).
  std::string trace_text() const { return slurp(trace_); }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The counters equal the start values of the test.
  void expect_baseline() const {
    int32_t now[5];
    MemStatsGet(now);
    EXPECT_EQ(now[0], base_[0]) << "blocks";
    EXPECT_EQ(now[1], base_[1]) << "user memory";
    EXPECT_EQ(now[3], base_[3]) << "total memory";
  }
  std::string dir_, trace_;
  std::vector<std::string> files_;
  int32_t base_[5] = {};
};
