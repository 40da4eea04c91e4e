// Display of text elements (type 1002) and, in models with an auxiliary view, of texts and
// dimensions; the colour placement of texts, the text skew and the PHIGS calls they use.
#pragma once

#include <cstdint>

#include "graphics/giphigs.h"
#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t DP_TXTFONT = 0;       // the default text font
constexpr int32_t DP_APRECMAX = 128;    // words of an application data record
constexpr float DP_TXTMAXH = 10000.0f;  // highest text drawn, in inches

void dp_drwtxt(const ELEM_REF& elref, const int32_t& action, int32_t& drawn);
void dp_drwtxt2(const ELEM_REF& elref, const int32_t& action, const int32_t& isdbl, int32_t& drawn);
// Writes a 0-ended 16-bit text as one text primitive; counted.
void dp_wrttext(const float& x, const float& y, const TEXT16* text);
// Element pointer for a text of colour (draw action only); update 1: the text sets its own
// character attributes.
void dp_txtclr(const int32_t& colour, const int32_t& width, const int32_t& flag,
               const int32_t& action, const int32_t& update);
// Up vector along the base vector turned by a right angle, text skew the difference to the
// given up vector; counts 2.
void dp_txskew(const float& upx, const float& upy, const float& basex, const float& basey);
// Status 0 for the default text font, 2 for any other.
void dp_fontok(const int32_t& font, int32_t& status);

void gi_pro(const float& angle, int32_t& err, GiMx3 m);
void gi_pqopst(int32_t& err, int32_t& status, int32_t& strid);
// Application data element of il integers, rl reals and sl strings (lengths lstr, bytes one
// after the other in str), packed into a record of at most DP_APRECMAX words.
void gi_pap(const int32_t& il, const int32_t* ia, const int32_t& rl, const float* ra,
            const int32_t& sl, const int32_t* lstr, const char* str);
