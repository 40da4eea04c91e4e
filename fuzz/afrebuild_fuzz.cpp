// Fuzz target of the area-fill rebuild over damaged chain records: a fixed boundary list
// (four lines of a rectangle, a circle, a point, an arc, a polyline and a text) and a chain
// record of up to 128 words from the input, each word's halves taken as they come (chain
// count, member counts, list positions and directions of any value). The rebuild must end
// with a status, read nothing outside the list or the record, and leave no work element.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "raster/rasstate.h"
#include "regen/afrec.h"
#include "regen/afregen.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kSlot = 1;
constexpr std::size_t kMaxWords = 128;

ELEM_REF mk(int32_t type, int32_t sub, const std::vector<double>& v) {
  const int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  ELEM_REF r{0, 0};
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, st);
  if (st != 0) std::abort();
  return r;
}

ELEM_REF line(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py, len = std::sqrt(dx * dx + dy * dy);
  const double nx = -dy / len, ny = dx / len;
  return mk(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
}

// A fresh store with one double-precision model, its root, view list and main view.
void model() {
  arena_reset_for_tests();
  blkall();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  bd_mfcastart();
  ras_statestart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  const int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(kSlot, sizes, ref, st);
  md_select(kSlot);
  md_setflagbyte(md_recptr(kSlot), 0, 1);
  int32_t idx = 0, pos = 0;
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF root{0, 0}, vlist{0, 0}, view{0, 0};
  el_create(rd, 20, root, idx, st);
  el_create(ld, 0, vlist, idx, st);
  md_setrootent(1, 1, root, vlist, 0, st);
  el_createfull(0, 0, view, pos, st);
  if (st != 0) std::abort();
}

int32_t live() {
  const int32_t* rec = md_recptr(kSlot);
  int32_t n = 0;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
    if (el_hdrp(rec, off)[EH_DATA] != 0) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  model();
  std::vector<int32_t> bnd;
  for (const ELEM_REF& e : {line(0, 0, 10, 0), line(10, 0, 10, 6), line(10, 6, 0, 6),
                            line(0, 6, 0, 0), mk(3, 0, {3, 3, 1, 0, 6.283185307179586}),
                            mk(1, 0, {7, 3}), mk(3, 0, {7, 3, 1, 0, 3.14159}),
                            mk(21, 0, {0, 1, 1, 2, 1, 2, 2})})
    bnd.push_back(e.off);
  {
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, 1.0f);
    txt_setreal(a, 1, 1.0f);
    const TEXT16 t[3] = {TEXT16::of(u'A'), TEXT16::of(u'B'), TX_END};
    const int32_t types[2] = {1002, 0};
    const double at[2] = {5, 4};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    maktxt(0, types, at, a, t, e, st);
    if (st == 0) bnd.push_back(e.off);
  }
  AF_INFO info{};
  info.pattern = 2;
  const double pv[6] = {0, 0, 0, 0, 1, 1};
  ELEM_REF af{0, 0};
  int32_t st = 0;
  af_newfill(0, 1, info, pv, af, st);
  if (st != 0) std::abort();
  std::vector<int32_t> words;
  for (std::size_t k = 0; k + 4 <= size && words.size() < kMaxWords; k += 4)
    words.push_back(static_cast<int32_t>(static_cast<uint32_t>(data[k]) |
                                         static_cast<uint32_t>(data[k + 1]) << 8 |
                                         static_cast<uint32_t>(data[k + 2]) << 16 |
                                         static_cast<uint32_t>(data[k + 3]) << 24));
  const int32_t before = live();
  af_rebuild(1, af, bnd, words, st);
  if (st < 0 || st > 10) std::abort();
  // A rebuild that succeeded may add the hatch part; nothing else stays.
  if (live() > before + 1) std::abort();
  return 0;
}
