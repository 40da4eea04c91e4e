// A temporary installation root with a PROFILE folder, the shared areas at their start
// values, and helpers that build profile records byte by byte.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/instroot.h"
#include "session/profile.h"
#include "support/tempdir.h"
#include "tavrin.h"

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_env.set(tmp.path);
    rootcache_start();
    mkdir((tmp.path + "/PROFILE").c_str(), 0755);
    blkall();
  }
  void TearDown() override {
    pf_free();
    rootcache_start();
  }
  std::string profile_path() const { return tmp.path + "/PROFILE/installation"; }
  void write_profile(const std::string& bytes) const { write_file(profile_path(), bytes); }

  EnvGuard root_env{"ZLD_ROOT"};
  TempDir tmp;
};

// One record: tag, version 0, the length and the data.
inline std::string rec(int tag, const std::string& data) {
  std::string r;
  r += static_cast<char>(tag);
  r += '\0';
  r += static_cast<char>(data.size());
  return r + data;
}

// Little-endian bytes of numbers, written independently of the profile code.
inline std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}
inline std::string words(std::initializer_list<int32_t> w) {
  std::string s;
  for (int32_t v : w) s += le32(static_cast<uint32_t>(v));
  return s;
}
inline std::string dbl(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return le32(static_cast<uint32_t>(u)) + le32(static_cast<uint32_t>(u >> 32));
}
inline std::string flt(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return le32(u);
}
inline std::string cstr(const char* s) {
  return std::string(s) + '\0';
}
