#include "plot/pltreqfil.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/fsreplace.h"
#include "base/instroot.h"
#include "nutc/nutc.h"

PLT_REQTEST plt_reqtest;

namespace {

// The path reserved for each list, empty when none.
std::string reserved[2];

constexpr int32_t MAX_NUMBERS = 1000;
constexpr std::size_t VALUE_MAX = 255;

std::string time_text() {
  if (plt_reqtest.active) return plt_reqtest.timetext;
  std::time_t now = std::time(nullptr);
  char buf[64];
  if (ctime_r(&now, buf) == nullptr) return "??? ??? ?? ??:??:?? ????";
  std::string s(buf);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

void add(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void add(std::string& out, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

// text, then v in decimal right-aligned in at least width characters (printf's "%*d"),
// then tail.
void add_int(std::string& out, const char* text, int32_t v, int width, const char* tail) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const auto n = static_cast<int>(r.ptr - buf);
  out += text;
  if (n < width) out.append(static_cast<std::size_t>(width - n), ' ');
  out.append(buf, r.ptr);
  out += tail;
}

// key, "=", v with six decimals, ";" and the line end: to_chars with a precision writes
// what printf's "%lf" writes.
void add_fixed(std::string& out, const char* key, double v) {
  char buf[400];  // the largest double has 309 digits before the point
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  out += key;
  out += '=';
  out.append(buf, r.ptr);
  out += ";\r\n";
}

// A quoted value: cut to 255 characters, without its trailing blanks, control characters
// and 0xFF bytes. A double quote inside becomes a single one and a control character a
// blank, so a value can never end its quotes or its line early.
void add_value(std::string& out, const char* key, const char* text, std::size_t cap) {
  std::size_t n = strnlen(text, cap);
  if (n > VALUE_MAX) n = VALUE_MAX;
  while (n > 0) {
    const auto c = static_cast<unsigned char>(text[n - 1]);
    if (c >= 33 && c != 255) break;
    --n;
  }
  out += key;
  out += "=\"";
  const std::size_t at = out.size();
  out.append(text, n);
  for (std::size_t i = at; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == '"')
      out[i] = '\'';
    else if (c < 0x20)
      out[i] = ' ';
  }
  out += "\";\r\n";
}

// Writes all bytes to a temporary of its own beside path and renames it into place; the
// file keeps its own mode (owner-only as reserved).
bool write_replace(const std::string& path, const std::string& text) {
  return sys_replwrite(path.c_str(), text.data(), text.size(), 0600) == 0;
}

// 0 written with requests, 1 written with none, 2 not written.
int32_t write_requests(const char* path, const PRQ_REC* first) {
  if (path == nullptr || path[0] == '\0') return 2;
  int32_t count = 0;
  for (const PRQ_REC* r = first; r != nullptr; r = r->next) ++count;
  char win[NUT_MAX_PATH];
  const char* shown = _NutPathToWin32(path, win, 0) == 0 ? win : path;
  const PLT_LOGIN who = plt_login();
  std::string out;
  out.reserve(512 + static_cast<std::size_t>(count) * 256);
  out += "/*\r\n";
  add(out, "    Request File      : %s\r\n", shown);
  add(out, "    Produced on       : %s\r\n", time_text().c_str());
  add(out, "    by                : %s\r\n", who.found ? who.name.c_str() : "DEFAULT");
  add(out, "    Contains          : %d requests.\r\n", count);
  out += "*/\r\n";
  int32_t k = 0;
  for (const PRQ_REC* r = first; r != nullptr; r = r->next) {
    add_int(out, "REQUEST;                     /*   ", ++k, 0, "   */\r\n");
    add_value(out, "PLOTTER", r->plotter, sizeof r->plotter);
    add_value(out, "NEWPLOT", r->newplot, sizeof r->newplot);
    if (r->sheetkind == 1)
      out += "SHEET;\r\n";
    else if (r->sheetkind == 2)
      add_value(out, "SHEET", r->sheetname, sizeof r->sheetname);
    if (r->comment[0] != '\0') add_value(out, "COMMENT", r->comment, sizeof r->comment);
    add_int(out, "COPIES=", r->copies, 3, ";\r\n");
    const char* names = prq_names(*r);
    for (int32_t i = 0; names != nullptr && i < r->count; ++i)
      add_value(out, "OVERPLOT", names + static_cast<std::ptrdiff_t>(i) * PRQ_NAMELEN, PRQ_NAMELEN);
    if (r->placement != 0) {
      add_fixed(out, "LOADX", r->values[0]);
      add_fixed(out, "LOADY", r->values[1]);
      add_fixed(out, "ANGLE", r->values[2]);
      add_fixed(out, "SCALE", r->values[3]);
      if (r->format != 0) {
        add_value(out, "FORMAT", r->formatname, sizeof r->formatname);
      } else {
        add_fixed(out, "HEIGHT", r->values[4]);
        add_fixed(out, "WIDTH", r->values[5]);
      }
    }
  }
  if (!write_replace(path, out)) return 2;
  return count > 0 ? 0 : 1;
}

int32_t reqfil(int32_t op, char* name) {
  if (op == 0 || op > 3 || op < -3) return 1;
  const int32_t list = op < 0 ? 1 : 0;
  std::string& path = reserved[list];
  switch (op < 0 ? -op : op) {
    case 1: {
      if (!path.empty()) return 1;
      std::string dir;
      if (!plt_reqdir(dir)) return 1;
      const PLT_LOGIN who = plt_login();
      std::string user = who.found ? who.name : "DEFAULT";
      const std::size_t bs = user.rfind('\\');
      if (bs != std::string::npos) user = user.substr(bs + 1);
      for (int32_t n = 0; n < MAX_NUMBERS; ++n) {
        char p[4096];
        const int len =
            std::snprintf(p, sizeof p, "%s/%-7.7sI.%3.3d", dir.c_str(), user.c_str(), n);
        if (len <= 0 || static_cast<std::size_t>(len) >= sizeof p) return 1;
        // Created exclusively: two sessions never take the same number.
        int fd = open(p, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
          if (errno == EEXIST) continue;
          return 1;
        }
        if (close(fd) != 0) {
          unlink(p);
          return 1;
        }
        path = p;
        if (name != nullptr) std::strcpy(name, p + dir.size() + 1);
        return 0;
      }
      return 1;
    }
    case 2: {
      if (path.empty()) return 1;
      const int32_t r = write_requests(path.c_str(), prq_head(list));
      // A file that could not be written keeps the list and the reservation, so the
      // requests are not lost and a later write can succeed.
      if (r == 2) return 1;
      prq_clear(list);
      path.clear();
      return r;
    }
    case 3: {
      if (path.empty()) return 1;
      prq_clear(list);
      const int32_t r = unlink(path.c_str()) == 0 ? 0 : -1;
      path.clear();
      return r;
    }
  }
  return 1;
}

}  // namespace

PLT_LOGIN plt_login() {
  if (plt_reqtest.active) return plt_reqtest.login;
  const struct passwd* pw = getpwuid(getuid());
  if (pw == nullptr || pw->pw_name == nullptr) return {false, ""};
  return {true, pw->pw_name};
}

bool plt_reqdir(std::string& dir) {
  char root[ROOT_AREA];
  int32_t len = 0, st = -1;
  sys_findinst(0, "/PLOT/REQUESTS", root, len, st);
  if (st != ROOT_FOUND || len <= 0 || len >= ROOT_AREA) return false;
  std::string r(root, static_cast<std::size_t>(len));
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  dir = r + "/PLOT/REQUESTS";
  return true;
}

void plt_reqfilstart() {
  reserved[0].clear();
  reserved[1].clear();
}

int32_t plt_wrreq(const char* path, const PRQ_REC* first) {
  return write_requests(path, first) == 0 ? 0 : 1;
}

extern "C" TAVRIN_API void pltu_reqfil(int32_t* op, char* name, int32_t* status) {
  int32_t r = 1;
  try {
    if (op != nullptr) r = reqfil(*op, name);
  } catch (...) {
    r = 1;
  }
  if (status != nullptr) *status = r;
}
