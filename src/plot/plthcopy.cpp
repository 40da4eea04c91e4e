#include "plot/plthcopy.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gica.h"
#include "graphics/gicolor.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "nutc/nutc.h"
#include "phigs/phigs.h"
#include "plot/pltt.h"
#include "ui/msgarea.h"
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

// The first n bytes of a field (it may end earlier with a zero byte) into out, without
// trailing blanks, control characters or bytes above "~".
void trimmed(const char* field, std::size_t n, char* out, std::size_t size) {
  std::size_t len = 0;
  if (field != nullptr)
    while (len < n && field[len] != '\0') ++len;
  while (len > 0) {
    const auto c = static_cast<unsigned char>(field[len - 1]);
    if (c > ' ' && c <= '~') break;
    --len;
  }
  if (len >= size) len = size - 1;
  if (len > 0) std::memcpy(out, field, len);
  out[len] = '\0';
}

// The output kind's file suffix by the plot file value of the options.
const char* kind_suffix(int32_t pltfil) {
  if (pltfil == 1) return ".cgm";
  if (pltfil == 2) return ".archive";
  return "001.gdf";
}

// Looks the plotter up (the first whose table name is a prefix of the plotter name) and
// takes its script and options file into the job; status 0x5004 when the table cannot be
// read, 0x5002 when no plotter matches, else 0.
int32_t find_plotter(PLT_HCJOB& job) {
  auto tab = std::make_unique<PLTT_TAB>();
  int32_t st = 0;
  plt_tbrd(*tab, st);
  if (st != 0) return 0x5004;
  for (int32_t i = 0; i < tab->count && i < PLTT_MAX; ++i) {
    const char* name = tab->names[i];
    const std::size_t len = name != nullptr ? std::strlen(name) : 0;
    // A table entry without a name is no prefix of any plotter.
    if (len == 0 || std::strncmp(job.plotter, name, len) != 0) continue;
    const char* script = tab->scripts[i] != nullptr ? tab->scripts[i] : "";
    // A relative script path lies under the installation root, so an installation can be
    // moved with its scripts; one that does not fit the job's field is no script.
    char root[512] = "";
    const bool relative = script[0] != '\0' && script[0] != '/' && script[0] != '\\' &&
                          !(script[1] == ':' && script[0] != '\0');
    if (relative && plt_instdir("", root, sizeof root)) {
      const int n = std::snprintf(job.script, sizeof job.script, "%s/%s", root, script);
      if (n < 0 || n >= static_cast<int>(sizeof job.script)) job.script[0] = '\0';
    } else {
      std::snprintf(job.script, sizeof job.script, "%s", script);
    }
    std::snprintf(job.optpath, sizeof job.optpath, "%s",
                  tab->options[i] != nullptr ? tab->options[i] : "");
    return 0;
  }
  return 0x5002;
}

// The steps of a hardcopy after its status file is open; status 0 or 1.
int32_t hardcopy(PLT_HCJOB& job) {
  const int32_t found = find_plotter(job);
  if (found != 0) {
    plt_status(&job, 0, nullptr, nullptr, found);
    return 1;
  }
  int32_t st = 0;
  plt_optrd(job.optpath, job.options, st);
  if (st != 0) plt_status(&job, 0, nullptr, nullptr, 0x5003);
  // A private directory (mode 0700) of this hardcopy under the temporary directory: no
  // other user can plant a file or a link under the output name.
  char tmp[512];
  if (!plt_tmpdir(tmp, sizeof tmp)) return 1;
  std::string dir = std::string(tmp) + "/hcXXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return 1;
  const std::string chars = plt_tmpname(dir.c_str(), nullptr, kind_suffix(job.options.pltfil), 5);
  if (chars.empty()) return 1;
  const int n = std::snprintf(job.output, sizeof job.output, "%s/%s", dir.c_str(), chars.c_str());
  if (n <= 0 || n >= static_cast<int>(sizeof job.output)) return 1;
  plt_spawn(job, 0, st);
  return st;
}

// The error sheet's word of the session's structure-id block: the structure store is shared
// by every workstation, so the sheet draws into a structure of its own.
constexpr int32_t kSheetSlot = 14;

// The lines of an error sheet's message: split at line feeds, at most PLT_SHEETLINES of
// them; the text after the last line feed is a line only when it is not empty.
std::vector<std::string> sheet_lines(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < message.size() && lines.size() < static_cast<std::size_t>(PLT_SHEETLINES)) {
    const std::size_t end = message.find('\n', from);
    if (end == std::string::npos) {
      lines.push_back(message.substr(from));
      break;
    }
    lines.push_back(message.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// A text line as 16-bit units, one per byte.
std::vector<TEXT16> units_of(const std::string& line) {
  std::vector<TEXT16> u;
  u.reserve(line.size() + 1);
  for (char c : line) u.push_back(TEXT16::of(static_cast<unsigned char>(c)));
  u.push_back(TX_END);
  return u;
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
  for (const std::string& arg : {std::to_string(job.copies), std::string(job.output),
                                 std::string("1"), std::string(job.newplot), std::string(win)}) {
    line += ' ';
    line += plt_quote(arg);
  }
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

bool plt_tmpdir(char* dir, int32_t size) {
  return plt_instdir("/TMP", dir, size);
}

void plt_hcopy(const int32_t& /*unused*/, const char* plotter, const char* group, const char* user,
               const int32_t& hcmode, const int32_t& copies, const char* model,
               const int32_t* /*views*/, int32_t& status) {
  status = 0;
  if (hcmode == 0) return;
  auto job = std::make_unique<PLT_HCJOB>();
  trimmed(model, 90, job->newplot, sizeof job->newplot);
  if (job->newplot[0] == '\0') std::snprintf(job->newplot, sizeof job->newplot, "screen");
  std::strcat(job->newplot, "_bp");
  trimmed(group, 15, job->group, sizeof job->group);
  trimmed(user, 15, job->user, sizeof job->user);
  trimmed(plotter, 60, job->plotter, sizeof job->plotter);
  job->copies = copies;
  plt_optstart(job->options);
  plt_status(job.get(), 0, nullptr, nullptr, 0xf011);
  status = hardcopy(*job);
  // The next hardcopy opens a status file of its own; this one's state line stays as its
  // events left it.
  plt_stwriter.number = -1;
}

void plt_tmpupd(const int32_t& /*a*/, const int32_t& /*b*/, const int32_t& /*c*/) {
  char tmp[512];
  if (!plt_tmpdir(tmp, sizeof tmp)) return;
  const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0) return;
  if (::chdir(tmp) == 0) {
    gi_updwk(PLT_HCWK, 1);
    // Back to the directory the process was in, whatever the update did.
    [[maybe_unused]] const int back = ::fchdir(here);
  }
  ::close(here);
}

void plt_mkplot(const PLT_HCJOB* /*job*/, const char* format, ...) {
  std::string message;
  if (format != nullptr) {
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (n > 0) {
      message.resize(static_cast<std::size_t>(n) + 1);
      std::vsnprintf(message.data(), message.size(), format, ap2);
      message.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
  }
  const std::vector<std::string> lines = sheet_lines(message);
  std::size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  // An empty message (or one of empty lines) still gets a finite character height.
  longest = std::max<std::size_t>(longest, 1);

  const int32_t wk = PLT_HCWK, view = 1;
  // Without an open output workstation there is nothing to draw on.
  int32_t conid = 0, wtype = 0, err = 0;
  pqwkc(&wk, &err, &conid, &wtype);
  if (err != 0) return;
  // Taken at start-up with the other area ids; a session that skipped it takes one here,
  // and without a free id nothing is drawn.
  int32_t& word = msgarea.strids[kSheetSlot];
  if (word <= 0) {
    int32_t st = 0;
    VIDget(word, st);
    if (st != 0) word = 0;
  }
  const int32_t sheet = word;
  if (sheet <= 0) return;
  GiMx3 orient, map;
  gi_idmx3(orient);
  const float window[4] = {0.001f, 1.0f, 0.001f, 1.0f};
  const float viewport[4] = {0.005f, 0.127f, 0.005f, 0.1016f};
  gi_pevmm(window, viewport, err, map);
  gi_setvwrep(wk, view, orient, map, viewport, 1, 0, 0, 0, 0, 1);

  const float c = wtype == 9 ? 1.0f : 0.0f;
  gi_setcolr(wk, 1, c, c, c);

  gi_opnst(sheet);
  gi_pemst(sheet);
  gi_psln(1);
  gi_pslwsc(1.0f);
  gi_psplci(1);
  gi_pstxci(1);
  const float xmin = 0.002f, ymin = 0.002f, xmax = 0.99f, ymax = 0.99f;
  const float w = xmax - xmin, h = ymax - ymin;
  gi_pschh((0.99f - 0.002f) / static_cast<float>(longest));
  const float ox[5] = {xmin, xmax, xmax, xmin, xmin}, oy[5] = {ymin, ymin, ymax, ymax, ymin};
  gi_ppl(5, ox, oy);
  const float ixmin = xmin + w / 16, ixmax = xmax - w / 16;
  const float iymin = ymin + h / 16, iymax = ymax - h / 16;
  const float ix[5] = {ixmin, ixmax, ixmax, ixmin, ixmin};
  const float iy[5] = {iymin, iymin, iymax, iymax, iymin};
  gi_ppl(5, ix, iy);
  for (int k = 0; k < 4; ++k) {
    const float cx[2] = {ox[k], ix[k]}, cy[2] = {oy[k], iy[k]};
    gi_ppl(2, cx, cy);
  }
  const float tx = xmin + w / 16 + w / 80;
  const float step = h / static_cast<float>(lines.size() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<TEXT16> u = units_of(lines[i]);
    const float ty = ymax - static_cast<float>(i + 1) * step;
    gi_pxwtx(tx, ty, u.data(), static_cast<int32_t>(2 * lines[i].size()));
  }
  gi_clsst();
  gi_pxpostv(wk, view, sheet, 1.0f);
  plt_tmpupd(0, 0, 0);
}
