/*
 * Passes each call straight to one mf_ function of the upgrade, with the arguments in the same
 * order and no result altered, so outputs and statuses are those of the called function and
 * changes of behaviour belong there.
 */
#include "modelfile/upgrade/mfsavealias.h"

#include "modelfile/upgrade/mfupgw.h"

void mf_ringlink(const ELEM_REF& a, const ELEM_REF& b) {
  mf_chainlink(a, b);
}

void mf_ringcheck(const int32_t& dir, const int32_t& k, const ELEM_REF& owner, int32_t& bad,
                  int32_t& broken) {
  mf_chaincheck(dir, k, owner, bad, broken);
}

void mf_ringown(const int32_t& k, const ELEM_REF& owner, int32_t& status) {
  mf_chainown(k, owner, status);
}

void mf_nextnamed(const ELEM_REF& ref, ELEM_REF& next, char* name) {
  mf_nametblnext(ref, next, name);
}

void el_firstvsref(const ELEM_REF& ref, ELEM_REF& first) {
  mf_vsfirst(ref, first);
}

void mf_split5(const ELEM_REF& ref, int32_t* high, int32_t* low, int32_t& status) {
  mf_tblhead(ref, high, low, status);
}
