// pending: the window task's own plot-record state is not built; the sheet record of the
// current view's model is read directly.
#include "tasks/vwplt.h"

#include <cstring>

#include "model/elarray.h"
#include "model/mdtab.h"
#include "tavrin.h"

void vw_pltrec(char* name, double* values, double& extra, int32_t& status) {
  std::memset(name, ' ', 20);
  for (int k = 0; k < 6; ++k) values[k] = 0.0;
  extra = 0.0;
  int32_t ref[2] = {0, 0};
  getplt(ref);
  if (ref[1] == 0) {
    status = 1;
    return;
  }
  const ELEM_REF r{ref[0], ref[1]};
  el_getpts(r, 6, 0, values);
  int32_t ints[5] = {}, number = 0;
  el_getints(r, 5, 6, ints);
  el_getints(r, 1, 11, &number);
  std::memcpy(name, ints, 20);
  extra = number;
  status = 0;
}
