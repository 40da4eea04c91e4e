// Host request files: their names, their loading into the two lists of the host request
// area and the release of both, with the names that come from the host kept to plain file
// names and a missing file told apart from a loaded one.
#include "plot/plthreq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/instroot.h"
#include "hrq_fixture.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "plot/pltreqfil.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace fs = std::filesystem;
using hrqtest::numbers;

namespace {

// A request file: the header record (body length, job kind) and body bytes.
std::string request(int32_t jobkind, const std::string& body, int32_t bodylen = -1) {
  HRQ_HDR h;
  std::memset(&h, 0x40, sizeof h);
  h.bodylen = bodylen >= 0 ? bodylen : static_cast<int32_t>(body.size());
  h.jobkind = jobkind;
  h.sortkey = 1;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h) + body;
}

class HostReq : public hrqtest::HrqTest {
 protected:
  int32_t load1(int32_t a, int32_t b, const std::string& stem = "BOB_G_S_RP") {
    std::string t = text256(dir + "/"), n = text256(stem);
    return edt(1, a, b, t, n);
  }
  int32_t load5(const std::string& file) {
    std::string t = text256(dir), n = text256(file);
    return edt(5, 0, 0, t, n);
  }
};

TEST_F(HostReq, NamesOfNewRequests) {
  std::string t = text256(""), n = text256("");
  EXPECT_EQ(edt(7, 1, 0, t, n), 2) << "no loaded request of the user";
  write_file(dir + "/BOB_G_S_RP12", request(1, std::string(80, 'x')));
  EXPECT_EQ(load1(1, 13), 0);  // (1 - 1) x 32 + 13 - 1 = 12
  // Node 0 names no loaded request: the names are given and nothing is deleted (1).
  EXPECT_EQ(edt(7, 1, 0, t, n), 1);
  EXPECT_EQ(t, text256(dir + "/"));
  EXPECT_EQ(n, text256("BOB_G_S_RP"));
  EXPECT_NE(pltcom().reqfirst, 0);
  plt_reqtest.login = {true, "elevenchars"};
  EXPECT_EQ(edt(7, 1, 0, t, n), 1);
  EXPECT_EQ(n, text256("ELEVENCH_G_S_RP"));
  char user[256], logon[24], pw[24];
  rpl_usrname(user, logon, pw);
  EXPECT_STREQ(user, "ELEVENCHARS");
}

TEST_F(HostReq, LoadingIntoBothListsAndTheNodeSize) {
  write_file(dir + "/BOB_G_S_RP0", request(1, ""));                     // header only
  write_file(dir + "/BOB_G_S_RP36", request(1, std::string(20, 'b')));  // 100 bytes
  write_file(dir + "/ABC_G1_S1_RP12", request(1, std::string(160, 'c')));
  EXPECT_EQ(load1(1, 1), 0);
  EXPECT_EQ(load1(2, 5), 0);  // 32 + 4 = 36
  EXPECT_EQ(load5("ABC_G1_S1_RP12"), 0);
  EXPECT_EQ(numbers(pltcom().reqfirst), (std::vector<std::string>{"0", "36"}));
  EXPECT_EQ(numbers(pltcom().othfirst), (std::vector<std::string>{"12"}));
  const int32_t first = pltcom().reqfirst, second = pltcom().reqlast;
  EXPECT_EQ(*hrq_nodeword(first, HRQ_NBODY), 0);
  EXPECT_EQ(*hrq_nodeword(second, HRQ_NBODY), 80);
  EXPECT_EQ(arena_block_size(arena_addr(hrq_nodeword(second, 1))), 60u * 4) << "60 words";
  EXPECT_EQ(*hrq_nodeword(second, HRQ_NPREV), first);
  // The image from word 21: the header record and the body, the last record's rest zero.
  const char* image = reinterpret_cast<const char*>(hrq_nodeword(second, HRQ_NIMAGE));
  EXPECT_EQ(std::string(image + 80, 20), std::string(20, 'b'));
  EXPECT_EQ(std::string(image + 100, 60), std::string(60, '\0'));
  // Mode 4 releases both lists.
  std::string t = text256(""), n = text256("");
  EXPECT_EQ(edt(4, 0, 0, t, n), 0);
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_EQ(pltcom().othfirst, 0);
  EXPECT_EQ(arena_stats().blocks, before);
}

TEST_F(HostReq, WhatIsNotLoaded) {
  write_file(dir + "/BOB_G_S_RP1", request(2, std::string(80, 'x')));
  EXPECT_EQ(load1(1, 2), 2) << "another host job kind";
  // A missing or empty file: status 0 and nothing loaded, in both loading modes; the empty
  // file is removed.
  EXPECT_EQ(load1(1, 3), 0) << "no such file";
  EXPECT_EQ(load5("BOB_G_S_RP2"), 0) << "no such file";
  write_file(dir + "/BOB_G_S_RP4", "");
  EXPECT_EQ(load1(1, 5), 0) << "an empty file";
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP4"));
  write_file(dir + "/ABC_G_S_RP4", "");
  EXPECT_EQ(load5("ABC_G_S_RP4"), 0) << "an empty file";
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_EQ(pltcom().othfirst, 0);
  // A directory under a request's name cannot be read.
  fs::create_directory(dir + "/BOB_G_S_RP7");
  EXPECT_EQ(load1(1, 8), -1);
  write_file(dir + "/BOB_G_S_RP5", request(1, "abc", 500));
  EXPECT_EQ(load1(1, 6), -1) << "a header claiming more body than the file holds";
  write_file(dir + "/BOB_G_S_RP6", "short");
  EXPECT_EQ(load1(1, 7), -1) << "shorter than a header record";
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_EQ(arena_stats().blocks, before);
  // Names that would leave the request directory load nothing.
  write_file(inst / "PLOT/x_RP1", request(1, ""));
  EXPECT_EQ(load1(1, 2, "../x_RP"), -1);
  EXPECT_EQ(load5("../x_RP1"), -1);
  for (const char* g : {"..\\x", "a/b", ".."}) {
    std::memset(pltcom().group, 0, 21);
    std::memcpy(pltcom().group, g, std::strlen(g));
    EXPECT_EQ(load1(1, 2), -1) << g;
  }
  EXPECT_EQ(pltcom().reqfirst, 0);
  // No login name: 9325 and 1 in every mode.
  plt_reqtest.login = {false, ""};
  EXPECT_EQ(load1(1, 2), 1);
  std::string t = text256(""), n = text256("");
  EXPECT_EQ(edt(4, 0, 0, t, n), 1);
  plt_reqtest.login = {true, "bob"};
}

TEST_F(HostReq, RemovingAFile) {
  int32_t st = 9;
  rpl_remove((dir + "/missing").c_str(), st);
  EXPECT_EQ(st, -1);
  write_file(dir + "/there", "x");
  rpl_remove((dir + "/there").c_str(), st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(dir + "/there"));
}

}  // namespace
