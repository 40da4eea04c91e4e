#include "display/pending_dpgen.h"

int32_t dp_elcb_calls = 0;
int32_t dp_txtcb_calls = 0;

// pending: no element display yet.
void dp_elcb(int32_t* /*token*/, int32_t* /*code*/) {
  ++dp_elcb_calls;
}

// pending: no text display yet.
void dp_txtcb(int32_t* /*token*/, int32_t* /*code*/) {
  ++dp_txtcb_calls;
}

// pending: no display-list entries are made for a model yet.
void dp_mdlrec(SLLQUE* queue, const int32_t& /*a*/, const int32_t& /*handle*/, int32_t& status) {
  SLLINITQ(queue);
  status = 0;
}

void dp_dpgenstart() {
  dp_elcb_calls = 0;
  dp_txtcb_calls = 0;
}
