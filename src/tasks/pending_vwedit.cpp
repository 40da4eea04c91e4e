// pending: see pending_vwedit.h.
#include "tasks/pending_vwedit.h"

// Grows by one entry with each call of ed_companel.
std::vector<std::string> vw_calllog;

void ed_companel(int32_t& status) {
  vw_calllog.push_back("companel");
  status = 0;
}
