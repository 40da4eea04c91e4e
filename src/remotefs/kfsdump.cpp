#include "remotefs/kfsdump.h"

#include <cstring>
#include <string>

#include "remotefs/kfsmem.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

namespace {

// The deepest level whose text pieces still get their own width.
constexpr int32_t kTextLevelCap = 23;

void put(const KFS_MCTX* ctx, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), ctx->stream);
}

bool no_stream(const KFS_MCTX* ctx) {
  return ctx == nullptr || ctx->stream == nullptr;
}

// How much of count the dump shows.
int32_t shown(int32_t count) {
  const int32_t most = TrcGetMaxData();
  return most >= 0 && count > most ? most : count;
}

}  // namespace

bool KfsIsPassword(int32_t id) {
  switch (id) {
    case oidREQ_GL_PASSNAME:
    case oidREQ_GM_PASSNAME:
    case oidREQ_PM_PASSNAME:
    case oidREQ_DM_PASSNAME:
    case oidREQ_QM_PASSNAME:
    case oidREQ_CR_PASSNAME:
    case oidREQ_SF_PASSNAME:
      return true;
    default:
      return false;
  }
}

void ObjDumpHeader(const KFS_MSG* obj, const KFS_MCTX* ctx) {
  if (no_stream(ctx)) return;
  const char* indent = KfsIndent(ctx->level);
  std::string lines = indent;
  lines += kfs_fmt("Length=%ld\n", static_cast<long>(ObjLen(obj)));
  lines += indent;
  lines += "Name=";
  lines += ObjClassName(ObjId(obj));
  lines += '\n';
  put(ctx, lines);
}

void DumpNumber(int32_t value, const KFS_MCTX* ctx) {
  if (no_stream(ctx)) return;
  put(ctx, std::string(KfsIndent(ctx->level)) + kfs_fmt("Data=%ld\n", static_cast<long>(value)));
}

void IntDumpData(const KFS_MSG* obj, const KFS_MCTX* ctx) {
  int32_t value = 0;
  ObjGetInt(obj, value);
  DumpNumber(value, ctx);
}

void DumpTextLines(const char* text, const KFS_MCTX* ctx) {
  if (no_stream(ctx) || text == nullptr) return;
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  const int32_t n = shown(length);
  const int32_t level = ctx->level > kTextLevelCap ? kTextLevelCap : ctx->level;
  const int32_t width = 112 - 4 * (level < 0 ? 0 : level);
  const std::string indent = KfsIndent(level);
  std::string lines;
  for (int32_t at = 0; at < n; at += width) {
    const int32_t piece = n - at < width ? n - at : width;
    lines += indent;
    lines += at == 0 ? "Data='" : "    +'";
    lines.append(text + at, static_cast<std::size_t>(piece));
    lines += "'\n";
  }
  if (n < length)
    lines += kfs_fmt("\n    ********** %ld characters of data skipped **********\n\n",
                     static_cast<long>(length - n));
  put(ctx, lines);
}

int32_t TextDumpData(const KFS_MSG* obj, const KFS_MCTX* ctx) {
  if (no_stream(ctx)) return 0;
  if (ObjDataLen(obj) <= 0) return 0;
  char* copy = ObjTextCopy(obj);
  if (copy == nullptr) return KFS_RC_NOMEMORY;
  // A password is shown as one asterisk per character.
  if (KfsIsPassword(ObjId(obj)))
    for (char* c = copy; *c != '\0'; ++c) *c = '*';
  DumpTextLines(copy, ctx);
  FreeMem(copy);
  return 0;
}

void DumpHexLines(const unsigned char* bytes, int32_t count, const KFS_MCTX* ctx) {
  if (no_stream(ctx) || bytes == nullptr || count < 0) return;
  static const char hex[] = "0123456789ABCDEF";
  const int32_t n = shown(count);
  std::string lines;
  lines.reserve(static_cast<std::size_t>(n / 16 + 1) * 80);
  for (int32_t at = 0; at < n; at += 16) {
    lines += at == 0 ? "Data=x'" : "    +x'";
    char offset[16];
    std::snprintf(offset, sizeof offset, "%08X", static_cast<unsigned>(at));
    lines.append(offset + 2, 6);
    lines += "  ";
    const int32_t inline_bytes = n - at < 16 ? n - at : 16;
    const int32_t groups = (inline_bytes + 3) / 4;
    for (int32_t g = 0; g < groups; ++g) {
      for (int32_t b = 0; b < 4; ++b) {
        const int32_t i = at + g * 4 + b;
        // A byte past the data is shown as 00 and never read.
        const unsigned v = i < n ? bytes[i] : 0u;
        lines += hex[v >> 4];
        lines += hex[v & 15u];
      }
      lines += ' ';
    }
    lines.append(static_cast<std::size_t>(9 * (4 - groups)), ' ');
    lines += " *";
    char column[16];
    std::memcpy(column, bytes + at, static_cast<std::size_t>(inline_bytes));
    KfsPrintable(column, inline_bytes);
    lines.append(column, static_cast<std::size_t>(inline_bytes));
    lines.append(static_cast<std::size_t>(16 - inline_bytes), ' ');
    lines += "*'\n";
  }
  if (n < count)
    lines += kfs_fmt("\n    ********** %ld bytes of data skipped **********\n\n",
                     static_cast<long>(count - n));
  put(ctx, lines);
}

void HexDumpData(const KFS_MSG* obj, const KFS_MCTX* ctx) {
  const int32_t n = ObjDataLen(obj);
  if (n > 0) DumpHexLines(ObjData(obj), n, ctx);
}

int32_t NoneDump(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  ObjDumpHeader(obj, ctx);
  return 0;
}

int32_t CompDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (no_stream(ctx)) return 0;
  ObjDumpHeader(obj, ctx);
  // The members one level deeper; the walk checks each against the composite's list and
  // reports the first that fails.
  ++ctx->level;
  const int32_t rc = ObjWalkMembers(slot, obj, ctx);
  --ctx->level;
  return rc;
}

int32_t IntDump(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  ObjDumpHeader(obj, ctx);
  IntDumpData(obj, ctx);
  return 0;
}

int32_t CodeDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx) {
  return IntDump(slot, obj, ctx);
}

int32_t TextDump(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  ObjDumpHeader(obj, ctx);
  return TextDumpData(obj, ctx);
}

int32_t HexDump(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  ObjDumpHeader(obj, ctx);
  HexDumpData(obj, ctx);
  return 0;
}

int32_t ReqOidDump(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  ObjDumpHeader(obj, ctx);
  int32_t id = 0;
  ObjGetInt(obj, id);
  DumpTextLines(ObjClassName(id), ctx);
  return 0;
}
