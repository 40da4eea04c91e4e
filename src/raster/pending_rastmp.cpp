// pending: see pending_rastmp.h.
#include "raster/pending_rastmp.h"

// Sets image 0 and status 1 at once; height, width and scale keep the values passed in.
void ras_tmpwrite(const ELEM_REF&, int32_t&, int32_t&, float&, int32_t& image, int32_t& status) {
  image = 0;
  status = 1;
}
