// Workers on dimension texts and named values: splitting a dimension text into its
// delimited groups and joining it again, the box of a text element, the label of a
// named-value note, creating such notes and making a dimension parametric.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Room of each of the five pieces, in units with the 0 unit.
constexpr int32_t MF_PIECEROOM = 513;
// The group delimiter (the value delimiter U+F701 of the text code table).
TEXT16 mf_groupdelim();

// Mode 2 joins the five pieces (counts[i] units of pieces[i]) and stores them as the text
// of e; other modes split e's text without its trailing blanks at the delimiter: leading
// text, first group, middle text, second group, trailing text. Status that of the text
// read or write.
void mf_upg_w10(const int32_t& mode, const ELEM_REF& e, int32_t* counts,
                TEXT16 (*pieces)[MF_PIECEROOM], int32_t& status);
// Where the split of the other modes puts the five pieces of a text already read (bytes / 2
// units of t): piece i is the counts[i] units from starts[i], each at most its room less
// the 0 unit.
void mf_upg_w10at(const TEXT16* t, const int32_t& bytes, int32_t* starts, int32_t* counts);
// The four corners (eight values) of a text element's box.
void mf_upg_w11(const ELEM_REF& e, double* box);
// label := name, then " = " and the value when the name-display option is 2 or mode is -2.
// room: units of label with the 0 unit.
void mf_upg_w2(const int32_t& mode, const TEXT16* name, const double& value, const int32_t& unused,
               TEXT16* label, const int32_t& room);
// A named-value note of subtype 50-52 (103 another), named name, with the expression in
// sub-record 300/0 and the value in 100/0. 11 the name has a value already.
void pa_mknamedval(const int32_t& subtype, const TEXT16* name, const TEXT16* expr,
                   const double& value, ELEM_REF& note, int32_t& status);
// Makes a dimension parametric: the notes NAME, NAME.UT and NAME.LT. 103 it has a text
// component already or is of kind 11, 12 or 13; 21 a name of more than 17 characters.
void pa_dimparam(const ELEM_REF& dim, const TEXT16* name, int32_t& status);
