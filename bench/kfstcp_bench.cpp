// Whole transport exchanges over loopback against bare connect, send, receive and close
// of the same bytes, both with one echo peer (a thread that sends every message back).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmfstab.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstcp.h"
#include "../tests/remotefs/kfs_net.h"

namespace {

bool recv_all(int fd, unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = recv(fd, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool send_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = send(fd, p, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The echo peer: reads one message per connection (big-endian length first) and sends it
// back.
class Echo {
 public:
  Echo() {
    lst_ = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(lst_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(lst_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(lst_, 64);
    socklen_t len = sizeof sa;
    getsockname(lst_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~Echo() {
    stop_ = true;
    shutdown(lst_, SHUT_RDWR);
    close(lst_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  void run() {
    std::vector<unsigned char> buf;
    while (!stop_) {
      const int c = accept(lst_, nullptr, nullptr);
      if (c < 0) break;
      unsigned char head[4];
      if (recv_all(c, head, 4)) {
        uint32_t be = 0;
        std::memcpy(&be, head, 4);
        const uint32_t n = ntohl(be);
        buf.resize(n);
        std::memcpy(buf.data(), head, 4);
        if (n >= 4 && recv_all(c, buf.data() + 4, n - 4)) send_all(c, buf.data(), n);
      }
      close(c);
    }
  }
  int lst_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// An installation whose file-system table names the echo peer.
void set_up(int port) {
  static std::string root;
  if (root.empty())
    root = kfstcp::fs_installation(
        kfstcp::fs_table({kfstcp::fs_entry("ECHO", "127.0.0.1", "default")}));
  rootcache_start();
  blkall();
  ObjRegisterAll();
  kfs_tcpstart();
  TcpSetCliPort(port);
}

KFS_MBUF* message(int32_t bytes) {
  KFS_MBUF* msg = MsgNewRequest();
  const std::string text(static_cast<std::size_t>(bytes - 16), 'x');
  ObjAddField(oidREQ_CMDPR, text.data(), static_cast<int32_t>(text.size()), msg);
  return msg;
}

void exchanges(benchmark::State& state, int32_t bytes, int count) {
  Echo echo;
  set_up(echo.port());
  KFS_MBUF* req = message(bytes);
  if (MsgBufUsed(req) != bytes) state.SkipWithError("message not built");
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      KFS_MBUF* rsp = nullptr;
      KFS_TIMING t{};
      if (KfsCliExchange("ECHO", req, rsp, t) != 0) state.SkipWithError("exchange failed");
      // The request went out in wire order: back to host order for the next one.
      // (the buffer's used count reads the top object's length, so it is taken before).
      if (TcpSwapMsg(KFS_WIRETOHOST, MsgData(req), bytes) != 0) state.SkipWithError("swap failed");
      MsgFree(rsp);
    }
  }
  MsgFree(req);
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * static_cast<int64_t>(bytes));
}

void bare(benchmark::State& state, int32_t bytes, int count) {
  Echo echo;
  std::vector<unsigned char> out(static_cast<std::size_t>(bytes), 'x'), in(out.size());
  const uint32_t be = htonl(static_cast<uint32_t>(bytes));
  std::memcpy(out.data(), &be, 4);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(static_cast<uint16_t>(echo.port()));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
          !send_all(s, out.data(), out.size()) || !recv_all(s, in.data(), in.size()))
        state.SkipWithError("bare exchange failed");
      close(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * static_cast<int64_t>(bytes));
}

void BM_KfsCliExchange64x1000(benchmark::State& state) {
  exchanges(state, 64, 1000);
}
BENCHMARK(BM_KfsCliExchange64x1000)->Unit(benchmark::kMillisecond);

void BM_BareExchange64x1000(benchmark::State& state) {
  bare(state, 64, 1000);
}
BENCHMARK(BM_BareExchange64x1000)->Unit(benchmark::kMillisecond);

void BM_KfsCliExchange8MB(benchmark::State& state) {
  exchanges(state, 8 << 20, 1);
}
BENCHMARK(BM_KfsCliExchange8MB)->Unit(benchmark::kMillisecond);

void BM_BareExchange8MB(benchmark::State& state) {
  bare(state, 8 << 20, 1);
}
BENCHMARK(BM_BareExchange8MB)->Unit(benchmark::kMillisecond);

}  // namespace
