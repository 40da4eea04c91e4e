// A transfer drawing of random words in the record buffer, with valid area bounds: the
// element walk and the record dispatcher over every element it yields (the converters'
// stand-ins, the layer switch, the completion and the marks). Every loop must end and no
// word outside the buffer or a field may be touched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/arena.h"
#include "base/blkall.h"
#include "datatran/export/dtcom.h"
#include "datatran/export/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtread.h"
#include "fuzz_model.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "ui/cstab.h"

namespace {

constexpr int32_t kSlot = 1;
constexpr int32_t kFirst = 28;

void start() {
  arena_reset_for_tests();
  blkall();
  cs_txtcodes();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  if (size < 4) return 0;
  FuzzInput in{data, size};
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF root{0, 0};
  int32_t st = 0;
  md_allocrec(kSlot, sizes, root, st);
  if (st != 0) return 0;
  md_select(kSlot);
  dt_impstart();
  dt_convstart();
  DTIMP.model = kSlot;
  const uint8_t opts = in.byte();
  DTOPTS.pelto = opts & 1;
  DTOPTS.varlow = (opts >> 1) & 1;
  DTIMP.parametric = (opts >> 2) & 1;
  dt_recmodel();
  // The drawing: the rest of the input from the first element position on.
  int32_t words = 0;
  while (in.n > 0 && kFirst + words <= DT_RECWORDS) {
    const int32_t w = in.word();
    dt_putwords(kFirst + words, 1, -1, &w);
    ++words;
  }
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = words + 1;
  DTCOM.linefonttab = kFirst + (opts >> 3);
  // Every element the walk yields; positions grow, so the loop ends within the area.
  int32_t prev = 0, next = 0;
  for (;;) {
    dt_skiprec(prev, next);
    if (next == 0) break;
    ELEM_REF ref{0, 0};
    dt_indisp(next, ref, st);
    if (st == -1 || st == -3) break;
    prev = next;
  }
  return 0;
}
