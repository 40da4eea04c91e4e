// Filter records and their standard contents: the default filter record and the active
// sets of a model's base record with their view, plane and type-19000 records, and two
// look-ups of the overlay-model set-up.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void md_stdrecs(const int32_t& mode, const int32_t& handle, ELEM_REF& rec, int32_t& setno,
                int32_t& status);
void md_setplanerec(const ELEM_REF& e);
void el_putbytesub(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& a,
                   const int32_t& form, const int32_t& n, const uint8_t* bytes, int32_t& status);
void el_getrellist(const ELEM_REF& e, const int32_t& n, const int32_t& start, ELEM_REF* refs);
void md_findnamedgrp(const char* name, const int32_t& first, ELEM_REF& group, const int32_t& len);
