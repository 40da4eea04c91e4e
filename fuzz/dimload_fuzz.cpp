// Fuzz target of the loading of a dimension into the work area: a model holding a
// dimension (its type and kind from the input) whose member list names members built from
// the input (each: a kind byte choosing a line, arc, conic piece or value text, or a raw
// type; a subtype byte; a count byte; then that many data words) or raw words, with
// property sub-records of the codes the loading reads, of sizes and contents from the
// input. dim_loadtext must end with status 0, 1 or 2 and leave the model's element and
// data arrays as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimload.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "fuzz_model.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/model.h"
#include "model/propblk.h"
#include "ui/cstab.h"

namespace {

constexpr int32_t kSlot = 1;

void start() {
  arena_reset_for_tests();
  blkall();
  cs_txtcodes();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

// An element of the type with the given data words in the fuzz model.
ELEM_REF add(int32_t type, int32_t sub, const std::vector<int32_t>& words) {
  return fuzz_rawelem(kSlot, type, sub, words);
}

// The words of the model's element and data arrays in use.
std::vector<int32_t> image() {
  const int32_t* rec = md_recptr(kSlot);
  std::vector<int32_t> v{rec[MR_ELEMEND], rec[MR_DATAEND]};
  for (int32_t o = 1; o < rec[MR_ELEMEND]; ++o) v.push_back(el_hdrp(rec, 1)[o - 1]);
  for (int32_t d = 1; d < rec[MR_DATAEND]; ++d) v.push_back(md_datw(rec, d)[0]);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  FuzzInput in{data, size};
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF root{0, 0};
  int32_t st = 0;
  md_allocrec(kSlot, sizes, root, st);
  if (st != 0) return 0;
  md_select(kSlot);

  static const int32_t kTypes[6] = {3015, 3016, 3020, 3021, 3022, 2};
  const int32_t type = kTypes[in.byte() % 6];
  const int32_t kind = in.byte() % 15;
  const int32_t nmembers = in.byte() % 10;
  std::vector<ELEM_REF> members;
  for (int32_t k = 0; k < nmembers; ++k) {
    static const int32_t kinds[4] = {2, 3, 12, 1002};
    const uint8_t kb = in.byte();
    const int32_t mtype = kb < 0xF0 ? kinds[kb % 4] : in.word();
    const int32_t sub = mtype == 1002 && (kb & 0x10) == 0 ? 10 : in.byte() % 9;
    const int32_t count = in.byte() % 48;
    std::vector<int32_t> w(static_cast<std::size_t>(count));
    for (int32_t& x : w) x = in.word();
    members.push_back(add(mtype, sub, w));
  }
  std::vector<int32_t> list{0, 0};
  for (const ELEM_REF& m : members) list.push_back((in.byte() & 7) == 0 ? in.word() : m.off);
  ELEM_REF d = add(type, kind, list);
  if (d.off == 0) return 0;
  static const int32_t kCodes[9] = {100, 101, 102, 103, 104, 105, 106, 107, 34001};
  const int32_t nsubs = in.byte() % 10;
  for (int32_t k = 0; k < nsubs; ++k) {
    const int32_t code = kCodes[in.byte() % 9];
    const int32_t sub = in.byte() % 4;
    const int32_t form = in.byte() % 8;
    const int32_t n = in.byte() % 9;
    std::vector<int32_t> w(static_cast<std::size_t>(n) + 1);
    for (int32_t& x : w) x = in.word();
    el_putsub(d, code, sub, form, n, w.data(), st);
  }

  const std::vector<int32_t> before = image();
  int32_t status = -1;
  dim_loadtext(d, status);
  if (status != 0 && status != 1 && status != 2) std::abort();
  if (image() != before) std::abort();
  return 0;
}
