// pending: see pending_dtindims.h.
#include "datatran/import/pending_dtindims.h"

int32_t dt_rotviewcalls = 0;

void dt_rotview(const int32_t& model, const double& angle, int32_t& status) {
  static_cast<void>(model);
  static_cast<void>(angle);
  ++dt_rotviewcalls;
  status = 0;
}
