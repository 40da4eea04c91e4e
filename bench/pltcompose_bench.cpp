// The host request composer building a request of 200 picks from a 30-card job deck of
// host job kind 2 against the directory work storing the same request bytes alone.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "bench_paths.h"
#include "datamgmt/dmmlenv.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/pltreqfil.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "win32/win32.h"

namespace {

// Times rplyn composing and storing a request from 200 picks, then rplsch storing the same bytes
// with no composing. Both benchmarks call root() first, which builds a temporary installation with
// its job deck and sets the shared PLTCOM fields. After each round clean() removes the stored file
// and the loaded requests, so the next round starts from the same state.
constexpr int32_t kPicks = 200;

// Pads or cuts the text to 72 characters, translates them through cs_asc2ebc_table and adds 8 zero
// bytes, so a card has 80 bytes whatever the text length.
std::string card(const std::string& text) {
  std::string t = text;
  t.resize(72, ' ');
  for (char& ch : t) ch = static_cast<char>(cs_asc2ebc_table[static_cast<unsigned char>(ch)]);
  return t + std::string(8, '\0');
}

const std::string& root() {
  static std::string r;
  // A non-empty r marks the tree as made. The exit handler depends on this: its call to root()
  // returns the path without building again.
  if (!r.empty()) return r;
  char tmpl[] = "/tmp/tavrin-bench-compose.XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  r = tmpl;
  namespace fs = std::filesystem;
  fs::create_directories(r + "/PLOT/REQUESTS");
  fs::create_directories(r + "/PROFILE");
  // The sample installation's tables.
  const fs::path tables = bench_source("installation/PROFILE/convert");
  // The target must be absolute, since a relative one would be resolved from the link's own
  // directory. At exit remove_all deletes the link and leaves the tables it points to.
  fs::create_symlink(fs::canonical(tables), r + "/PROFILE/convert");
  std::atexit([] { std::filesystem::remove_all(root()); });
  setenv("ZLD_ROOT", r.c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  int32_t st = 0;
  cs_langinit(st);
  if (st != 0) std::fprintf(stderr, "language start-up failed: %d\n", st);
  plt_reqtest.active = true;
  plt_reqtest.login = {true, "bob"};
  dm_mlstart();
  PLTCOM& c = pltcom();
  std::memcpy(c.group, "G", 2);
  std::memcpy(c.subgroup, "S", 2);
  c.codeset = 1000;
  c.codepage = 1252;
  std::string name = "HP PLOTTER";
  name.resize(20, ' ');
  // The 10-character name is filled with blanks to 20, so bytes 36 to 55 are all written.
  for (std::size_t i = 0; i < 20; ++i)
    c.outentry[36 + i] = cs_asc2ebc_table[static_cast<unsigned char>(name[i])];
  // A deck of host job kind 2: 30 cards, the file name in card 5, the type in card 10.
  std::string deck;
  for (int k = 1; k <= 30; ++k) {
    if (k == 1)
      deck += card("/JOB PLOT <ACCTUSR>");
    else if (k == 5)
      deck += card("/FILE <FORENAME>");
    else if (k == 10)
      deck += card("<FORETYPE=LISTING>");
    else
      deck += card("* CARD " + std::to_string(k));
  }
  FILE* f2 = std::fopen((r + "/PLOT/HP_PLOTTER").c_str(), "wb");
  std::fwrite(deck.data(), 1, deck.size(), f2);
  std::fclose(f2);
  return r;
}

void picks() {
  for (int32_t k = 1; k <= kPicks; ++k) {
    // The first pick goes in with mode 1 and the other 199 with mode 2.
    int32_t mode = k == 1 ? 1 : 2, row = k;
    const std::string name = "MODEL" + std::to_string(k);
    rplarb(&mode, &row, name.c_str());
  }
}

// Removes the stored request and releases the loaded ones.
void clean() {
  // The file name matches the login, group and subgroup set in root(); change them together. A
  // file that does not exist is no error here.
  std::filesystem::remove(root() + "/PLOT/REQUESTS/BOB_G_S_RP0");
  int32_t mode = 4, st = 0;
  rpledt(&mode, nullptr, nullptr, nullptr, &st);
  pltcom().reqcount = 0;
}

void BM_ComposeRequest(benchmark::State& s) {
  root();
  for (auto _ : s) {
    s.PauseTiming();
    picks();
    s.ResumeTiming();
    int32_t row = 0, value = 0, st = 0;
    rplyn(&row, &value, &st);
    s.PauseTiming();
    // Read before clean(), which releases the loaded requests.
    const bool made = pltcom().reqfirst != 0;
    clean();
    s.ResumeTiming();
    if (!made) {
      s.SkipWithError("no request was composed");
      break;
    }
  }
}
BENCHMARK(BM_ComposeRequest)->Unit(benchmark::kMicrosecond);

void BM_StoreRequestAlone(benchmark::State& s) {
  root();
  picks();
  int32_t row = 0, value = 0, st = 0;
  rplyn(&row, &value, &st);
  const int32_t node = pltcom().reqfirst;
  if (node == 0) {
    s.SkipWithError("no request was composed");
    return;
  }
  const int32_t count = *hrq_nodeword(node, HRQ_NBODY) + HRQ_RECORD;
  // A copy of the image is kept because clean() releases the node it came from.
  const std::string bytes(reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NIMAGE)),
                          static_cast<std::size_t>(count));
  clean();
  for (auto _ : s) {
    s.PauseTiming();
    // The byte count is rounded up to whole words: 2401 bytes need 601, which makes 625 with the
    // 24 extra words.
    int32_t words = 20 + (count + 3) / 4 + 4, fresh = 0, gst = 0;
    ut_getarr(0, words, pltcom_base(), fresh, gst);
    std::memcpy(hrq_nodeword(fresh, HRQ_NIMAGE), bytes.data(), bytes.size());
    // Node numbers count words from 1, so node 101 starts at byte 400, and the data offset is
    // HRQ_RECORD beyond that.
    int32_t offset = (fresh - 1) * 4 + HRQ_RECORD, n = count, one = 1;
    s.ResumeTiming();
    rplsch(&one, &offset, &n, &fresh);
    s.PauseTiming();
    const bool stored = fresh == 0;
    // A node number that rplsch has not set to zero still belongs to this loop and is freed here.
    if (!stored) ut_freearr(0, pltcom_base(), fresh);
    clean();
    s.ResumeTiming();
    if (!stored) {
      s.SkipWithError("the request was not stored");
      break;
    }
  }
}
BENCHMARK(BM_StoreRequestAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
