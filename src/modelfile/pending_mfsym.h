// Model-file services behind symbol loading, the change walk and the operation check.
// pending: the walk marks of symbol sources stay here; mf_openvw1 is in mfcopy.h.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfcopy.h"
#include "modelfile/mfsymload.h"
#include "modelfile/mfsymmerge.h"
#include "modelfile/mfsymstub.h"
#include "modelfile/mfsymtab.h"

// 0 when the element has not been taken as a symbol source in this pass (then it is).
int32_t mf_symwalk(const ELEM_REF& e);
void mf_symwalkreset();

// The copies and placeholders live in mfsymmerge.h and mfsymstub.h; the reference loader
// mf_symload in mfsymload.h.
