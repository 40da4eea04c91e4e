// Operations on native texts: bytes of the session's code set ended by a NUL. Character
// boundaries come from the runtime's multibyte calls for the code page the language
// environment selected; the multibyte operations never look at more than 1024 bytes.
#pragma once

#include <cstdint>

#include "tavrin.h"  // lc2uc

// Bytes before the NUL.
void tx_strlen(const char* text, int32_t& n);
// Characters before the NUL or byte 1024; at an invalid sequence counting stops and the
// count is one less than the characters before it.
int32_t tx_mbchars(const char* text);
void tx_mblen(const char* text, int32_t& n);
// Appends to dst (a native text) the bytes of the first n characters of src, stopping at
// src's NUL, an invalid sequence or byte 1024, and terminates dst.
void tx_mbcopy(char* dst, const char* src, const int32_t& n);
// dst becomes the first n characters of src.
void tx_nat2wcs(const int32_t& n, const char* src, char* dst);
// Mode 1: n bytes of src and a NUL; any other mode: the first n characters.
void tx_ncopy(const int32_t& mode, const int32_t& n, const char* src, char* dst);

// The case change shared by lc2uc (to upper) and tx_lowerpath (to lower): the first
// length bytes of src as a multibyte text, every 7-bit letter changed, written back as at
// most length bytes into dst. Nothing is written when the text yields no character.
void tx_casechange(const char* src, int32_t length, char* dst, bool upper);
