// Model-file services behind symbol loading, the change walk and the operation check.
// pending: the model reader, library look-up, unit conversion, symbol instancing and the
// builders of substitute definitions are not built (the symbol tables are in mfsymtab.h);
// the copies (mf_openunits, mf_openviews) copy the element's header fields
// and values only; the refresh and update services count their calls and change nothing.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfcopy.h"
#include "modelfile/mfsymload.h"
#include "modelfile/mfsymtab.h"

void mf_symstub(const int32_t& number, const int32_t& index, ELEM_REF& ref, int32_t& status);
void mf_symstubx(const int32_t& number, const int32_t& index, ELEM_REF& ref, int32_t& status);
void mf_openrefs(const int32_t& slot, const int32_t& number, ELEM_REF& ref, int32_t& status);
void mf_openunits(const int32_t& mode, const ELEM_REF& src, const int32_t& handle, ELEM_REF& ref,
                  int32_t& status);
void mf_openviews(const int32_t& mode, const ELEM_REF& src, const int32_t& handle, ELEM_REF& ref,
                  int32_t& status);
void mf_symopen(const int32_t& code, const int32_t& slot, const ELEM_REF& e, int32_t& status);
// 0 when the element has not been taken as a symbol source in this pass (then it is).
int32_t mf_symwalk(const ELEM_REF& e);
void mf_symwalkreset();
void mf_symload(const int32_t& code, const int32_t& slot, int32_t& status);
void mf_symupd(const ELEM_REF& inst, int32_t& status);
void mf_symupd2(const ELEM_REF& inst, int32_t& status);
void mf_symrefresh(const ELEM_REF& e, int32_t& status);
// Calls of the counting services, for tests: symupd, symupd2, symrefresh, symload, openunits.
extern int32_t mf_symcalls[5];
