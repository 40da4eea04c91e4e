// The record-code files of the data translation (the conversion settings of every record
// kind, read by dt_rdcodefil) from outside input, and a drawing imported under the table
// they give. Input: two bytes (big-endian) give the length of the code file, which follows;
// one byte chooses the column of the table; the rest is the drawing of the import's walk.
// The table holds what the file gives and keeps its words beyond; every look-up ends with a
// status of the status check; the import under any setting passes the model checker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "fuzz_import.h"

namespace {

using namespace fuzz_import;

constexpr int32_t kKept = 0x5A5A5A5A;

uint32_t le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Loads the code file and checks the table against the file's own count and words.
void load(const uint8_t* data, size_t size) {
  const std::string path = root + "/codes";
  write_file(path, data, size);
  for (int32_t& w : DTCODES) w = kKept;
  dt_rdcodefil(DTCODES, path.c_str());
  int64_t count = size >= 4 ? static_cast<int32_t>(le32(data)) : 0;
  if (count < 0) count = 0;
  const int64_t held = size >= 4 ? static_cast<int64_t>((size - 4) / 4) : 0;
  for (int32_t k = 0; k < DT_CODEWORDS; ++k) {
    const bool read = k < count && k < held;
    const int32_t want = read ? static_cast<int32_t>(le32(data + 4 + 4 * k)) : kKept;
    if (DTCODES[k] != want) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start("dtcodefil_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t n = static_cast<size_t>(data[0]) << 8 | data[1];
  data += 2;
  size -= 2;
  if (n > size) n = size;
  load(data, n);
  data += n;
  size -= n;
  // Every kind's setting in both columns: a status of the status check, never more.
  const int32_t keep = DTCOM.version;
  for (const int32_t version : {2010, 3300}) {
    DTCOM.version = version;
    for (int32_t kind = 0; kind <= DT_CODEWORDS / 3 + 1; ++kind) {
      int32_t code = 0, st = -1;
      dt_getrec(kind, 800157, code, st);
      if (st != 0 && st != 100 && st != 101) std::abort();
    }
  }
  DTCOM.version = keep;
  if (size == 0) return 0;
  walk(FuzzInput{data + 1, size - 1}, 2 + (data[0] & 1));
  check_model();
  return 0;
}
