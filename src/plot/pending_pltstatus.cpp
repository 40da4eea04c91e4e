/*
 * Keeps plot status events in memory in call order, a null text stored as empty, until
 * plt_stlogstart clears them.
 */
#include "plot/pending_pltstatus.h"

std::vector<PLT_STEVENT> plt_stlog;

void plt_stlogstart() {
  plt_stlog.clear();
}

void plt_status(const PLT_HCJOB* /*job*/, const int32_t& /*index*/, const char* text1,
                const char* text2, const int32_t& code) {
  plt_stlog.push_back(
      PLT_STEVENT{code, text1 != nullptr ? text1 : "", text2 != nullptr ? text2 : ""});
}
