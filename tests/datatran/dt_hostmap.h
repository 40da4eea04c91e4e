// An independent reader of the sample installation's conversion tables: a table file read
// line by line into its mapping of byte sequences and its default, so that the text tests
// take the host forms they expect from the table files themselves.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dthostmap {

using Bytes = std::vector<uint8_t>;

struct Table {
  std::map<Bytes, Bytes> map;
  Bytes dflt;
  bool ok = false;
  // The target of a source, empty when the table has none.
  Bytes at(const Bytes& s) const {
    const auto it = map.find(s);
    return it == map.end() ? Bytes{} : it->second;
  }
  // The target of one 16-bit unit (a table from UCS-2).
  Bytes unit(uint16_t u) const {
    return at(Bytes{static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u & 0xFF)});
  }
  // The 16-bit unit of a source (a table to UCS-2); -1 when it has none.
  int32_t to_unit(const Bytes& s) const {
    const Bytes t = at(s);
    return t.size() == 2 ? (t[0] << 8 | t[1]) : -1;
  }
};

inline Bytes hex(const std::string& h) {
  Bytes b;
  for (std::size_t k = 0; k + 1 < h.size(); k += 2)
    b.push_back(static_cast<uint8_t>(std::stoi(h.substr(k, 2), nullptr, 16)));
  return b;
}

// The table from-name "_" to-name ".map" of the source tree's installation.
inline Table read(const std::string& from, const std::string& to) {
  Table t;
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/convert/tables/" + from +
                   "_" + to + ".map");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ws(line);
    std::string a, b;
    if (!(ws >> a >> b)) continue;
    if (a == "*")
      t.dflt = hex(b);
    else
      t.map[hex(a)] = hex(b);
    t.ok = true;
  }
  return t;
}

}  // namespace dthostmap
