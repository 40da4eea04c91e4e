// The import of a transfer drawing from outside input: whole host records (108-byte prefix
// and body, plain or packed) through the host-record conversion into a model slot, with a
// host entry of release level 3300; random orientation and format-name files; and a
// drawing of random words walked element by element through the record dispatcher and the
// closing stages of the import. Every loop must end, no word outside the buffer, a record
// or a field may be touched, and the model checker must pass after each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/memory.h"
#include "datamgmt/dmfstab.h"
#include "datatran/common/dtfmtnam.h"
#include "fuzz_import.h"
#include "model/mdrec.h"
#include "modelfile/io/mfumrec.h"
#include "ui/ldlist.h"

namespace {

using namespace fuzz_import;

// A host record: the input as the record's bytes; flag bit 0 sets the word count of the
// prefix from the record's length, so that the translation is reached.
void host_record(const uint8_t* data, size_t size, uint8_t flags) {
  if (size > static_cast<size_t>(MF_CVTAREA)) size = MF_CVTAREA;
  std::vector<uint8_t> rec(data, data + size);
  if (rec.size() < static_cast<size_t>(UM_PREFIX)) rec.resize(UM_PREFIX, 0);
  if ((flags & 1) != 0) {
    const uint32_t words = static_cast<uint32_t>((rec.size() - UM_PREFIX) / 4);
    std::memcpy(&rec[UM_WORDS], &words, 4);
  }
  if ((flags & 2) != 0) rec[105] = UM_HOSTPACKED;
  int32_t st = 0;
  if (md_recaddr(kSlot) != 0) md_close(kSlot, st);
  const int32_t n = static_cast<int32_t>(rec.size());
  int32_t a = ut_getmem(0, n, &st);
  if (a == 0) return;
  std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
  int32_t len = n, status = 0;
  mf_cvtrec(0, kSlot, a, len, "fuzz", status);
  int32_t z = 0;
  rlvmem(&z, a);
  // The report of one run is not kept for the next.
  const char* path = nullptr;
  ms_icfname(path, st);
  if (st == 0 && path != nullptr) ::unlink(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start("dtimport_fuzz");
  // One record of every kind first, so that the converters, tables and caches the runs
  // keep are made before the first input is counted.
  std::vector<uint8_t> rec(UM_PREFIX + 64, 0);
  for (uint8_t flags : {1, 3}) host_record(rec.data(), rec.size(), flags);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0] & 3, flags = data[1];
  data += 2;
  size -= 2;
  int32_t st = 0;
  switch (mode) {
    case 0:
      host_record(data, size, flags);
      check_model();
      break;
    case 1: {
      write_file(dt_orientpath, data, size);
      int32_t l = 0, p = 0, n = 0;
      dt_rdorient(l, p, n, st);
      break;
    }
    case 2:
      write_file(root + "/PROFILE/format_name", data, size);
      dt_rdfmtnam(st);
      break;
    default:
      walk(FuzzInput{data, size});
      check_model();
      break;
  }
  return 0;
}
