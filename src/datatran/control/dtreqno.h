// Translation request numbers: the installation-wide counter "/DATATRAN/SYSINFO/nxtreq"
// (decimal text, 1 to 9999) handed out under an installation-wide lock.
#pragma once

#include <cstdint>

// The lock on a file: an exclusive open-file lock on "<path>.lock" beside it, created once
// with the locked file's permissions and reused. The lock ends with the holding process, so
// a holder that died blocks no one. Mode 1 takes it: id is the lock's descriptor, status 0;
// status 1 when another holder has it or it cannot be taken. Mode 2 releases id: status 0
// (also when it is gone already), 2 when the release failed. Other modes: status 0, nothing
// done. project is kept for the callers' form; the lock file does not depend on it.
void dt_reqsem(const int32_t& mode, const char* path, const char& project, int32_t& id,
               int32_t& status);

// Attempts for the counter lock are made for at most this long (milliseconds).
constexpr int32_t DT_REQWAIT_MS = 10000;
