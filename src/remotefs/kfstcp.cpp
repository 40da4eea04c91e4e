/*
 * Carries one message each way over a TCP connection, for the client and for the server. A client
 * exchange swaps the request, resolves the name, connects, sends, reads the 4-byte length word and
 * then the rest, and swaps the answer back. A server calls SrvInit once, then KfsSrvReceive and
 * KfsSrvSend in turn for each request. Both sides share kfs_tcpca, which has room for one
 * connection socket, so exchanges cannot overlap. The flags in it are -1 for true and 0 for false,
 * and the send and read loops all wait through WaitForConnect.
 */
#include "remotefs/kfstcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "datamgmt/dmfstab.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

namespace {

// Size of the stack buffer in read_rest, so a message can be discarded without allocating, which
// KfsSrvReceive needs when its allocation has just failed.
constexpr int32_t kDiscardPiece = 3200;

KFS_SENDFN send_fn = nullptr;

// The broken-pipe action in force before the client's connection installed its own.
struct sigaction saved_pipe {};
// Makes restore_pipe do nothing unless a client connection saved an action; the server's
// install_pipe(false) saves none.
bool pipe_saved = false;

// Sockets start at -1 because 0 is a valid descriptor. kfs_tcpstart assigns the same values over
// the block without closing anything, so sockets should be closed before it is called.
KFS_TCPCA start_values() {
  KFS_TCPCA s{};
  s.srvinit = 0;
  s.listensock = -1;
  s.connected = 0;
  s.connsock = -1;
  s.pipeaction.sa_handler = TcpSigPipe;
  sigemptyset(&s.pipeaction.sa_mask);
  s.pipeaction.sa_flags = 0;
  s.srvmainwait = 0;
  s.srvreadwait = 3;
  s.srvwritewait = 3;
  s.srvport = 9200;
  s.queuedepth = 10;
  s.srvretries = 5;
  s.srvname[0] = '\0';
  s.cliport = 9200;
  s.clireadwait = 3;
  s.cliwritewait = 3;
  s.cliretries = 5;
  return s;
}

// The COMM trace of one routine: the option is tested once on entry, and nothing is
// formatted when it is off.
class Comm {
 public:
  // Only the pointer to the name is kept, so the text must outlive the object; the routines here
  // pass string literals.
  explicit Comm(const char* name) : name_(name), on_(TrcTest(TRC_COMM) != 0) {}
  const char* name() const { return name_; }
  void line(const char* text) const {
    if (on_) TrcWrite(text);
  }
  template <typename... A>
  void fmt(const char* format, A... args) const {
    if (on_) TrcWrite(kfs_fmt(format, args...).c_str());
  }
  void rc(long value) const { fmt("rc = %ld\n", value); }

 private:
  const char* name_;
  bool on_;
};

// Replaces the action for SIGPIPE, whose default would end the process. With keep the previous
// action is stored for restore_pipe, so the client changes it only for the life of its connection.
void install_pipe(bool keep) {
  struct sigaction old {};
  sigaction(SIGPIPE, &kfs_tcpca.pipeaction, &old);
  if (keep) {
    saved_pipe = old;
    pipe_saved = true;
  }
}

void restore_pipe() {
  if (!pipe_saved) return;
  sigaction(SIGPIPE, &saved_pipe, nullptr);
  pipe_saved = false;
}

// The first IPv4 address of a host; false when it has none.
bool host_address(const char* host, in_addr& addr, unsigned long& trace_value) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  trace_value = 0;
  if (getaddrinfo(host, nullptr, &hints, &res) != 0 || res == nullptr) return false;
  // The low 32 bits of the result list's address, used for nothing but the trace. It and the
  // address are taken before freeaddrinfo releases the list.
  trace_value = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(res) & 0xFFFFFFFFu);
  addr = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  return true;
}

long send_bytes(int sock, const void* bytes, std::size_t n) {
  if (send_fn != nullptr) return send_fn(sock, bytes, n, MSG_NOSIGNAL);
  // MSG_NOSIGNAL: a broken pipe is EPIPE here, never a signal in the host process.
  return static_cast<long>(send(sock, bytes, n, MSG_NOSIGNAL));
}

// Sends length bytes in pieces of at most the send-buffer size, each after a wait for
// room; a send that would block is retried up to retries times.
int32_t send_all(int32_t sock, int32_t length, const unsigned char* bytes, int32_t wait,
                 int32_t retries_max, const Comm& c) {
  int buflen = 0;
  socklen_t optlen = sizeof buflen;
  const int g = getsockopt(sock, SOL_SOCKET, SO_SNDBUF, &buflen, &optlen);
  c.fmt("Getting send buffer size, %s/getsockopt returns:\n", c.name());
  c.fmt("rc = %ld, bufLen = %ld\n", static_cast<long>(g), static_cast<long>(buflen));
  if (g != 0) {
    TcpError(errno, "getting send buffer size");
    return KFS_RC_TCPNONFATAL;
  }
  // Keeps every piece at 1 byte or more, so the loop can make progress.
  if (buflen < 1) buflen = 1;
  int32_t remaining = length, at = 0, retries = 0;
  while (remaining > 0) {
    c.fmt("    %s: Waiting for output connection\n", c.name());
    const int32_t w = WaitForConnect(sock, 2, wait);
    c.line("WaitForConnect/select returns:\n");
    c.rc(w);
    if (w == 0) return KFS_RC_TCPTIMEOUT;
    if (w < 0) return KFS_RC_TCPNONFATAL;
    // With a buffer of 65536, a message of 100000 bytes goes out as 65536 and then 34464, provided
    // each send takes its whole piece. A shorter send just moves the start of the next one.
    const int32_t piece = remaining < buflen ? remaining : buflen;
    c.fmt("    %s: Sending %ld bytes\n", c.name(), static_cast<long>(piece));
    const long n = send_bytes(sock, bytes + at, static_cast<std::size_t>(piece));
    // Copied at once, because the trace calls below may change errno before it is examined.
    const int e = errno;
    c.fmt("Sending %ld bytes, %s/send returns:\n", static_cast<long>(piece), c.name());
    c.fmt("length sent = %ld\n", n);
    if (n > 0) {
      // Progress clears the count, so the limit applies to refusals in a row: with a limit of 5,
      // the sixth consecutive refusal ends the send.
      retries = 0;
      remaining -= static_cast<int32_t>(n);
      at += static_cast<int32_t>(n);
      continue;
    }
    TcpError(n == 0 ? EAGAIN : e, "sending message");
    // A send of 0 bytes sets no errno, so it is tested by n and treated like a send that would
    // block.
    if ((n == 0 || e == EAGAIN || e == EWOULDBLOCK) && retries < retries_max) {
      ++retries;
      c.fmt("%s: retrying send\n", c.name());
      continue;
    }
    return KFS_RC_TCPNONFATAL;
  }
  return 0;
}

// The 4-byte length word as received. A server read that finds nothing after its waits
// timed out is a time-out (204).
int32_t read_word(int32_t sock, int32_t wait, uint32_t& word, bool server, const Comm& c) {
  // Bytes that have not arrived yet show as FF in the traced contents after a partial read.
  unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  int32_t remaining = 4;
  while (remaining > 0) {
    c.line("\n");
    c.fmt("    %s: Waiting for response message\n", c.name());
    const int32_t w = WaitForConnect(sock, 1, wait);
    c.line("WaitForConnect/select returns:\n");
    c.rc(w);
    if (w < 0) {
      c.line("Connect failed\n");
      return KFS_RC_TCPNONFATAL;
    }
    // Also reached when the wait timed out (w is 0). On a non-blocking socket recv then fails at
    // once with EAGAIN, which the server reports as a time-out and the client as a plain failure.
    const long n = static_cast<long>(recv(sock, bytes + (4 - remaining), static_cast<std::size_t>(remaining), 0));
    const int e = errno;
    int32_t so_far = 0;
    std::memcpy(&so_far, bytes, 4);
    c.fmt("Receiving message length, %s/recv returns:\n", c.name());
    c.fmt("length received = %ld, contents = %ld\n", n, static_cast<long>(so_far));
    if (n <= 0) {
      TcpError(n < 0 ? e : ENOTCONN, "reading data header");
      // 0 bytes means the peer closed its side before the word was complete.
      if (n == 0) return KFS_RC_TCPSHORTREAD;
      return server && w == 0 && (e == EAGAIN || e == EWOULDBLOCK) ? KFS_RC_TCPTIMEOUT
                                                                   : KFS_RC_TCPNONFATAL;
    }
    remaining -= static_cast<int32_t>(n);
  }
  // The word is handed over in wire order and only on success; callers turn it with TcpSwap4 and
  // also keep the raw bytes for the message buffer.
  std::memcpy(&word, bytes, 4);
  return 0;
}

// count further bytes into buffer (null: discarded in pieces of 3200). A server read that
// finds nothing after its waits timed out is a time-out (204).
int32_t read_rest(int32_t sock, int32_t wait, int32_t count, unsigned char* buffer,
                  int32_t& received, bool server, const Comm& c) {
  // Reset first and raised after each successful recv, so it holds the bytes read so far even when
  // the read fails.
  received = 0;
  unsigned char scratch[kDiscardPiece];
  while (received < count) {
    c.fmt("    %s: Waiting for rest of message\n", c.name());
    const int32_t w = WaitForConnect(sock, 1, wait);
    c.line("WaitForConnect/select returns:\n");
    c.rc(w);
    if (w < 0) {
      c.line("Select failed\n");
      return KFS_RC_TCPNONFATAL;
    }
    int32_t want = count - received;
    unsigned char* to = buffer != nullptr ? buffer + received : scratch;
    // Only a discarding read is capped, as scratch is reused from its start each time: 7000 bytes
    // need at least three reads, of 3200, 3200 and 600. With a buffer, the caller must supply room
    // for count bytes.
    if (buffer == nullptr && want > kDiscardPiece) want = kDiscardPiece;
    const long n = static_cast<long>(recv(sock, to, static_cast<std::size_t>(want), 0));
    const int e = errno;
    c.fmt("Receiving rest of message, %s/recv returns:\n", c.name());
    c.fmt("length received = %ld\n", n);
    if (n <= 0) {
      TcpError(n < 0 ? e : ENOTCONN, "reading data");
      if (n == 0) return KFS_RC_TCPSHORTREAD;
      return server && w == 0 && (e == EAGAIN || e == EWOULDBLOCK) ? KFS_RC_TCPTIMEOUT
                                                                   : KFS_RC_TCPNONFATAL;
    }
    received += static_cast<int32_t>(n);
  }
  return 0;
}

// The length of a received message checked before anything is allocated or read: 102
// below the 8 bytes of a head, 101 beyond the largest block.
int32_t check_length(int32_t length) {
  // The length is signed, so a word of four FF bytes is -1 and is refused here too.
  if (length < 8) return KFS_RC_INVALIDOBJID;
  if (length > KFS_MEMMAX) return KFS_RC_NOMEMORY;
  return 0;
}

// The current flags are read first so that adding O_NONBLOCK keeps the others.
bool set_nonblocking(int fd) {
  const int fl = fcntl(fd, F_GETFL);
  return fl >= 0 && fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0;
}

}  // namespace

KFS_TCPCA kfs_tcpca = start_values();

void kfs_tcpstart() {
  kfs_tcpca = start_values();
}

void kfs_setsend(KFS_SENDFN fn) {
  send_fn = fn;
}

void TcpSigPipe(int) {
  KfsTrace("Signal intercepted\n");
}

void TcpError(int32_t err, const char* step) {
  // EINPROGRESS is the normal start of a non-blocking connect, not a failure, so it is not
  // reported.
  if (err == EINPROGRESS) return;
  KfsTrace((std::string("TCP/IP error ") + (step != nullptr ? step : "") + "\n").c_str());
  KfsTrace((std::string(std::strerror(err)) + "\n").c_str());
}

// Polls one socket until it is ready or the tries run out. A time-out sets the limit to 2, so with
// 3 seconds a silent peer costs two waits, about 6 seconds, before 0 is returned. Other poll
// errors are repeated up to cliretries times, on the server side as well.
int32_t WaitForConnect(int32_t sock, int32_t direction, int32_t seconds) {
  int32_t limit = kfs_tcpca.cliretries;
  int32_t tries = 0;
  // Seconds become milliseconds, capped at 2000000000 so the product cannot overflow an int. Zero
  // or a negative value makes poll return immediately.
  const int timeout = seconds > 0 ? (seconds > 2000000 ? 2000000000 : seconds * 1000) : 0;
  for (;;) {
    pollfd p{sock, static_cast<short>(direction == 1 ? POLLIN : POLLOUT), 0};
    const int rc = poll(&p, 1, timeout);
    // An interrupted poll starts again with the full time-out and does not count as a try.
    if (rc < 0 && errno == EINTR) continue;
    // poll also counts an error or hang-up as an event, so a positive result means the next call
    // will not block, not that it will succeed.
    if (rc > 0) return rc;
    // A time-out sets no error number of its own: it is reported as one.
    TcpError(rc == 0 ? ETIMEDOUT : errno, "waiting for connection");
    if (rc == 0) limit = 2;
    if (++tries >= limit) return rc;
  }
}

// Looks a KFS name up in the file-system table and gives its host and port. When the name is not
// found, host and port are left untouched. Callers pass a host array of KFS_HOSTMAX + 1 bytes.
int32_t KfsResolve(const char* kfsname, char* host, int32_t& port) {
  FST_REC e{};
  int32_t code = 4444, st = 0;
  rdmqfs(&code, kfsname, &e, &st);
  if (st != 0) {
    KfsTrace(kfs_fmt("KFS name [%s] not found in file system table\n", kfsname != nullptr ? kfsname : "").c_str());
    return KFS_RC_INVALIDINPUT;
  }
  KfsStrCopy(host, e.host, KFS_HOSTMAX);
  if (std::strcmp(e.service, "default") == 0) {
    port = kfs_tcpca.cliport;
    return 0;
  }
  // A service unknown to the network database is no failure: the default client port is used and a
  // message written. The database holds ports in network order, hence the ntohs.
  const servent* s = getservbyname(e.service, "tcp");
  if (s != nullptr) {
    port = ntohs(static_cast<uint16_t>(s->s_port));
    return 0;
  }
  port = kfs_tcpca.cliport;
  KfsTrace(kfs_fmt("Service name [%s] not found in network database\n", e.service).c_str());
  KfsTrace(kfs_fmt("Using default port number %ld\n", static_cast<long>(port)).c_str());
  return 0;
}

// Opens the client's connection. Each step runs only while rc is 0, so all failures meet in one
// cleanup that closes the socket and puts the SIGPIPE action back. sock is set on success only.
int32_t CliConnect(const char* host, int32_t port, int32_t& sock) {
  const Comm c("CliConnect");
  install_pipe(true);
  const int s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  c.fmt("Getting socket, %s/socket returns\n", c.name());
  c.fmt("socket = %ld\n", static_cast<long>(s));
  int32_t rc = 0;
  if (s < 0) {
    TcpError(errno, "getting socket");
    rc = KFS_RC_TCPNONFATAL;
  }
  in_addr addr{};
  unsigned long hp = 0;
  if (rc == 0) {
    const bool found = host_address(host, addr, hp);
    c.fmt("Getting host, %s/gethostbyname returns\n", c.name());
    c.fmt("hp = %08lX\n", hp);
    if (!found) {
      TcpError(EHOSTUNREACH, "getting host address");
      rc = KFS_RC_TCPNONFATAL;
    }
  }
  if (rc == 0) {
    const int nb = set_nonblocking(s) ? 0 : -1;
    c.fmt("Setting non-blocking I/O, %s/ioctl returns:\n", c.name());
    c.rc(nb);
    if (nb != 0) TcpError(errno, "setting non-blocking I/O");
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = addr;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    const int cr = connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    const int e = errno;
    c.fmt("Connecting to server, %s/connect returns:\n", c.name());
    c.rc(cr);
    if (cr != 0) {
      TcpError(e, "connecting to server");
      // On a non-blocking socket connect usually returns before the connection exists, and an
      // interrupted connect also continues in the background. In both cases the socket turns
      // writable once the attempt is over, so the code waits for that.
      if (e == EINPROGRESS || e == EINTR) {
        const int32_t w = WaitForConnect(s, 2, kfs_tcpca.cliwritewait);
        c.fmt("Retrying server connect, %s/select returns:\n", c.name());
        c.rc(w);
        if (w == 0) rc = KFS_RC_TCPTIMEOUT;
        if (w < 0) rc = KFS_RC_TCPNONFATAL;
      } else {
        rc = KFS_RC_TCPNONFATAL;
      }
    }
  }
  if (rc != 0) {
    if (s >= 0) close(s);
    restore_pipe();
    return rc;
  }
  // Recorded only now, so after a failed connect TcpCliClose finds connected at 0 and touches no
  // descriptor.
  kfs_tcpca.connsock = s;
  kfs_tcpca.connected = -1;
  sock = s;
  c.fmt("%s: connect successful\n", c.name());
  return 0;
}

// Connects and sends. If the send fails the connection stays open, and the caller must still call
// TcpCliClose.
int32_t TcpCliWrtMsg(const char* host, int32_t port, int32_t length, const unsigned char* bytes) {
  const Comm c("TcpCliWrtMsg");
  int32_t sock = -1;
  const int32_t rc = CliConnect(host, port, sock);
  if (rc != 0) return rc;
  return send_all(sock, length, bytes, kfs_tcpca.cliwritewait, kfs_tcpca.cliretries, c);
}

int32_t TcpCliWaitMsg(uint32_t& word) {
  const Comm c("TcpCliWaitMsg");
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  return read_word(kfs_tcpca.connsock, kfs_tcpca.clireadwait, word, false, c);
}

int32_t TcpCliRdMsg(int32_t count, unsigned char* buffer, int32_t& received) {
  const Comm c("TcpCliRdMsg");
  received = 0;
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  return read_rest(kfs_tcpca.connsock, kfs_tcpca.clireadwait, count, buffer, received, false, c);
}

int32_t TcpCliClose() {
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  // The outcome of the shutdown decides the result, but the state and the SIGPIPE action are reset
  // either way.
  const int sh = shutdown(kfs_tcpca.connsock, SHUT_RDWR);
  const int e = errno;
  // The descriptor is given back whatever the shutdown said, so no later close can meet
  // a descriptor that has since been reused.
  close(kfs_tcpca.connsock);
  kfs_tcpca.connsock = -1;
  kfs_tcpca.connected = 0;
  restore_pipe();
  if (sh != 0) {
    TcpError(e, "closing connection");
    return KFS_RC_TCPNONFATAL;
  }
  return 0;
}

// Runs a whole client exchange. On success the caller owns response and must free it; on failure
// it is null. The request is not freed here and is left in wire order, so its objects can no
// longer be read as host data. Of the timings only sending, waiting and receiving are written.
int32_t KfsCliExchange(const char* kfsname, KFS_MBUF* request, KFS_MBUF*& response,
                       KFS_TIMING& timing) {
  response = nullptr;
  KFS_MSG* top = MsgData(request);
  if (top == nullptr || MsgBufUsed(request) < 8) return KFS_RC_INVALIDOBJID;
  // Read before the swap, after which the length field is in wire order.
  const int32_t length = ObjLen(top);
  int32_t rc = TcpSwapMsg(KFS_HOSTTOWIRE, top, MsgBufUsed(request));
  char host[KFS_HOSTMAX + 1] = {};
  int32_t port = 0;
  if (rc == 0) rc = KfsResolve(kfsname, host, port);
  if (rc == 0) {
    double t = KfsNow();
    // The connect happens inside this call, so the sending time includes it.
    rc = TcpCliWrtMsg(host, port, length, reinterpret_cast<unsigned char*>(top));
    timing.sending = KfsElapsed(t);
    uint32_t word = 0;
    int32_t hostlen = 0;
    t = KfsNow();
    if (rc == 0) {
      rc = TcpCliWaitMsg(word);
      hostlen = static_cast<int32_t>(TcpSwap4(word));
    }
    timing.waiting = KfsElapsed(t);
    t = KfsNow();
    if (rc == 0) rc = check_length(hostlen);
    if (rc == 0) {
      KFS_MBUF* buf = MsgBufNewSized(hostlen);
      if (buf == nullptr) {
        rc = KFS_RC_NOMEMORY;
      } else {
        // The length word was already taken off the socket; putting it back in front, still in
        // wire order, makes the buffer a complete message for TcpSwapMsg. An answer of 108 bytes
        // then needs 104 more, from data + 4 on.
        std::memcpy(buf->data, &word, 4);
        int32_t got = 0;
        rc = TcpCliRdMsg(hostlen - 4, buf->data + 4, got);
        if (rc == 0) rc = TcpSwapMsg(KFS_WIRETOHOST, MsgData(buf), hostlen);
        if (rc == 0)
          response = buf;
        else
          MsgFree(buf);
      }
    }
    timing.receiving = KfsElapsed(t);
  }
  // Runs on success and failure alike; if no connection was made it only returns a code, which is
  // ignored here.
  TcpCliClose();
  return rc;
}

// Prepares the listening socket. A further call while it exists only prints the state and returns
// 0. After the socket is created, a failed step clears ok, the later steps are skipped, and the
// socket is closed in one place.
int32_t SrvInit() {
  const Comm c("SrvInit");
  TcpStateDump(stdout);
  if (kfs_tcpca.srvinit != 0) return 0;
  install_pipe(false);
  // A server named by its KFS name listens on the port of that name's table entry.
  int32_t port = kfs_tcpca.srvport;
  // TcpSetSrvName sets the port to -1, which asks for this lookup; a port set by TcpSetSrvPort
  // clears the name and skips it.
  if (kfs_tcpca.srvname[0] != '\0' && port == -1) {
    char host[KFS_HOSTMAX + 1];
    if (KfsResolve(kfs_tcpca.srvname, host, port) != 0) {
      TcpError(ENOENT, "resolving server KFS name");
      return KFS_RC_TCPFATAL;
    }
  }
  const int s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  c.fmt("Getting socket, %s/socket returns\n", c.name());
  c.fmt("socket = %ld\n", static_cast<long>(s));
  if (s < 0) {
    TcpError(errno, "getting socket");
    return KFS_RC_TCPFATAL;
  }
  bool ok = true;
  char name[256] = {};
  // One byte less than the zeroed array, so the name stays terminated even if it is cut off.
  const int gh = gethostname(name, sizeof name - 1);
  c.fmt("Getting host, %s/gethostname returns\n", c.name());
  c.rc(gh);
  if (gh != 0) {
    TcpError(errno, "getting current system name");
    ok = false;
  }
  in_addr addr{};
  if (ok) {
    unsigned long hp = 0;
    // The server binds to the first IPv4 address of its own host name, not to all interfaces. If
    // that name resolves to a loopback address, only clients on the same machine can connect.
    ok = host_address(name, addr, hp);
    c.fmt("Getting host, %s/gethostbyname returns\n", c.name());
    c.fmt("hp = %08lX\n", hp);
    if (!ok) TcpError(EHOSTUNREACH, "getting host address");
  }
  if (ok) {
    const int one = 1;
    // Lets a restarted server bind its port while connections of the previous run are still in
    // TIME_WAIT.
    const int r = setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    c.fmt("Set socket address reuse option, %s/setsockopt returns\n", c.name());
    c.rc(r);
    if (r != 0) {
      TcpError(errno, "setting address reuse option");
      ok = false;
    }
  }
  if (ok) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = addr;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    const int r = bind(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    c.fmt("Bind name to socket, %s/bind returns:\n", c.name());
    c.rc(r);
    if (r != 0) {
      TcpError(errno, "binding name to socket");
      ok = false;
    }
  }
  if (ok) {
    const int r = listen(s, kfs_tcpca.queuedepth);
    c.fmt("Listen for socket connection, %s/listen returns:\n", c.name());
    c.rc(r);
    if (r != 0) {
      TcpError(errno, "listening for connections");
      ok = false;
    }
  }
  if (!ok) {
    close(s);
    return KFS_RC_TCPFATAL;
  }
  // Set only once listen has succeeded, since TcpWaitMsg takes this flag as proof that listensock
  // can accept.
  kfs_tcpca.srvinit = -1;
  kfs_tcpca.listensock = s;
  return 0;
}

int32_t TcpSrvTerm() {
  // Without a listening socket there is nothing to end, so calling this again after a successful
  // end is harmless.
  if (kfs_tcpca.srvinit == 0) return 0;
  const int sh = shutdown(kfs_tcpca.listensock, SHUT_RDWR);
  // A listening socket has no connection to shut down: ENOTCONN is no failure here.
  const bool done = sh == 0 || errno == ENOTCONN;
  close(kfs_tcpca.listensock);
  if (!done) return KFS_RC_TCPNONFATAL;
  kfs_tcpca.listensock = -1;
  kfs_tcpca.srvinit = 0;
  return 0;
}

int32_t TcpWaitMsg(uint32_t& word) {
  const Comm c("TcpWaitMsg");
  if (kfs_tcpca.srvinit == 0) return KFS_RC_INVALIDSTATE;
  // The listening socket is blocking, so an idle server stays here with no time limit; srvreadwait
  // applies only after a client has connected.
  const int a = accept(kfs_tcpca.listensock, nullptr, nullptr);
  c.line("accept connection/accept returns:\n");
  c.rc(a);
  if (a < 0) {
    c.line("Accept failed\n");
    return KFS_RC_TCPNONFATAL;
  }
  // Non-blocking like the client's: a silent client ends its waits instead of holding
  // the server in a read.
  set_nonblocking(a);
  // Recorded before the first read, so that TcpSrvClose can close the connection even when the
  // length word never arrives.
  kfs_tcpca.connsock = a;
  kfs_tcpca.connected = -1;
  return read_word(a, kfs_tcpca.srvreadwait, word, true, c);
}

int32_t TcpRdMsg(int32_t count, unsigned char* buffer) {
  const Comm c("TcpRdMsg");
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  int32_t got = 0;
  return read_rest(kfs_tcpca.connsock, kfs_tcpca.srvreadwait, count, buffer, got, true, c);
}

int32_t TcpDiscMsg(int32_t count) {
  const Comm c("TcpDiscMsg");
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  int32_t got = 0;
  // A null buffer makes read_rest throw the bytes away.
  return read_rest(kfs_tcpca.connsock, kfs_tcpca.srvreadwait, count, nullptr, got, true, c);
}

int32_t TcpWrtMsg(int32_t length, const unsigned char* bytes) {
  const Comm c("TcpWrtMsg");
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  return send_all(kfs_tcpca.connsock, length, bytes, kfs_tcpca.srvwritewait, kfs_tcpca.srvretries, c);
}

int32_t TcpSrvClose() {
  if (kfs_tcpca.connected == 0) return KFS_RC_INVALIDSTATE;
  const int r = close(kfs_tcpca.connsock);
  const int e = errno;
  // Cleared even if close reports an error, so the same descriptor number is not closed a second
  // time.
  kfs_tcpca.connsock = -1;
  kfs_tcpca.connected = 0;
  if (r != 0) {
    TcpError(e, "closing connection");
    return KFS_RC_TCPNONFATAL;
  }
  return 0;
}

// Accepts a connection and reads one request. On success the caller owns request; otherwise it is
// null. The connection stays open in either case, so that an error can be answered too, and must
// be ended by KfsSrvSend or TcpSrvClose.
int32_t KfsSrvReceive(KFS_MBUF*& request, KFS_SRVTIMING& timing) {
  request = nullptr;
  double t = KfsNow();
  uint32_t word = 0;
  int32_t rc = TcpWaitMsg(word);
  // If no word was read it is still 0 and so is the length, but rc already holds the failure and
  // the length goes unused.
  const auto length = static_cast<int32_t>(TcpSwap4(word));
  // Covers the idle time in accept as well as the arrival of the length word.
  timing.waiting = KfsElapsed(t);
  t = KfsNow();
  // A length that cannot be a message is refused before anything is read or allocated;
  // the server loop answers it and closes the connection.
  if (rc == 0) rc = check_length(length);
  if (rc == 0) {
    KFS_MBUF* buf = MsgBufNewSized(length);
    if (buf == nullptr) {
      // The rest is read off so the client can finish sending; closing with unread bytes may reset
      // the connection and lose the answer. Its result is ignored, as the shortage of memory is
      // what gets reported.
      TcpDiscMsg(length - 4);
      rc = KFS_RC_NOMEMORY;
    } else {
      std::memcpy(buf->data, &word, 4);
      rc = TcpRdMsg(length - 4, buf->data + 4);
      if (rc == 0) rc = TcpSwapMsg(KFS_WIRETOHOST, MsgData(buf), length);
      if (rc == 0)
        request = buf;
      else
        MsgFree(buf);
    }
  }
  timing.receiving = KfsElapsed(t);
  return rc;
}

// Sends the answer and ends the connection. The response is left in wire order and is not freed
// here.
int32_t KfsSrvSend(KFS_MBUF* response, KFS_SRVTIMING& timing) {
  KFS_MSG* top = MsgData(response);
  int32_t rc = top != nullptr && MsgBufUsed(response) >= 8 ? 0 : KFS_RC_INVALIDOBJID;
  // Taken while the head is still in host order, as the swap on the next line changes it.
  const int32_t length = rc == 0 ? ObjLen(top) : 0;
  if (rc == 0) rc = TcpSwapMsg(KFS_HOSTTOWIRE, top, MsgBufUsed(response));
  const double t = KfsNow();
  if (rc == 0) rc = TcpWrtMsg(length, reinterpret_cast<unsigned char*>(top));
  timing.sending = KfsElapsed(t);
  // Also done when the response was invalid or the send failed, so the client sees the connection
  // end instead of waiting on.
  TcpSrvClose();
  return rc;
}

void TcpStateDump(std::FILE* stream) {
  if (stream == nullptr) return;
  const KFS_TCPCA& s = kfs_tcpca;
  auto l = [](int32_t v) { return static_cast<long>(v); };
  std::fputs("TCP state:\n", stream);
  std::fprintf(stream, "  server initialized:      %ld\n", l(s.srvinit));
  std::fprintf(stream, "  server listening socket: %ld\n", l(s.listensock));
  std::fprintf(stream, "  connected:               %ld\n", l(s.connected));
  std::fprintf(stream, "  client/server connection socket: %ld\n", l(s.connsock));
  std::fputs("  Server:\n", stream);
  std::fprintf(stream, "    main  wait time: %12ld seconds (zero = infinity)\n", l(s.srvmainwait));
  std::fprintf(stream, "    read  wait time: %12ld seconds\n", l(s.srvreadwait));
  std::fprintf(stream, "    write wait time: %12ld seconds\n", l(s.srvwritewait));
  std::fprintf(stream, "    server port ID:  %12ld\n", l(s.srvport));
  std::fprintf(stream, "    queue depth:     %12ld\n", l(s.queuedepth));
  std::fprintf(stream, "    max retries:     %12ld\n", l(s.srvretries));
  std::fprintf(stream, "    KFS name:        %s\n", s.srvname);
  std::fputs("  Client:\n", stream);
  std::fprintf(stream, "    client default port ID:  %12ld\n", l(s.cliport));
  std::fprintf(stream, "    read  wait time: %12ld seconds\n", l(s.clireadwait));
  std::fprintf(stream, "    write wait time: %12ld seconds\n", l(s.cliwritewait));
  std::fprintf(stream, "    max retries:     %12ld\n", l(s.cliretries));
  std::fflush(stream);
}

// Also the fallback in KfsResolve for a missing service, and so for a server that is set up by
// name.
void TcpSetCliPort(int32_t port) {
  kfs_tcpca.cliport = port;
}

int32_t TcpGetCliPort() {
  return kfs_tcpca.cliport;
}

// Limits both the client's repeated sends and the failing polls in WaitForConnect, which the
// server uses as well.
void TcpSetCliRetries(int32_t n) {
  kfs_tcpca.cliretries = n;
}

void TcpSetCliWait(int32_t seconds) {
  kfs_tcpca.clireadwait = seconds;
  kfs_tcpca.cliwritewait = seconds;
}

void TcpSetSrvName(const char* name) {
  KfsStrCopy(kfs_tcpca.srvname, name != nullptr ? name : "", KFS_KFSNAMEMAX);
  // The name replaces any port set before; SrvInit looks the port up when it runs, so a change
  // after that has no effect on the open socket.
  kfs_tcpca.srvport = -1;
}

void TcpSetSrvPort(int32_t port) {
  kfs_tcpca.srvport = port;
  // Dropping the name makes the later of the two setters win.
  kfs_tcpca.srvname[0] = '\0';
}

// Affects only repeated sends in TcpWrtMsg, not the number of waits.
void TcpSetSrvRetries(int32_t n) {
  kfs_tcpca.srvretries = n;
}

void TcpSetSrvWait(int32_t seconds) {
  kfs_tcpca.srvreadwait = seconds;
  kfs_tcpca.srvwritewait = seconds;
}

// Read when SrvInit calls listen, so it has to be set before that.
void TcpSetQueueDepth(int32_t n) {
  kfs_tcpca.queuedepth = n;
}
