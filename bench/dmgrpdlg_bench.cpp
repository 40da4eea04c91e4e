// The group and subgroup choice: 10^5 key-ins taken apart by dm_txtfld and dm_txtcpy
// against std::string find and substr on the same texts; and the dialog on a valid
// "group,subgroup" against the independent peer, against the four requests called directly.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/remotefs/kfs_net.h"
#include "../tests/support/kfs_wire.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmremote.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "kfs_benchserver.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

// Key-in splitting is timed on prepared texts in memory, while the dialog and its bare requests
// are timed over a connection to a local peer. The splitting pair walks the same static list, once
// through ev_state and the dialog's text routines and once through std::string. The remote pair
// depends on server(), which sets up language, screen, session and peer on its first call and
// hands back the same object afterwards. If that leaves ok false, both remote benchmarks skip.
constexpr int32_t N = 100000;

// Built once and shared. Every third text has a third field that the split must ignore: 0 gives
// "Group0,SUB0,rest", 1 gives "Group1,SUB1" and 978 gives "Group1,SUB61,rest".
std::vector<std::string>& texts() {
  static std::vector<std::string> t;
  if (t.empty()) {
    for (int32_t k = 0; k < N; ++k)
      t.push_back("Group" + std::to_string(k % 977) + ",SUB" + std::to_string(k % 131) +
                  (k % 3 == 0 ? ",rest" : ""));
  }
  return t;
}

void set_keyin(const std::string& s) {
  ev_state.state = 3;
  // At most 514 characters are kept, and two zero bytes follow them, so the text buffer needs room
  // for 516.
  const size_t n = std::min<size_t>(s.size(), 514);
  std::memcpy(ev_state.text, s.data(), n);
  ev_state.text[n] = ev_state.text[n + 1] = '\0';
  ev_state.txtlen = static_cast<int32_t>(n);
}

void BM_TxtSplit1e5(benchmark::State& state) {
  bench_langstart(bench_install_root(), true);
  const auto& t = texts();
  for (auto _ : state) {
    int32_t total = 0;
    for (const std::string& s : t) {
      // The key-in is placed inside the timed loop, so this copy is part of the measured cost.
      set_keyin(s);
      char field[DM_KEYINLEN], group[DM_KEYINLEN], subgroup[DM_KEYINLEN];
      int32_t len = 0, p = 0, q = 0;
      dm_txtfld(len, field);
      dm_txtcpy(field, DM_KEYINLEN, group, DM_KEYINLEN, p);
      // p, set by the first copy, is the offset where the second one starts; with nothing left
      // past it, the subgroup is not copied and q stays 0.
      if (len > p) dm_txtcpy(field + p, len - p, subgroup, DM_KEYINLEN, q);
      total += p + q;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_TxtSplit1e5)->Unit(benchmark::kMillisecond);

void BM_StdSplit1e5(benchmark::State& state) {
  const auto& t = texts();
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& s : t) {
      // The text is cut to 71 characters and lowered before the search. In "group0,sub0,rest" the
      // commas are at 6 and 11, so the subgroup is the 11 - 6 - 1 = 4 characters "sub0". Without a
      // comma the whole text is the group.
      std::string low = s.substr(0, 71);
      for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const size_t p = low.find(',');
      const std::string group = low.substr(0, p);
      std::string subgroup;
      if (p != std::string::npos) {
        const size_t q = low.find(',', p + 1);
        subgroup = low.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
      }
      total += group.size() + subgroup.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StdSplit1e5)->Unit(benchmark::kMillisecond);

// The peer answering every request with success; it ends when no request came for ten
// seconds.
struct Server {
  // A non-null stream also tells server() that the set-up has been done.
  std::FILE* out = nullptr;
  int port = 0;
  bool ok = false;
};

Server& server() {
  static Server s;
  if (s.out != nullptr) return s;
  const std::string root =
      kfstcp::fs_installation(kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")}));
  ::mkdir((root + "/TMP").c_str(), 0755);
  bench_langstart(bench_install_root(), true);
  bench_catinit();
  // The root is switched after the language and catalogue set-up, which uses the bench
  // installation, and before rootcache_start.
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  int32_t st = 0;
  bench_screenwk(st);
  gi_setscrn();
  GIINIT(1, st);
  dp_iniareas(st);
  ms_areaids(st);
  ms_areainit(st);
  rdm_fsfree();
  ObjRegisterAll();
  // Set directly, without the start sequence that would otherwise set up data management.
  dmca.initialised = 1;
  // The name must be the one given to fs_entry above, as that entry leads to the local peer.
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  // The success answer of a validation request, built from the wire rules.
  using kfswire::be;
  using kfswire::wire;
  // The results part names the request type being answered and carries zero return and reason
  // codes; the data-management part after it has a return code of its own, also zero.
  const std::string results =
      wire(oidRSP_RESULTS, wire(oidRSP_REQOID, be(oidREQ_DM)) + wire(oidRSP_RETURNCODE, be(0)) +
                               wire(oidRSP_REASONCODE, be(0)));
  const std::string answer =
      wire(oidSERVER_RESPONSE, results + wire(oidRSP_DM, wire(oidRSP_DM_RETCD, be(0))));
  // The peer answers every connection with the bytes of a file and prints only its port.
  const std::string file = root + "/TMP/answer";
  s.port = kfsbench::peer_serve(file, answer, s.out);
  // The client takes the port the peer reported, so this must come before the first request; port
  // 0 means that no peer is serving.
  TcpSetCliPort(s.port);
  s.ok = s.port != 0;
  return s;
}

void BM_GrpDlgKeyIn(benchmark::State& state) {
  if (!server().ok) {
    state.SkipWithError("no peer");
    return;
  }
  for (auto _ : state) {
    // Both remote benchmarks make this call at the start of each pass, so its cost is in both
    // figures.
    dm_rmtcurstart();
    // Earlier input is cleared before the one key-in is pushed, so each pass of the dialog starts
    // from the same input.
    ev_ldclear();
    LDINPUT in;
    in.cls = 3;
    in.keyin = "design,sub1";
    ev_ldpush(in);
    int32_t st = 0, status = 0;
    dm_grpdlg(1, "0", st, status);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_GrpDlgKeyIn)->Unit(benchmark::kMicrosecond);

// The names go in already split and without any dialog or input handling, so the difference from
// BM_GrpDlgKeyIn is the dialog's own cost.
void BM_GrpRequestsDirect(benchmark::State& state) {
  if (!server().ok) {
    state.SkipWithError("no peer");
    return;
  }
  for (auto _ : state) {
    dm_rmtcurstart();
    int32_t st = 0;
    char cur[16] = {};
    rdmgpn("design", &st);
    rdmsgn("sub1", &st);
    rdmqgp("", cur, &st);
    rdmqsg("", "", cur, &st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_GrpRequestsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
