// Pattern table files from outside: loading random bytes as a table, then expanding every
// template loaded with data management's variables and matching a name against it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgmt/dmca.h"
#include "datamgmt/dmtmpl.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string path;
  if (path.empty()) {
    char tmpl[] = "/tmp/dmpattern-fuzz-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) std::abort();
    close(fd);
    path = tmpl;
    fuzz_scratch(path);
    dmca_start();
  }
  if (size > (1u << 16)) return 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  dm_patreset();
  int32_t st = 0;
  dm_patrd(path.c_str(), st);
  if (st == 0 && dm_patcount() != 1) std::abort();
  if (st != 0 && dm_patcount() != 0) std::abort();  // a refused table is not chained
  // Values with slashes, blanks and one of the full 255 characters.
  for (int32_t k = 0; k < DM_NVARS; ++k) {
    std::memset(dmca.varvalues[k], 0, DM_VARVALUE);
    if (k == 3)
      std::memset(dmca.varvalues[k], 'w', DM_VARVALUE - 1);
    else
      std::snprintf(dmca.varvalues[k], DM_VARVALUE, "v%d/a b ", k);
  }
  const std::string text(reinterpret_cast<const char*>(data), size < 200 ? size : 200);
  const std::string name_text = text.substr(0, text.find('\0'));
  const int32_t n = dm_patname(0, -1, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    char name[PAT_NAMELEN + 1] = {};
    dm_patname(0, i, name);
    for (int32_t convert = 0; convert < 2; ++convert) {
      char result[PAT_RESULT + 1];
      std::memset(result, 'Z', sizeof result);
      dm_tmplexp(name, convert, DM_NVARS, &dmca.varnames[0][0], &dmca.varvalues[0][0], DM_VARVALUE,
                 result, st);
      if (result[PAT_RESULT] != 'Z' || std::memchr(result, 0, PAT_RESULT) == nullptr) std::abort();
    }
    int32_t count = 0;
    char names[PAT_MAXCAPS * PAT_NAMELEN];
    char values[PAT_MAXCAPS * 40];
    dm_tmpl2re(name, name_text.c_str(), 1, 40, count, names, values, st);
    if (count < 0 || count > PAT_MAXCAPS) std::abort();
    dm_wildmat(name_text.c_str(), name);
  }
  return 0;
}
