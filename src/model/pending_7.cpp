// pending: element names (the related-element and name walk is not built): el_findbyname
// finds nothing.
#include "model/stdrecs.h"

void el_findbyname(const char* /*name*/, const int32_t& /*len*/, const int32_t& /*type*/,
                   ELEM_REF& found, int32_t& status) {
  found = ELEM_REF{0, 0};
  status = 1;
}
