#include "modelfile/pending_msgview.h"

int32_t mf_viewinfocalls = 0;

void mf_viewinfo() {
  ++mf_viewinfocalls;
}

void mf_msgviewstart() {
  mf_viewinfocalls = 0;
}
