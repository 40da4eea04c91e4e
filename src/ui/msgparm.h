// Message parameters: the staging area of values and the substitution of its values into
// the marker runs of a message text, and the routines that stage values and show or return
// a message with them.
#pragma once

#include <cstdint>

#include "tavrin.h"  // ntmsg
#include "ui/text16.h"

constexpr int32_t MP_MAX = 32;       // entries of each kind
constexpr int32_t MP_TEXTLEN = 100;  // units of a staged text
constexpr int32_t MP_STAGE = 10;     // values an entry routine stages
// Room of a substituted message text (units, then the 0 unit).
constexpr int32_t MP_RESULT = 1024;

struct MSGPARM_AREA {
  int32_t i[MP_MAX];  // entry k at k - 1
  double d[MP_MAX];
  int32_t width, decimals;  // of the fixed, exponent and range forms
  TEXT16 t[MP_MAX][MP_TEXTLEN + 1];
};
extern MSGPARM_AREA MSGPARM;

// Substitutes values 1 to count of the kind into the marker fields of the template; result
// room MP_RESULT + 1 units. count (capped at 32) becomes the number of fields filled.
// Status 0, 2 for a kind without a form.
void ms_subst(int32_t& count, const int32_t& kind, const TEXT16* tmpl, TEXT16* result,
              int32_t& status);
void ms_msgtext(const int32_t& n, const int32_t& kind, const int32_t& count, TEXT16* result);
void ms_text16(const int32_t& n, TEXT16* result);
// Units of a message text that ms_textv gives, with its 0 unit.
constexpr int32_t MS_TEXTMAX = 101;
// The text of message n with its parameters (at most cap - 1 units and a 0 unit) and its
// length in bytes; an unknown message gives an empty text.
void ms_textv(const int32_t& n, TEXT16* text, int32_t cap, int32_t& bytes);
void ms_inttext16(const int32_t& n, int32_t& count, const int32_t* values, TEXT16* result);
// native room 1026 bytes.
void ms_inttext(const int32_t& n, int32_t& count, const int32_t* values, char* native);
// ms_inttext under the name the translation report calls it by.
void ms_show10b(const int32_t& n, int32_t& count, const int32_t* values, char* native);
void ms_shownum(const int32_t& n, const int32_t& count, const double* values);
// texts: count fields of fieldlen bytes one after another.
void ms_showtxt(const int32_t& n, const int32_t& count, const char* texts, const int32_t& fieldlen);
void ms_show16(const int32_t& n, const int32_t& elemlen, int32_t& count, const TEXT16* texts);
void ms_text16p(const int32_t& n, const int32_t& elemlen, int32_t& count, const TEXT16* texts,
                TEXT16* result);
// Copies a 16-bit text up to its terminator (at most 100 units) into staged text k.
void ms_stagetext(int32_t k, const TEXT16* text);
