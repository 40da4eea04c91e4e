// Parametric records and macro-source renaming: the walk for an equal relation record over
// 10^4 relation elements against a plain el_nexttype walk comparing the same words, and
// renaming an identifier in 1000 text documents of 100 lines against scanning the same
// documents with MC_lex, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtnote.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_store.h"
#include "calc/mclex.h"
#include "calc/mcstream.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/names.h"
#include "model/walkrels.h"
#include "modelfile/mfnames.h"
#include "regen/mcrename.h"
#include "regen/parec.h"
#include "ui/cstab.h"
#include "win32/win32.h"

namespace {

std::string install_root() {
  return bench_source("installation");
}

// Slot 1: a main view with the chains of relation elements (15), text lines (22) and text
// documents (24), and the language environment of code page 1252.
void build() {
  setenv("ZLD_ROOT", install_root().c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  bench_store_start();
  int32_t st = 0;
  cs_langinit(st);
  if (st != 0) std::fprintf(stderr, "language start-up failed: %d\n", st);
  bench_viewmodel({15, 22, 24});
}

constexpr int32_t kRelations = 10000;
const int32_t kType[2] = {1, 0};

// Relation records with codes 1..n, each a text of 5 characters; the last one is looked for.
void build_relations() {
  build();
  for (int32_t k = 1; k <= kRelations; ++k) {
    std::string s = "V";
    s += std::to_string(10000 + k % 10000);
    std::vector<TEXT16> t;
    for (char c : s.substr(0, 5)) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    ELEM_REF e{0, 0};
    int32_t st = 0;
    pa_elemref(kType, k, 1, 10, t.data(), e, st);
    if (st != 0) std::abort();
  }
}

std::vector<TEXT16> wanted() {
  std::string s = "V";
  s += std::to_string(10000 + kRelations % 10000);
  std::vector<TEXT16> t;
  for (char c : s.substr(0, 5)) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
  t.push_back(TX_END);
  return t;
}

void BM_ChainWalk(benchmark::State& state) {
  build_relations();
  const std::vector<TEXT16> want = wanted();
  for (auto _ : state) {
    ELEM_REF found{0, 0};
    pa_chainwalk(kType, kRelations, 1, want.data(), 10, found);
    if (found.off == 0) std::abort();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ChainWalk)->Unit(benchmark::kMicrosecond);

// The same walk and comparison of the stored words, read straight from each element.
void BM_NextTypeWalk(benchmark::State& state) {
  build_relations();
  const std::vector<TEXT16> want = wanted();
  int32_t want_words[3] = {0, 0, 0};
  std::memcpy(want_words, want.data(), 10);
  const int32_t w1 = static_cast<int32_t>(static_cast<uint32_t>(kRelations) << 16 | (256 + 2));
  for (auto _ : state) {
    const int32_t kinds[2] = {5, 0};
    const int32_t depth = ctx_stack.top;
    int32_t st = 0;
    ctx_push(0, kinds, -65535, 0, -99, st);
    ELEM_REF p{0, 0}, n{0, 0}, found{0, 0};
    for (;;) {
      el_nexttype(3008, 1, p, n);
      if (n.off == 0) break;
      int32_t words[4] = {};
      el_getwords(n, 4, 0, words);
      if (words[0] == w1 && std::memcmp(words + 1, want_words, 12) == 0) {
        found = n;
        break;
      }
      p = n;
    }
    ctx_popto(depth, st);
    if (found.off == 0) std::abort();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_NextTypeWalk)->Unit(benchmark::kMicrosecond);

constexpr int32_t kDocs = 1000, kLines = 100;

std::vector<TEXT16> t16(const std::string& s) {
  std::vector<TEXT16> t;
  for (unsigned char c : s) t.push_back(TEXT16::of(c));
  t.push_back(TX_END);
  return t;
}

// 1000 documents of 100 lines; a line in ten uses the name "LEN".
void build_documents() {
  build();
  for (int32_t d = 0; d < kDocs; ++d) {
    ELEM_REF doc{0, 0};
    int32_t st = 0;
    mc_newdoc(0, doc, st);
    if (st != 0) std::abort();
    mf_upg_grp(doc, t16("doc" + std::to_string(d)).data(), st);
    for (int32_t k = 0; k < kLines; ++k) {
      const std::string line = k % 10 == 0
                                   ? "w = LEN * 2.5 + offset; /* width */"
                                   : "area = width * height - hole_" + std::to_string(k) + ";";
      ELEM_REF l{0, 0};
      mc_wrline(line.c_str(), t16(line).data(), 1, doc, -1, l, st);
      if (st != 0) std::abort();
    }
  }
}

void BM_RenameAll(benchmark::State& state) {
  build_documents();
  bool flip = false;
  for (auto _ : state) {
    // Back and forth, so that every round renames as many lines.
    mc_renameall(flip ? "LEN2" : "LEN", flip ? "LEN" : "LEN2");
    flip = !flip;
  }
}
BENCHMARK(BM_RenameAll)->Unit(benchmark::kMillisecond);

// The same documents opened by name and scanned to their end.
void BM_LexAll(benchmark::State& state) {
  build_documents();
  for (auto _ : state) {
    ELEM_REF cur{0, 0}, next{0, 0};
    TEXT16 name[EL_NAME16MAX + 1];
    int64_t tokens = 0;
    for (;;) {
      txt_nextdoc(cur, name, next);
      if (next.off == 0) break;
      const int32_t s = mc_open(name, MC_INPUT);
      mc_setinput(s);
      while (MC_lex() != 0) ++tokens;
      mc_close(s);
      cur = next;
    }
    benchmark::DoNotOptimize(tokens);
  }
}
BENCHMARK(BM_LexAll)->Unit(benchmark::kMillisecond);

}  // namespace
