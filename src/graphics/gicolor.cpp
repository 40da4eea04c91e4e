// Colour representations of the workstation and the colour-choice words.
#include "graphics/gicolor.h"

#include "phigs/phigs.h"
#include "tavrin.h"

GI_PCC gi_pcc;
GI_KEPTCOLR gi_keptcolr[256];

int32_t gi_curwk() {
  int32_t n = 1, err = 0, count = 0, wk = 0;
  pqopwk(&n, &err, &count, &wk);
  return err == 0 && count >= 1 ? wk : 0;
}

int32_t gi_ncolors(const int32_t& wk) {
  if (wk <= 0) return 0;
  int32_t err = 0, conid = 0, wtype = 0;
  pqwkc(&wk, &err, &conid, &wtype);
  if (err != 0) return 0;
  int32_t ncoli = 0, cola = 0, npci = 0;
  pqcf(&wtype, &err, &ncoli, &cola, &npci);
  return err != 0 || ncoli < 0 ? 0 : ncoli;
}

void gi_setcolr(const int32_t& wk, const int32_t& ci, const float& r, const float& g,
                const float& b) {
  if (ci >= 0 && ci < 256) {
    int32_t ccs = 3, type = 0, err = 0, ol = 0;
    float prev[3] = {0, 0, 0};
    pqcr(&wk, &ci, &ccs, &type, &err, &ol, prev);
    if (err == 0) {
      gi_keptcolr[ci].valid = 1;
      for (int k = 0; k < 3; ++k) gi_keptcolr[ci].rgb[k] = prev[k];
    }
  }
  const int32_t ncc = 3;
  const float c[3] = {r, g, b};
  pscr(&wk, &ci, &ncc, c);
}

void gi_setclrs(const int32_t& n, const int32_t& wk, const int32_t& first, const int32_t& count,
                const float* rgb) {
  if (count < 1 || rgb == nullptr) return;
  const int32_t ncc = 3;
  for (int32_t k = 0; k < count && k < n; ++k) {
    int32_t ci = first + k;
    pscr(&wk, &ci, &ncc, rgb + 3 * k);
  }
}

void gi_rdpcc() {
  int32_t op = 1, sws[8] = {}, pri[5] = {}, st = 0;
  pccsws(&op, sws, &st);
  if (st == 0)
    for (int k = 0; k < 7; ++k) gi_pcc.sws[k] = sws[k];
  pccpri(&op, pri, &st);
  if (st == 0)
    for (int k = 0; k < 5; ++k) gi_pcc.pri[k] = pri[k];
}
