// Record construction: headers from descriptors with the current drawing attributes,
// records linked into their owner's member list with the next property number, first
// images of sectioned data blocks, data block filling with the type-information serial,
// number pairs of filter records, value insertion, plane and 3-D line records.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void el_applyattr(const int32_t* desc, int32_t* hdr);
void el_mkrec(const int32_t& mode, const int32_t* desc, const int32_t& w, const int32_t& n,
              const void* values, int32_t& number, ELEM_REF& elem, int32_t& status);
void el_mkprop(const int32_t& mode, const int32_t* desc, const int32_t* link, const int32_t& n,
               const int32_t* words, int32_t& id, ELEM_REF& elem, int32_t& status);
// image receives at most 7 + s words (7 when s is out of range).
void el_propinit(const int32_t& mode, const int32_t& s, int32_t* image, int32_t& len,
                 int32_t& status);
void el_initdata(const int32_t& index, const int32_t& model, const int32_t& type,
                 const int32_t& sub, const int32_t& n, const int32_t* words, int32_t& status);
void el_ownerkey(const int32_t& type, const int32_t& sub, int32_t& key);
int32_t el_getid(const ELEM_REF& e);
void el_getnumpair(const ELEM_REF& f, const int32_t& key, int32_t& next, int32_t& step,
                   int32_t& status);
void el_putnumpair(const ELEM_REF& f, const int32_t& key, const int32_t& next, const int32_t& step,
                   int32_t& status);
void el_insvals0(const ELEM_REF& e, const int32_t& n, const int32_t& p, int32_t& status);
// Inserts n values at the 0-based value index p (0 to the value count): the later values
// move up and the block grows, counted against the model's size limit. Status 0; 2 for an n
// below 0 or an index outside the block; 1 no data block; else that of the growth. On any
// status but 0 nothing is changed.
void el_insvals(const ELEM_REF& e, const int32_t& n, const int32_t& p, const double* values,
                int32_t& status);
// Removes n values from the 0-based value index p (twice as many words in a double-precision
// element): the later values move down and the block shrinks, its freed tail becoming a free
// block. Nothing happens when the values do not lie within the block or n is not above 0.
void el_delvals(const ELEM_REF& e, const int32_t& n, const int32_t& index);
void el_putvals(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
                const double* values, int32_t& status);
void el_mk16000(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status);
void el_mk11008(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status);
