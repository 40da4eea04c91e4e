// What the screen fixtures share: a message catalogue directory in a test installation, the
// catalogues read with standard output caught, PHIGS open with the screen workstation, and
// the elements of a structure read back one by one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "phigs/phigs.h"
#include "support/tempdir.h"
#include "ui/msgcat.h"

// The directories a session writes below the installation, and its catalogue directory
// En_US/MSGFILS (returned), empty.
inline std::string screen_install_dirs(const TempDir& dir, bool reports = false) {
  for (const char* d : {"TMP", "BIN", "PLOT", "PLOT/STATUS", "PROFILE"})
    std::filesystem::create_directories(dir / d);
  if (reports) std::filesystem::create_directories(dir / "DATATRAN/REPORTS");
  const std::string m = dir / "En_US/MSGFILS";
  std::filesystem::create_directories(m);
  return m;
}

inline void screen_write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The sample installation's catalogues copied into the catalogue directory m.
inline void screen_sample_catalogues(const std::string& m, bool overwrite = false) {
  const auto how = overwrite ? std::filesystem::copy_options::overwrite_existing
                             : std::filesystem::copy_options::none;
  for (const auto& e : std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) +
                                                           "/installation/En_US/MSGFILS"))
    std::filesystem::copy_file(e.path(), m + "/" + e.path().filename().string(), how);
}

// The catalogues read with the work directory; returns what they wrote to standard output.
inline std::string screen_catinit(const std::string& work, int32_t& st) {
  st = -1;
  testing::internal::CaptureStdout();
  ms_catinit(work.c_str(), st);
  return testing::internal::GetCapturedStdout();
}

// PHIGS open in window mode with the screen workstation; st is gi_iniwk's status.
inline void screen_open(int32_t& st) {
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  phstat.wdomode = 2;
  gi_iniwk(st);
}

// Element e (from 1) of structure id: its type, integers and reals.
struct StructElement {
  int32_t type = 0;
  std::vector<int32_t> ints;
  std::vector<float> reals;
};

// The type of element e of structure id, -1 past its end.
inline int32_t struct_element_type(int32_t id, int32_t e) {
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  pqets(&id, &e, &err, &type, &il, &rl, &sl);
  return err == 0 ? type : -1;
}

// Element e of structure id read back into el; false past its end.
inline bool struct_element(int32_t id, int32_t e, StructElement& el) {
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  pqets(&id, &e, &err, &type, &il, &rl, &sl);
  if (err != 0) return false;
  std::vector<int32_t> ia(il + 1);
  std::vector<float> ra(rl + 1);
  std::vector<int32_t> lstr(sl + 1);
  std::vector<char> str(4096);
  const int32_t iil = il, irl = rl, isl = 4096;
  int32_t a = 0, b = 0, c = 0;
  pqeco(&id, &e, &iil, &irl, &isl, &err, &a, ia.data(), &b, ra.data(), &c, lstr.data(), str.data());
  el.type = type;
  el.ints.assign(ia.begin(), ia.begin() + il);
  el.reals.assign(ra.begin(), ra.begin() + rl);
  return true;
}

// The number of elements of structure id.
inline int32_t struct_element_count(int32_t id) {
  int32_t n = 0;
  while (struct_element_type(id, n + 1) >= 0) ++n;
  return n;
}

// A 16-bit text element's units as ASCII.
inline std::string struct_text16(const StructElement& el) {
  std::string t;
  for (const int32_t u : el.ints) t.push_back(static_cast<char>(u & 0x7F));
  return t;
}
