/*
 * Feeds the message parser from a script: ScrNextData reads on until it finds a line of data,
 * running the commands in between through ScrDispatch, and counts lines in the shared kfs_scrstate
 * that ScrRunFile also uses.
 */
#include "remotefs/kfsscr.h"

#include <cstring>

#include "remotefs/kfsrc.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

KFS_SCRSTATE kfs_scrstate;

void kfs_scrstart() {
  std::memset(&kfs_scrstate, 0, sizeof kfs_scrstate);
}

int32_t ScrLineNo() {
  return kfs_scrstate.lineno;
}

int32_t ScrNextData(std::FILE* file, int32_t maximum, char* line) {
  if (file == nullptr || line == nullptr || maximum < 2) return KFS_RC_EOF;
  int32_t most = maximum - 1;
  if (most > KFS_SCRLINEMAX) most = KFS_SCRLINEMAX;
  char buf[KFS_SCRLINEMAX + 1];
  for (;;) {
    if (std::fgets(buf, most + 1, file) == nullptr) return KFS_RC_EOF;
    ++kfs_scrstate.lineno;
    if (TrcTest(TRC_SCRIPT) != 0)
      TrcWrite(kfs_fmt("%ld: %s", static_cast<long>(kfs_scrstate.lineno), buf).c_str());
    buf[std::strcspn(buf, "\n")] = '\0';
    const char* first = KfsSkipBlanks(buf);
    if (*first == '\0') continue;
    if (*first == '!') {
      // The command may read further lines from the same file, so the loop goes on after whatever
      // it consumed.
      const int32_t rc = ScrDispatch(file, buf);
      if (rc != 0) return rc;
      continue;
    }
    if (*first == '*') continue;
    KfsStrCopy(line, buf, most);
    return 0;
  }
}
