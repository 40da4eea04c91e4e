// The library peer of the model-management tests (dm_library.py, started as a child
// process): its models by group and subgroup with their protection codes, its rules that
// refuse or drop requests, and the requests it received, one line each.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace dmlib {

struct Model {
  std::string name;
  int code = 4;           // protection code: 4 none
  std::string hex = "";   // the model's bytes in hexadecimal
};

struct Library {
  TempDir dir;
  std::FILE* out = nullptr;
  int port = 0;
  // Writes the library file: key "GROUP|SUBGROUP" -> models in the server's order.
  void put(const std::vector<std::pair<std::string, std::vector<Model>>>& groups) {
    std::ostringstream j;
    j << "{";
    for (size_t g = 0; g < groups.size(); ++g) {
      j << (g ? "," : "") << "\"" << groups[g].first << "\":[";
      for (size_t m = 0; m < groups[g].second.size(); ++m) {
        const Model& x = groups[g].second[m];
        j << (m ? "," : "") << "[\"" << x.name << "\"," << x.code << ",\"" << x.hex << "\"]";
      }
      j << "]";
    }
    j << "}";
    std::ofstream(dir / "library.json") << j.str();
  }
  // Rules as JSON objects, such as {"family": "QM", "group": "G2", "close": true}.
  void rules(const std::vector<std::string>& list) {
    std::string j = "[";
    for (size_t k = 0; k < list.size(); ++k) j += (k ? "," : "") + list[k];
    std::ofstream(dir / "rules.json") << j + "]";
  }
  // idle: the seconds without a connection after which the peer ends by itself; finish()
  // ends it at once, so a slow session never meets a peer that has gone.
  void start(int idle = 30) {
    const std::string cmd = "exec python3 " TAVRIN_SOURCE_DIR "/tests/datamgmt/dm_library.py " +
                            dir.path + " " + std::to_string(idle);
    out = popen(cmd.c_str(), "r");
    char line[64] = {};
    if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) port = std::atoi(line);
  }
  // The requests received, once the peer has ended (it ends when idle).
  std::vector<std::string> finish() {
    std::vector<std::string> lines;
    if (out == nullptr) return lines;
    if (port > 0) {  // a connection closed unsent tells the peer to end
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (fd >= 0) {
        (void)connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        close(fd);
      }
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, out) != nullptr) {
      std::string s = buf;
      while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
      lines.push_back(s);
    }
    pclose(out);
    out = nullptr;
    return lines;
  }
  // The models of a group and subgroup as the library holds them now: "name:code" each.
  std::string models(const std::string& key) const {
    std::ifstream in(dir / "library.json");
    std::string j((std::istreambuf_iterator<char>(in)), {});
    const size_t at = j.find("\"" + key + "\":[");
    if (at == std::string::npos) return "";
    std::string out;
    size_t p = at + key.size() + 4;
    while (p < j.size() && j[p] == '[') {
      const size_t q = j.find('"', p + 2);
      const std::string name = j.substr(p + 2, q - p - 2);
      const size_t c = j.find(',', q);
      const int code = std::atoi(j.c_str() + c + 1);
      out += (out.empty() ? "" : " ") + name + ":" + std::to_string(code);
      p = j.find(']', q) + 1;
      if (p < j.size() && j[p] == ',') ++p;
    }
    return out;
  }
  ~Library() { finish(); }
};

}  // namespace dmlib
