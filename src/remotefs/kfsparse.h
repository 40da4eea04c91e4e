// The formatted read of object trees: the "Name=value" lines of the dump read back into
// objects. Each data type has a read method (slot 5) that takes the length and id just
// read (the header) and appends the object it builds to the context's target message.
// The lines come from the script reader, which skips blank and comment lines and runs
// command lines where they stand.
#pragma once

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsobj.h"

// The longest data line the reader takes.
constexpr int32_t KFS_PARSELINEMAX = 120;

// Read methods: (slot, header, context) -> 0 or a return code. The header is an 8-byte
// object head (length and id in host order); the context gives the input (word 3), the
// header (words 4 and 5) and the target message (word 7).
int32_t NoneParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);
int32_t IntParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);
int32_t CodeParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);
int32_t ReqOidParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);
int32_t TextParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);
int32_t HexParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);
int32_t CompParse(int32_t slot, KFS_MSG* header, KFS_MCTX* ctx);

// The next data line, trimmed at both ends. A continuation line ("+...") gives a null name
// and the rest after the "+", leading blanks skipped; any other line needs an "=" (else
// 108) and splits at the first one. Name and value stay valid until the next line is
// read. 0, -1 at the end of the input, or the code of a command line run on the way.
int32_t ParseLine(std::FILE* input, const char*& name, const char*& value);
// ParseLine, and the line must carry the name: 109 for a continuation or another name.
int32_t ParseField(std::FILE* input, const char* expected, const char*& value);
// ParseField with "Data".
int32_t ParseData(std::FILE* input, const char*& value);
// The length and name lines into the header. -1 when the input ends at the length line,
// 108 when it ends at the name line or the length is below 8 or not a number, 102 for a
// name the class table does not hold.
int32_t ParseHeader(std::FILE* input, KFS_MSG& header);
// The quoted text pieces of an object of length data characters into buffer; count is
// what was copied. 108 for a piece without its quotes, a named line where a continuation
// was due, or the input ending; 109 for more characters than length.
int32_t ParseTextLines(std::FILE* input, char* buffer, int32_t length, int32_t& count);
// The byte lines of an object of length data bytes into buffer; bytes beyond length are
// dropped. 108 for a line without its quotes or with a group that is not hexadecimal, a
// named line where a continuation was due, or the input ending.
int32_t ParseHexLines(std::FILE* input, unsigned char* buffer, int32_t length, int32_t& count);
// The bytes of one byte line's value (after its "x'" and before its closing quote): the
// offset word skipped, then up to four groups of 8 hexadecimal digits, ended early by the
// character column ("*...") or the line's end. The number of bytes (at most 16), or -1
// for a group that is not 8 hexadecimal digits.
int32_t ParseHexLine(const char* line, unsigned char* bytes);
