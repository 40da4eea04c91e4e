/*
 * Times the phases of client and server transactions in seconds and adds them up into session
 * records. A transaction's phases are collected in a timing record, which the account functions
 * fold into a session's count, busy time and elapsed time. StatsBegin has to set a record's start
 * before accounting, because elapsed time is measured from it. Reports go to the trace or the
 * print routine, dumps to a stream the caller supplies.
 */
#include "remotefs/kfsstats.h"

#include <sys/time.h>

#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

KFS_SESSSTATS kfs_srvstats;

namespace {

// Null selects the system clock.
double (*clock_source)() = nullptr;

double system_clock() {
  timeval tv{};
  if (gettimeofday(&tv, nullptr) != 0) return 0.0;
  // For example, 5 seconds and 250000 microseconds give 5.25.
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

struct Phase {
  const char* name;  // padded to the column of the values
  double seconds;
};

// The array reference fixes the length at six, so a phase list of another size does not compile.
void report(const char* title, const Phase (&phases)[6]) {
  TrcWrite(title);
  for (const Phase& p : phases)
    TrcWrite(kfs_fmt("    %s%10.3f sec.\n", p.name, p.seconds).c_str());
}

void dump(std::FILE* stream, const char* title, const Phase (&phases)[6]) {
  if (stream == nullptr) return;
  std::fputs(title, stream);
  for (const Phase& p : phases) std::fprintf(stream, "  %s%10.3f sec.\n\n", p.name, p.seconds);
}

// Phases are listed in the order a client goes through them; the server's list starts with waiting
// instead.
void client_phases(const KFS_TIMING& t, Phase (&p)[6]) {
  p[0] = {"Exporting:      ", t.exporting};
  p[1] = {"Sending:        ", t.sending};
  p[2] = {"Waiting:        ", t.waiting};
  p[3] = {"Receiving:      ", t.receiving};
  p[4] = {"Importing:      ", t.importing};
  p[5] = {"Servicing:      ", t.servicing};
}

void server_phases(const KFS_SRVTIMING& t, Phase (&p)[6]) {
  p[0] = {"Waiting:        ", t.waiting};
  p[1] = {"Receiving:      ", t.receiving};
  p[2] = {"Importing:      ", t.importing};
  p[3] = {"Servicing:      ", t.servicing};
  p[4] = {"Exporting:      ", t.exporting};
  p[5] = {"Sending:        ", t.sending};
}

}  // namespace

double KfsClock() {
  return clock_source != nullptr ? clock_source() : system_clock();
}

double KfsNow() {
  return KfsClock();
}

double KfsElapsed(double start) {
  return KfsClock() - start;
}

// Passing null restores the system clock. A start time taken from one source must not be compared
// with a reading of another.
void kfs_setclock(double (*clock)()) {
  clock_source = clock;
}

void StatsBegin(KFS_SESSSTATS& record) {
  record.start = KfsNow();
  record.elapsed = 0.0;
  record.busy = 0.0;
  record.count = 0;
}

void StatsReport(const KFS_SESSSTATS& record) {
  KfsPrint(kfs_fmt("    Transactions:      %10d\n", static_cast<int>(record.count)).c_str());
  KfsPrint(kfs_fmt("    Elapsed time:      %10.3f\n", record.elapsed).c_str());
  // Guards the division below; without elapsed time the busy line is left out as well.
  if (record.elapsed > 0.0) {
    KfsPrint(kfs_fmt("    Busy time:         %10.3f\n", record.busy).c_str());
    KfsPrint(kfs_fmt("    Percent busy:      %10.2f\n", record.busy / record.elapsed * 100.0).c_str());
  }
}

void StatsDump(std::FILE* stream, const KFS_SESSSTATS& record) {
  if (stream == nullptr) return;
  // Unlike the report, the dump prints all four lines and shows 0 percent when no time has
  // elapsed. With 1.5 seconds busy out of 6.0 it shows 25.00.
  const double percent = record.elapsed > 0.0 ? record.busy / record.elapsed * 100.0 : 0.0;
  std::fprintf(stream, "    Transactions:      %10d\n", static_cast<int>(record.count));
  std::fprintf(stream, "    Elapsed time:      %10.3f\n", record.elapsed);
  std::fprintf(stream, "    Busy time:         %10.3f\n", record.busy);
  std::fprintf(stream, "    Percent busy:      %10.2f\n", percent);
}

void CliTimesClear(KFS_TIMING& timing) {
  timing = KFS_TIMING{};
}

// Zeroing matters because a failed transaction skips phases, and those must add nothing to the
// totals.
void SrvTimesClear(KFS_SRVTIMING& timing) {
  timing = KFS_SRVTIMING{};
}

void CliTxnAccount(KFS_SESSSTATS& record, const KFS_TIMING& t) {
  ++record.count;
  record.busy += t.exporting + t.sending + t.waiting + t.receiving + t.importing + t.servicing;
  // Recomputed from the start rather than summed, so gaps between transactions count as elapsed
  // time.
  record.elapsed = KfsNow() - record.start;
}

// With 5.0 seconds waiting, 0.1 receiving and 0.3 servicing, busy grows by 0.4, while the wait
// still shows in the elapsed time.
void SrvTxnAccount(KFS_SESSSTATS& record, const KFS_SRVTIMING& t) {
  ++record.count;
  // Waiting for a client is not work.
  record.busy += t.receiving + t.importing + t.servicing + t.exporting + t.sending;
  record.elapsed = KfsNow() - record.start;
}

void CliTxnReport(const KFS_TIMING& timing, int32_t number) {
  Phase p[6];
  client_phases(timing, p);
  // The formatted title is a temporary that lives until report returns, so its pointer stays valid
  // throughout the call.
  report(kfs_fmt("Client transaction statistics, transaction %ld\n", static_cast<long>(number))
             .c_str(),
         p);
}

void SrvTxnReport(const KFS_SRVTIMING& timing, int32_t number) {
  Phase p[6];
  server_phases(timing, p);
  report(kfs_fmt("Server transaction statistics, transaction %ld\n", static_cast<long>(number))
             .c_str(),
         p);
}

void CliTxnDump(std::FILE* stream, const KFS_TIMING& timing) {
  Phase p[6];
  client_phases(timing, p);
  dump(stream, "Client transaction statistics\n", p);
}

void SrvTxnDump(std::FILE* stream, const KFS_SRVTIMING& timing) {
  Phase p[6];
  server_phases(timing, p);
  dump(stream, "Server transaction statistics\n", p);
}

void SrvStatsBegin() {
  StatsBegin(kfs_srvstats);
}

void SrvStatsReport() {
  KfsPrint("Server session statistics\n");
  StatsReport(kfs_srvstats);
}

void SrvStatsDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Server session statistics\n", stream);
  StatsDump(stream, kfs_srvstats);
}
