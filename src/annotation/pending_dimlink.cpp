// pending: the dimension regeneration is not built: dim_dissolve drops the view-set relations but
// keeps the link to the dimension text.
#include "annotation/pending_dimlink.h"

#include "model/vsrel.h"

void dim_dissolve(const ELEM_REF& d, int32_t& status) {
  el_dropvsrefs(-1, d, status);
}
