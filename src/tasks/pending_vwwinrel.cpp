// pending: see pending_vwwinrel.h.
#include "tasks/pending_vwwinrel.h"

std::vector<std::string> vw_winrellog;

void vw_winrel(const int32_t& mode, const int32_t& model, const int32_t& count,
               const int32_t* /*ids*/, int32_t& status) {
  // Mode 2, model 5 and count 3 log "winrel 2 5 3"; the ids are left out of the entry.
  vw_winrellog.push_back("winrel " + std::to_string(mode) + " " + std::to_string(model) + " " +
                         std::to_string(count));
  status = 0;
}
