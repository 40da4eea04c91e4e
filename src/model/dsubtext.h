// Packed record content: data sub-records of form 1 (a byte string) and form 20 (a list of
// typed items), and two text helpers used on such contents.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Status of a data sub-record whose lengths or counts do not fit the record (or the
// caller's room); nothing is written then.
constexpr int32_t DSUB_BADREC = 12;

// Reads sub-record (code, sub) as a byte string into a text field of the given width.
// Status 0; 1 no sub-record section; 2 not found; DSUB_BADREC when the stored byte count
// is negative or exceeds the bytes the sub-record holds.
void el_dsubtext(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind,
                 int32_t& form, int32_t& count, char* field, const int32_t& width, int32_t& status);
// Reads a form-20 sub-record: items receives (kind, count) pairs (room for itemcap words),
// values the delivered words (room for valcap words). itemlen is 2c, 0 when nothing is
// read. Status 0; 1 or 2 from the search; DSUB_BADREC when an item does not fit the record,
// a size word is 0 or not positive, or the output room is too small.
void el_dsubitems(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind,
                  int32_t& form, int32_t& itemlen, int32_t* items, const int32_t& itemcap,
                  int32_t* values, const int32_t& valcap, int32_t& status);
// The characters after the terminated text up to width w become blanks; status 1 for an
// empty text.
void tx_blankpad(const int32_t* unused, char* field, const int32_t& w, int32_t& status);
// Mode 1: cut at the first cut mark; mode 2: remove every drop mark (both from the
// special characters of the language environment). Status 1 for another mode.
void tx_stripch(const int32_t& mode, TEXT16* text, int32_t& status);
