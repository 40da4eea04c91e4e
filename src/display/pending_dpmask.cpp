// pending: unmasked stand-ins of the masked primitives (no area fill hides anything yet).
#include "display/pending_dpmask.h"

#include "display/dpcurve.h"
#include "graphics/giphigs.h"

void dp_plmask(const ELEM_REF& /*elem*/, const int32_t& n, const float* x, const float* y,
               const float& width) {
  dp_plfont(n, x, y, width);
}

void dp_fasmask(const ELEM_REF& /*elem*/, const int32_t& nloops, const int32_t* counts,
                const float* x, const float* y) {
  if (nloops < 1 || nloops > 625) return;
  int32_t ends[625];
  int32_t sum = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    sum += counts[k] > 0 ? counts[k] : 0;
    ends[k] = sum;
  }
  if (sum > 0) gi_pfas(nloops, ends, x, y);
}

int32_t dp_circmask(const ELEM_REF& /*elem*/, const float& /*cx*/, const float& /*cy*/,
                    const float& /*r*/) {
  return 0;
}
