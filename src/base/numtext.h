// Number texts and numeric formatting: digit fields, integers and reals written into
// fields of a given width with an overflow mark, and numbers scanned from texts.
// Every conversion runs in the C locale, whatever the process locale is.
#pragma once

#include <cstdint>

// The integer of the first n characters of a digit field (digits, blanks, one sign
// anywhere); 0 for any other character, a second sign or a value beyond 32 bits.
// The result is also stored into value.
int32_t ut_dig2int(const int32_t& n, const char* text, int32_t& value);
// value left-justified and blank-padded into a field of len characters; a field too
// short keeps the lowest digits.
void ut_int2txt(const int32_t& value, char* field, int32_t len);

// value ("%ld") into output: a word array (one character a word, then a zero word) when
// wordflag is 1, else a NUL-terminated text; width "*" when it does not fit. Result: the
// number of characters written.
int32_t ut_fmtint(const int32_t& value, void* output, const int32_t& width, int32_t wordflag);
int32_t ut_fmtintw(const int32_t& value, int32_t* output, const int32_t& width);
int32_t ut_fmtintc(const int32_t& value, char* output, const int32_t& width);

// Reals with ndig significant digits fitted into width characters (ut_fitnum).
// g forms "%-.*g", p forms "%-#.*G"; r 32-bit, d 64-bit; w word array, c text.
int32_t ut_fmtrgw(const float& value, int32_t* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtrgc(const float& value, char* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtdgw(const double& value, int32_t* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtdgc(const double& value, char* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtrpw(const float& value, int32_t* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtrpc(const float& value, char* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtdpw(const double& value, int32_t* output, const int32_t& ndig, const int32_t& width);
int32_t ut_fmtdpc(const double& value, char* output, const int32_t& ndig, const int32_t& width);

// Fits a formatted real of length characters into width characters: "+" signs, leading
// zeros and empty exponents dropped, fraction digits cut (not rounded) when the point
// lies within the room, else width "*". Output as for ut_fmtint (width+1 bytes or words).
int32_t ut_fitnum(const char* text, const int32_t& length, void* output, const int32_t& width,
                  int32_t wordflag);

// Scanners; pos counts from 1 and moves past what was read.
int32_t ut_scanint(const char* text, int32_t& pos);
float ut_scanreal(const char* text, int32_t& pos);
double ut_scandbl(const char* text, int32_t& pos);
// The characters of a real at pos into numtext (at most capacity bytes: the number, a
// blank and a NUL; D exponents become e). Result its length, 0 when there is none.
int32_t ut_scannum(const char* text, int32_t& pos, char* numtext, int32_t capacity);
