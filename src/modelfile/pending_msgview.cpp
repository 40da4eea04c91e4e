#include "modelfile/pending_msgview.h"

int32_t fk_curboxno = 0;
int32_t mf_viewinfocalls = 0;

int32_t fk_curbox() {
  return fk_curboxno;
}

void mf_viewinfo() {
  ++mf_viewinfocalls;
}

void mf_msgviewstart() {
  fk_curboxno = 0;
  mf_viewinfocalls = 0;
}
