// The sheet-format table and the plotter table from outside: the input bytes become
// format.tbl (loaded and listed to the end) and plotter.tbl (read by column).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/instroot.h"
#include "fuzz_support.h"
#include "plot/fmtb.h"
#include "plot/pltt.h"
#include "tavrin.h"

namespace {

// An open failure aborts, so no run reads the table left by the previous input. Empty input still
// truncates the file.
void put(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs on the first input only; later inputs overwrite the tables in the same directory.
  static const std::string profile = [] {
    const std::string root = fuzz_makeroot("plot_tables_fuzz", {"PROFILE"});
    rootcache_start();
    return root + "/PROFILE";
  }();
  if (size > (1u << 21)) return 0;
  put(profile + "/format.tbl", data, size);
  int32_t mode = 0, nt = -1, nf = -1, st = -1;
  rdfmtb(&mode, &nt, &nf, &st);
  if (st == 0) {
    if (nt < 0 || nt > FMT_MAXTITLES || nf < 0 || nf > FMT_MAXFORMATS) std::abort();
    char name[FMT_NAMELEN];
    int32_t restart = 1, a = 0, b = 0, k = 0;
    double v[7];
    // One call more than nt, to see the end reported: with nt = 2, calls 0 and 1 give titles and
    // call 2 must break with FMT_END, leaving k at 2. An early end leaves k smaller, an extra
    // title makes it 3.
    for (k = 0; k <= nt; ++k) {
      gtnxtl(&restart, name, &a, &b, &st);
      restart = 0;
      if (st != 0) break;
    }
    if (k != nt || st != FMT_END) std::abort();
    restart = 1;
    for (k = 0; k <= nf; ++k) {
      gtnxfm(&restart, name, &a, v, &b, &st);
      restart = 0;
      if (st != 0) break;
      int32_t t2 = 0, s2 = 0, g = -1;
      double w[7];
      // A name just listed must also be found by name; only the status is compared, so duplicate
      // names pass.
      gtfmrc(name, &t2, w, &s2, &g);
      if (g != 0) std::abort();
    }
    if (k != nf || st != FMT_END) std::abort();
  }
  fmt_tabstart();
  put(profile + "/plotter.tbl", data, size);
  PLTT_TAB t;
  plt_tbrd(t, st);
  // Unlike the format table, which may be refused, this read must give status 0 for any bytes.
  if (st != 0 || t.count < 0 || t.count > PLTT_MAX) std::abort();
  for (int32_t i = 0; i < t.count; ++i) {
    // The widths exclude the terminator; options may be null.
    if (std::strlen(t.names[i]) > PLTT_NAMEW || std::strlen(t.scripts[i]) > PLTT_PATHW ||
        std::strlen(t.short1[i]) > PLTT_SHORT1W || std::strlen(t.short2[i]) > PLTT_SHORT2W ||
        (t.options[i] != nullptr && std::strlen(t.options[i]) > PLTT_PATHW))
      std::abort();
  }
  return 0;
}
