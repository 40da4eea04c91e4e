// pending: see pending_dtsymfile.h.
#include "datatran/pending_dtsymfile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "modelfile/mfnewdrw.h"
#include "session/profgroups.h"
#include "tavrin.h"

namespace {

constexpr int32_t kFields = 24;

// The clamp keeps field numbers inside the parts arrays and the widths table, and guarantees at
// least one field.
int32_t nfields() {
  return std::clamp(pf_store.nfields, 1, PF_MAXWIDTHS);
}
// A negative width counts as 0, so positions built from widths cannot move backwards.
int32_t width(int32_t f) {
  return std::max(0, pf_store.widths[f]);
}

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace

int32_t dt_fieldwidth() {
  int32_t w = 0;
  for (int32_t f = 0; f < nfields(); ++f) w += width(f);
  return std::min(w, kFields);
}

void dt_symfile(const int32_t& mode, const char* name, char* fields, int32_t& status) {
  status = 0;
  if (mode != 1 && mode != 2) {
    status = 1;
    return;
  }
  const std::string text(name, strnlen(name, 256));
  std::string parts[PF_MAXWIDTHS];
  int32_t count = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    // Tested before storing, so parts cannot overflow: with 3 fields, "A,B,C,D" stores three parts
    // and fails on the fourth.
    if (count == nfields()) {
      status = 1;
      return;
    }
    parts[count++] = trim(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // Built apart from fields, because mode 2 still reads the defaults there while the result is
  // composed.
  char out[kFields];
  std::memset(out, ' ', kFields);
  int32_t pos = 0;
  for (int32_t f = 0; f < nfields() && pos < kFields; ++f) {
    // The last field is cut to the room left: widths 10, 10, 10 give the third field 4 characters.
    const int32_t w = std::min(width(f), kFields - pos);
    const std::string& p = parts[f];
    // The default is copied from the same offset, so it must already be laid out with the current
    // widths.
    if (p.empty() && mode == 2)
      std::memcpy(out + pos, fields + pos, static_cast<std::size_t>(w));
    else
      std::memcpy(out + pos, p.data(), std::min<std::size_t>(p.size(), static_cast<std::size_t>(w)));
    pos += w;
  }
  std::memcpy(fields, out, kFields);
}

void dt_symtbpath(const char* text, char* name, int32_t& status, const int32_t& tlen,
                  const int32_t& nlen) {
  // Stays blank when the current model's name can't be had; empty keyed fields are then blank as
  // well.
  char current[kFields + 1];
  std::memset(current, ' ', sizeof current);
  current[kFields] = '\0';
  int32_t st = 0, h = 0;
  getmdl(&h);
  char own[kFields];
  mf_mdlname(h, own, st, kFields);
  if (st == 0) {
    char z[kFields + 1];
    std::memcpy(z, own, kFields);
    z[kFields] = '\0';
    dt_symfile(1, z, current, st);
  }
  std::string keyed(text, strnlen(text, static_cast<std::size_t>(std::max(tlen, 0))));
  char fields[kFields];
  std::memcpy(fields, current, kFields);
  dt_symfile(2, keyed.c_str(), fields, status);
  if (status != 0) return;
  const int32_t used = dt_fieldwidth();
  // Widths that sum to 0 also end here, since all_of is true for an empty range.
  if (std::all_of(fields, fields + used, [](char c) { return c == ' '; })) {
    status = 1;
    return;
  }
  for (int32_t k = 0; k < nlen; ++k) name[k] = k < used ? fields[k] : ' ';
}

void dt_nameparse(const int32_t& /*mode*/, const char* text, const char* /*previous*/, char* name,
                  int32_t& status, const int32_t& tlen, const int32_t& nlen) {
  status = 0;
  const std::string keyed(text, strnlen(text, static_cast<std::size_t>(std::max(tlen, 0))));
  std::string parts[PF_MAXWIDTHS];
  int32_t count = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = keyed.find(',', at);
    if (count == nfields()) {
      status = 2;
      return;
    }
    parts[count] = trim(keyed.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    // A part that is too long is refused here, whereas dt_symfile cuts it: 12 characters for a
    // width of 10 give status 2.
    if (static_cast<int32_t>(parts[count].size()) > width(count)) {
      status = 2;
      return;
    }
    ++count;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  std::string out;
  // Fields without a typed part hold an empty string and become blanks of their full width, so
  // later fields keep their columns.
  for (int32_t f = 0; f < nfields(); ++f) {
    std::string p = parts[f];
    p.resize(static_cast<std::size_t>(width(f)), ' ');
    out += p;
  }
  for (int32_t k = 0; k < nlen; ++k)
    name[k] = k < static_cast<int32_t>(out.size()) ? out[static_cast<std::size_t>(k)] : ' ';
}
