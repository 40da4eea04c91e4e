// Reads arbitrary bytes as a model file: through a memory slot of data management into
// the reader with the upgrade, the size check and the "Untitled" fall-back, then as the
// two arrays of a model slot through the structural check and the byte-order repair, then
// as the stored words of an area fill (its fill element with loop headers, loop count and
// pattern number, and a hatch part) through the loop readers, the hatch update and a loop
// append. Every path must end with a status, close its file slot and release what it took.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/io/mfcheck.h"
#include "modelfile/io/mfload.h"
#include "modelfile/mfstore.h"
#include "modelfile/io/mfswap.h"
#include "regen/afrec.h"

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
  int32_t sizes[10] = {
      static_cast<int32_t>(ne), static_cast<int32_t>(nd), fh, 0, 0, 0, 0, 0, 0, 29};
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

// The input as an area fill: byte 0 the fill element's value count (10 to 265), byte 1 the
// hatch part (bit 0 present, bit 1 type 2012, bits 2-7 its word count), then the fill
// element's words and the part's words.
void fills(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int32_t nf = 10 + data[0];
  const bool part = (data[1] & 1) != 0;
  const int32_t np = data[1] >> 2;
  std::vector<int32_t> w((size - 2) / 4 + static_cast<size_t>(nf + np), 0);
  std::memcpy(w.data(), data + 2, size - 2 - (size - 2) % 4);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF idx{0, 0};
  int32_t st = 0;
  md_allocrec(4, sizes, idx, st);
  if (st != 0) return;
  md_select(4);
  const int32_t fd[8] = {2010, 1, 0, 0, 0, 0, 0, 0}, ad[8] = {3025, 1, 0, 0, 0, 0, 0, 0};
  const int32_t hd[8] = {(data[1] & 2) != 0 ? 2012 : 2011, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF af{0, 0}, fe{0, 0}, hp{0, 0};
  int32_t k = 0;
  el_create(ad, 2, af, k, st);
  if (st == 0) el_create(fd, nf, fe, k, st);
  if (st == 0) el_putwords(fe, nf, 0, w.data());
  if (st == 0) el_insrels(af, 1, 1, &fe, st);
  if (st == 0 && part) {
    el_create(hd, np, hp, k, st);
    if (st == 0) el_putwords(hp, np, 0, w.data() + nf);
    if (st == 0) el_insrels(af, 1, 2, &hp, st);
  }
  if (st == 0) {
    // Every loop by number and by stepping from header to header.
    double v[64];
    int32_t pos = 0, n = 0, flag = 0;
    for (int32_t j = 1; j <= 300; ++j) {
      af_getloop(0, af, j, 64, v, n, flag, st);
      if (st != 0) break;
    }
    af_findloop(fe, 1, pos, st);
    for (int32_t j = 0; st == 0 && j <= 300; ++j) af_nextloop(fe, pos, pos, st);
    af_updgeom(af, st);
    const double pts[4] = {0, 0, 1, 1};
    af_putloop(0, af, 0, 4, pts, 0, st);
    af_putloop(2, af, 1, 2, pts, 0, st);
    af_updgeom(af, st);
  }
  md_free(4, st);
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
    fills(data, size);
  };
  // The first pass may set up what the session keeps (the update pass's filters); the second
  // must leave nothing behind.
  once();
  const std::size_t before = arena_stats().in_use;
  once();
  if (arena_stats().in_use != before) std::abort();
  return 0;
}
