// Model-file services that creation, deletion and the size accounting call: the base
// record, the size walk, the view-record count, text records, sub-record rewrite, element
// rebuild and the unit conversion of a model.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/copy/mfxform.h"

// Creates a record of the type with n zero values in the current model as root entry 18.
void mf_strvprec3(const int32_t& type, const int32_t& n, ELEM_REF& ref, int32_t& status);
// Size of the element (with its members) in weight units.
void mf_walkel(const ELEM_REF& e, int32_t& size, int32_t& status);
// Whether one more view record may be made in the current model (counts: two words).
void mf_rdhdr(int32_t* counts, int32_t& status);
void mf_dvrec3(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
               const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status);
