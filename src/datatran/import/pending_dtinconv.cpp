#include "datatran/import/pending_dtinconv.h"

#include "datatran/export/dtrpt.h"

// pending: the compact dimension records (dt_indimgeo).
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(hdr);
  static_cast<void>(ref);
  dt_rptelem(msg);
  // The status is 0 although ref is left as the caller set it, so success does not mean an element
  // exists.
  status = 0;
}
