// Text conversion between code sets: native text to 16-bit text and back through the
// converters, the conversion of names to and from the name code set, the fixed EBCDIC
// tables of the transfer file, and the list of codes a transfer could not convert.
// Each conversion that names a code set leaves the direction's current converter as it
// found it.
#pragma once

#include <cstdint>

#include "tavrin.h"  // uc2nat, ntxcpy
#include "ui/text16.h"

// Most 16-bit units cs_nat2ucs produces (then a terminator): the result needs 257 units.
constexpr int32_t CV_MAXUNITS = 256;
// Most bytes uc2nat and cs_ucs2nat produce (then two NUL bytes): the result needs 1026.
constexpr int32_t CV_MAXBYTES = 1024;

// Native text to 16-bit text. Selector 1 the input code set, 2 the native code set, 3 the
// code set passed (0: the current converter), 4 the host code set for cset 1 or the second
// host code set otherwise, 5 UCS1 passing unmapped units through, any other UCS1 with the
// table's default. The source is a NUL-terminated byte text, or a 16-bit text when the code
// set has class 4 or is UCS1. Status 0; 3 when the converter cannot be opened; 4 when part
// of the source was not converted.
void cs_nat2ucs(const int32_t& selector, const int32_t& cset, const void* source, TEXT16* result,
                int32_t& status);
// cs_nat2ucs into room units (then the 0 unit; result holds room + 1): for callers whose
// texts are longer than a shown line (the graphics layer's 512-character texts).
void cs_nat2ucsn(const int32_t& selector, const int32_t& cset, const void* source, TEXT16* result,
                 const int32_t& room, int32_t& status);
// uc2nat for engine callers (the exported routine calls it).
void uc2nat_text(const int32_t& cset, const TEXT16* source, char* result, int32_t& status);
// 16-bit text to native text with fall-backs: kind 1 or 2 the class of the primary code set
// that converted all of it, 4 the secondary one did, 3 neither did and the result holds the
// 16-bit text passed through. Status 0 or that of the class look-up.
void cs_ucs2nat(const int32_t& selector, const TEXT16* source, char* result, int32_t& kind,
                int32_t& status);
// Direction 3 native to 16-bit (room 512 bytes), 4 16-bit to native (room 1024), stopping
// at the first unmapped sequence, with the code set's converter (0: the current one).
// srclen (bytes) is left holding the unconverted rest; reslen the bytes produced, followed
// by two NUL bytes. Status 3 when the converter cannot be opened, else the bytes left.
void cs_ucs2natn(const int32_t& direction, const int32_t& cset, const void* source, int32_t& srclen,
                 void* result, int32_t& reslen, int32_t& status);
// count bytes EBCDIC to ASCII.
void cs_ebc2asc(const int32_t& count, const uint8_t* source, uint8_t* result);
// The bytes of a NUL-terminated ASCII text to EBCDIC; the byte count.
int32_t cs_asc2ebc(const char* source, uint8_t* result);
// Reads 2 (kind 2) or 4 hexadecimal digits of text from column (from 1) on and adds them
// to the unconvertible-code list unless listed already or the list is full. Text without
// such digits there adds nothing.
void tx_hexcode(const char* text, const int32_t& kind, const int32_t& column);
// tx_hexcode under the name the host-text conversion calls it by.
void tx_fmtnum(const char* text, const int32_t& kind, const int32_t& column);

// The two fixed EBCDIC tables.
extern const uint8_t cs_asc2ebc_table[256];
extern const uint8_t cs_ebc2asc_table[256];
