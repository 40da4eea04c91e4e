// Reads arbitrary bytes as a model file, saves what was read and reads the saved file
// again, as a user opens, saves and reopens a drawing. A model that loads must either be
// refused by the writer (with the previous file kept) or give back, from the file the
// writer reported as written, status 0 and the same words; anything else aborts.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "modelfile/io/mfload.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfstore.h"
#include "fuzz_support.h"
#include "tavrin.h"

namespace {

std::string target;

void make_root() {
  target = fuzz_makeroot("mfresave_fuzz", {"Drawings"}) + "/Drawings/resave.rvd";
}

void arrays(int32_t h, std::vector<int32_t>& e, std::vector<int32_t>& d, int32_t& f) {
  const int32_t* rec = md_recptr(h);
  e.assign(el_hdrp(rec, 1), el_hdrp(rec, 1) + rec[MR_ELEMEND]);
  d.assign(md_datw(rec, 1), md_datw(rec, 1) + rec[MR_DATAEND]);
  f = rec[MR_FREE];
}

std::vector<uint8_t> file_bytes() {
  std::vector<uint8_t> out;
  FILE* fp = std::fopen(target.c_str(), "rb");
  if (fp == nullptr) return out;
  uint8_t buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) out.insert(out.end(), buf, buf + n);
  std::fclose(fp);
  return out;
}

int32_t load(const uint8_t* data, size_t size, int32_t h) {
  MF_HDR hdr{};
  int32_t slot = 0, st = 0;
  dm_openmem(data, static_cast<int64_t>(size), slot, hdr, st);
  if (st != 0) return st;
  mf_newdrw(h, 0, "fuzz", st);
  md_select(h);
  mf_load(2 | 16 | 32, h, "fuzz", slot, hdr, st);
  if (dm_openslots() != 0) std::abort();
  return st;
}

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
  if (load(data, size, 1) != 0) return 0;
  // A previous file that a refused save must keep as it was.
  static const uint8_t kOld[] = "previous file";
  unlink(target.c_str());
  FILE* fp = std::fopen(target.c_str(), "wb");
  if (fp == nullptr) std::abort();
  std::fwrite(kOld, 1, sizeof kOld, fp);
  std::fclose(fp);
  int32_t flags = (size & 1) != 0 ? 4 : 0, h = 1, mode = 1;
  md_select(1);
  wrmfil(&flags, &h, &mode, target.c_str(), &st);
  const std::vector<uint8_t> saved = file_bytes();
  if (st != 0) {
    if (saved != std::vector<uint8_t>(kOld, kOld + sizeof kOld)) std::abort();
    return 0;
  }
  std::vector<int32_t> e1, d1, e2, d2;
  int32_t f1 = 0, f2 = 0;
  arrays(1, e1, d1, f1);
  const int32_t again = load(saved.data(), saved.size(), 2);
  if (getenv("MFRESAVE_TRACE") != nullptr) fprintf(stderr, "reload status %d\n", again);
  if (again != 0) std::abort();
  arrays(2, e2, d2, f2);
  if (e1 != e2 || d1 != d2 || f1 != f2) std::abort();
  return 0;
}
