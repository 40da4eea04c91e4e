#include "remotefs/kfstrace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsrc.h"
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

void TrcOpen() {
  if (kfs_trcstate.file[0] != '\0') {
    std::FILE* f = std::fopen(kfs_trcstate.file, "w");
    if (f != nullptr) std::fclose(f);
  }
  if (kfs_trcstate.state == 0) return;
  TrcWrite("*\n");
  TrcWrite("* Koltrane File System Trace\n");
  TrcWrite((std::string("* ") + KfsTimeText()).c_str());
  TrcWrite("*\n");
}

int32_t TrcSetMaxData(int32_t n) {
  if (n < 0) return KFS_RC_INVALIDINPUT;
  kfs_trcstate.maxdata = n;
  return 0;
}

int32_t TrcGetMaxData() {
  return kfs_trcstate.maxdata;
}

int32_t TrcMessage(KFS_MSG* top, const char* title, const char* kfsname) {
  if (top == nullptr) return 0;
  const char* t = title != nullptr ? title : "";
  const char* k = kfsname != nullptr ? kfsname : "";
  TrcWrite("*\n");
  TrcWrite("* Message trace:\n");
  TrcWrite(kfs_fmt("* %s,\n", t).c_str());
  TrcWrite(kfs_fmt("* Koltrane File System %s\n", k).c_str());
  TrcWrite("*\n");
  const bool to_file = kfs_trcstate.file[0] != '\0';
  std::FILE* out = to_file ? std::fopen(kfs_trcstate.file, "a") : stdout;
  if (out == nullptr) return 0;
  const int32_t id = ObjId(top);
  if (id == oidCLIENT_REQUEST)
    TrcWrite(kfs_fmt("!Message   %s\n", k).c_str());
  else if (id == oidSERVER_RESPONSE)
    TrcWrite(kfs_fmt("*!Response %s\n", k).c_str());
  else
    TrcWrite("");
  KFS_MCTX ctx;
  ctx.top = top;
  ctx.stream = out;
  ctx.level = 0;
  const int32_t rc = ObjCallMethod(KFS_MDUMP, top, &ctx, nullptr);
  if (to_file)
    std::fclose(out);
  else
    std::fflush(out);
  return rc;
}

void TrcRequest(const char* label, const char* kfsname, const KFS_MBUF* request) {
  if (request == nullptr) return;
  const KFS_MSG* top = MsgData(request);
  // A top object without members names id 0.
  const int32_t first =
      MsgBufUsed(request) >= 16 && ObjLen(top) >= 16 ? ObjId(ObjFirstMember(top)) : 0;
  TrcWrite(kfs_fmt("* %s KFS: %s, request: %s\n", label != nullptr ? label : "",
                   kfsname != nullptr ? kfsname : "", ObjClassName(first))
               .c_str());
}

void TrcResult(const char* label, const char* kfsname, int32_t result, const int32_t words[3]) {
  const int32_t none[3] = {0, 0, 0};
  const int32_t* w = words != nullptr ? words : none;
  TrcWrite(kfs_fmt("* %s KFS: %s, request: %s\n", label != nullptr ? label : "",
                   kfsname != nullptr ? kfsname : "", ObjClassName(w[0]))
               .c_str());
  TrcWrite(kfs_fmt("* result:  %s\n", KfsRcShort(result)).c_str());
  TrcWrite(kfs_fmt("* service: %s\n", KfsRcShort(w[1])).c_str());
  if (w[1] != 0) TrcWrite(kfs_fmt("* reason:  %s\n", KfsRcShort(w[2])).c_str());
}

void TrcDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Trace subsystem\n", stream);
  std::fprintf(stream, "  Trace file:                 %s\n", kfs_trcstate.file);
  std::fprintf(stream, "  Trace state:                %08X\n",
               static_cast<unsigned>(kfs_trcstate.state));
  std::fprintf(stream, "  Max data dumped per object: %ld bytes\n",
               static_cast<long>(kfs_trcstate.maxdata));
}
