// The attribute control element AT_CTL (type 4504, root entry 6) and the attribute value
// table AT_TAB (type 4505, root entry 8) of a model, the current drawing attributes AT_CUR
// applied to new elements, and the copying of display attributes between elements.
//
// AT_CTL data words (from 0): 0 colour count n (byte 3), current colour (byte 2),
// switches 1-6 (bits 7-2), 7 (bit 1), 8 (bit 0); 1 and 2 display attribute bytes; 3 zero;
// 4 priority 5 (byte 0); 5 priorities 1-4 (bytes 3-0); 6-15 the five priority colours;
// 16 onward the n colours of the model's colour table. Each colour is a colour word
// (byte 3 = 50 or the fourth value, then red, green, blue in hundredths) and a state word.
//
// AT_TAB: 512 words; values 0-239 table 1 (line widths), 240-479 table 2 (text widths,
// entry 16 never used), 480-510 table 3, 511 the counts (bytes 3, 2, 1). An entry is a
// 4-byte real; a negative value marks the entry's flag.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t AT_CTLTYPE = 4504;
constexpr int32_t AT_TABTYPE = 4505;
constexpr int32_t AT_CTLROOT = 6;  // root entries
constexpr int32_t AT_TABROOT = 8;
constexpr int32_t AT_PRIOWORD = 6;   // first word of the priority colours
constexpr int32_t AT_COLRWORD = 16;  // first word of the colour table
constexpr int32_t AT_TABWORDS = 512;
constexpr int32_t AT_TABCOUNTS = 511;

// Current drawing attributes: three words.
struct AT_CUR {
  int32_t w[3];
};
extern struct AT_CUR at_cur;
// Resets the three words: zero, then applying switched on (word 2 bits 16-31 all ones).
void AT_CUR();

int32_t at_getcolor();
int32_t at_getcolor2();
int32_t at_getfont();
int32_t at_getfont2();
int32_t at_getwidth();
int32_t at_getwbyte();
int32_t at_getbyte2();
int32_t at_getbyte3();
int32_t at_isactive();  // -1 when applying is on, 0 when off
void at_setcolor(const int32_t& v);
void at_setfont(const int32_t& v);
void at_setfont2(const int32_t& v);
void at_setwidth(const int32_t& v);
void at_setwbyte(const int32_t& v);
void at_setbyte2(const int32_t& v);
void at_setbyte3(const int32_t& v);
void at_setactive(const int32_t& v);

// AT_CTL of the current model (of model 227 in overlay modes 1 and 2 when the current
// handle is a user model); index: the root entry's anchor index in the data array.
void at_ctlref(int32_t& index, ELEM_REF& ref);
// Colour count of an AT_CTL as the record holds it: word 0 byte 3, bounded by its block.
int32_t at_ctlcount(const ELEM_REF& ctl);

// Mode 5 (or -5) reads priority colour index (1-5), mode 6 colour index; the sign of
// modes 1-4, 7 and 8 says whether the display palette follows.
void at_ctlrec(const int32_t& mode, const int32_t& index, int32_t* words, int32_t& state,
               int32_t& status);
void at_curcolor(const int32_t& op, int32_t& colour, int32_t& status);

void at_gettab(const int32_t& mode, ELEM_REF& ref, int32_t& status);
// at_gettab under the name the export's width tables call it by.
void at_getctl(const int32_t& op, ELEM_REF& ref, int32_t& status);
void at_mktab(int32_t& status);
void at_entry(const int32_t& op, const int32_t& t, const int32_t& e, int32_t& flag, double& value,
              int32_t& status);
void at_getval(const int32_t& op, const int32_t& t, const double& value, int32_t& entry,
               int32_t& status);
void el_widthcode(const int32_t& op, const ELEM_REF& e, int32_t& t, int32_t& entry, int32_t& code,
                  int32_t& status);
void el_setwpair(const int32_t& mode, const ELEM_REF& e, const double& value, const int32_t& b2,
                 const int32_t& b3, int32_t& entry, int32_t& status);
void el_setfont_grp(const ELEM_REF& e, const int32_t& font, int32_t& old, int32_t& status);
void el_copyattr(const int32_t& flags, const ELEM_REF& src, const ELEM_REF& dst, int32_t& status);
// The full transfer of colour, display, font and width from src onto dst; el_copyattr skips
// it when el_attrsheld finds that dst already holds all it would write but the font class.
void el_transattr(const int32_t& flags, const ELEM_REF& src, const ELEM_REF& dst, int32_t& status);
bool el_attrsheld(const int32_t& flags, const ELEM_REF& src, const ELEM_REF& dst);

// Exported in tavrin.h: pccpri, pccsws.
