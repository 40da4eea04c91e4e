// A temporary installation with a request directory for the host request tests, the user
// bob working in group G and subgroup S, and helpers that build request images and cards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/pltreqfil.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/cvtext.h"
#include "win32/win32.h"

namespace hrqtest {

// ASCII text as EBCDIC bytes.
inline std::string ebc(const std::string& s) {
  std::string out = s;
  for (char& ch : out) ch = static_cast<char>(cs_asc2ebc_table[static_cast<unsigned char>(ch)]);
  return out;
}
inline std::string asc(const std::string& s) {
  std::string out = s;
  for (char& ch : out) ch = static_cast<char>(cs_ebc2asc_table[static_cast<unsigned char>(ch)]);
  return out;
}
// A card: text in columns 1-72 (EBCDIC, blank-padded), columns 73-80 zero bytes.
inline std::string card(const std::string& text) {
  std::string t = text.substr(0, 72);
  t.resize(72, ' ');
  return ebc(t) + std::string(8, '\0');
}
// A request image: the header record and the body.
inline std::string image(int32_t jobkind, const std::string& body, int32_t sortkey = 1,
                         const std::string& creator = "BOB", const std::string& plotter = "HP") {
  HRQ_HDR h;
  std::memset(&h, 0x40, sizeof h);
  h.bodylen = static_cast<int32_t>(body.size());
  std::string t = ebc("ZELFMTBC");
  std::memcpy(h.fmttable, t.data(), 8);
  t = ebc(plotter);
  std::memcpy(h.plotter, t.data(), std::min<std::size_t>(t.size(), 20));
  t = ebc(creator);
  std::memcpy(h.creator, t.data(), std::min<std::size_t>(t.size(), 8));
  t = ebc("MON, JAN 5, 1998 03:04:05 PM");
  std::memcpy(h.created, t.data(), 28);
  h.jobkind = jobkind;
  h.sortkey = sortkey;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h) + body;
}

// The number texts of a list from its head.
inline std::vector<std::string> numbers(int32_t head) {
  std::vector<std::string> out;
  for (int32_t n = head; n != 0 && out.size() < 2000; n = *hrq_nodeword(n, HRQ_NNEXT))
    out.emplace_back(reinterpret_cast<const char*>(hrq_nodeword(n, HRQ_NNUMBER)),
                     strnlen(reinterpret_cast<const char*>(hrq_nodeword(n, HRQ_NNUMBER)), 4));
  return out;
}

class HrqTest : public ::testing::Test {
 protected:
  TempDir inst;
  EnvGuard root{"ZLD_ROOT"};
  std::string dir;
  std::size_t before = 0;
  void SetUp() override {
    root.set(inst.path);
    dir = inst / "PLOT/REQUESTS";
    std::filesystem::create_directories(dir);
    rootcache_start();
    bd_pltcom();
    std::memcpy(pltcom().group, "G", 2);
    std::memcpy(pltcom().subgroup, "S", 2);
    pltcom().jobkind = 1;
    plt_reqtest.active = true;
    plt_reqtest.login = {true, "bob"};
    before = arena_stats().blocks;
  }
  void TearDown() override {
    int32_t mode = 4, st = -1;
    plt_reqtest.login = {true, "bob"};
    rpledt(&mode, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(arena_stats().blocks, before) << "every node released";
    plt_reqtest = PLT_REQTEST{};
    rootcache_start();
  }
  // A node of the pool holding the image at node byte 80, as the composer leaves it; the
  // byte offset of the image from the host request area's field 1 in offset.
  static int32_t node_with(const std::string& img, int32_t& offset) {
    const int32_t words = 20 + (static_cast<int32_t>(img.size()) + 3) / 4 + 4;
    int32_t node = 0, st = 0;
    ut_getarr(0, words, pltcom_base(), node, st);
    EXPECT_EQ(st, 0);
    std::memset(hrq_nodeword(node, 1), 0, 4 * static_cast<std::size_t>(words));
    std::memcpy(hrq_nodeword(node, HRQ_NIMAGE), img.data(), img.size());
    offset = (node - 1) * 4 + 80;
    return node;
  }
  static void release(int32_t& node) {
    if (node != 0) ut_freearr(0, pltcom_base(), node);
  }
  static std::string text256(const std::string& s) {
    std::string t = s;
    t.resize(256, ' ');
    return t;
  }
  static int32_t edt(int32_t mode, int32_t a, int32_t b, std::string& text, std::string& name) {
    int32_t pair[2] = {a, b}, st = -9;
    rpledt(&mode, pair, text.data(), name.data(), &st);
    return st;
  }
  static void sch(int32_t mode, int32_t offset = 0, int32_t count = 0, int32_t* node = nullptr) {
    int32_t zero = 0;
    rplsch(&mode, &offset, &count, node != nullptr ? node : &zero);
  }
};

// With the sample installation's conversion tables and a code page 1252 session, for the
// model identifiers (host code set 1000).
class HrqConvTest : public HrqTest {
 protected:
  void SetUp() override {
    HrqTest::SetUp();
    std::filesystem::create_directories(inst / "PROFILE");
    std::filesystem::create_symlink(
        std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/convert", inst / "PROFILE/convert");
    kernel32_set_locale(1252, "English");
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    pltcom().codeset = 1000;
    pltcom().codepage = 1252;
    before = arena_stats().blocks;
  }
  void TearDown() override {
    HrqTest::TearDown();
    int32_t st = 0;
    cs_closecv(0, 0, st);
  }
};

}  // namespace hrqtest
