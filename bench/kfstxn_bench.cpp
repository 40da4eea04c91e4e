// Protocol transactions: no-op requests to the in-process server against building and
// freeing the same request and a response skeleton alone, and no-op transactions to the
// engine's own server loop (a forked child) against bare exchanges of the same bytes.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstxn.h"
#include "../tests/remotefs/kfs_net.h"
#include "kfs_benchserver.h"

namespace {

using namespace kfstcp;
using kfsbench::Server;

// An installation whose file-system table names this host as "SRV".
void set_up() {
  static std::string root;
  if (root.empty())
    root = kfstcp::fs_installation(
        kfstcp::fs_table({kfstcp::fs_entry("SRV", host_address().c_str(), "default")}));
  rootcache_start();
  blkall();
  ObjRegisterAll();
}

KFS_MBUF* noop() {
  KFS_MBUF* req = MsgNewRequest();
  ObjAddField(oidREQ_NOOP, nullptr, 0, req);
  return req;
}

void BM_LocalNoopTransactions10000(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      KFS_MBUF* req = noop();
      KFS_RESULT r{};
      if (KfsTransact("*LOCAL*", req, &r) != 0) state.SkipWithError("transaction failed");
      MsgFree(req);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LocalNoopTransactions10000)->Unit(benchmark::kMillisecond);

void BM_RequestAndSkeleton10000(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      KFS_MBUF* req = noop();
      KFS_MBUF* rsp = nullptr;
      int32_t offset = 0;
      if (RspSkeleton(rsp, offset) != 0) state.SkipWithError("skeleton failed");
      benchmark::DoNotOptimize(rsp);
      MsgFree(rsp);
      MsgFree(req);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RequestAndSkeleton10000)->Unit(benchmark::kMillisecond);

void BM_ServerNoopTransactions1000(benchmark::State& state) {
  set_up();
  Server server;
  if (server.pid <= 0) state.SkipWithError("server not started");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // The request goes out in wire order: a new one for every transaction.
      KFS_MBUF* req = noop();
      KFS_RESULT r{};
      if (KfsTransact("SRV", req, &r) != 0) state.SkipWithError("transaction failed");
      MsgFree(req);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ServerNoopTransactions1000)->Unit(benchmark::kMillisecond);

void BM_ServerNoopExchanges1000(benchmark::State& state) {
  set_up();
  Server server;
  if (server.pid <= 0) state.SkipWithError("server not started");
  KFS_MBUF* req = noop();
  for (auto _ : state) {
    if (!kfsbench::exchanges("SRV", req, 1000)) state.SkipWithError("exchange failed");
  }
  MsgFree(req);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ServerNoopExchanges1000)->Unit(benchmark::kMillisecond);

}  // namespace
