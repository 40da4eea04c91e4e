// pending: the view-set node list of the view sets is not built; removing a node finds none.
#include "model/pending_5.h"

__attribute__((weak)) void md_vsnoderm(const ELEM_REF& /*set*/, int32_t& status) {
  status = 1;
}
