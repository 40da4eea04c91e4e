// Loaded host requests shown as labelled lines and sent to the plot host: against the
// protocol's in-process server and against the independent peer on 127.0.0.1, which stores
// what it is sent; requests deleted once sent, and nothing sent from outside a request.
#include "plot/plthsend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgmt/dm_peer.h"
#include "hrq_send_fixture.h"

namespace fs = std::filesystem;
using namespace hrqtest;

namespace {

std::string body_of_the_display() {
  return card("  GROUP (AB),") + card("  SUBGROUP ('X1'),") +
         card("  NEWPLOT  ('M1                  '),") + card("  GROUP (AB),") +
         card("  SUBGROUP ('X2'),") + card("  NEWPLOT  ('M2                  '),") +
         card("  OVERPLOT ('M3                  '),") + card("  COPIES (3),") +
         card("  COPIES (),") + card("  FORMAT LOC('ABCD','FORMAT'),") +
         card("  COMMENT ('" + std::string(45, 'c') + std::string(15, 'd')) +
         card("eeeeeeeeee')") + card("  COMMENT ('the last record") + card("REQUEST,");
}

TEST_F(HostSend, TheDisplayTextOfARequest) {
  std::string body = body_of_the_display();
  // The comment card as the last record: its second line takes blanks for the next one.
  body.resize(body.size() - 80);
  load(12, image(1, body));
  int32_t st = -1;
  const std::vector<std::string> got = shown(pltcom().reqfirst, st);
  EXPECT_EQ(st, 0);
  const std::vector<std::string> want = {
      "HOST SYSTEM        : *LOCAL*",
      "REQUEST CREATED BY : BOB",
      "REQUEST CREATED ON : MON, JAN 5, 1998 03:04:05 PM",
      "REQUEST FILE SFX   : RP12",
      "PLOTTER NAME       : HP",
      "FORMAT TABLE NAME  : ZELFMTBC",
      "",
      "GROUP              : AB",
      "SUBGROUP           : X1",
      "",
      "NEWPLOT  MODEL ID  : M1",
      "",
      "SUBGROUP           : X2",
      "",
      "NEWPLOT  MODEL ID  : M2",
      "OVERPLOT MODEL ID  : M3",
      "COPIES             : 3",
      "COPIES             :",
      "FORMAT LOCATION    : ABCD,FORMAT",
      "COMMENT            : " + std::string(45, 'c'),
      std::string(21, ' ') + std::string(15, 'd') + "eeeeeeeeee",
      "COMMENT            : the last record",
      "",
  };
  EXPECT_EQ(got, want);
}

TEST_F(HostSend, WhatTheDisplayLeavesOut) {
  int32_t st = -1;
  EXPECT_TRUE(shown(0, st).empty());
  EXPECT_EQ(st, 2) << "no loaded request";
  // A header without a body record: an empty text.
  load(1, image(1, ""));
  std::string text(68 * 8 + 1, '#');
  int32_t mode = 6, pair[2] = {pltcom().reqfirst, 0};
  rpledt(&mode, pair, text.data(), nullptr, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(text[0], '\0');
  // A node that is none of the list's.
  pair[0] = pltcom().reqfirst + 1;
  rpledt(&mode, pair, text.data(), nullptr, &st);
  EXPECT_EQ(st, 1);
  // Identifiers the host code set cannot give: their lines go (the NEWPLOT's empty line
  // stays), and the status tells.
  load(2, image(1, card("  NEWPLOT  ('M1                  '),") +
                       card("  OVERPLOT ('M2                  '),")));
  pltcom().codeset = 101;
  const std::vector<std::string> got = shown(pltcom().reqlast, st);
  EXPECT_EQ(st, 1);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[6], "");
}

// A header whose count is smaller than the records loaded, and a body that ends in a part of
// a record: every loaded record is shown, as the text form of the request gives them.
TEST_F(HostSend, TheDisplayShowsEveryLoadedRecord) {
  auto with_count = [](std::string img, int32_t count) {
    std::memcpy(img.data(), &count, 4);
    return img;
  };
  const std::string cards = card("  NEWPLOT  ('M1                  '),") +
                            card("  OVERPLOT ('M2                  '),") + card("  COPIES (3),");
  const std::vector<std::string> head = {
      "HOST SYSTEM        : *LOCAL*",
      "REQUEST CREATED BY : BOB",
      "REQUEST CREATED ON : MON, JAN 5, 1998 03:04:05 PM",
  };
  const std::vector<std::string> tail = {
      "PLOTTER NAME       : HP", "FORMAT TABLE NAME  : ZELFMTBC", "",
      "NEWPLOT  MODEL ID  : M1", "OVERPLOT MODEL ID  : M2",       "COPIES             : 3",
  };
  struct Case {
    int n;
    std::string img;
  };
  const std::vector<Case> cases = {
      {3, with_count(image(1, cards), 80)},  // the header counts one card of three
      {4, with_count(image(1, cards), 0)},   // the header counts none
      // The last card loaded only in part: its first 40 bytes.
      {5, image(1, cards.substr(0, 160) + card("  COPIES (3),").substr(0, 40))},
  };
  for (const Case& c : cases) {
    load(c.n, c.img);
    int32_t st = -1;
    const std::vector<std::string> got = shown(pltcom().reqlast, st);
    EXPECT_EQ(st, 0) << c.n;
    std::vector<std::string> want = head;
    want.push_back("REQUEST FILE SFX   : RP" + std::to_string(c.n));
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(got, want) << "request " << c.n;
  }
}

TEST_F(HostSend, SendingOneRequestDeletesItsFile) {
  const std::string img = image(1, card("  NEWPLOT  ('M1                  '),"));
  load(5, img);
  const int32_t node = pltcom().reqfirst;
  std::string out;
  EXPECT_EQ(send7(3, node, &out), -1) << "sent";
  EXPECT_EQ(count(out, "In dmPM"), 1) << out;
  EXPECT_NE(out.find("  logName:    [HOSTUSR1" + std::string(16, ' ') + "]"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  grpName:    [.rp." + std::string(12, ' ') + "]"), std::string::npos);
  EXPECT_NE(out.find("  subName:    [" + std::string(16, ' ') + "]"), std::string::npos);
  EXPECT_NE(out.find("  countModel: 160"), std::string::npos) << out;
  EXPECT_EQ(out.find("SECRET99"), std::string::npos) << "no password shown";
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP5"));
}

TEST_F(HostSend, DeletingWithoutSending) {
  for (int n : {1, 2, 3}) load(n, image(1, card("REQUEST,")));
  const int32_t second = *hrq_nodeword(pltcom().reqfirst, HRQ_NNEXT);
  std::string out;
  EXPECT_EQ(send7(1, second, &out), 0);
  EXPECT_EQ(out, "") << "nothing sent";
  EXPECT_EQ(numbers(pltcom().reqfirst), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(*hrq_nodeword(pltcom().reqlast, HRQ_NPREV), pltcom().reqfirst);
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP2"));
  EXPECT_EQ(send7(2, 0, &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_EQ(pltcom().reqlast, 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(HostSend, ARefusedSendKeepsTheRequest) {
  load(4, image(1, card("REQUEST,")));
  std::strcpy(kfs_sessdef.fsname, "NOSUCHFS");
  testing::internal::CaptureStderr();
  EXPECT_EQ(send7(3, pltcom().reqfirst), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(pltcom().reqfirst, 0);
  EXPECT_TRUE(fs::exists(dir + "/BOB_G_S_RP4"));
}

TEST_F(HostSend, SendingAllInOrder) {
  for (int n : {1, 2, 3}) load(n, image(1, card("REQUEST " + std::to_string(n))));
  std::string out;
  EXPECT_EQ(send7(4, 0, &out), -1);
  EXPECT_EQ(count(out, "In dmPM"), 3);
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(HostSend, BuffersFromOutsideARequestAreNotSent) {
  const std::string img = image(1, card("REQUEST,"));
  load(1, img);
  const int32_t node = pltcom().reqfirst;
  const int32_t at = (node - 1) * 4 + 80;  // the image of the loaded request
  auto mode3 = [&](int32_t position, int32_t n, std::string* o = nullptr) {
    int32_t mode = 3, pair[2] = {position, n}, st = -9;
    testing::internal::CaptureStdout();
    rpledt(&mode, pair, nullptr, nullptr, &st);
    std::fflush(stdout);
    const std::string s = testing::internal::GetCapturedStdout();
    if (o != nullptr) *o = s;
    return st;
  };
  std::string out;
  EXPECT_EQ(mode3(0, 160, &out), 0) << "position 0 does nothing";
  EXPECT_EQ(out, "");
  EXPECT_EQ(mode3(at, 160, &out), 0);
  EXPECT_EQ(count(out, "In dmPM"), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NIMAGE)), 160), img)
      << "the image is as it was";
  // Past the node's end, before it, and far away: refused, nothing sent.
  for (auto [p, n] : {std::pair{at, 4096}, std::pair{at - 200, 160}, std::pair{1 << 28, 16},
                      std::pair{at, -1}}) {
    EXPECT_EQ(mode3(p, n, &out), 1) << p << " " << n;
    EXPECT_EQ(out, "");
  }
  // Node indexes that are no loaded request.
  std::string t = text256(""), nm = text256("");
  for (int32_t bad : {node + 4, -5, 1 << 29}) EXPECT_EQ(edt(7, 3, bad, t, nm), 1) << bad;
  EXPECT_NE(pltcom().reqfirst, 0);
}

TEST_F(HostSend, TheHostName) {
  std::strcpy(kfs_sessdef.fsname, "PLOTHOST");
  char name[33];
  int32_t len = 0;
  rpl_hostname(name, len);
  EXPECT_EQ(len, 32);
  EXPECT_EQ(std::string(name), "PLOTHOST" + std::string(24, ' '));
}

TEST_F(HostSendPeer, ThePeerStoresTheCardsInTheirOrder) {
  start("store " + lib.path + " 0.5");
  const std::string img = image(1, card("  NEWPLOT  ('M1                  '),") +
                                       card("  COPIES (2),"));
  load(7, img);
  EXPECT_EQ(send7(3, pltcom().reqfirst), -1);
  // The key of group ".rp.", an empty subgroup and model name.
  const std::string stored = read_file(lib / dmpeer::hex(".rp.||"));
  ASSERT_EQ(stored.size(), img.size());
  // The body length in the host's byte order, then the header and the cards as they are.
  EXPECT_EQ(stored.substr(0, 4), dmpeer::be(160));
  EXPECT_EQ(stored.substr(4), img.substr(4));
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP7"));
}

TEST_F(HostSendPeer, SendingAllStopsAtTheFirstRefusal) {
  // The peer answers one put and is gone: the second cannot be sent.
  start("reply " + dmpeer::hex(dmpeer::response(oidREQ_PM, oidRSP_PM, oidRSP_PM_RETCD, 0)));
  for (int n : {1, 2, 3}) load(n, image(1, card("REQUEST " + std::to_string(n))));
  testing::internal::CaptureStderr();
  EXPECT_EQ(send7(4, 0), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(numbers(pltcom().reqfirst), (std::vector<std::string>{"2", "3"}));
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP1"));
  EXPECT_TRUE(fs::exists(dir + "/BOB_G_S_RP2"));
  EXPECT_TRUE(fs::exists(dir + "/BOB_G_S_RP3"));
}

TEST_F(HostSendPeer, ARequestSentAtOnce) {
  start("store " + lib.path + " 0.5");
  pltcom().disposition = 2;
  const std::string img = image(1, card("REQUEST,"));
  int32_t off = 0, node = node_with(img, off);
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  EXPECT_EQ(pltcom().result, 9478);
  EXPECT_NE(node, 0) << "the node stays with the caller";
  EXPECT_TRUE(fs::is_empty(dir)) << "no request file";
  EXPECT_EQ(read_file(lib / dmpeer::hex(".rp.||")).substr(4), img.substr(4));
  int32_t field = -35, value = 0, flag = -1;
  char text[32] = {};
  rplcom(&field, &value, &flag, text);
  EXPECT_EQ(flag, 1);
  release(node);
}

}  // namespace
