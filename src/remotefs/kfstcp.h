// The protocol's TCP/IP transport: one connection per message exchange. The client side
// converts a request to wire order, finds the server through the file-system table,
// connects, sends, waits for and reads the answer and closes; the server side listens,
// accepts one connection per request and answers on it. Every socket step is traced under
// the COMM option, every failed call reported on the error output.
#pragma once

#include <signal.h>

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsmsg.h"
#include "remotefs/kfsstats.h"

constexpr int32_t KFS_KFSNAMEMAX = 32;
constexpr int32_t KFS_HOSTMAX = 32;

// The TCP state block.
struct KFS_TCPCA {
  int32_t srvinit;                    // -1 once SrvInit has a listening socket
  int32_t listensock;                 // -1: none
  int32_t connected;                  // -1 while a connection socket is open
  int32_t connsock;                   // the one open connection, -1: none
  struct sigaction pipeaction;        // what the transport installs for a broken pipe
  int32_t srvmainwait;                // seconds; shown only
  int32_t srvreadwait;                // seconds
  int32_t srvwritewait;               // seconds
  int32_t srvport;                    // -1 after a KFS name was set
  int32_t queuedepth;
  int32_t srvretries;
  char srvname[KFS_KFSNAMEMAX + 1];   // terminated
  int32_t cliport;                    // the default port
  int32_t clireadwait;                // seconds
  int32_t cliwritewait;               // seconds
  int32_t cliretries;                 // also the try limit of a failing wait
};
extern KFS_TCPCA kfs_tcpca;

// Start values of the state block (they are also its static values).
void kfs_tcpstart();

// Client side.
int32_t KfsCliExchange(const char* kfsname, KFS_MBUF* request, KFS_MBUF*& response,
                       KFS_TIMING& timing);
int32_t KfsResolve(const char* kfsname, char* host, int32_t& port);
int32_t CliConnect(const char* host, int32_t port, int32_t& sock);
int32_t TcpCliWrtMsg(const char* host, int32_t port, int32_t length, const unsigned char* bytes);
int32_t TcpCliWaitMsg(uint32_t& word);
int32_t TcpCliRdMsg(int32_t count, unsigned char* buffer, int32_t& received);
int32_t TcpCliClose();

// Server side.
int32_t SrvInit();
int32_t TcpSrvTerm();
int32_t KfsSrvReceive(KFS_MBUF*& request, KFS_SRVTIMING& timing);
int32_t KfsSrvSend(KFS_MBUF* response, KFS_SRVTIMING& timing);
int32_t TcpWaitMsg(uint32_t& word);
int32_t TcpRdMsg(int32_t count, unsigned char* buffer);
int32_t TcpDiscMsg(int32_t count);
int32_t TcpWrtMsg(int32_t length, const unsigned char* bytes);
int32_t TcpSrvClose();

// Shared. WaitForConnect: direction 1 readable, 2 writable; above 0 ready, 0 time-out,
// below 0 failure.
int32_t WaitForConnect(int32_t sock, int32_t direction, int32_t seconds);
void TcpError(int32_t err, const char* step);
void TcpStateDump(std::FILE* stream);
void TcpSigPipe(int signo);

// Setters of the state block; the script commands check the values first.
void TcpSetCliPort(int32_t port);
int32_t TcpGetCliPort();
void TcpSetCliRetries(int32_t n);
void TcpSetCliWait(int32_t seconds);
void TcpSetSrvName(const char* name);
void TcpSetSrvPort(int32_t port);
void TcpSetSrvRetries(int32_t n);
void TcpSetSrvWait(int32_t seconds);
void TcpSetQueueDepth(int32_t n);

// The send call the transport makes (tests put one in that refuses with EAGAIN, which a
// real socket does not do on demand); null: the system's.
using KFS_SENDFN = long (*)(int sock, const void* bytes, unsigned long n, int flags);
void kfs_setsend(KFS_SENDFN fn);
