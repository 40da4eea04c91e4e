/*
 * Keeps one interval word that a single routine sets and reads.
 */
#include "modelfile/pending_warmstart.h"

int32_t ws_interval = 0;

int32_t ws_wrmlimit(const int32_t& mode, const int32_t& value) {
  if (mode != 0) ws_interval = value;
  return ws_interval;
}
