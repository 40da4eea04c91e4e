#include "remotefs/kfsparse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfstext.h"

namespace {

// The line last read by ParseLine; its name and value point into it.
char parse_line[KFS_PARSELINEMAX + 1];

// Composites in this protocol nest two levels; a script nesting far deeper is refused
// rather than read on the stack.
constexpr int32_t kMaxNesting = 64;
int32_t nesting = 0;

struct NestGuard {
  NestGuard() { ++nesting; }
  ~NestGuard() { --nesting; }
};

// The head words of a read header, in host order as in every object.
void set_header(KFS_MSG& header, int32_t length, int32_t id) {
  std::memcpy(header.length, &length, 4);
  std::memcpy(header.id, &id, 4);
}

// Inside an object the end of the input means the object is incomplete.
int32_t inside(int32_t rc) {
  return rc == KFS_RC_EOF ? KFS_RC_INCOMPLETEMSG : rc;
}

// A decimal number of a line; false for anything else or one beyond 32 bits.
bool decimal(const char* text, int32_t& value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *KfsSkipBlanks(end) != '\0') return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The data length the header gives; the header was checked by ParseHeader.
int32_t data_length(const KFS_MSG* header) {
  const int32_t l = ObjLen(header);
  return l > 8 ? l - 8 : 0;
}

// An integer line's value: the decimal number as far as it reads (text that is no number
// gives 0).
int32_t int_value(const char* text) {
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

int32_t append_int(const KFS_MSG* header, int32_t value, KFS_MCTX* ctx) {
  return ObjAddField(ObjId(header), &value, 4, ctx->target);
}

// Appends a built object; it is freed when the append fails.
int32_t append_obj(KFS_MSG* obj, KFS_MCTX* ctx) {
  const int32_t rc = MsgAppendObj(ctx->target, obj);
  if (rc != 0) ObjFree(obj);
  return rc;
}

}  // namespace

int32_t ParseLine(std::FILE* input, const char*& name, const char*& value) {
  name = nullptr;
  value = nullptr;
  const int32_t rc = ScrNextData(input, KFS_PARSELINEMAX + 1, parse_line);
  if (rc != 0) return rc;
  KfsTrimRight(parse_line);
  char* line = const_cast<char*>(KfsSkipBlanks(parse_line));
  if (*line == '+') {
    value = KfsSkipBlanks(line + 1);
    return 0;
  }
  char* eq = std::strchr(line, '=');
  if (eq == nullptr) return KFS_RC_INCOMPLETEMSG;
  *eq = '\0';
  name = line;
  value = eq + 1;
  return 0;
}

int32_t ParseField(std::FILE* input, const char* expected, const char*& value) {
  const char* name = nullptr;
  const int32_t rc = ParseLine(input, name, value);
  if (rc != 0) return rc;
  if (name == nullptr || std::strcmp(name, expected) != 0) return KFS_RC_SEQUENCEERROR;
  return 0;
}

int32_t ParseData(std::FILE* input, const char*& value) {
  return ParseField(input, "Data", value);
}

int32_t ParseHeader(std::FILE* input, KFS_MSG& header) {
  const char* value = nullptr;
  int32_t rc = ParseField(input, "Length", value);
  if (rc != 0) return rc;
  int32_t length = 0;
  // A length below the 8 bytes of the head would make a negative data length.
  const bool length_ok = decimal(value, length) && length >= 8;
  rc = ParseField(input, "Name", value);
  if (rc != 0) return inside(rc);
  char name[KFS_PARSELINEMAX + 1];
  KfsStrCopy(name, value, KFS_PARSELINEMAX);
  KfsTrimRight(name);
  const int32_t id = ObjIdByName(name);
  set_header(header, length, id);
  if (id == 0) return KFS_RC_INVALIDOBJID;
  if (!length_ok) return KFS_RC_INCOMPLETEMSG;
  return 0;
}

int32_t ParseTextLines(std::FILE* input, char* buffer, int32_t length, int32_t& count) {
  count = 0;
  const char* piece = nullptr;
  int32_t rc = ParseData(input, piece);
  if (rc != 0) return inside(rc);
  int32_t missing = length;
  for (;;) {
    // Each piece stands between quotes.
    const auto n = static_cast<int32_t>(std::strlen(piece));
    if (n < 2 || piece[0] != '\'' || piece[n - 1] != '\'') return KFS_RC_INCOMPLETEMSG;
    const int32_t chars = n - 2;
    const int32_t take = chars < missing ? chars : missing;
    if (take > 0) std::memcpy(buffer + count, piece + 1, static_cast<std::size_t>(take));
    count += take;
    missing -= chars;
    if (missing < 0) return KFS_RC_SEQUENCEERROR;
    if (missing == 0) return 0;
    const char* name = nullptr;
    rc = ParseLine(input, name, piece);
    if (rc != 0) return inside(rc);
    if (name != nullptr) return KFS_RC_INCOMPLETEMSG;
  }
}

int32_t ParseHexLine(const char* line, unsigned char* bytes) {
  if (line == nullptr) return 0;
  const char* p = KfsSkipBlanks(line);
  // The offset word.
  while (*p != '\0' && *p != ' ') ++p;
  int32_t count = 0;
  for (int32_t group = 0; group < 4; ++group) {
    p = KfsSkipBlanks(p);
    if (*p == '\0' || *p == '*') break;
    const char* word = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (p - word != 8) return -1;
    for (int32_t b = 0; b < 4; ++b) {
      const int hi = hexval(word[2 * b]);
      const int lo = hexval(word[2 * b + 1]);
      if (hi < 0 || lo < 0) return -1;
      bytes[count++] = static_cast<unsigned char>(hi * 16 + lo);
    }
  }
  return count;
}

int32_t ParseHexLines(std::FILE* input, unsigned char* buffer, int32_t length, int32_t& count) {
  count = 0;
  const char* line = nullptr;
  int32_t rc = ParseData(input, line);
  if (rc != 0) return inside(rc);
  for (;;) {
    // "x'" before the bytes, a quote after them.
    const auto n = std::strlen(line);
    if (n < 3 || (line[0] != 'x' && line[0] != 'X') || line[1] != '\'' || line[n - 1] != '\'')
      return KFS_RC_INCOMPLETEMSG;
    char inner[KFS_PARSELINEMAX + 1];
    KfsStrCopy(inner, line + 2, static_cast<int32_t>(n - 3));
    unsigned char bytes[16];
    const int32_t got = ParseHexLine(inner, bytes);
    if (got < 0) return KFS_RC_INCOMPLETEMSG;
    const int32_t missing = length - count;
    const int32_t take = got < missing ? got : missing;
    if (take > 0) std::memcpy(buffer + count, bytes, static_cast<std::size_t>(take));
    count += take;
    if (count >= length) return 0;
    const char* name = nullptr;
    rc = ParseLine(input, name, line);
    if (rc != 0) return inside(rc);
    if (name != nullptr) return KFS_RC_INCOMPLETEMSG;
  }
}

int32_t NoneParse(int32_t, KFS_MSG* header, KFS_MCTX* ctx) {
  KFS_MSG* obj = ObjAlloc(ObjId(header), 0);
  if (obj == nullptr) return KFS_RC_NOMEMORY;
  return append_obj(obj, ctx);
}

int32_t IntParse(int32_t, KFS_MSG* header, KFS_MCTX* ctx) {
  const char* value = nullptr;
  const int32_t rc = ParseData(ctx->stream, value);
  if (rc != 0) return inside(rc);
  return append_int(header, int_value(value), ctx);
}

int32_t CodeParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx) {
  return IntParse(slot, header, ctx);
}

int32_t ReqOidParse(int32_t, KFS_MSG* header, KFS_MCTX* ctx) {
  const char* value = nullptr;
  const int32_t rc = ParseData(ctx->stream, value);
  if (rc != 0) return inside(rc);
  char name[KFS_PARSELINEMAX + 1];
  KfsStrCopy(name, value, KFS_PARSELINEMAX);
  KfsTrimRight(name);
  return append_int(header, ObjIdByName(name), ctx);
}

int32_t TextParse(int32_t, KFS_MSG* header, KFS_MCTX* ctx) {
  const int32_t n = data_length(header);
  KFS_MSG* obj = ObjAlloc(ObjId(header), n);
  if (obj == nullptr) return KFS_RC_NOMEMORY;
  int32_t count = 0;
  const int32_t rc =
      ParseTextLines(ctx->stream, reinterpret_cast<char*>(ObjData(obj)), n, count);
  if (rc != 0 || count != n) {
    ObjFree(obj);
    return rc != 0 ? rc : KFS_RC_INCOMPLETEMSG;
  }
  return append_obj(obj, ctx);
}

int32_t HexParse(int32_t, KFS_MSG* header, KFS_MCTX* ctx) {
  const int32_t n = data_length(header);
  KFS_MSG* obj = ObjAlloc(ObjId(header), n);
  if (obj == nullptr) return KFS_RC_NOMEMORY;
  int32_t count = 0;
  const int32_t rc = ParseHexLines(ctx->stream, ObjData(obj), n, count);
  if (rc != 0 || count != n) {
    ObjFree(obj);
    return rc != 0 ? rc : KFS_RC_INCOMPLETEMSG;
  }
  return append_obj(obj, ctx);
}

int32_t CompParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx) {
  if (nesting >= kMaxNesting) return KFS_RC_INCOMPLETEMSG;
  const NestGuard guard;
  const int32_t id = ObjId(header);
  KFS_MBUF* members = MsgNew(id);
  if (members == nullptr) return KFS_RC_NOMEMORY;
  KFS_MCTX copy = *ctx;
  copy.target = members;
  const int32_t* list = ObjMembers(id);
  const int32_t room = data_length(header);
  int32_t sum = 0;
  int32_t rc = 0;
  KFS_MSG member{};
  while (sum < room) {
    rc = ParseHeader(copy.stream, member);
    if (rc == 0) {
      const int32_t len = ObjLen(&member);
      copy.length = len;
      copy.objid = ObjId(&member);
      // A member must fit in what is left of its composite.
      if (len > room - sum) {
        rc = KFS_RC_INCOMPLETEMSG;
      } else {
        rc = inside(ObjCallMethod(slot, &member, &copy, list));
        sum += len;
      }
    }
    if (rc != 0) break;
  }
  if (rc != 0) {
    ObjErrReport(slot, rc, &member, header, ctx->top);
    MsgFree(members);
    return rc;
  }
  rc = MsgAppend(ctx->target, members);
  if (rc != 0) MsgFree(members);
  return rc;
}
