// Wire bytes of the file server's answers, built from the wire rules for the independent
// peer (tests/remotefs/kfs_peer.py) to send: big-endian lengths and ids at every level.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
// By its path from here: the benchmarks include this file from outside the test tree.
#include "../support/kfs_wire.h"

namespace dmpeer {

using kfswire::be;
using kfswire::hex;
using kfswire::wire;
inline std::string results(int32_t req, int32_t txncode = 0, int32_t reason = 0) {
  return wire(oidRSP_RESULTS, wire(oidRSP_REQOID, be(req)) + wire(oidRSP_RETURNCODE, be(txncode)) +
                                  wire(oidRSP_REASONCODE, be(reason)));
}
// The response of a family: the results, then the family object holding its return code.
inline std::string response(int32_t req, int32_t rsp, int32_t rspcode, int32_t rc,
                            int32_t txncode = 0, int32_t reason = 0) {
  return wire(oidSERVER_RESPONSE, results(req, txncode, reason) + wire(rsp, wire(rspcode, be(rc))));
}
inline std::string pad(const std::string& s, size_t n) {
  std::string r = s;
  r.resize(n, ' ');
  return r;
}
// The answer of a GL request: the count pair (bytes, bytes per entry) and the entries.
inline std::string gl_answer(const std::vector<std::string>& entries, int32_t entlen) {
  std::string list;
  for (const std::string& e : entries) list += pad(e, static_cast<size_t>(entlen));
  std::string family = wire(oidRSP_GL_RETCD, be(0)) +
                       wire(oidRSP_GL_COUNT, be(static_cast<int32_t>(list.size())) + be(entlen));
  if (!list.empty()) family += wire(oidRSP_GL_LIST, list);
  return wire(oidSERVER_RESPONSE, results(oidREQ_GL) + wire(oidRSP_GL, family));
}

inline std::string unhex(const std::string& h) {
  std::string out;
  for (size_t k = 0; k + 1 < h.size(); k += 2) out += static_cast<char>(std::stoi(h.substr(k, 2), nullptr, 16));
  return out;
}
inline int32_t get(const std::string& b, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
}
// The request the peer received: the family id and its fields by id.
struct Received {
  int32_t family = 0;
  std::map<int32_t, std::string> fields;
};
inline Received decode(const std::string& hexline) {
  const std::string b = unhex(hexline);
  Received r;
  if (b.size() < 16) return r;
  const size_t fam = 8;
  r.family = get(b, fam + 4);
  const size_t end = fam + static_cast<size_t>(get(b, fam));
  for (size_t at = fam + 8; at + 8 <= end && at + 8 <= b.size();) {
    const auto len = static_cast<size_t>(get(b, at));
    if (len < 8) break;
    r.fields[get(b, at + 4)] = b.substr(at + 8, len - 8);
    at += len;
  }
  return r;
}

}  // namespace dmpeer
