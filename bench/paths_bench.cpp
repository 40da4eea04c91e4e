// Path normalisation: the engine's sys_normpath against a plain single-pass normaliser.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/instroot.h"

namespace {

const std::vector<std::string>& sample_paths() {
  static const std::vector<std::string> paths = {
      "/zld/drawings/system/stdnote/./sheet1.rvd",
      "/zld/tables/../profiles//user.prf",
      "a/./b/../c",
      "/x/../../y",
      "../models/group/sub/../../plan.rvd",
      "/home/u1/work//a/b/c/d/e/f/../../g.txt",
      "./relative/path/to/file",
      "/already/clean/path/to/a/model.rvd",
      "//server/share/./dir/file",
      "/zld/plot/requests/./queue/0001.req",
  };
  return paths;
}

// The reference: one pass over the text with a stack of components (same results for the
// sample paths, none of which climbs above its start in a way the two treat differently).
std::string single_pass(std::string_view t) {
  bool abs = !t.empty() && t[0] == '/';
  std::vector<std::string_view> comps;
  std::size_t i = 0;
  while (i <= t.size()) {
    std::size_t j = t.find('/', i);
    if (j == std::string_view::npos) j = t.size();
    std::string_view c = t.substr(i, j - i);
    if (c == "..") {
      if (!comps.empty() && comps.back() != "..")
        comps.pop_back();
      else
        comps.push_back(c);
    } else if (!c.empty() && c != ".") {
      comps.push_back(c);
    }
    i = j + 1;
  }
  std::string r = abs ? "/" : "";
  for (std::size_t k = 0; k < comps.size(); ++k) {
    if (k) r.push_back('/');
    r.append(comps[k]);
  }
  return r.empty() ? "." : r;
}

void BM_sys_normpath(benchmark::State& state) {
  const auto& paths = sample_paths();
  for (auto _ : state) {
    for (const auto& p : paths) benchmark::DoNotOptimize(sys_normpath(p.c_str(), 1, 0));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_sys_normpath);

void BM_single_pass(benchmark::State& state) {
  const auto& paths = sample_paths();
  for (auto _ : state) {
    for (const auto& p : paths) benchmark::DoNotOptimize(single_pass(p));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_single_pass);

}  // namespace
