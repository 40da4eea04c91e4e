#include "remotefs/kfstrace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "remotefs/kfstext.h"

KFS_TRCSTATE kfs_trcstate;

void kfs_trcstart() {
  std::memset(kfs_trcstate.file, 0, sizeof kfs_trcstate.file);
  kfs_trcstate.state = 0;
  kfs_trcstate.maxdata = 256;
}

void TrcWrite(const char* text) {
  if (text == nullptr) return;
  std::string line;
  if ((kfs_trcstate.state & TRC_TIME) != 0) {
    // The time of day of the ctime layout: "Www Mmm dd hh:mm:ss yyyy\n".
    const char* now = KfsTimeText();
    if (std::strlen(now) >= 19) line.append(now + 11, 8);
    line.push_back(' ');
  }
  line.append(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  if (kfs_trcstate.file[0] == '\0') {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return;
  }
  std::FILE* f = std::fopen(kfs_trcstate.file, "a");
  if (f == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

int32_t TrcSetState(int32_t state) {
  const int32_t old = kfs_trcstate.state;
  if (old != 0 && state == 0) {
    TrcWrite("\n");
    TrcWrite("KFS Trace: tracing disabled\n");
    TrcWrite("\n");
  }
  kfs_trcstate.state = state;
  if (old == 0 && state != 0) {
    TrcWrite("\n");
    TrcWrite("KFS Trace: tracing enabled\n");
    TrcWrite("\n");
  }
  return old;
}

int32_t TrcGetState() {
  return kfs_trcstate.state;
}

int32_t TrcTest(int32_t mask) {
  return kfs_trcstate.state & mask;
}

void TrcSetFile(const char* name) {
  if (name == nullptr) return;
  const std::size_t n = std::strlen(name);
  if (n > static_cast<std::size_t>(KFS_TRCNAMEMAX)) return;
  std::memcpy(kfs_trcstate.file, name, n + 1);
}
