// pending: data translation import (subsystem 20); the creating mode only.
#include "datatran/pending_dtmkcurve.h"

#include "model/create.h"

void dt_mkcurve(const int32_t& mode, ELEM_REF& ref, const int32_t& n, const double* data,
                int32_t& status) {
  if (mode != 2 || n < 1 || data == nullptr) {
    status = 102;
    return;
  }
  const int32_t desc[8] = {11003, 0, 1, 0, 0, 0, 0, 0};
  el_createv(desc, n, data, 0, ref, status);
}
