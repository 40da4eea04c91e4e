// Multibyte and wide-character calls of the UNIX-emulation runtime for the code pages the
// engine runs under. The C library here has no locales for them, so the runtime's own
// calls are given here under names of their own; nothing else in the process changes.
// A wide character is the code of the character in the current code page: the byte for a
// single-byte page, lead byte * 256 + trail byte for a two-byte character.
#pragma once

#include <cstddef>
#include <cstdint>

// Selects the code page of the calls below: 932, 936, 949 or 950 are the two-byte pages
// (lead bytes 81-9F and E0-FC for 932, 81-FE for the others); any other value gives one
// byte a character. The start value is 1252.
void nut_setcodepage(int codepage);
int nut_codepage();
// The longest character in bytes (1 or 2).
int nut_mb_cur_max();

// Bytes of the character at s, looking at most n bytes: 0 at a NUL, -1 when the bytes are
// no complete character (a lead byte followed by a byte that is no trail byte, or cut off).
int nut_mblen(const char* s, std::size_t n);
// Converts the NUL-terminated text to at most n wide characters (a terminator counts when
// it fits); result the number before the terminator, or (size_t)-1 at an invalid sequence.
// dst null: only counts.
std::size_t nut_mbstowcs(wchar_t* dst, const char* src, std::size_t n);
// Converts wide characters up to their 0 into at most n bytes (the NUL when it fits); a
// character that does not fit whole is not written. Result the bytes before the NUL, or
// (size_t)-1 for a value that is no character of the code page.
std::size_t nut_wcstombs(char* dst, const wchar_t* src, std::size_t n);
// Case of a wide character: the ASCII letters, and for the single-byte pages the letters
// of the Latin-1 range; everything else is returned unchanged.
wchar_t nut_towupper(wchar_t c);
wchar_t nut_towlower(wchar_t c);
