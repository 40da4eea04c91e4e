// Command scripts and the echo test: a script of 10^4 comment and MSG lines run with the
// trace going to a file, against reading the same file with fgets and appending the MSG
// texts with fopen, fputs and fclose; and an echo test of 100 blocks of 1 MB against the
// engine's own server loop (a forked child), against 100 bare exchanges of the same request.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"
#include "../tests/remotefs/kfs_net.h"
#include "kfs_benchserver.h"

namespace {

using namespace kfstcp;
using kfsbench::Quiet;
using kfsbench::Server;

struct ScriptFiles {
  std::string dir, script, trace;
  ScriptFiles() {
    char tmpl[] = "/tmp/kfs_scrbenchXXXXXX";
    dir = mkdtemp(tmpl);
    script = dir + "/bench.scr";
    trace = dir + "/trace.log";
    std::FILE* f = std::fopen(script.c_str(), "w");
    for (int i = 0; i < 10000; ++i) {
      if (i % 2 == 0)
        std::fprintf(f, "* comment line %d of the benchmark script\n", i);
      else
        std::fprintf(f, "!MSG marker text number %d\n", i);
    }
    std::fclose(f);
  }
  ~ScriptFiles() {
    std::remove(script.c_str());
    std::remove(trace.c_str());
    rmdir(dir.c_str());
  }
};

void BM_ScrRunFile10k(benchmark::State& state) {
  ScriptFiles files;
  blkall();
  TrcSetFile(files.trace.c_str());
  TrcSetState(TRC_TIME);
  Quiet quiet;
  for (auto _ : state) {
    std::remove(files.trace.c_str());
    if (ScrRunFile(files.script.c_str()) != 0) state.SkipWithError("script failed");
  }
  TrcSetState(0);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ScrRunFile10k)->Unit(benchmark::kMillisecond);

void BM_FgetsAndAppend10k(benchmark::State& state) {
  ScriptFiles files;
  for (auto _ : state) {
    std::remove(files.trace.c_str());
    std::FILE* in = std::fopen(files.script.c_str(), "r");
    char line[120];
    while (std::fgets(line, sizeof line, in) != nullptr) {
      if (line[0] != '!') continue;
      std::FILE* out = std::fopen(files.trace.c_str(), "a");
      std::fputs(line + 5, out);
      std::fclose(out);
    }
    std::fclose(in);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FgetsAndAppend10k)->Unit(benchmark::kMillisecond);

constexpr int32_t kBlock = 1 << 20;

void set_up_server() {
  static std::string root;
  if (root.empty()) root = fs_installation(fs_table({fs_entry("SRV", host_address().c_str(), "default")}));
  rootcache_start();
  blkall();
  ObjRegisterAll();
}

void BM_EchoTest100x1MB(benchmark::State& state) {
  set_up_server();
  Server server;
  if (server.pid <= 0) state.SkipWithError("server not started");
  Quiet quiet;
  for (auto _ : state) {
    if (KfsEchoTest("SRV", 100, kBlock) != 0) state.SkipWithError("echo test failed");
  }
  state.SetBytesProcessed(state.iterations() * 100 * static_cast<int64_t>(kBlock));
}
BENCHMARK(BM_EchoTest100x1MB)->Unit(benchmark::kMillisecond);

void BM_Exchange100x1MB(benchmark::State& state) {
  set_up_server();
  Server server;
  if (server.pid <= 0) state.SkipWithError("server not started");
  std::string block(static_cast<std::size_t>(kBlock), '\0');
  for (int32_t w = 0; w < kBlock / 4; ++w) std::memcpy(&block[static_cast<std::size_t>(4 * w)], &w, 4);
  KFS_MBUF* req = MsgNewRequest();
  ObjAddField(oidREQ_ECHOTEST, block.data(), kBlock, req);
  for (auto _ : state) {
    if (!kfsbench::exchanges("SRV", req, 100)) state.SkipWithError("exchange failed");
  }
  MsgFree(req);
  state.SetBytesProcessed(state.iterations() * 100 * static_cast<int64_t>(kBlock));
}
BENCHMARK(BM_Exchange100x1MB)->Unit(benchmark::kMillisecond);

}  // namespace
