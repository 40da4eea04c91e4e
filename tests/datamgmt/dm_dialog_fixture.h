// The remote dialogs run headless: the list display's environment with the sample
// catalogues and the panel "remote", a file-system table naming the independent peer, the
// log-on defaults, and the peer answering a sequence of requests and recording them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgmt/dm_peer.h"
#include "datamgmt/dm_screen.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "datamgmt/dmulenv.h"
#include "plot/pltcom.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "ui/ld_fixture.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"

namespace dmdialog {

using namespace kfstcp;
using namespace dmpeer;
using namespace dmscreen;

// The three answers differ only in the return code inside the family object: response() leaves its
// transaction and reason codes at 0, so a refusal such as 3001 still arrives as a completed
// transaction.
inline const std::string kOk = response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 0);
inline const std::string kNoGroup = response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 3001);
inline const std::string kNoSubgroup = response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 2005);

inline LDINPUT keyin(const std::string& text) {
  LDINPUT in;
  in.cls = 3;
  in.keyin = text;
  return in;
}
inline LDINPUT choice(int32_t menu, int32_t item) {
  LDINPUT in;
  in.cls = 5;
  in.menu = menu;
  in.item = item;
  return in;
}
inline LDINPUT pick(int32_t row) {
  LDINPUT in;
  in.cls = 1;
  in.pick = true;
  in.pickw[0] = row;
  return in;
}
inline LDINPUT fkey(int32_t cls = 6) {
  LDINPUT in;
  in.cls = cls;
  return in;
}
// A char array filled to its full size n has no terminating zero; strnlen stops at n, so nothing
// behind the field is read.
inline std::string field(const char* f, size_t n) {
  return std::string(f, strnlen(f, n));
}

// SetUp() prepares one server entry and a matching log-on; a test may replace the entries with
// table(), then runs its dialog inside against() and examines the decoded requests.
class DmDialog : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    std::filesystem::create_directories(inst.dir / "En_US/PANELS");
    std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/PANELS/remote",
                               inst.dir / "En_US/PANELS/remote");
    pn_init(work.path.c_str());
    table({entry(2)});
    // A failure here skips the test body, but TearDown() still runs.
    ASSERT_EQ(ObjRegisterAll(), 0);
    dmca.initialised = 1;
    // Has to equal the name that entry() puts in the table.
    std::strcpy(kfs_sessdef.fsname, "PEER");
    std::strcpy(kfs_sessdef.login, "user");
    std::strcpy(kfs_sessdef.password, "pw");
    dm_rmtcurstart();
    dm_rmdlgstart();
    pltcom_start();
    // No Peer is running yet; against() sets the client port to its own peer and afterwards moves
    // it away again.
    TcpSetCliPort(free_port("127.0.0.1"));
  }
  void TearDown() override {
    while (pnca.panels != nullptr) {
      // The list head is read afresh on each pass, so the loop ends only when every panel is gone.
      int32_t st = 0;
      pn_delete(pnca.panels->id, st);
    }
    dm_mlstart();
    dm_ulstart();
    dmca.initialised = 0;
    rdm_fsfree();
    kfs_tcpstart();
    LdTest::TearDown();
  }
  // The peer's table entry with a server level and a plot request kind.
  static std::string entry(int32_t level, int32_t kind = 0) {
    std::string e = fs_entry("PEER", "127.0.0.1", "default");
    // 148 and 160 are byte offsets into the table entry and must follow its layout.
    put32(e, 148, level);
    put32(e, 160, kind);
    return e;
  }
  void table(const std::vector<std::string>& entries) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // rdm_fsfree() runs.
    std::ofstream(inst.dir / "PROFILE/FSTABLE", std::ios::binary) << fs_table(entries);
    rdm_fsfree();
  }
  // Runs body against the peer answering its connections in turn; the requests received.
  std::vector<Received> against(const std::vector<std::string>& answers,
                                const std::function<void()>& body) {
    // Two answers give "sequence 1 HEX1 HEX2", sent in that order.
    std::string args = "sequence 1";
    for (const std::string& a : answers) args += " " + hex(a);
    Peer peer(args);
    TcpSetCliPort(peer.port);
    // Only one stderr capture can be active, so body must not start its own. A failed ASSERT in
    // body leaves just body; the capture still ends and the peer is still finished.
    testing::internal::CaptureStderr();
    body();
    testing::internal::GetCapturedStderr();
    std::istringstream lines(peer.finish());
    std::vector<Received> got;
    for (std::string l; std::getline(lines, l);)
      if (!l.empty()) got.push_back(decode(l));
    TcpSetCliPort(free_port("127.0.0.1"));
    return got;
  }
  static std::string group_of(const Received& r) {
    // An absent field and an empty one both give "". Otherwise the bytes come back as sent, with
    // any padding.
    auto it = r.fields.find(oidREQ_DM_GRPNAME);
    return it == r.fields.end() ? "" : it->second;
  }
  static std::string subgroup_of(const Received& r) {
    auto it = r.fields.find(oidREQ_DM_SUBNAME);
    return it == r.fields.end() ? "" : it->second;
  }
};

}  // namespace dmdialog
