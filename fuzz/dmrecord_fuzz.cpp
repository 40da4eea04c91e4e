// Reads arbitrary bytes as a model record fetched from a file server, in a block of exactly
// their size: the header form through a memory slot into the model reader, any other
// record through the host-form translation. Every record ends with a status, closes its
// file slot and leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmrmodel.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/mfstore.h"
#include "tavrin.h"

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
  dmca.initialised = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start_store();
    started = true;
  }
  if (size == 0 || size > (1u << 20)) return 0;
  auto once = [&] {
    int32_t st = 0;
    const int32_t rec = ut_getmem(0, static_cast<int32_t>(size), &st);
    if (rec == 0) return;
    auto* bytes = arena_as<uint8_t>(static_cast<addr32>(rec));
    std::memcpy(bytes, data, size);
    bool header = false;
    int32_t status = 0;
    dm_loadrec(2 | 64 | 128, 3, "fuzz", bytes, static_cast<int32_t>(size), header, status);
    if (dm_openslots() != 0) std::abort();
    if (md_recaddr(3) != 0) md_free(3, st);
    int32_t zone = 0;
    rlvmem(&zone, rec);
  };
  once();
  const std::size_t before = arena_stats().in_use;
  once();
  if (arena_stats().in_use != before) std::abort();
  return 0;
}
