// A sample installation with the conversion tables in a temporary ZLD_ROOT, and the
// language environment started for a chosen code page and language.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/text16.h"
#include "win32/win32.h"

// The installation's table directory of the source tree.
inline std::string source_tables() {
  return std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/convert/tables";
}

struct LangInstall {
  TempDir dir;
  EnvGuard root{"ZLD_ROOT"};
  EnvGuard lang{"LANG"};
  std::string tables;

  // copy: the tables of the source tree are copied (else the table directory is empty).
  explicit LangInstall(bool copy = true) {
    tables = dir / "PROFILE/convert/tables";
    std::filesystem::create_directories(tables);
    if (copy)
      for (const auto& e : std::filesystem::directory_iterator(source_tables()))
        std::filesystem::copy_file(e.path(), tables + "/" + e.path().filename().string());
    root.set(dir.path);
    rootcache_start();
    blkall();
  }
  ~LangInstall() {
    kernel32_reset_locale();
    blkall();
    rootcache_start();
  }
  // Starts the language environment for the code page and language name.
  int32_t start(uint32_t codepage, const char* language = "English") {
    kernel32_set_locale(codepage, language);
    blkall();
    int32_t st = -1;
    cs_langinit(st);
    return st;
  }
};

// A 16-bit text from code points (a 0 unit is added).
inline std::vector<TEXT16> t16(std::initializer_list<uint16_t> units) {
  std::vector<TEXT16> v;
  for (uint16_t u : units) v.push_back(TEXT16::of(u));
  v.push_back(TX_END);
  return v;
}
inline std::vector<TEXT16> t16(const char* ascii) {
  std::vector<TEXT16> v;
  for (const char* p = ascii; *p != 0; ++p) v.push_back(TEXT16::of(static_cast<unsigned char>(*p)));
  v.push_back(TX_END);
  return v;
}
// The code points of a 16-bit text up to its 0 unit.
inline std::vector<uint16_t> units(const TEXT16* t) {
  std::vector<uint16_t> v;
  for (; !t->is_end(); ++t) v.push_back(t->value());
  return v;
}
