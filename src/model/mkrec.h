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
void el_putvals(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
                const double* values, int32_t& status);
void el_mk16000(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status);
void el_mk11008(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status);
