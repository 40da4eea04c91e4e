// The independent peer of the protocol's TCP tests (kfs_peer.py, started as a child
// process), with the network and table helpers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "remotefs/kfs_net.h"

namespace kfstcp {

// A peer process; its first output line is the port it listens on (server modes).
struct Peer {
  std::FILE* out = nullptr;
  int port = 0;
  explicit Peer(const std::string& args, bool server = true) {
    const std::string cmd =
        "exec python3 " TAVRIN_SOURCE_DIR "/tests/remotefs/kfs_peer.py " + args;
    out = popen(cmd.c_str(), "r");
    if (out != nullptr && server) {
      char line[64] = {};
      if (std::fgets(line, sizeof line, out) != nullptr) port = std::atoi(line);
    }
  }
  // The rest of the peer's output once it has ended.
  std::string finish() {
    std::string text;
    if (out == nullptr) return text;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
    pclose(out);
    out = nullptr;
    return text;
  }
  ~Peer() { finish(); }
};

}  // namespace kfstcp
