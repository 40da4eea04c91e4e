#include "plot/plthcopy.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "nutc/nutc.h"
#include "win32/win32.h"

namespace {

uint32_t system_random() {
  uint32_t v = 0;
  if (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) v = 0;
  return v;
}

char symbol(uint32_t v) {
  v &= 63u;
  if (v < 26) return static_cast<char>('A' + v);
  if (v < 52) return static_cast<char>('a' + (v - 26));
  if (v < 62) return static_cast<char>('0' + (v - 52));
  return v == 62 ? '%' : '_';
}

// Names tried before giving up (each try a stat).
constexpr int kTries = 100000;

}  // namespace

uint32_t (*plt_tmprandom)() = system_random;

std::string plt_tmpname(const char* directory, const char* prefix, const char* suffix,
                        const int32_t& n) {
  if (n < 1 || n > 10) return std::string();
  const std::string dir = directory != nullptr ? directory : "/tmp";
  const std::string pre = prefix != nullptr ? prefix : "";
  const std::string suf = suffix != nullptr ? suffix : "";
  uint32_t counter = plt_tmprandom();
  std::string chars(static_cast<std::size_t>(n), '0');
  for (int t = 0; t < kTries; ++t) {
    ++counter;
    uint32_t v = counter;
    for (int32_t k = 0; k < n; ++k) {
      chars[static_cast<std::size_t>(k)] = symbol(v);
      v >>= 6;
      if (v < 64 && k + 1 < n) v = plt_tmprandom();
    }
    const std::string name = dir + "/" + pre + chars + suf;
    struct stat sb {};
    if (stat(name.c_str(), &sb) != 0 && errno == ENOENT) return chars;
  }
  return std::string();
}

std::string plt_quote(const std::string& arg) {
  std::string q = "\"";
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      q.append(2 * slashes + 1, '\\');
    } else {
      q.append(slashes, '\\');
    }
    slashes = 0;
    q.push_back(c);
  }
  q.append(2 * slashes, '\\');
  q.push_back('"');
  return q;
}

std::string plt_cmdline(const PLT_HCJOB& job, const char* status_path) {
  char win[4096] = "";
  if (status_path != nullptr && _NutPathToWin32(status_path, win, 0) != 0) win[0] = '\0';
  std::string line = plt_quote(job.script);
  line += " " + plt_quote(std::to_string(job.copies));
  line += " " + plt_quote(job.output);
  line += " " + plt_quote("1");
  line += " " + plt_quote(job.newplot);
  line += " " + plt_quote(win);
  return line;
}

void plt_spawn(const PLT_HCJOB& job, const int32_t& /*unused*/, int32_t& status) {
  status = 1;
  if (job.script[0] == '\0') return;
  char path[512] = "";
  if (!plt_stpath(path, sizeof path)) path[0] = '\0';
  std::string line = plt_cmdline(job, path);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = 7;
  PROCESS_INFORMATION pi{};
  constexpr DWORD kDefaultErrorMode = 0x04000000;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE,
                     CREATE_NEW_CONSOLE | kDefaultErrorMode, nullptr, nullptr, &si, &pi) == FALSE)
    return;
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  status = 0;
}
