// The components of an exported dimension: the end marks of its lines in the host's codes,
// the group writers of its lines, arcs and texts, the order of its members and the choice
// of the members that become component groups.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Most members a dimension's components are chosen from; a line list holds at most as
// many entries, three words each: model handle, element offset, flag (1: the member must
// still be written as a plain line, 0: it is inside the dimension's group).
constexpr int32_t DT_DIMMEMBERS = 100;
constexpr int32_t DT_LISTWORDS = 3;

// The host code of a model end mark in translation mode 0, 1 or 2. Status 9 when it has
// none (code 0 then).
void dt_endmark(const int32_t& mode, const int32_t& mark, int32_t& code, int32_t& status);

// A line component as one group (seven words, eight with an extra end mark), or two groups
// for a role-5 line split by companion marker -2. comp: empty (offset 0), a member, or a
// marker (offset -1 or -2). recno: the position of the last group written; words: the
// words written; apart: 0 when the companion was absorbed into the group, else 1.
// Status 0, 9 (an end mark without host code), 10 (the component cannot be held), or the
// status of the record writers.
void dt_outdimlin(const int32_t& mode, const int32_t& msg, const ELEM_REF& line,
                  const ELEM_INFO& info, const int32_t& count, const ELEM_REF& comp,
                  const ELEM_INFO& compinfo, const int32_t& compcount, const int32_t& dimcode,
                  const ELEM_REF& dim, int32_t& recno, int32_t& words, int32_t& apart,
                  int32_t& status);
// The arc dimension line as one seven-word group; a companion arc (offset above 0) gives
// its end angle and second end mark.
void dt_outdimarc(const int32_t& mode, const int32_t& msg, const ELEM_REF& arc,
                  const ELEM_INFO& info, const int32_t& count, const ELEM_REF& comp,
                  const ELEM_INFO& compinfo, int32_t& recno, int32_t& status);
// The dimension's text placed against the component against (a line or an arc): four
// words and the host text, appended to the component's group at recno (its header's
// length grows by them). words: the words appended. Status 0, 1 (against is neither a line
// nor an arc), 100/101 (the text cannot be held), or the status of the record writers.
void dt_outdimlbl(const ELEM_REF& dim, const ELEM_REF& text, const ELEM_REF& against,
                  int32_t& recno, const int32_t& mode, int32_t& words, int32_t& status);
// The font word of a text group from a 14-word text attribute record: slant, last byte and
// font number; a font number above 255 becomes the default font of the parameter block.
int32_t dt_dimlblfont(const int32_t* attr);

// Members in the order of mode 2: all but the extension lines first, then the lines of
// roles 2 and 3, each side by ascending first end parameter. Status 0; at most 100.
void dt_dimorder(const ELEM_REF* refs, const int32_t& n, ELEM_REF* out, int32_t& status);

// The components of the dimension appended to the group record; words: the words added;
// lines: room for DT_DIMMEMBERS entries, nlines the entries listed. side: 1 when the text
// stands nearer the second side. Status 0, 9, 10, or that of a record-code check or writer.
void dt_outdimcomp(const int32_t& mode, const int32_t& msg, const ELEM_REF& dim,
                   const int32_t& dimcode, int32_t& words, int32_t* lines, int32_t& nlines,
                   const int32_t& side, int32_t& status);
void dt_outdimapx(const int32_t& mode, const int32_t& msg, const ELEM_REF& dim,
                  const int32_t& dimcode, int32_t& words, int32_t* lines, int32_t& nlines,
                  const int32_t& side, int32_t& status);  // the same under its second name
