// The engine's own server loop in a forked child for the protocol benchmarks, on a free
// port of this host that the client side is pointed at; and a guard that sends standard
// output to /dev/null while it lives.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsmsg.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstcp.h"
#include "../tests/remotefs/kfs_net.h"

namespace kfsbench {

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
