// The import of a transfer drawing from outside input: whole host records (108-byte prefix
// and body, plain or packed) through the host-record conversion into a model slot, with a
// host entry of release level 3300; random orientation and format-name files; and a
// drawing of random words walked element by element through the record dispatcher. Every
// loop must end and no word outside the buffer, a record or a field may be touched.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "datamgmt/dmfstab.h"
#include "datatran/export/dtcom.h"
#include "datatran/export/dtfmtnam.h"
#include "datatran/export/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtorient.h"
#include "datatran/import/dtread.h"
#include "fuzz_model.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "modelfile/mfumrec.h"
#include "remotefs/kfssess.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/ldlist.h"
#include "ui/msgcat.h"
#include "win32/win32.h"
#include "tavrin.h"

namespace {

constexpr int32_t kSlot = 1;
constexpr int32_t kFirst = 28;
std::string root;

void put32(std::string& b, size_t at, int32_t v) {
  std::memcpy(&b[at], &v, 4);
}

// An installation of its own in a temporary directory: a copy of the sample installation
// (when the source tree is there), a file-system table whose one entry is the current file
// system of release level 3300, and the directory of the report file.
void start() {
  char tmpl[] = "/tmp/dtimport_fuzz.XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) std::abort();
  root = tmpl;
  std::string f = __FILE__;
  const std::string sample = f.substr(0, f.rfind('/')) + "/../installation";
  std::error_code ec;
  std::filesystem::copy(sample, root, std::filesystem::copy_options::recursive, ec);
  ::mkdir((root + "/PROFILE").c_str(), 0700);
  ::mkdir((root + "/TMP").c_str(), 0700);
  std::string e(176, '\0');
  const double unit = 1.0;
  std::memcpy(&e[0], &unit, 8);
  std::memcpy(&e[8], "HOST", 4);
  put32(e, 148, 1);
  put32(e, 152, 3300);
  put32(e, 160, 1);
  std::string h(64, '\0');
  std::memcpy(&h[0], "ZELAN FSTABLE Version 1", 23);
  std::memcpy(&h[24], "Sun Dec 27 10:00:00 2026\n", 25);
  put32(h, 56, 1);
  put32(h, 60, 176);
  std::ofstream(root + "/PROFILE/FSTABLE", std::ios::binary) << h + e + h;
  setenv("ZLD_ROOT", root.c_str(), 1);
  dt_orientpath = root + "/orient";
  rootcache_start();
  kernel32_set_locale(1252, "English");
  arena_reset_for_tests();
  blkall();
  cs_txtcodes();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  cs_langinit(st);
  ms_catinit("/nonexistent-start", st);
  std::strcpy(kfs_sessdef.fsname, "HOST");
  std::atexit([] {
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    std::error_code e2;
    std::filesystem::remove_all(root, e2);
  });
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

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

void walk(FuzzInput in) {
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  if (md_recaddr(kSlot) != 0) md_close(kSlot, st);
  md_allocrec(kSlot, sizes, r, st);
  if (st != 0) return;
  md_select(kSlot);
  dt_impstart();
  dt_convstart();
  DTIMP.model = kSlot;
  const uint8_t opts = in.byte();
  DTOPTS.pelto = opts & 1;
  DTOPTS.varlow = (opts >> 1) & 1;
  DTIMP.parametric = (opts >> 2) & 1;
  dt_recmodel();
  int32_t words = 0;
  while (in.n > 0 && kFirst + words <= DT_RECWORDS) {
    const int32_t w = in.word();
    dt_putwords(kFirst + words, 1, -1, &w);
    ++words;
  }
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = words + 1;
  DTCOM.linefonttab = kFirst + (opts >> 3);
  // Positions grow, so the loop ends within the area.
  int32_t prev = 0, next = 0;
  for (;;) {
    dt_skiprec(prev, next);
    if (next == 0) break;
    ELEM_REF ref{0, 0};
    dt_indisp(next, ref, st);
    if (st == -1 || st == -3) break;
    prev = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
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
      break;
  }
  return 0;
}
