// What the model-management tests share: the scripted inputs of the dialog and its list,
// the session's file server and dialog record set up for a library peer, models stored in
// the library, and the names the session's slots hold.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dialogs/dmmove.h"
#include "datamgmt/dialogs/dmremdlg.h"
#include "datamgmt/dm_library.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "model/mdrec.h"
#include "plot/pltcom.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "session/evseam.h"
#include "session/session_fixture.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "support/mf_fixture.h"
#include "tavrin.h"

namespace dmmgmt {

inline LDINPUT in(int32_t cls) {
  LDINPUT i;
  i.cls = cls;
  return i;
}
inline LDINPUT key32() {
  return in(4);
}
inline LDINPUT key4() {  // the list's optional key 4 (input class 4 inside the list)
  return in(4);
}
inline LDINPUT pick(int32_t row) {
  LDINPUT i = in(1);
  i.pick = true;
  i.pickw[0] = row;
  return i;
}
inline LDINPUT menu(int32_t m, int32_t item) {
  LDINPUT i = in(5);
  i.menu = m;
  i.item = item;
  return i;
}
inline LDINPUT keyin(const std::string& t) {
  LDINPUT i = in(3);
  i.keyin = t;
  return i;
}
inline LDINPUT leave_list() {
  return menu(3000, 1);
}

// A started session's file server PEER (its table in the installation root), logged on,
// with LIB,SUB current; the dialog record with menu 9051 and values 1 to 5, the model
// switch "1" and the list words at their start; the peer serves the library.
inline void setup(const std::string& root, dmlib::Library& lib) {
  std::ofstream(root + "/PROFILE/FSTABLE", std::ios::binary)
      << kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")});
  rdm_fsfree();
  ASSERT_EQ(ObjRegisterAll(), 0);
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  std::strcpy(dm_rmtcur.group, "LIB");
  std::strcpy(dm_rmtcur.subgroup, "SUB");
  dm_rmdlgstart();
  dm_mvselstart();
  rmdlg.menu = DM_MENU_LONG;
  for (int32_t k = 0; k < 5; ++k) rmdlg.items[k] = k + 1;
  pltcom().remotelist = 0;
  DM_NOSORT = 0;
  DM_LSTRESET = 0;
  ev_ldclear();
  (void)lib;
}
inline void teardown() {
  ev_ldclear();
  rdm_fsfree();
  kfs_tcpstart();
}
inline void serve(dmlib::Library& lib) {
  lib.start();
  TcpSetCliPort(lib.port);
}

// Runs the dialog on the inputs with the model switch fk; its state, and the switch after.
inline int32_t run(const std::vector<LDINPUT>& inputs, char& fk) {
  for (const LDINPUT& i : inputs) ev_ldpush(i);
  char sw[2] = {fk, 0};
  int32_t state = -1;
  dm_remdlg(sw, state);
  EXPECT_TRUE(ev_ldscript.empty()) << "inputs left";
  fk = sw[0];
  return state;
}

// Stores a small model under the name through the library's put request.
inline void store(const char* name) {
  ASSERT_NE(mf_testmodel(150), 0);
  int32_t flags = 0, slot = 150, st = -1;
  rwrum(&flags, &slot, "lib", "sub", name, &st);
  ASSERT_EQ(st, 0) << name;
  md_close(150, st);
}

inline std::string slot_name(int32_t s) {
  char text[41] = {};
  int32_t h = s;
  gtcslt(&h, text);
  std::string n = text;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

// The names of the messages on message line 3, in field order, at the last look_line3.
inline std::string g_line3;
inline void look_line3() {
  g_line3.clear();
  for (int f = 0; f < MS_FIELDS; ++f)
    if (std::strncmp(msgarea.names[2][f], "      ", 6) != 0)
      g_line3 += std::string(msgarea.names[2][f], 6) + ";";
}

// What a test looks at when a wait takes an input marked with seen().
inline std::function<void()> look_at;
inline void look() {
  if (look_at) look_at();
}
inline LDINPUT seen(LDINPUT i) {
  i.at_wait = look;
  return i;
}

// The names of the list's entries, in row order.
inline std::string names() {
  const MLENV* e = dm_mlcur();
  std::string out;
  for (int32_t n = 1; e != nullptr && n <= e->count; ++n) {
    MDL_ENT x{};
    int32_t state = 0, st = 0;
    dm_mlget(n, x, state, st);
    std::string name(x.name, strnlen(x.name, 20));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out += (n > 1 ? " " : "") + name;
  }
  return out;
}
inline int32_t rowstate(int32_t row) {
  const LST_REC* r = ldca.current;
  return r != nullptr && row <= r->count ? r->attrs[row - 1] : -99;
}
// A started session whose file server is the library peer.
class Mgmt : public SessionTest {
 protected:
  dmlib::Library lib;
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    setup(root.path, lib);
  }
  void TearDown() override {
    look_at = nullptr;
    teardown();
    SessionTest::TearDown();
  }
  void serve(const std::vector<dmlib::Model>& models, const std::vector<std::string>& rules = {},
             const std::vector<dmlib::Model>& target = {}) {
    lib.put({{"LIB|SUB", models}, {"G2|S2", target}});
    lib.rules(rules);
    dmmgmt::serve(lib);
  }
  // Serves another library (one of a table's cases).
  static void serve_on(dmlib::Library& other) { dmmgmt::serve(other); }
  int32_t run(const std::vector<LDINPUT>& inputs, char fk = '1') {
    fkswitch = fk;
    return dmmgmt::run(inputs, fkswitch);
  }
  // The requests after the list request, each a line.
  std::vector<std::string> requests() {
    std::vector<std::string> all = lib.finish();
    std::vector<std::string> out;
    for (const std::string& l : all)
      // The list requests and the access probes of a group or subgroup choice.
      if (l.rfind("GL ", 0) != 0 && l.find("*,*") == std::string::npos) out.push_back(l);
    return out;
  }
  char fkswitch = 0;
};

}  // namespace dmmgmt
