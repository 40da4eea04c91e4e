/*
 * Appends each echo request to gi_echolog in call order; a null point is recorded as 0, 0, 0.
 */
#include "graphics/pending_pn.h"

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"

std::vector<GI_ECHOREQ> gi_echolog;

void gi_inpecho(const int32_t& request, const int32_t& echotype, const int32_t&, const float*,
                const int32_t& viewi, const float point[3]) {
  GI_ECHOREQ r{request, echotype, viewi, {0, 0, 0}};
  if (point != nullptr)
    for (int k = 0; k < 3; ++k) r.point[k] = point[k];
  gi_echolog.push_back(r);
}
