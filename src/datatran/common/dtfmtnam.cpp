/*
 * Loads the format-name file into DTNAMES, one entry for each line after the leading comments. A
 * repeated load writes over the entries from the start and reuses the room already there. The
 * count is stored last, so a load that ends with status 1 or 2 leaves the earlier count standing.
 */
#include "datatran/common/dtfmtnam.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/instroot.h"

DTNAMES_AREA DTNAMES;

namespace {

constexpr int32_t kStep = 100;     // entries the room grows by
constexpr int32_t kLineMax = 132;  // characters of a line
constexpr char kFile[] = "/PROFILE/format_name";

// The number from the 21st character on: blanks, one sign, digits; 0 without digits.
int32_t number_of(const char* line, size_t len) {
  if (len <= 20) return 0;
  size_t i = 20;
  while (i < len && line[i] == ' ') ++i;
  bool neg = false;
  if (i < len && (line[i] == '+' || line[i] == '-')) neg = line[i++] == '-';
  int64_t v = 0;
  for (; i < len && line[i] >= '0' && line[i] <= '9'; ++i)
    if (v < 2147483648LL) v = v * 10 + (line[i] - '0');
  if (neg) v = -v;
  return static_cast<int32_t>(v > 2147483647LL    ? 2147483647LL
                              : v < -2147483647LL ? -2147483647LL
                                                  : v);
}

bool grow(size_t room) {
  try {
    DTNAMES.entries.resize(room, DT_FMTNAME{});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

void dt_rdfmtnam(int32_t& status) {
  status = 0;
  if (DTNAMES.entries.size() < static_cast<size_t>(kStep) && !grow(kStep)) {
    status = 2;
    return;
  }
  char root[ROOT_AREA + sizeof kFile] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  std::FILE* f = nullptr;
  if (st == ROOT_FOUND && len >= 0 && len < ROOT_AREA) {
    std::memcpy(root + len, kFile, sizeof kFile);
    f = std::fopen(root, "r");
  }
  if (f == nullptr) {
    status = 1;
    return;
  }
  // Room for 132 characters, the newline and the terminator.
  char line[kLineMax + 2];
  bool comments = true;
  int32_t count = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    const size_t n = std::strlen(line);
    // Only the leading lines are comments; after the first entry a line starting with "%" is an
    // entry too.
    if (comments && line[0] == '%') continue;
    comments = false;
    if (static_cast<size_t>(count) == DTNAMES.entries.size() &&
        !grow(DTNAMES.entries.size() + kStep)) {
      status = 2;
      break;
    }
    DT_FMTNAME& e = DTNAMES.entries[static_cast<size_t>(count)];
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, line, n < 20 ? n : 20);
    size_t body = n;
    if (body > 0 && line[body - 1] == '\n') --body;
    e.number = number_of(line, body);
    ++count;
  }
  std::fclose(f);
  if (status == 2) return;
  // Still true when no entry line was read, which includes an empty file.
  if (comments) {
    status = 1;
    return;
  }
  DTNAMES.count = count;
  DTNAMES.zero = 0;
}
