// pending: see pending_vwedit.h.
#include "tasks/pending_vwedit.h"

std::vector<std::string> vw_calllog;

void vw_editstruct(const int32_t& mode, const int32_t& number) {
  vw_calllog.push_back("edit " + std::to_string(mode) + " " + std::to_string(number));
}

void ed_companel(int32_t& status) {
  vw_calllog.push_back("companel");
  status = 0;
}
