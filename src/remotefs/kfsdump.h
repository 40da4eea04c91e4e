// The formatted dump of object trees: "Name=value" lines, four blanks of indent per nesting
// level. Each data type has a dump method (slot 4); the context gives the output stream
// and the level. Without a stream a dump method writes nothing and succeeds.
#pragma once

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsobj.h"

// Dump methods: (slot, object, context) -> 0 or a return code.
int32_t NoneDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t CompDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t IntDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t CodeDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t TextDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t HexDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t ReqOidDump(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);

// The length and name lines of the object at the context's level.
void ObjDumpHeader(const KFS_MSG* obj, const KFS_MCTX* ctx);
// The data line of an integer object (its first data word; 0 when it has none).
void IntDumpData(const KFS_MSG* obj, const KFS_MCTX* ctx);
// The text data lines of a terminated copy of the object's data. 0, or 101.
int32_t TextDumpData(const KFS_MSG* obj, const KFS_MCTX* ctx);
// The byte data lines of the object's whole data.
void HexDumpData(const KFS_MSG* obj, const KFS_MCTX* ctx);
// "Data=<n>" at the context's level.
void DumpNumber(int32_t value, const KFS_MCTX* ctx);
// The text (up to its first zero, at most MAXDATA characters) in quoted pieces of
// 112 - 4 x level characters, the level capped at 23, then the skipped-characters line.
void DumpTextLines(const char* text, const KFS_MCTX* ctx);
// At most MAXDATA of the count bytes in lines of four 4-byte groups with offset and
// character column, then the skipped-bytes line. Only the count bytes are ever read.
void DumpHexLines(const unsigned char* bytes, int32_t count, const KFS_MCTX* ctx);
// True for the ids whose text is a user's password: their dumps show asterisks.
bool KfsIsPassword(int32_t id);
