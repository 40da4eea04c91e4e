// Network and table helpers of the protocol's tests and benchmarks: a file-system table
// naming servers, this host's address and a free port.
#pragma once

#include <arpa/inet.h>
#include <sys/stat.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// By its path from here: the benchmarks include this file from outside the test tree.
#include "../support/fstable_file.h"
#include "../support/scratch_dir.h"

namespace kfstcp {

inline void put32(std::string& b, std::size_t at, int32_t v) {
  std::memcpy(&b[at], &v, 4);
}

inline std::string fs_entry(const char* name, const char* host, const char* service) {
  std::string b(176, '\0');
  const double unit = 1.0;
  std::memcpy(&b[0], &unit, 8);
  std::memcpy(&b[8], name, std::strlen(name));
  std::memcpy(&b[80], host, std::strlen(host));
  std::memcpy(&b[112], service, std::strlen(service));
  put32(b, 148, 3);
  put32(b, 152, 3300);
  return b;
}

inline std::string fs_table(const std::vector<std::string>& entries) {
  return fstable_file(entries);
}

// The first IPv4 address of this host, as the server binds it.
inline std::string host_address() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* res = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &res) != 0) return "127.0.0.1";
  char text[64];
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(res);
  return text;
}

inline int free_port(const std::string& address) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  socklen_t len = sizeof sa;
  getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  close(s);
  return ntohs(sa.sin_port);
}

// A new installation directory under /tmp whose PROFILE/FSTABLE holds the table, pointed
// at by ZLD_ROOT (for the benchmarks, which keep it for the whole run).
inline std::string fs_installation(const std::string& table) {
  const std::string root = scratch_dir("kfs_bench");
  mkdir((root + "/PROFILE").c_str(), 0755);
  std::FILE* f = std::fopen((root + "/PROFILE/FSTABLE").c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(table.data(), 1, table.size(), f);
    std::fclose(f);
  }
  setenv("ZLD_ROOT", root.c_str(), 1);
  return root;
}

}  // namespace kfstcp
