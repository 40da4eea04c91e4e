// Where the benchmarks find the source tree's files (the sample installation, the test
// peers, test data): the build names the tree, so a benchmark runs from any directory.
#pragma once

#include <string>

// A path below the source tree: rel is relative to its top ("installation", "tests/...").
inline std::string bench_source(const std::string& rel) {
  return std::string(TAVRIN_SOURCE_DIR) + "/" + rel;
}
