#include "plot/pltrdlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "plot/pltcom.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr std::size_t kField = 21;  // a format location part: 20 characters and a NUL
constexpr std::size_t kPart = 20;

void msg(int32_t n) {
  pcmsg(&n);
}

bool unset(const char* f) {
  return f[0] == ' ' || f[0] == '\0';
}

// A part with a NUL after it, blank-padded to the field.
void store(char* field, const std::string& part) {
  std::memset(field, ' ', kField);
  const std::size_t n = std::min(part.size(), kPart);
  std::memcpy(field, part.data(), n);
  field[n] = '\0';
}

std::string text_of(const char* field) {
  return std::string(field, strnlen(field, kPart));
}

void show_location(const PLTCOM& c) {
  char parts[2 * kField];
  std::memcpy(parts, c.fmtgroup, kField);
  std::memcpy(parts + kField, c.fmtsubgroup, kField);
  ms_showtxt(9484, 2, parts, static_cast<int32_t>(kField));
}

// One key-in of the format location.
void take(PLTCOM& c, const char* text, int32_t length) {
  std::string s;
  for (int32_t k = 0; k < length; ++k) {
    const unsigned char ch = static_cast<unsigned char>(text[k]);
    if (ch != ' ') s.push_back(static_cast<char>(std::toupper(ch)));
  }
  std::string one, two;
  const std::size_t comma = s.find(',');
  if (comma != std::string::npos) {
    one = s.substr(0, std::min(comma, kPart));
    two = s.substr(comma + 1, kPart);
  } else {
    one = s.substr(0, kPart);
    two = unset(c.fmtsubgroup) ? "FORMAT" : text_of(c.fmtsubgroup);
  }
  const std::size_t max1 = c.jobkind == 3 ? kPart : 4, max2 = c.jobkind == 3 ? kPart : 6;
  if (one.empty()) {
    if (two.size() > max2)
      msg(9251);
    else
      store(c.fmtsubgroup, two);
  } else if (one.size() > max1) {
    msg(9250);
  } else {
    store(c.fmtgroup, one);
    if (two.size() > max2)
      msg(9251);
    else
      store(c.fmtsubgroup, two);
  }
  if (unset(c.fmtgroup)) store(c.fmtgroup, text_of(c.group));
  if (unset(c.fmtsubgroup)) store(c.fmtsubgroup, "FORMAT");
}

}  // namespace

void plt_fmtpick() {
  PLTCOM& c = pltcom();
  statem(3);
  ms_clrline(2);
  msg(9483);
  ms_remove(0);
  ms_prompt(9000, 0);
  // Bounded: a session that gives nothing but key-ins ends after this many.
  for (int32_t pass = 0; pass < 100000; ++pass) {
    int32_t state = 0;
    ms_keyprompt("00101000", 8, state);
    if (state == 5 || state == 0) break;
    if (state != 3) continue;
    char text[256];
    int32_t len = 0;
    ev_getkeytext(len, text, 255);
    len = std::clamp(len, 0, 255);
    if (len == 0) continue;
    take(c, text, len);
    show_location(c);
  }
  statem(4);
}
