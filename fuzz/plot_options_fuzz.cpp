// Fuzz target of the plot options reader: the input is written as an options file and read
// by the tokeniser and the reader, which must end with a status, keep every value finite
// and never read past the text.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/instroot.h"
#include "plot/pltopt.h"
#include "plot/pltstatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // A root of its own with the plot status directory, where the warnings go.
  static std::string root, path;
  if (root.empty()) {
    char tmpl[] = "/tmp/plot_options_fuzz.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    root = tmpl;
    if (mkdir((root + "/PLOT").c_str(), 0700) != 0 ||
        mkdir((root + "/PLOT/STATUS").c_str(), 0700) != 0)
      std::abort();
    setenv("ZLD_ROOT", root.c_str(), 1);
    rootcache_start();
    path = root + "/options";
    std::atexit([] { std::filesystem::remove_all(root); });
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  plt_ststart();
  PLTOPT o{};
  int32_t st = -1;
  plt_optrd(path.c_str(), o, st);
  if (st != 0 && st != 1) std::abort();
  if (size == 0 && st != 1) std::abort();
  const double* all[] = {o.fit, o.bordervals, o.pen, o.txtpen, o.txtbound};
  const std::size_t counts[] = {2, 4, 3, 5, 4};
  for (std::size_t k = 0; k < 5; ++k)
    for (std::size_t i = 0; i < counts[k]; ++i)
      if (std::isnan(all[k][i])) std::abort();
  // The warnings of this input went to one status file: remove it again.
  unlink((root + "/PLOT/STATUS/st00000").c_str());
  plt_ststart();
  if (o.toler < 0.0 || o.notesize < 0.0 || o.bufval < 0.0 || !(o.hatch >= 0.0)) std::abort();
  return 0;
}
