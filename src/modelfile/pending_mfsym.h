// Model-file services behind symbol loading, the change walk and the operation check.
// pending: mf_openvw1 follows the store's summary until the model copy brings it to its
// full form; the walk marks of symbol sources stay here.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfsymload.h"
#include "modelfile/mfsymmerge.h"
#include "modelfile/mfsymstub.h"
#include "modelfile/mfsymtab.h"

// Replaces n components of R's list from component position p by the given elements.
void mf_openvw1(const ELEM_REF& r, const int32_t& n, const int32_t& p, const ELEM_REF* refs,
                int32_t& status);

// 0 when the element has not been taken as a symbol source in this pass (then it is).
int32_t mf_symwalk(const ELEM_REF& e);
void mf_symwalkreset();

// The copies and placeholders live in mfsymmerge.h and mfsymstub.h; the reference loader
// mf_symload in mfsymload.h.
