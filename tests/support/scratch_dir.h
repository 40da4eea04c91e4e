// A scratch directory that lasts as long as the program: for set-ups kept in static storage
// (benchmarks, peers' stores), removed with everything in it when the program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// A new directory /tmp/PREFIX-XXXXXX; the program aborts when none can be made.
inline std::string scratch_dir(const std::string& prefix) {
  struct Dirs {
    std::vector<std::string> list;
    ~Dirs() {
      for (const std::string& d : list) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
      }
    }
  };
  static Dirs dirs;
  std::string path = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(path.data()) == nullptr) std::abort();
  dirs.list.push_back(path);
  return path;
}
