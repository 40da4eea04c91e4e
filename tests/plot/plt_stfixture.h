// A temporary installation root with the plot status directory, and the events of a status
// file's report read back by the texts of the event table kept in pltstatus_events.txt.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/instroot.h"
#include "plot/pltstatus.h"
#include "support/tempdir.h"

// The event table of the fixture file: code -> (state, appended text with its escapes
// turned into the characters).
inline std::map<int32_t, std::pair<std::string, std::string>> plt_eventtable() {
  std::map<int32_t, std::pair<std::string, std::string>> t;
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tests/plot/pltstatus_events.txt");
  std::string line;
  while (std::getline(in, line)) {
    const auto a = line.find('\t'), b = line.find('\t', a + 1);
    std::string text, raw = line.substr(b + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == 'r')) {
        text.push_back(raw[i + 1] == 'n' ? '\n' : '\r');
        ++i;
      } else {
        text.push_back(raw[i]);
      }
    }
    t[static_cast<int32_t>(std::stoi(line.substr(0, a), nullptr, 16))] = {
        line.substr(a + 1, b - a - 1), text};
  }
  return t;
}

class PltStRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root.path + "/PLOT/STATUS");
    root_env.set(root.path);
    rootcache_start();
    plt_ststart();
  }
  void TearDown() override {
    plt_ststart();
    rootcache_start();
  }
  std::string stdir() const { return root.path + "/PLOT/STATUS"; }
  std::string stpath(int n) const {
    char b[16];
    std::snprintf(b, sizeof b, "/st%5.5d", n);
    return stdir() + b;
  }
  std::string content(int n) const {
    std::ifstream in(stpath(n), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The warning codes of a report in their order, found by the first line of each text.
  std::vector<int32_t> codes(int n) const {
    const std::string c = content(n);
    std::vector<std::pair<std::size_t, int32_t>> at;
    for (const auto& [code, e] : plt_eventtable()) {
      // The first two lines tell the texts apart (several share their first line).
      const std::size_t one = e.second.find('\n'), two = e.second.find('\n', one + 1);
      std::string head = e.second.substr(0, two == std::string::npos ? one + 1 : two + 1);
      if (head.find('%') != std::string::npos) head = e.second.substr(0, one + 1);
      for (std::size_t p = c.find(head); p != std::string::npos; p = c.find(head, p + 1))
        at.emplace_back(p, code);
    }
    std::sort(at.begin(), at.end());
    std::vector<int32_t> out;
    for (const auto& a : at) out.push_back(a.second);
    return out;
  }
  TempDir root;
  EnvGuard root_env{"ZLD_ROOT"};
};
