// Builds an element whose sectioned data block holds the input bytes as words (after a
// header of query words) and reads its packed sub-records with el_dsubitems and
// el_dsubtext. Every output lies in a buffer of exactly the room given to the reader, so
// a write or read past a record or an output shows up under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "model/create.h"
#include "model/dsubtext.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "modelfile/mfstore.h"

namespace {

void start_store() {
  arena_reset_for_tests();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start_store();
    started = true;
  }
  if (size < 12 || size > 4 * 4096) return 0;
  int32_t q[3];
  std::memcpy(q, data, sizeof q);  // code, sub-code, capacities and precision
  const size_t nwords = (size - 12) / 4;
  std::vector<int32_t> words(nwords + 1, 0);
  if (nwords > 0) std::memcpy(words.data(), data + 12, nwords * 4);

  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, r, st);
  if (st != 0) return 0;
  md_select(1);
  md_setflagbyte(md_recptr(1), 0, (q[2] >> 31) & 1);
  const int32_t desc[8] = {20601, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  int32_t idx = 0;
  el_create(desc, static_cast<int32_t>(nwords), e, idx, st);
  if (st != 0 || e.off == 0) return 0;
  if (nwords > 0) el_putwords(e, static_cast<int32_t>(nwords), 0, words.data());

  const int32_t code = q[0] & 0xFFFF, sub = (q[0] >> 16) & 0xFFFF;
  const int32_t itemcap = q[1] & 0x3FF, valcap = (q[1] >> 10) & 0x3FFF;
  const int32_t width = q[2] & 0x7FF;
  std::vector<int32_t> items(static_cast<size_t>(itemcap)), vals(static_cast<size_t>(valcap));
  int32_t kind = 0, form = 0, len = 0;
  el_dsubitems(e, code, sub, kind, form, len, items.data(), itemcap, vals.data(), valcap, st);
  if (st == 0 && len > itemcap) std::abort();
  std::vector<char> field(static_cast<size_t>(width));
  int32_t count = 0;
  el_dsubtext(e, code, sub, kind, form, count, field.data(), width, st);
  return 0;
}
