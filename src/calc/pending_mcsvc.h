// pending: model-file services that the macro streams call and the model-file subsystem
// does not offer yet: the creation of an empty element of a given type in a model and
// the two view-record steps that make sure a model's view-set records exist.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfupgview.h"

// An empty element of the descriptor's type (8 words: type, subtype, attribute word, ...)
// in the model of the handle (0: the current model), linked into the current view's list
// of its record kind (24 for a text document: see mf_upg_pv2). Status 0, or that of the creation (e
// is (0, 0) then).
void mf_upg_txt(const int32_t* desc, const int32_t& model, ELEM_REF& e, int32_t& status);
