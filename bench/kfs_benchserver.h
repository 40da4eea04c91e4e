// The engine's own server loop in a forked child for the protocol benchmarks, on a free
// port of this host that the client side is pointed at; the independent peer serving a
// file's bytes; and a guard that sends standard output to /dev/null while it lives.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_paths.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstcp.h"
#include "../tests/remotefs/kfs_net.h"

namespace kfsbench {

// The independent peer of the protocol tests answering every connection with the bytes of
// file until no request came for ten seconds; out receives its output. Returns the port it
// prints first, 0 when it did not start.
inline int peer_servefile(const std::string& file, std::FILE*& out) {
  const std::string cmd =
      "exec python3 " + bench_source("tests/remotefs/kfs_peer.py") + " servefile " + file + " 10";
  out = popen(cmd.c_str(), "r");
  char line[64] = {};
  if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) return std::atoi(line);
  return 0;
}

// file written with the bytes of answer, then peer_servefile.
inline int peer_serve(const std::string& file, const std::string& answer, std::FILE*& out) {
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(answer.data(), 1, answer.size(), f);
    std::fclose(f);
  }
  return peer_servefile(file, out);
}

struct Quiet {
  int saved = -1;
  Quiet() {
    std::fflush(stdout);
    saved = dup(1);
    std::FILE* devnull = std::fopen("/dev/null", "w");
    dup2(fileno(devnull), 1);
    std::fclose(devnull);
  }
  ~Quiet() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

// The server loop in a child process; ended by its pid. pid stays -1 when the listener
// could not be opened.
struct Server {
  pid_t pid = -1;
  Server() {
    kfs_tcpstart();
    const int port = kfstcp::free_port(kfstcp::host_address());
    TcpSetSrvPort(port);
    TcpSetCliPort(port);
    int32_t rc = 0;
    {
      const Quiet quiet;
      rc = SrvInit();
    }
    if (rc != 0) return;
    pid = fork();
    if (pid == 0) {
      if (std::freopen("/dev/null", "w", stdout) == nullptr ||
          std::freopen("/dev/null", "w", stderr) == nullptr)
        _exit(9);
      KfsServerLoop();
      _exit(0);
    }
    close(kfs_tcpca.listensock);
    kfs_tcpca.listensock = -1;
    kfs_tcpca.srvinit = 0;
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// count bare exchanges of the request with the server; the request, which each exchange
// leaves in wire order, is turned back after each. False at the first failure.
inline bool exchanges(const char* kfsname, KFS_MBUF* request, int count) {
  const int32_t bytes = MsgBufUsed(request);
  for (int i = 0; i < count; ++i) {
    KFS_MBUF* rsp = nullptr;
    KFS_TIMING t{};
    const bool ok = KfsCliExchange(kfsname, request, rsp, t) == 0 &&
                    TcpSwapMsg(KFS_WIRETOHOST, MsgData(request), bytes) == 0;
    MsgFree(rsp);
    if (!ok) return false;
  }
  return true;
}

}  // namespace kfsbench
