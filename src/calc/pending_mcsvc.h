// pending: model-file services that the macro streams call and the model-file subsystem
// does not offer yet: the creation of an empty element of a given type in a model and
// the two view-record steps that make sure a model's view-set records exist.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// An empty element of the descriptor's type (8 words: type, subtype, attribute word, ...)
// in the model of the handle (0: the current model), linked into the current view's list
// of its record kind (24 for a text document: see mf_upg_pv2). Status 0, or that of the creation (e
// is (0, 0) then).
void mf_upg_txt(const int32_t* desc, const int32_t& model, ELEM_REF& e, int32_t& status);
// Status 103 when the element is not a view record (20600, 20601); else 0 when its member
// table holds an entry of code 21 and 201 when it does not.
void mf_upg_pv1(const ELEM_REF& view, int32_t& status);
// Completes a view record: without the entry of code 21 the five viewport entries of
// codes 21 to 25 are added (the lists of text lines and text documents among them); then
// sub-records 11/1 (value 0) and 110/0 (value 1) are written. Status 0; -1 when a sub-record cannot
// be written; else that of the steps.
void mf_upg_pv2(const ELEM_REF& view, int32_t& status);
