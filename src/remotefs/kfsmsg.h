// Protocol messages and objects. An object is a length word (counting its 8-byte header),
// an id word and its data, unaligned and unpadded; a composite's data is its members one
// after the other. A message is one object tree in a growable buffer whose top object is
// a composite. All memory comes from GetMem and goes back with FreeMem.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "remotefs/kfsrc.h"

// Data types of the object ids.
enum : int32_t {
  odtNONE = 1,
  odtCOMPOSITE = 2,
  odtUSERTYPE = 3,
  odtINTEGER32 = 4,
  odtFLOAT32 = 5,
  odtFLOAT64 = 6,
  odtTEXT = 7,
  odtZELANMODEL = 8,
};

// The top objects of a request and of a response.
enum : int32_t {
  oidCLIENT_REQUEST = 1,
  oidSERVER_RESPONSE = 2,
};

// An object: its header words in host order, then its data. Only ever used through a
// pointer; it has no alignment of its own.
struct KFS_MSG {
  unsigned char length[4];
  unsigned char id[4];
};

// A message buffer: it owns its data; the top object starts at offset 0.
struct KFS_MBUF {
  int32_t allocated;  // bytes allocated for the data
  int32_t used;       // bytes in use: 0 in a fresh buffer, then the top object's length
  unsigned char* data;
};

// Settings of the message buffers.
struct KFS_MBUFSET {
  int32_t defsize;  // bytes allocated for a new buffer
  float factor;     // expansion factor; growth is refused when it is not above 1.0
};
extern KFS_MBUFSET kfs_mbufset;

// Start values: 112 bytes, factor 2.0.
void kfs_mbufstart();

// Objects. A null object gives 0 or null from every accessor.
KFS_MSG* ObjAlloc(int32_t id, int32_t datalen);
KFS_MSG* ObjNew(int32_t id, const void* data, int32_t datalen);
void ObjFree(KFS_MSG* obj);
// The header accessors are inline: member walks call them once per member.
inline int32_t ObjId(const KFS_MSG* obj) {
  int32_t v = 0;
  if (obj != nullptr) std::memcpy(&v, obj->id, 4);
  return v;
}
inline int32_t ObjLen(const KFS_MSG* obj) {
  int32_t v = 0;
  if (obj != nullptr) std::memcpy(&v, obj->length, 4);
  return v;
}
inline unsigned char* ObjData(const KFS_MSG* obj) {
  return obj == nullptr
             ? nullptr
             : const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(obj)) + 8;
}
inline int32_t ObjDataLen(const KFS_MSG* obj) {
  return obj == nullptr ? 0 : ObjLen(obj) - 8;
}
inline KFS_MSG* ObjEnd(const KFS_MSG* obj) {
  if (obj == nullptr) return nullptr;
  return reinterpret_cast<KFS_MSG*>(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(obj)) + ObjLen(obj));
}
inline KFS_MSG* ObjFirstMember(const KFS_MSG* obj) {
  return reinterpret_cast<KFS_MSG*>(ObjData(obj));
}
// At most size - 1 characters of the data and a terminator; nothing for a null buffer or
// a size below 1. Result 0.
int32_t ObjGetText(const KFS_MSG* obj, char* buffer, int32_t size);
// The first data word (0 when the data is shorter than a word). Result 0.
int32_t ObjGetInt(const KFS_MSG* obj, int32_t& result);
// A new terminated copy of the data when there is any, else null. Result 0, or 101.
int32_t ObjGetTextAlloc(const KFS_MSG* obj, char*& result);
// A new terminated copy of the data; null when memory is short.
char* ObjTextCopy(const KFS_MSG* obj);
// Builds an object and appends it to the message. 0, 101, or the append's code.
int32_t ObjAddField(int32_t id, const void* data, int32_t datalen, KFS_MBUF* msg);
// ObjAddField with the text padded by KfsPadText.
int32_t ObjAddPaddedText(int32_t id, const char* text, KFS_MBUF* msg);

// Messages.
KFS_MBUF* MsgBufNew();
KFS_MBUF* MsgBufNewSized(int32_t size);
KFS_MBUF* MsgNew(int32_t id);
KFS_MBUF* MsgNewRequest();
void MsgFree(KFS_MBUF* msg);
inline KFS_MSG* MsgData(const KFS_MBUF* msg) {
  return msg == nullptr ? nullptr : reinterpret_cast<KFS_MSG*>(msg->data);
}
int32_t MsgBufUsed(const KFS_MBUF* msg);
// Appends count bytes: the offset at which they were placed, or -2 with the buffer unchanged.
int32_t MsgBufGrow(KFS_MBUF* msg, const void* bytes, int32_t count);
// Copies count bytes over the used part at offset: 0, or 105 with nothing copied.
int32_t MsgBufOverwrite(KFS_MBUF* msg, int32_t offset, const void* bytes, int32_t count);

// The append family: a complete object (or a second message's top object) becomes the last
// member of the message's top object, or the top object of an empty buffer. The Append
// forms take the source over on success only. Without "At": 0 or 101; with: the offset of
// the copy or -2. The message is unchanged after a failure.
int32_t MsgCopyObj(KFS_MBUF* msg, const KFS_MSG* obj);
int32_t MsgAppendObj(KFS_MBUF* msg, KFS_MSG* obj);
int32_t MsgCopyObjAt(KFS_MBUF* msg, const KFS_MSG* obj);
int32_t MsgAppendObjAt(KFS_MBUF* msg, KFS_MSG* obj);
int32_t MsgCopy(KFS_MBUF* msg, const KFS_MBUF* src);
int32_t MsgAppend(KFS_MBUF* msg, KFS_MBUF* src);
int32_t MsgCopyAt(KFS_MBUF* msg, const KFS_MBUF* src);
int32_t MsgAppendAt(KFS_MBUF* msg, KFS_MBUF* src);

// Diagnostic prints. MsgBufDump and MsgDumpWords print every data word of a message, a
// password of a request among them: nothing in the engine calls them on a request.
void MsgBufSubsysDump(std::FILE* stream);
void MsgBufDump(std::FILE* stream, const KFS_MBUF* msg);
void MsgDumpWords(std::FILE* stream, const KFS_MSG* obj);
