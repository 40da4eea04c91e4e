// Export of texts: the text element record (type 1002) in its compact or full form, and the
// records of reference elements with texts (type 3018 subtypes 1 to 4: leader, circle and
// symbol notes and notes with their leaders), each the element's points followed by its text
// as host text words, with the placement of a note's group.
//
// The converters take the frame's arguments (dtelrec.h) and set the export's current text
// element. Texts keep at most the words their record holds (129, 36 or 2); a longer text is
// cut between characters and reported (800279).
#pragma once

#include <cstdint>
#include <vector>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Words of the text attribute record that a note's group reads (the 14 words of txt_settext).
constexpr int32_t DT_TXTATTR = 14;

// Text element: record codes 0 and 2 convert, any other reports 800157. Kind 8, class 3
// (compact: height, word A, x, y) when the proportions, slant, spacing, weight, width and font
// are the transfer's standard ones, else class 1 (full: also width, word B, pitch, line pitch
// and the width value); then the text words.
void dt_out1002(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);

// Leader note (kind 14, class 3): the line's normal, its start and length, and with a text the
// signed distance of the text origin from the line's end; up to 129 text words. A line of
// zero length is reported (800026) and nothing is written.
void dt_out3018s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Circle note (kind 14, class 5): the circle's three values, the radius negated for a line
// justification of 1 under version code 3300; up to 36 text words.
void dt_out3018s2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Symbol note (kind 14, class 4): 0, 0 and the position; two text words (blanks without a
// text).
void dt_out3018s3(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Note with its leader: record code 0 or 1 the text form (kind 8, class 4 or 6, four values),
// 2 the leader-line form (kind 2 in the leader's font, ten values with packed words at 8 and
// 10); up to 36 text words. A leader member in line font 8: 800336, status 100, nothing
// written.
void dt_out3018s4(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);

// The group of a note: code in (0 or 1 the text form, else the leader-line form), its text
// attribute record (attr, 14 words), its placement p (10 values: the three points of
// txt_settext in p1 to p6, changed into the record's values) and the record descriptor h
// (flag, class, kind, view; class and kind set). A text form at another angle than 0 or 900
// writes the note's text and line members as separate elements when record kind 114 has code
// -2, else reports the note (800171); status is that of those writes.
void dt_outgrp3018(int32_t& code, const int32_t& msg, const ELEM_REF& elem, const int32_t* attr,
                   double* p, int32_t* h, const ELEM_INFO& info, int32_t& status);

// The members of a group from its member list, no further than its data block holds; comps
// the count the list gives.
std::vector<ELEM_REF> dt_grpmembers(const ELEM_REF& e, int32_t& comps);
