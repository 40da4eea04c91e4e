// Fuzz target of the host plot request readers: the input as a plot output table image
// through the list and entry parsers, as the job deck of the selected output through its
// loading and classification, and as a host request file through its loading; each must end
// with a status, stay inside its buffers and leave no work array behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/pltoutt.h"
#include "plot/pltreqfil.h"
#include "tavrin.h"

namespace {

void put(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::string root;
  if (root.empty()) {
    char tmpl[] = "/tmp/plot_hostreq_fuzz.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    root = tmpl;
    if (mkdir((root + "/PLOT").c_str(), 0700) != 0) std::abort();
    setenv("ZLD_ROOT", root.c_str(), 1);
    rootcache_start();
    bd_pltcom();
    pltcom();  // made at its first use: before the blocks are counted
    plt_reqtest.active = true;
    plt_reqtest.login = {true, "fuzz"};
    std::atexit([] { std::filesystem::remove_all(root); });
  }
  // The removal of an empty file takes its emptied directories with it, up to the root.
  std::error_code ec;
  std::filesystem::create_directories(root + "/PLOT/REQUESTS", ec);
  const std::size_t blocks = arena_stats().blocks;
  PLTCOM& c = pltcom();
  // The image parsers on the bytes themselves.
  std::vector<unsigned char> out(72 * 8 + 1, 0);
  const int32_t n = static_cast<int32_t>(size);
  int32_t st = 0;
  rpl_outparse(1, data, n, 0, out.data(), 0, 72, 0, 8, 1, st);
  if (st != 0 && st != -1) std::abort();
  OUT_ENTRY e{};
  for (int32_t number : {0, 1, 2, 1000}) {
    rpl_outparse(2, data, n, 0, reinterpret_cast<unsigned char*>(&e), 0, 72, number, 0, 1, st);
    if (st != 0 && st != -1) std::abort();
  }
  // The input as the deck of output "DECK" and as a request file of job kind 1.
  const char deckname[20] = {'\xC4', '\xC5', '\xC3', '\xD2', 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
                             0x40,   0x40,   0x40,   0x40,   0x40, 0x40, 0x40, 0x40, 0x40, 0x40};
  std::memcpy(c.outentry + 36, deckname, 20);
  put(root + "/PLOT/DECK", data, size);
  int32_t deck = 0, dsize = 0;
  rpl_jobdeck(deck, dsize, st);
  if (deck != 0) {
    if (c.jobkind < 1 || c.jobkind > 3) std::abort();
    ut_freearr(0, pltcom_base(), deck);
  }
  c.jobkind = 1;
  std::memcpy(c.group, "G", 2);
  std::memcpy(c.subgroup, "S", 2);
  put(root + "/PLOT/REQUESTS/FUZZ_G_S_RP0", data, size);
  std::string text = root + "/PLOT/REQUESTS/", name = "FUZZ_G_S_RP";
  text.resize(256, ' ');
  name.resize(256, ' ');
  int32_t mode = 1, pair[2] = {1, 1};
  rpledt(&mode, pair, text.data(), name.data(), &st);
  if (st != 0 && st != 1 && st != 2 && st != -1) std::abort();
  if (st == 0) {
    // Its display text, in a buffer of the size the display asks for.
    std::string shown(68 * (6 + 2 * (size / 80 + 1)) + 1, '#');
    mode = 6;
    pair[0] = c.reqfirst;
    rpledt(&mode, pair, shown.data(), name.data(), &st);
    if (st == 0 && shown.find('\0') == std::string::npos) std::abort();
    // Its form, the input as an edited form applied back, and the marks of its models.
    std::string form(176 + 24 * (size / 80 + 1), ' ');
    int32_t two = 2, three = 3, nd = 0, len = 0, found = 0;
    rplnte(&two, &nd, form.data(), &len, &found);
    std::string in(40, '\0');
    in.append(reinterpret_cast<const char*>(data), size);
    nd = c.reqfirst;
    len = static_cast<int32_t>(in.size());
    rplnte(&three, &nd, in.data(), &len, &found);
    int32_t rows = 3;
    rplist(&rows, [](int32_t* op, int32_t* row, char* name) {
      if (*op == 1 && *row >= 1 && *row <= 3) std::memset(name, 'A' + *row, 20);
    });
    if (c.rowcounts != 0) ut_freearr(0, pltcom_base(), c.rowcounts);
  }
  // The directory work over the same file: reload and sort, other users' requests.
  int32_t five = 5, zero = 0;
  rplsch(&five, &zero, &zero, &zero);
  mode = 4;
  rpledt(&mode, pair, text.data(), name.data(), &st);
  if (arena_stats().blocks != blocks) std::abort();
  return 0;
}
