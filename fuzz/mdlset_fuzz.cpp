// Stored model sets are model data: builds a view model with a model list, three member
// models, a set directory and set elements whose words come from the input (the first word
// picks what the directory names), then reads, renumbers and recalls every set and reads
// each model reference's entry record. A read past a set's block or a slot outside 1-200
// used as an index shows up under the sanitizers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "display/dpelem.h"
#include "model/hooks.h"
#include "datatran/dtsubent.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "session/evmdl.h"

namespace {

ELEM_REF element(int32_t type, int32_t n) {
  int32_t st = 0, idx = 0;
  const int32_t d[8] = {type, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  el_create(d, n, e, idx, st);
  return e;
}

void model(int32_t slot) {
  const int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(slot, sizes, r, st);
  md_select(slot);
  element(4000, 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4 * 2048) return 0;
  arena_reset_for_tests();
  blkall();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  dp_elemlog.clear();
  model(MD_SLOT_OVERLAY);
  const ELEM_REF list = element(DT_MLISTTYPE, 8);
  md_setrootent(1, 17, ELEM_REF{MD_SLOT_OVERLAY, 1}, list, 0, st);
  md_setovmd(1, st);
  for (int32_t s : {1, 3, 7}) {
    model(s);
    const std::string name = "M" + std::to_string(s);
    md_setname(s, name.c_str(), static_cast<int32_t>(name.size()));
    ELEM_REF r{0, 0};
    md_regmodel(s, r, st);
    int32_t one = 1;
    md_setflag(2, s, one);
  }
  md_select(MD_SLOT_OVERLAY);
  int32_t pick = 0;
  std::memcpy(&pick, data, 4);
  const size_t nwords = (size - 4) / 4;
  std::vector<int32_t> words(nwords);
  if (nwords > 0) std::memcpy(words.data(), data + 4, nwords * 4);
  // Two sets share the words; the directory names them, the list, the root or nothing.
  const ELEM_REF dir = element(DT_MDIRTYPE, DT_MDIRWORDS);
  const ELEM_REF a = element(DT_MSETTYPE, static_cast<int32_t>(nwords));
  const ELEM_REF b = element(pick & 1 ? DT_MSETTYPE : 3, static_cast<int32_t>(nwords / 2));
  if (nwords > 0) {
    el_putwords(a, static_cast<int32_t>(nwords), 0, words.data());
    el_putwords(b, static_cast<int32_t>(nwords / 2), 0, words.data());
  }
  int32_t d[DT_MDIRWORDS] = {};
  d[0] = a.off;
  d[1] = b.off;
  d[2] = (pick >> 1) & 1 ? list.off : 1;
  d[3] = pick >> 8;  // any word at all
  el_putwords(dir, DT_MDIRWORDS, 0, d);
  el_putwords(list, 1, 1, (pick >> 2) & 1 ? &dir.off : &a.off);
  // A model reference whose block is cut short.
  const ELEM_REF r = element(DT_MREFTYPE, static_cast<int32_t>(nwords % 13));
  int32_t e[DT_ENTRYWORDS];
  char name[20], text[28];
  dt_getsubent(r, e, name, text, st);

  std::vector<int32_t> got;
  for (int32_t n = 0; n <= 21; ++n) {
    ELEM_REF set{0, 0};
    ev_setread(n, set, got);
  }
  int32_t newslot[MD_USERSLOTS + 1] = {};
  newslot[3] = 2;
  newslot[7] = 3;
  ev_setrenum(newslot);
  for (int32_t n = 1; n <= 4; ++n) ev_setrecall(n, st);
  ev_setstore(5, st);
  return 0;
}
