// Export of area fills (type 3025): one record of kind 10 with the fill's bounding box, fill
// values and six reals, every boundary loop of its fill element and the items of its second
// part (type 2011 or 2012); and the readers of those items.
//
// Items of a second part: a head word (kind in bits 16-31, length in words with the head in
// bits 0-15, a signed 16-bit number) followed by length - 1 words. A head whose length is
// below 1 or that runs past the data block ends the items.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// The 0-based word offset of the head of item k (from 1) of the fill part. Status 0; 2 when
// there is no item k (the block ends first, or a length below 1 is met on the way).
void dt_fillseek(const ELEM_REF& part, const int32_t& k, int32_t& offset, int32_t& status);

// Item i of the second part of elem (an area fill, or the part itself): mode 0 takes i as the
// item number, any other mode as the head's word offset. n := min(length - 1, max) words into
// out and kind := the item's kind. Status 0; 1 for another type or an area fill without a
// second part; 2 when there is no such item.
void dt_outfill(const int32_t& mode, const ELEM_REF& elem, const int32_t& i, const int32_t& max,
                int32_t* out, int32_t& n, int32_t& kind, int32_t& status);

// The area fill converter (frame arguments of dtelrec.h). Record code 0: status 100, nothing
// written or reported; 1 and 2 convert; others report 800157. The record's exact size is
// counted before anything is written: a record that does not fit below the capacity (or
// whose length passes 65,535 words) gives 800014 and 99 with nothing written. Subtypes other
// than 0 and 1: 800292; no work memory: 800299; more than 1,000 fill values: 800294; code 1
// without a pattern: 800300 and 800026; a damaged second-part item: 800026. Each of those
// gives status 100 and writes nothing. recno is 0 until the record is complete.
void dt_outafill(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
