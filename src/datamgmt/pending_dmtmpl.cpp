// pending: see pending_dmtmpl.h.
#include "datamgmt/pending_dmtmpl.h"

#include <cstring>
#include <string>

namespace {

std::string& group_name() {
  static std::string g;
  return g;
}
std::string& subgroup_name() {
  static std::string s;
  return s;
}

// Cuts at 15 bytes so that the terminator fits a 16-byte field; a 20-character name loses its last
// 5.
void copy16(char* out, const std::string& s) {
  std::size_t n = s.size() < 15 ? s.size() : 15;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

}  // namespace

void dmqgrp(char* group) {
  copy16(group, group_name());
}
void dmqsgp(char* subgroup) {
  copy16(subgroup, subgroup_name());
}
// Null clears a name; a long name is kept whole here and cut only when it is queried.
void dm_setgroup(const char* group, const char* subgroup) {
  group_name() = group != nullptr ? group : "";
  subgroup_name() = subgroup != nullptr ? subgroup : "";
}
