// Colour representations of the workstation and the reading of the colour-source words.
#include "graphics/gicolor.h"

#include "display/dpattr.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"
#include "tavrin.h"

// Reads and sets workstation colours through PHIGS and refreshes the gi_pcc words from the current
// model. gi_setclrs hands gi_setcolr one index at a time, and gi_setcolr asks for the present
// colour before it writes. gi_curwk and gi_ncolors give 0 when PHIGS reports an error.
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
  const int32_t mapped = gi_mapcolr(ci);
  float c[3] = {r, g, b};
  if (ci == 1 && r == 0.07f && g == 0.07f && b == 0.13f) c[0] = c[1] = c[2] = 0.0f;
  const int32_t ccs = 3, type = 0;
  int32_t err = 0, ol = 0;
  // No component in the range 0-1 equals -1, so a reply that leaves cur unfilled cannot pass for a
  // match and the colour is written.
  float cur[3] = {-1.0f, -1.0f, -1.0f};
  pqcr(&wk, &mapped, &ccs, &type, &err, &ol, cur);
  if (err == 0 && cur[0] == c[0] && cur[1] == c[1] && cur[2] == c[2]) return;
  pscr(&wk, &mapped, &ccs, c);
}

void gi_setclrs(const int32_t& wk, const int32_t& first, const int32_t& count, const float* rgb) {
  if (count < 1 || rgb == nullptr) return;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t ci = first + k;
    const float* t = rgb + 3 * k;
    gi_setcolr(wk, ci, t[0], t[1], t[2]);
  }
}

void gi_rdpcc() {
  int32_t op = 1, sws[8] = {}, pri[5] = {}, st = 0;
  pccsws(&op, sws, &st);
  // The switches and the priorities are each stored on their own status 0, so a failed read leaves
  // the previous words standing.
  if (st == 0)
    for (int k = 0; k < 7; ++k) gi_pcc.sws[k] = sws[k];
  pccpri(&op, pri, &st);
  if (st == 0) {
    constexpr int order[5] = {1, 2, 3, 0, 4};
    for (int k = 0; k < 5; ++k) gi_pcc.pri[k] = pri[order[k]];
  }
}
