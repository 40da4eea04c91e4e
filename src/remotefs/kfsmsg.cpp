#include "remotefs/kfsmsg.h"

#include <cstring>
#include <functional>
#include <string>

#include "remotefs/kfsmem.h"
#include "remotefs/kfstext.h"

KFS_MBUFSET kfs_mbufset;

void kfs_mbufstart() {
  kfs_mbufset.defsize = 112;
  kfs_mbufset.factor = 2.0f;
}

namespace {

int32_t get32(const unsigned char* p) {
  int32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

void put32(unsigned char* p, int32_t v) {
  std::memcpy(p, &v, 4);
}

// Data length of an object, 0 for a length word below the header's 8 bytes.
int32_t datalen_of(const KFS_MSG* obj) {
  const int32_t l = ObjLen(obj);
  return l > 8 ? l - 8 : 0;
}

// True when p lies inside the message's allocated data.
bool inside(const KFS_MBUF* msg, const void* p) {
  if (msg == nullptr || msg->data == nullptr || p == nullptr) return false;
  const auto* b = static_cast<const unsigned char*>(p);
  return std::less_equal<const unsigned char*>()(msg->data, b) &&
         std::less<const unsigned char*>()(b, msg->data + msg->allocated);
}

int32_t grow_parts(KFS_MBUF* msg, const void* first, int32_t n1, const void* second, int32_t n2);

// The one core of the append family: the object's bytes appended, the top object's
// length grown unless the object became the top object. Offset or -2. With data, the
// object's data bytes are taken from there instead of from the object (whose block then
// only needs its header).
int32_t add_member(KFS_MBUF* msg, const KFS_MSG* obj, const void* data = nullptr) {
  if (msg == nullptr || obj == nullptr) return KFS_RC_MSGBUFFERFULL;
  const int32_t len = ObjLen(obj);
  if (len < 8 || len > KFS_MEMMAX) return KFS_RC_MSGBUFFERFULL;
  if (msg->used != 0 && (msg->used < 8 || msg->data == nullptr)) return KFS_RC_MSGBUFFERFULL;
  const int32_t off =
      data == nullptr ? MsgBufGrow(msg, obj, len) : grow_parts(msg, obj, 8, data, len - 8);
  if (off < 0) return KFS_RC_MSGBUFFERFULL;
  if (off > 0) put32(msg->data, get32(msg->data) + len);
  return off;
}

int32_t as_status(int32_t off) {
  return off < 0 ? KFS_RC_NOMEMORY : 0;
}

}  // namespace

KFS_MSG* ObjAlloc(int32_t id, int32_t datalen) {
  if (datalen < 0 || datalen > KFS_MEMMAX - 8) return nullptr;
  auto* obj = static_cast<KFS_MSG*>(kfs_getblock(datalen + 8));
  if (obj == nullptr) return nullptr;
  put32(obj->length, datalen + 8);
  put32(obj->id, id);
  return obj;
}

KFS_MSG* ObjNew(int32_t id, const void* data, int32_t datalen) {
  if (datalen > 0 && data == nullptr) return nullptr;
  KFS_MSG* obj = ObjAlloc(id, datalen);
  if (obj != nullptr && datalen > 0)
    std::memcpy(ObjData(obj), data, static_cast<std::size_t>(datalen));
  return obj;
}

void ObjFree(KFS_MSG* obj) {
  FreeMem(obj);
}

int32_t ObjGetText(const KFS_MSG* obj, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return 0;
  int32_t n = datalen_of(obj);
  if (n > size - 1) n = size - 1;
  if (n > 0) std::memcpy(buffer, ObjData(obj), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return 0;
}

int32_t ObjGetInt(const KFS_MSG* obj, int32_t& result) {
  result = datalen_of(obj) >= 4 ? get32(ObjData(obj)) : 0;
  return 0;
}

char* ObjTextCopy(const KFS_MSG* obj) {
  if (obj == nullptr) return nullptr;
  const int32_t n = datalen_of(obj);
  if (n >= KFS_MEMMAX) return nullptr;
  auto* p = static_cast<char*>(kfs_getblock(n + 1));
  if (p == nullptr) return nullptr;
  if (n > 0) std::memcpy(p, ObjData(obj), static_cast<std::size_t>(n));
  p[n] = '\0';
  return p;
}

int32_t ObjGetTextAlloc(const KFS_MSG* obj, char*& result) {
  result = nullptr;
  if (datalen_of(obj) < 1) return 0;
  result = ObjTextCopy(obj);
  return result == nullptr ? KFS_RC_NOMEMORY : 0;
}

int32_t ObjAddField(int32_t id, const void* data, int32_t datalen, KFS_MBUF* msg) {
  if (inside(msg, data)) {
    // Data out of the message itself is copied into the object before the message grows.
    KFS_MSG* obj = ObjNew(id, data, datalen);
    if (obj == nullptr) return KFS_RC_NOMEMORY;
    const int32_t rc = MsgAppendObj(msg, obj);
    if (rc != 0) ObjFree(obj);
    return rc;
  }
  // The object's block is taken and given back as the object it stands for, but its data
  // goes into the message straight from the caller: the block only ever holds its header.
  if (datalen > 0 && data == nullptr) return KFS_RC_NOMEMORY;
  KFS_MSG* obj = ObjAlloc(id, datalen);
  if (obj == nullptr) return KFS_RC_NOMEMORY;
  const int32_t off = add_member(msg, obj, datalen > 0 ? data : nullptr);
  kfs_freewritten(obj, 8);
  return as_status(off);
}

int32_t ObjAddPaddedText(int32_t id, const char* text, KFS_MBUF* msg) {
  char* copy = KfsPadText(text);
  if (copy == nullptr) return KFS_RC_NOMEMORY;
  const int32_t rc = ObjAddField(id, copy, static_cast<int32_t>(std::strlen(copy)), msg);
  FreeMem(copy);
  return rc;
}

KFS_MBUF* MsgBufNew() {
  auto* msg = static_cast<KFS_MBUF*>(kfs_getblock(static_cast<int32_t>(sizeof(KFS_MBUF))));
  if (msg == nullptr) return nullptr;
  auto* data = static_cast<unsigned char*>(kfs_getblock(kfs_mbufset.defsize));
  if (data == nullptr) {
    FreeMem(msg);
    return nullptr;
  }
  *msg = KFS_MBUF{kfs_mbufset.defsize, 0, data};
  return msg;
}

KFS_MBUF* MsgBufNewSized(int32_t size) {
  if (size < 1 || size > KFS_MEMMAX) return nullptr;
  auto* msg = static_cast<KFS_MBUF*>(kfs_getblock(static_cast<int32_t>(sizeof(KFS_MBUF))));
  if (msg == nullptr) return nullptr;
  auto* data = static_cast<unsigned char*>(kfs_getblock(size));
  if (data == nullptr) {
    FreeMem(msg);
    return nullptr;
  }
  *msg = KFS_MBUF{size, size, data};
  return msg;
}

KFS_MBUF* MsgNew(int32_t id) {
  KFS_MBUF* msg = MsgBufNew();
  if (msg == nullptr) return nullptr;
  unsigned char hdr[8];
  put32(hdr, 8);
  put32(hdr + 4, id);
  if (MsgBufGrow(msg, hdr, 8) < 0) {
    MsgFree(msg);
    return nullptr;
  }
  return msg;
}

KFS_MBUF* MsgNewRequest() {
  return MsgNew(oidCLIENT_REQUEST);
}

void MsgFree(KFS_MBUF* msg) {
  if (msg == nullptr) return;
  FreeMem(msg->data);
  FreeMem(msg);
}

int32_t MsgBufUsed(const KFS_MBUF* msg) {
  if (msg == nullptr || msg->data == nullptr || msg->used < 8) return 0;
  return ObjLen(MsgData(msg));
}

namespace {

// Appends the n1 bytes at first and the n2 bytes at second as one growth of n1 + n2 bytes.
// The offset or -2, the buffer then unchanged.
int32_t grow_parts(KFS_MBUF* msg, const void* first, int32_t n1, const void* second, int32_t n2) {
  if (msg == nullptr || n1 < 0 || n2 < 0 || (n1 > 0 && first == nullptr) ||
      (n2 > 0 && second == nullptr))
    return KFS_RC_MSGBUFFERFULL;
  const int32_t off = msg->used;
  // Computed in 64 bits: a count that would pass the 32-bit range is refused, not wrapped.
  const int64_t count = int64_t{n1} + n2;
  const int64_t need = off + count;
  if (need > KFS_MEMMAX) return KFS_RC_MSGBUFFERFULL;
  const auto* src1 = static_cast<const unsigned char*>(first);
  const auto* src2 = static_cast<const unsigned char*>(second);
  if (need > msg->allocated) {
    if (!(kfs_mbufset.factor > 1.0f)) return KFS_RC_MSGBUFFERFULL;
    const float scaled = static_cast<float>(msg->allocated) * kfs_mbufset.factor;
    int64_t grown = scaled >= static_cast<float>(KFS_MEMMAX) ? int64_t{KFS_MEMMAX}
                                                             : static_cast<int64_t>(scaled);
    const int64_t plus = int64_t{msg->allocated} + count + 128;
    if (plus > grown) grown = plus;
    // A block holds at most KFS_MEMMAX bytes; the bytes fit, so the growth stops there.
    if (grown > KFS_MEMMAX) grown = KFS_MEMMAX;
    // Bytes that lie in the buffer itself move with it.
    const bool own1 = inside(msg, src1), own2 = inside(msg, src2);
    const std::ptrdiff_t at1 = own1 ? src1 - msg->data : 0, at2 = own2 ? src2 - msg->data : 0;
    auto* data = static_cast<unsigned char*>(ReallocMem(msg->data, static_cast<int32_t>(grown)));
    if (data == nullptr) return KFS_RC_MSGBUFFERFULL;
    msg->data = data;
    msg->allocated = static_cast<int32_t>(grown);
    if (own1) src1 = data + at1;
    if (own2) src2 = data + at2;
  }
  if (n1 > 0) std::memmove(msg->data + off, src1, static_cast<std::size_t>(n1));
  if (n2 > 0) std::memmove(msg->data + off + n1, src2, static_cast<std::size_t>(n2));
  msg->used = static_cast<int32_t>(need);
  return off;
}

}  // namespace

int32_t MsgBufGrow(KFS_MBUF* msg, const void* bytes, int32_t count) {
  return grow_parts(msg, bytes, count, nullptr, 0);
}

int32_t MsgBufOverwrite(KFS_MBUF* msg, int32_t offset, const void* bytes, int32_t count) {
  if (msg == nullptr || bytes == nullptr || offset < 0 || count < 1 ||
      int64_t{offset} + count > msg->used)
    return KFS_RC_INVALIDINPUT;
  std::memmove(msg->data + offset, bytes, static_cast<std::size_t>(count));
  return 0;
}

int32_t MsgCopyObjAt(KFS_MBUF* msg, const KFS_MSG* obj) {
  return add_member(msg, obj);
}

int32_t MsgAppendObjAt(KFS_MBUF* msg, KFS_MSG* obj) {
  // An object inside the message is not a block of its own and cannot be taken over.
  if (inside(msg, obj)) return KFS_RC_MSGBUFFERFULL;
  const int32_t off = add_member(msg, obj);
  if (off >= 0) ObjFree(obj);
  return off;
}

int32_t MsgCopyObj(KFS_MBUF* msg, const KFS_MSG* obj) {
  return as_status(MsgCopyObjAt(msg, obj));
}

int32_t MsgAppendObj(KFS_MBUF* msg, KFS_MSG* obj) {
  return as_status(MsgAppendObjAt(msg, obj));
}

int32_t MsgCopyAt(KFS_MBUF* msg, const KFS_MBUF* src) {
  if (src == nullptr || src->used < 8) return KFS_RC_MSGBUFFERFULL;
  return add_member(msg, MsgData(src));
}

int32_t MsgAppendAt(KFS_MBUF* msg, KFS_MBUF* src) {
  // A message appended to itself would be freed under its caller.
  if (src == msg) return KFS_RC_MSGBUFFERFULL;
  const int32_t off = MsgCopyAt(msg, src);
  if (off >= 0) MsgFree(src);
  return off;
}

int32_t MsgCopy(KFS_MBUF* msg, const KFS_MBUF* src) {
  return as_status(MsgCopyAt(msg, src));
}

int32_t MsgAppend(KFS_MBUF* msg, KFS_MBUF* src) {
  return as_status(MsgAppendAt(msg, src));
}

namespace {

// The header words and at most limit bytes' worth of data words of an object.
void dump_words(std::FILE* f, const KFS_MSG* obj, int64_t limit) {
  if (obj == nullptr) return;
  std::string s = kfs_fmt("DAR of Message:\n    length: %ld\n    objID:  %ld\n",
                          static_cast<long>(ObjLen(obj)), static_cast<long>(ObjId(obj)));
  int64_t words = (int64_t{ObjLen(obj)} - 8) / 4;
  if (words > (limit - 8) / 4) words = (limit - 8) / 4;
  const unsigned char* d = ObjData(obj);
  for (int64_t i = 0; i < words; ++i)
    s += kfs_fmt("        %ld\n", static_cast<long>(get32(d + 4 * i)));
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}

}  // namespace

void MsgBufSubsysDump(std::FILE* stream) {
  std::FILE* f = stream == nullptr ? stdout : stream;
  std::string s = "Message buffer subsystem\n";
  s += kfs_fmt("  default (user) buffer size: %ld\n", static_cast<long>(kfs_mbufset.defsize));
  s += kfs_fmt("  expansion factor:    %5.2f\n", static_cast<double>(kfs_mbufset.factor));
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}

void MsgBufDump(std::FILE* stream, const KFS_MBUF* msg) {
  if (msg == nullptr) return;
  std::FILE* f = stream == nullptr ? stdout : stream;
  const std::string s =
      kfs_fmt("DAR of Message Buffer:\n    allocatedSize: %ld\n    in useSize:    %ld\n",
              static_cast<long>(msg->allocated), static_cast<long>(msg->used));
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
  // A received length word is not trusted beyond the bytes in use.
  if (msg->used >= 8) dump_words(f, MsgData(msg), msg->used);
}

void MsgDumpWords(std::FILE* stream, const KFS_MSG* obj) {
  dump_words(stream == nullptr ? stdout : stream, obj, int64_t{ObjLen(obj)});
}
