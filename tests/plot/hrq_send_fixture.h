// The host request tests that send: the protocol's in-process server ("*LOCAL*") and, on
// demand, the independent peer (tests/remotefs/kfs_peer.py) on 127.0.0.1 as the file server.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "datamgmt/dmfstab.h"
#include "hrq_fixture.h"
#include "remotefs/kfs_net.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstxn.h"

namespace hrqtest {

class HostSend : public HrqConvTest {
 protected:
  void SetUp() override {
    blkall();
    HrqConvTest::SetUp();
    std::memcpy(pltcom().hostuser, "HOSTUSR1", 8);
    std::memcpy(pltcom().hostpass, "SECRET99", 8);
    ASSERT_EQ(ObjRegisterAll(), 0);
    kfs_txnstart();
    kfs_srvstart();
    std::strcpy(kfs_sessdef.fsname, "*LOCAL*");
    before = arena_stats().blocks;
  }
  void TearDown() override {
    HrqConvTest::TearDown();
    rdm_fsfree();
    kfs_tcpstart();
    kfs_sessstart();
  }
  // Loads the image as the user's request number n.
  void load(int n, const std::string& img) {
    write_file(dir + "/BOB_G_S_RP" + std::to_string(n), img);
    std::string t = text256(dir + "/"), nm = text256("BOB_G_S_RP");
    ASSERT_EQ(edt(1, n / 32 + 1, n % 32 + 1, t, nm), 0);
  }
  // The display text of the node as lines without their trailing blanks.
  static std::vector<std::string> shown(int32_t node, int32_t& st) {
    std::string text(68 * 64 + 1, '#');
    int32_t mode = 6, pair[2] = {node, 0};
    st = -9;
    rpledt(&mode, pair, text.data(), nullptr, &st);
    std::vector<std::string> out;
    const std::size_t end = text.find('\0');
    if (end == std::string::npos) return out;
    EXPECT_EQ(end % 68, 0u);
    for (std::size_t at = 0; at + 68 <= end; at += 68) {
      std::string l = text.substr(at, 68);
      while (!l.empty() && l.back() == ' ') l.pop_back();
      out.push_back(l);
    }
    return out;
  }
  // Mode 7 with a sub-operation; the stdout of the in-process server in out.
  int32_t send7(int32_t subop, int32_t node, std::string* out = nullptr) {
    std::string t = text256(""), n = text256("");
    testing::internal::CaptureStdout();
    const int32_t st = edt(7, subop, node, t, n);
    std::fflush(stdout);
    const std::string o = testing::internal::GetCapturedStdout();
    if (out != nullptr) *out = o;
    return st;
  }
  static int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

// Against the independent peer on 127.0.0.1: it stores the model of each put under its
// group, subgroup and name, as the bytes that came.
class HostSendPeer : public HostSend {
 protected:
  TempDir lib;
  kfstcp::Peer* peer = nullptr;
  void start(const std::string& args) {
    std::string e = kfstcp::fs_entry("PEER", "127.0.0.1", "default");
    std::ofstream(inst / "PROFILE/FSTABLE", std::ios::binary) << kfstcp::fs_table({e});
    rdm_fsfree();
    std::strcpy(kfs_sessdef.fsname, "PEER");
    peer = new kfstcp::Peer(args);
    TcpSetCliPort(peer->port);
  }
  void TearDown() override {
    delete peer;
    rdm_fsfree();  // the file-system table read for the send
    HostSend::TearDown();
  }
};

}  // namespace hrqtest
