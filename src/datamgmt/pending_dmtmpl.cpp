// pending: see pending_dmtmpl.h.
#include "datamgmt/pending_dmtmpl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string& group_name() {
  static std::string g;
  return g;
}
std::string& subgroup_name() {
  static std::string s;
  return s;
}

std::string var(const char* const* vars, int32_t n, const char* key) {
  const std::size_t k = std::strlen(key);
  for (int32_t i = 0; i < n; ++i)
    if (vars[i] != nullptr && std::strncmp(vars[i], key, k) == 0 && vars[i][k] == '=')
      return vars[i] + k + 1;
  return std::string();
}

void copy16(char* out, const std::string& s) {
  std::size_t n = s.size() < 15 ? s.size() : 15;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

}  // namespace

void dm_tmplexp(const char* name, const int32_t& /*casemode*/, const char* const* vars,
                const int32_t& nvars, std::string& result, int32_t& status) {
  status = 0;
  const std::string dir = var(vars, nvars, "wrmpath");
  if (std::strcmp(name, "wrmmdl") == 0) {
    result = dir + "/" + var(vars, nvars, "modeln") + ".rvd";
  } else if (std::strcmp(name, "wrmdata") == 0) {
    result = dir + "/wrmdata.dat";
  } else {
    result.clear();
    status = 201;
    return;
  }
  if (result.size() > 255) {
    result.clear();
    status = 36;
  }
}

void dm_patrd(const char* path, int32_t& table, int32_t& status) {
  table = 0;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    status = errno;
    return;
  }
  close(fd);
  table = 1;
  status = 0;
}

void dmqgrp(char* group) {
  copy16(group, group_name());
}
void dmqsgp(char* subgroup) {
  copy16(subgroup, subgroup_name());
}
void dm_setgroup(const char* group, const char* subgroup) {
  group_name() = group != nullptr ? group : "";
  subgroup_name() = subgroup != nullptr ? subgroup : "";
}
