// pending: the window task's plot record; there is none to read yet.
#include "tasks/vwplt.h"

#include <cstring>

void vw_pltrec(char* name, double* values, double& extra, int32_t& status) {
  std::memset(name, ' ', 20);
  for (int k = 0; k < 6; ++k) values[k] = 0.0;
  extra = 0.0;
  status = 1;
}
