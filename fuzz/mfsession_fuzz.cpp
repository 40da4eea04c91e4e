// Reads arbitrary bytes as a model file the way a user opens a drawing: through a memory
// slot of data management into the reader with the upgrade, the session's units and
// drafting parameters (flag 16) and the resolution of the model's symbol references (flag
// 32), and, by the input's length, with the model-set refusal or the size check and the
// "Untitled" fall-back. Every path must end with a status and close its file slot.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/arena.h"
#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/io/mfload.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfstore.h"
#include "fuzz_support.h"

namespace {

// An empty installation root, so that symbol references resolve against nothing on disk
// but the fuzzer's own directory.
void make_root() { fuzz_makeroot("mfsession_fuzz", {"Drawings", "Symbols"}); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    fuzz_quiet();
    make_root();
    started = true;
  }
  if (size > (1u << 18)) return 0;
  // Each input starts from an empty store and the session's start values.
  fuzz_freshstore();
  int32_t st = 0;
  MF_HDR hdr{};
  int32_t slot = 0;
  dm_openmem(data, static_cast<int64_t>(size), slot, hdr, st);
  if (st != 0) return 0;
  // The session opens a drawing into its slot made current, as the reader's upgrade steps
  // work on the current model.
  int32_t s2 = 0;
  mf_newdrw(1, 0, "fuzz", s2);
  md_select(1);
  const int32_t flags = 2 | 16 | 32 | ((size & 1) != 0 ? 64 | 128 : 4);
  mf_load(flags, 1, "fuzz", slot, hdr, st);
  if (getenv("MFSESSION_TRACE") != nullptr) fprintf(stderr, "status %d\n", st);
  if (dm_openslots() != 0) std::abort();
  return 0;
}
