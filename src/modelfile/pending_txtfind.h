// pending: the text records of the model files are not built yet; the look-up of an
// element's text record finds none.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Status 0 with the record's number and reference; 12 the element takes no text; 201 none.
void mf_txtfind(const ELEM_REF& e, int32_t& number, ELEM_REF& rec, int32_t& status);
