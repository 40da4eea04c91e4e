/*
 * Reports a fatal data-block error on stderr and then signals its own process, using the process
 * id that ws_getpid delivers.
 */
#include "curves/blkabort.h"

#include <cstdio>

#include "curves/splgrow.h"
#include "modelfile/sets/mfwarm.h"

namespace {

const char* const kBlkMsg[5] = {
    "attempt to insert space into data block header",
    "attempt to set allocated length less than used length of data block",
    "attempt to expand used length beyond allocated length of data block",
    "requested computation exceeds static array allocation",
    "bad model detected",
};

}  // namespace

void blk_abort(const char* routine, const int32_t& m, int32_t& flag) {
  const char* msg = m >= 1 && m <= 5 ? kBlkMsg[m - 1] : "";
  if (m > 5) flag = 1;
  std::fprintf(stderr, "%s: %s.\n", routine != nullptr ? routine : "", msg);
  // Flushed before the signal, because a process killed by one does not flush its streams.
  std::fflush(stderr);
  int32_t pid = 0, st = 0;
  ws_getpid(1, pid, st);
  proc_kill(pid, st);
}
