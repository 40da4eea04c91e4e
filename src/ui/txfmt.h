// Numbers and angles as text: the fixed, exponent, significant-digit and range forms of a
// number as native text, their 16-bit forms, field justification, and the way back from
// 16-bit text to integers and to a calculator value; the conversion of angles between
// radians, degrees and degrees-minutes-seconds. Numbers are always written with a ".".
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Widest fixed or exponent form.
constexpr int32_t TX_MAXWIDTH = 30;
// Room of every native result of the formatters (the text and its NUL).
constexpr int32_t TX_FMTROOM = 32;

// Fixed form with d decimals, left justified in w characters (w above 30 taken as 30; a
// negative w or d as 0). w asterisks when the value does not fit.
void tx_fixfmt(const double& value, const int32_t& w, const int32_t& d, char* text);
// Exponent form, likewise.
void tx_expfmt(const double& value, const int32_t& w, const int32_t& d, char* text);
// Significant-digit form: 9 digits in a double-precision current model, else 6.
void tx_sigfmt(const double& value, char* text);
// Significant-digit form with 16 digits.
void tx_dblfmt(const double& value, char* text);
// Significant-digit form with digits 6, 9 or 16 (the letter E for 6, D otherwise); D + 2
// asterisks for a value that is not finite.
void tx_digfmt(const double& value, int32_t digits, char* text);
// Range form: fixed when low <= |value| < high, else exponent, in w characters (8 to 16);
// "#" when w, low and high do not make a range.
void tx_rngfmt(const double& value, const double& low, const double& high, const int32_t& w,
               char* text);

// The same as 16-bit texts (converted from the native code set; room 33 units).
void tx_fmt2txt(const int32_t& value, TEXT16* text);
void tx_sig2txt(const double& value, TEXT16* text);
void tx_real2txt(const double& value, TEXT16* text);
// tx_real2txt under its second name: the decimal text of a double (16 significant digits).
inline void tx_int2txt(const double& value, TEXT16* text) {
  tx_real2txt(value, text);
}
void tx_fix2txt(const double& value, const int32_t& w, const int32_t& d, TEXT16* text);
void tx_exp2txt(const double& value, const int32_t& w, const int32_t& d, TEXT16* text);
void tx_num2txt(const double& value, const double& low, const double& high, const int32_t& w,
                TEXT16* text);
void tx_numdef(const double& value, const int32_t& w, const int32_t& d, TEXT16* text);

// Pads a 16-bit text to width units: mode 1 blanks after it, mode 2 blanks before it; then
// ends it at width. Nothing for a text already that long, or another mode.
void tx_just(const int32_t& mode, const int32_t& width, TEXT16* text);
void tx_int2fld(const int32_t& value, const int32_t& mode, const int32_t& width, TEXT16* text);
void tx_fix2fld(const double& value, const int32_t& width, const int32_t& d, TEXT16* text);

// Splits text at commas and reads each piece as a decimal integer into values (room
// elements; pieces beyond it are counted but not stored); a piece without a number leaves
// its element. count all pieces; status 4 when there is none, else 0.
void tx_txt2num(const TEXT16* text, int32_t& count, int32_t* values, const int32_t& room,
                int32_t& status);
// Evaluates a 16-bit text with the desk calculator (through the input code set): count
// message slots of codes and of width-character texts; value is the first statement's,
// msgcount the number of statement values, status the calculator's.
void tx_calcexpr(const TEXT16* text, int32_t* codes, const int32_t& count, char* texts,
                 const int32_t& width, double& value, int32_t& msgcount, int32_t& status);

// Angle conversion in place. record: degrees, minutes, seconds and (mode 4) tenths of a
// second. Mode 1 radians to degrees and record; 2 degrees to radians and record; 3 record to
// degrees and radians; 4 as 2 with tenths. A non-finite angle leaves everything unchanged.
void cv_angle(const int32_t& mode, double& radians, double& degrees, int32_t* record);
