// Timing and session statistics of the protocol package: the clock, the session records,
// the per-transaction timings of clients and servers, and their reports.
#pragma once

#include <cstdint>
#include <cstdio>

// A session statistics record.
struct KFS_SESSSTATS {
  double start;    // seconds
  double elapsed;  // seconds since start, as of the last transaction
  double busy;     // seconds spent in transactions
  int32_t count;   // transactions
};

// A client transaction's timings, seconds.
struct KFS_TIMING {
  double exporting, sending, waiting, receiving, importing, servicing;
};

// A server transaction's timings, seconds.
struct KFS_SRVTIMING {
  double waiting, receiving, importing, servicing, exporting, sending;
};

// The server session statistics (the server request loop's).
extern KFS_SESSSTATS kfs_srvstats;

// Seconds and microseconds of the system clock as one double; 0.0 when it cannot be read.
double KfsClock();
double KfsNow();
double KfsElapsed(double start);
// Replaces the clock the package reads (null: the system clock again), for tests.
void kfs_setclock(double (*clock)());

void StatsBegin(KFS_SESSSTATS& record);
void StatsReport(const KFS_SESSSTATS& record);
void StatsDump(std::FILE* stream, const KFS_SESSSTATS& record);
void CliTimesClear(KFS_TIMING& timing);
void SrvTimesClear(KFS_SRVTIMING& timing);
// One more transaction: its times added to the busy time (a server's Waiting time is not
// busy time), the elapsed time brought up to now.
void CliTxnAccount(KFS_SESSSTATS& record, const KFS_TIMING& timing);
void SrvTxnAccount(KFS_SESSSTATS& record, const KFS_SRVTIMING& timing);
// The six times to the trace under the transaction's number.
void CliTxnReport(const KFS_TIMING& timing, int32_t number);
void SrvTxnReport(const KFS_SRVTIMING& timing, int32_t number);
// The six times to the stream, an empty line after each.
void CliTxnDump(std::FILE* stream, const KFS_TIMING& timing);
void SrvTxnDump(std::FILE* stream, const KFS_SRVTIMING& timing);
void SrvStatsBegin();
void SrvStatsReport();
void SrvStatsDump(std::FILE* stream);
