// The structural check of a model read from a file, run before anything walks its blocks:
// the data blocks tile the data array, the header words that name blocks name block
// starts, the words that name elements name header slots, and the free chain is sound.
#pragma once

#include <cstdint>

// Status 80 when the arrays of the model in the slot break a rule; status is left as
// given otherwise.
void mf_validate(const int32_t& handle, int32_t& status);
// The same check of arrays described by a model record (words 0 to 8 and the level word
// 21), in a slot or not: the writer checks with it the arrays it is about to store.
void mf_validrec(const int32_t* rec, int32_t& status);
