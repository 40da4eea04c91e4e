// Reads arbitrary bytes as a model file: through a memory slot of data management into
// the reader with the upgrade, the size check and the "Untitled" fall-back, then as the
// two arrays of a model slot through the structural check and the byte-order repair.
// Every path must end with a status, close its file slot and release what it took.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/mfcheck.h"
#include "modelfile/mfload.h"
#include "modelfile/mfstore.h"
#include "modelfile/mfswap.h"

namespace {

void start_store() {
  arena_reset_for_tests();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  bd_mfcastart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

// The input as the arrays of a model: two counts, the free head, then the words.
void arrays(const uint8_t* data, size_t size) {
  if (size < 12) return;
  uint32_t ne = 0, nd = 0;
  int32_t fh = 0;
  std::memcpy(&ne, data, 4);
  std::memcpy(&nd, data + 4, 4);
  std::memcpy(&fh, data + 8, 4);
  const size_t words = (size - 12) / 4;
  ne = words == 0 ? 0 : ne % (words + 1);
  nd = static_cast<uint32_t>(words - ne);
  int32_t sizes[10] = {static_cast<int32_t>(ne), static_cast<int32_t>(nd), fh, 0, 0, 0, 0, 0, 0, 29};
  ELEM_REF idx{0, 0};
  int32_t st = 0;
  md_allocrec(3, sizes, idx, st);
  if (st != 0) return;
  int32_t* rec = md_recptr(3);
  if (ne > 0) std::memcpy(el_hdrp(rec, 1), data + 12, 4u * ne);
  if (nd > 0) std::memcpy(md_datw(rec, 1), data + 12 + 4u * ne, 4u * nd);
  int32_t v = 0;
  mf_validate(3, v);
  st = 0;
  mf_rdsegs(3, st);
  md_free(3, st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start_store();
    started = true;
  }
  if (size > (1u << 20)) return 0;
  auto once = [&] {
    MF_HDR hdr{};
    int32_t slot = 0, st = 0;
    dm_openmem(data, static_cast<int64_t>(size), slot, hdr, st);
    if (st == 0) {
      // Moderate sizes only: the reader refuses what the arena cannot hold anyway.
      mf_load(2 | 64 | 128, 3, "fuzz", slot, hdr, st);
      if (dm_openslots() != 0) std::abort();
      md_free(3, st);
    }
    arrays(data, size);
  };
  // The first pass may set up what the session keeps (the update pass's filters); the second
  // must leave nothing behind.
  once();
  const std::size_t before = arena_stats().in_use;
  once();
  if (arena_stats().in_use != before) std::abort();
  return 0;
}
