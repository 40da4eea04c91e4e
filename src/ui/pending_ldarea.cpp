// pending: see pending_ldarea.h.
#include "ui/pending_ldarea.h"

void ld_areageo(int32_t& handled, int32_t& result) {
  handled = 0;
  result = 0;
}
