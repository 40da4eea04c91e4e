// tavrin-host: runs one engine session from a script. It loads libTAVRIN.so, runs the
// start-up steps, runs the command loop on a fiber of its own and delivers one event per
// script line, writing screen pictures and checking the engine's answers on request.
//
//   tavrin-host [--application N] [--fbo N] [--wdo N] [--argvc] [--uiperf N]
//               [--open MODELFILE] [--out DIRECTORY] [--library PATH] SCRIPT
//
// --open hands the model file to the engine after start-up as the one entry of its
// recovery list (model file and home file), which the engine reads into its window and
// sets up for the session (asrecover); the window's display requests are then run. When
// the engine cannot read the file, the host writes one line to standard error with the
// file, the engine's status and the text of the message the engine showed, runs the
// script all the same and then ends with status 1, unless the script expects that status
// ("expect open STATUS"; "expect open 0" expects the file to be read).
//
// Script lines that look at the screen read what the picture shows through the graphics
// layer: `menu-pick "Text" [N]` presses and releases the pick button on the middle of the
// N-th (default first) item drawn with that text, in reading order; `expect text "T"`
// holds when a text on the screen holds T; `expect message N` when one text holds the fixed
// parts of catalogue message N (its parameter fields left out); `expect elements N` when
// the views in the graphics area draw N elements (distinct pick identifiers of the model
// structures posted there). A line that does not hold names itself and what was found.
// `wait-children S` waits, at most S seconds, until the programs the session started (the
// plot scheduler, a plot script) have ended, so that what they write can be looked at.
//
// Exit status: 0 the script ran and the session ended; 1 a start-up step, the open or an
// expectation failed, a menu item was not found, or the script ended before the session;
// 2 a malformed script line, a bad option or a library that cannot be loaded.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fiber/fiber.h"
#include "phigs/phigs.h"
#include "script.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

struct Engine {
  void (*blkall)();
  void (*cp_popph)(int32_t*, int32_t*);
  void (*setfbo)(int32_t);
  void (*zelwdo)(int32_t*);
  void (*argvc)();
  void (*uiperf)(int32_t*);
  void (*inizel1)(int32_t*, int32_t*);
  void (*inizel2)(int32_t*, int32_t*);
  void (*inizel3)(int32_t*);
  void (*logoff)();
  void (*fkloop)(EV_FIBERBLK*);
  int32_t (*SetZelanEvent)(uint32_t, const int32_t*);
  void (*fkey)(int32_t*);
  void (*fkbtn)(int32_t*);
  int32_t (*fklocked)();
  void (*set_checkpoint_data)(const char*, int32_t*);
  void (*asrecover)();
  void (*get_recover_status)(int32_t*, int32_t*);
  void (*ntmsg)(int32_t*, char*);
  void (*wmupd)(int32_t*);
  void (*qrygeo)(float*, float*, float*, float*);
};

Engine eng;
EV_FIBERBLK block;

template <typename F>
bool bind(void* lib, const char* name, F& fn) {
  void* p = dlsym(lib, name);
  if (p == nullptr) {
    std::fprintf(stderr, "tavrin-host: libTAVRIN.so does not export %s\n", name);
    return false;
  }
  fn = reinterpret_cast<F>(p);
  return true;
}

std::string default_library() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "libTAVRIN.so";
  self[n] = '\0';
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));  // .../host
  const std::string built = dir.substr(0, dir.rfind('/')) + "/libTAVRIN.so";
  // An installed host finds the library through its run path instead.
  return access(built.c_str(), F_OK) == 0 ? built : "libTAVRIN.so.0";
}

void engine_entry(void* parameter) {
  eng.fkloop(static_cast<EV_FIBERBLK*>(parameter));
}

bool number_arg(const char* s, int32_t& v) {
  char* end = nullptr;
  const long x = std::strtol(s, &end, 0);
  if (end == s || *end != '\0' || x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<int32_t>(x);
  return true;
}

int usage() {
  std::fputs(
      "usage: tavrin-host [--application N] [--fbo N] [--wdo N] [--argvc] [--uiperf N]\n"
      "                   [--open MODELFILE] [--out DIRECTORY] [--library PATH] SCRIPT\n",
      stderr);
  return 2;
}

// Ends a session that the script left before state 3 and gives the exit status.
int stop_early(int status) {
  if (block.state != 3) eng.logoff();
  return status;
}

bool log_has(int32_t ordinal, const std::string& text) {
  for (const WinlibCall& c : winlib_log())
    if (c.ordinal == ordinal && c.detail.find(text) != std::string::npos) return true;
  return false;
}

// A native text of the engine as UTF-8: kept when it is UTF-8 already, else read as
// Latin-1.
std::string utf8_of_native(const std::string& s) {
  bool utf8 = true;
  for (std::size_t i = 0; i < s.size() && utf8;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > s.size()) utf8 = false;
    for (std::size_t k = 1; k < n && utf8; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) utf8 = false;
    i += n == 0 ? 1 : n;
  }
  if (utf8) return s;
  std::string out;
  for (const unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The fixed pieces of a catalogue text: the runs between its parameter fields (runs of one
// of the marker characters ~, ^, U+00AF and U+FF5E), without the blanks around them.
std::vector<std::string> fixed_pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::string cur;
  auto flush = [&] {
    const std::size_t a = cur.find_first_not_of(' ');
    if (a != std::string::npos) pieces.push_back(cur.substr(a, cur.find_last_not_of(' ') - a + 1));
    cur.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '~' || text[i] == '^') {
      flush();
      ++i;
    } else if (text.compare(i, 2, "\xC2\xAF") == 0) {
      flush();
      i += 2;
    } else if (text.compare(i, 3, "\xEF\xBD\x9E") == 0) {
      flush();
      i += 3;
    } else {
      cur += text[i++];
    }
  }
  flush();
  return pieces;
}

// Checks an expectation on what the screen shows now: empty when it holds, else what was
// found.
// Whether a process that this one started is still running (not yet ended: a child that
// has ended and waits to be collected does not count).
bool children_running() {
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return false;
  std::vector<std::string> pids;
  while (const dirent* t = readdir(dir)) {
    if (t->d_name[0] == '.') continue;
    std::ifstream tasks(std::string("/proc/self/task/") + t->d_name + "/children");
    std::string pid;
    while (tasks >> pid) pids.push_back(pid);
  }
  closedir(dir);
  for (const std::string& pid : pids) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) continue;
    const char state = line[close + 2];
    if (state != 'Z' && state != 'X') return true;
  }
  return false;
}

// Waits until no process that this one started runs, at most the given seconds.
bool wait_children(int32_t seconds) {
  for (int32_t k = 0; k < seconds * 50; ++k) {
    if (!children_running()) return true;
    usleep(20000);
  }
  return !children_running();
}

std::string expect_screen(const ScriptLine& s) {
  std::vector<PhigsShown> shown;
  if (!phigs_shown(1, shown)) return "no screen to look at";
  if (s.what == "text") {
    if (phigs_text_seen(shown, s.text)) return "";
    return "no text on the screen holds \"" + s.text + "\"";
  }
  if (s.what == "elements") {
    // The windows are the views in the graphics area; their elements are the pick
    // identifiers of the model structures posted there, which the window manager posts
    // below the top priority that the window's own label takes.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    eng.qrygeo(&x0, &x1, &y0, &y1);
    const int32_t have = phigs_pick_count(shown, phigs_views_inside(1, x0, x1, y0, y1), 1.0f);
    if (have == s.value) return "";
    return "expected elements " + std::to_string(s.value) + ", found " + std::to_string(have);
  }
  // A message: its catalogue text, its parameter fields left out.
  if (s.value <= 0) return "no message " + std::to_string(s.value) + " in the catalogue";
  char native[1026] = {};
  int32_t number = s.value;
  eng.ntmsg(&number, native);
  const std::vector<std::string> pieces = fixed_pieces(utf8_of_native(native));
  if (pieces.empty()) return "message " + std::to_string(s.value) + " has no text to look for";
  if (phigs_pieces_seen(shown, pieces)) return "";
  std::string joined;
  for (const std::string& p : pieces) joined += (joined.empty() ? "" : " ... ") + p;
  return "message " + std::to_string(s.value) + " (\"" + joined + "\") is not on the screen";
}

}  // namespace

int main(int argc, char** argv) {
  int32_t application = 1;
  bool have_fbo = false, have_wdo = false, have_argvc = false, have_uiperf = false;
  int32_t fbo = 0, wdo = 0, perf = 0;
  std::string out, library, script, open;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--application" && more) {
      if (!number_arg(argv[++i], application)) return usage();
    } else if (a == "--fbo" && more) {
      if (!number_arg(argv[++i], fbo)) return usage();
      have_fbo = true;
    } else if (a == "--wdo" && more) {
      if (!number_arg(argv[++i], wdo)) return usage();
      have_wdo = true;
    } else if (a == "--argvc") {
      have_argvc = true;
    } else if (a == "--uiperf" && more) {
      if (!number_arg(argv[++i], perf)) return usage();
      have_uiperf = true;
    } else if (a == "--open" && more) {
      open = argv[++i];
      // The recovery list holds paths of at most 255 characters.
      if (open.empty() || open.size() > 255) return usage();
    } else if (a == "--out" && more) {
      out = argv[++i];
    } else if (a == "--library" && more) {
      library = argv[++i];
    } else if (!a.empty() && a[0] != '-' && script.empty()) {
      script = a;
    } else {
      return usage();
    }
  }
  if (script.empty()) return usage();
  if (out.empty()) {
    const char* root = std::getenv("ZLD_ROOT");
    out = root != nullptr && *root != '\0' ? std::string(root) + "/TMP" : ".";
  }
  std::ifstream in(script);
  if (!in) {
    std::fprintf(stderr, "tavrin-host: cannot read %s\n", script.c_str());
    return 2;
  }
  if (library.empty()) library = default_library();
  void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "tavrin-host: %s\n", dlerror());
    return 2;
  }
  const bool bound = bind(lib, "blkall", eng.blkall) && bind(lib, "cp_popph", eng.cp_popph) &&
                     bind(lib, "setfbo", eng.setfbo) && bind(lib, "zelwdo", eng.zelwdo) &&
                     bind(lib, "argvc", eng.argvc) && bind(lib, "uiperf", eng.uiperf) &&
                     bind(lib, "inizel1", eng.inizel1) && bind(lib, "inizel2", eng.inizel2) &&
                     bind(lib, "inizel3", eng.inizel3) && bind(lib, "logoff", eng.logoff) &&
                     bind(lib, "fkloop", eng.fkloop) &&
                     bind(lib, "SetZelanEvent", eng.SetZelanEvent) && bind(lib, "fkey", eng.fkey) &&
                     bind(lib, "fkbtn", eng.fkbtn) && bind(lib, "fklocked", eng.fklocked) &&
                     bind(lib, "set_checkpoint_data", eng.set_checkpoint_data) &&
                     bind(lib, "asrecover", eng.asrecover) && bind(lib, "wmupd", eng.wmupd) &&
                     bind(lib, "get_recover_status", eng.get_recover_status) &&
                     bind(lib, "ntmsg", eng.ntmsg) && bind(lib, "qrygeo", eng.qrygeo);
  if (!bound) return 2;

  eng.blkall();
  if (have_argvc) eng.argvc();
  if (have_fbo) eng.setfbo(fbo);
  if (have_wdo) eng.zelwdo(&wdo);
  if (have_uiperf) eng.uiperf(&perf);
  int32_t unit = 2, memsize = 0;
  eng.cp_popph(&unit, &memsize);
  int32_t status = 0, both = 3;
  eng.inizel1(&application, &status);
  if (status == 0) eng.inizel2(&both, &status);
  if (status == 0) eng.inizel3(&status);
  if (status != 0) {
    std::fprintf(stderr, "tavrin-host: start-up failed with status %d\n", status);
    eng.logoff();
    return 1;
  }

  int32_t open_status = 0;  // the engine's status of the --open file
  bool open_expected = false;
  if (!open.empty()) {
    // One 512-byte entry: the model file, then its home file (the same path).
    char entry[512] = {};
    std::memcpy(entry, open.data(), open.size());
    std::memcpy(entry + 256, open.data(), open.size());
    int32_t one = 1;
    eng.set_checkpoint_data(entry, &one);
    eng.asrecover();
    int32_t st = 0;
    eng.wmupd(&st);
    int32_t message = 0;
    eng.get_recover_status(&open_status, &message);
    if (open_status != 0) {
      char text[1026] = {};
      if (message != 0) eng.ntmsg(&message, text);
      std::fprintf(stderr, "tavrin-host: cannot open %s: status %d: %s\n", open.c_str(),
                   open_status, text[0] != '\0' ? text : "(no message)");
    }
  }

  block = EV_FIBERBLK{};
  block.host = ConvertThreadToFiber(nullptr);
  block.state = 0;
  block.engine = CreateFiber(0, engine_entry, &block);
  if (block.host == nullptr || block.engine == nullptr) {
    std::fputs("tavrin-host: no fiber for the engine\n", stderr);
    eng.logoff();
    return 1;
  }
  SwitchToFiber(block.engine);  // fkloop records the block and hands control back
  block.state = 2;
  SwitchToFiber(block.engine);  // the first task runs until its first wait
  bool engine_alive = true;
  auto reap = [&] {
    if (engine_alive && block.state == 3) {
      DeleteFiber(block.engine);  // never resumed
      engine_alive = false;
    }
  };
  reap();

  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    ScriptLine s;
    std::string error;
    if (!parse_script_line(line, s, error)) {
      std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), lineno, error.c_str());
      return stop_early(2);
    }
    switch (s.kind) {
      case ScriptLine::kNone:
        break;
      case ScriptLine::kEvent: {
        if (block.state == 3) {
          std::fprintf(stderr, "%s:%d: event after the session ended\n", script.c_str(), lineno);
          return 2;
        }
        const int32_t* data =
            s.type == 14 ? reinterpret_cast<const int32_t*>(s.text.c_str()) : s.data;
        if (eng.SetZelanEvent(s.type, data) != 0) {
          std::fprintf(stderr, "%s:%d: the engine refused the event\n", script.c_str(), lineno);
          return stop_early(1);
        }
        reap();
        break;
      }
      case ScriptLine::kMenuPick: {
        if (block.state == 3) {
          std::fprintf(stderr, "%s:%d: event after the session ended\n", script.c_str(), lineno);
          return 2;
        }
        std::vector<PhigsShown> shown;
        int32_t at[2] = {0, 0};
        if (!phigs_shown(1, shown) || !phigs_find_item(shown, s.text, s.value, at[0], at[1])) {
          std::fprintf(
              stderr, "%s:%d: menu item not found: %s\n", script.c_str(), lineno,
              s.value == 1 ? s.text.c_str() : (s.text + " " + std::to_string(s.value)).c_str());
          return stop_early(1);
        }
        for (const uint32_t type : {3u, 4u}) {
          if (eng.SetZelanEvent(type, at) != 0) {
            std::fprintf(stderr, "%s:%d: the engine refused the event\n", script.c_str(), lineno);
            return stop_early(1);
          }
          reap();
          if (block.state == 3) break;
        }
        break;
      }
      case ScriptLine::kFileChoice:
        winlib_queue_file_choice(s.value, s.text);
        break;
      case ScriptLine::kWaitChildren:
        if (!wait_children(s.value)) {
          std::fprintf(stderr, "%s:%d: a program the session started still runs after %d s\n",
                       script.c_str(), lineno, s.value);
          return stop_early(1);
        }
        break;
      case ScriptLine::kPicture: {
        std::string path;
        if (!picture_path(out, s.text, path, error)) {
          std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), lineno, error.c_str());
          return stop_early(2);
        }
        if (phigs_write_png(1, path.c_str()) != 0) {
          std::fprintf(stderr, "%s:%d: cannot write the picture %s\n", script.c_str(), lineno,
                       path.c_str());
          return stop_early(1);
        }
        std::printf("picture %s\n", path.c_str());
        break;
      }
      case ScriptLine::kExpect: {
        if (s.what == "text" || s.what == "message" || s.what == "elements") {
          const std::string found = expect_screen(s);
          if (!found.empty()) {
            std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), lineno, found.c_str());
            return stop_early(1);
          }
          break;
        }
        int32_t have = 0;
        bool ok = true;
        if (s.what == "state") have = block.state;
        if (s.what == "key") eng.fkey(&have);
        if (s.what == "button") eng.fkbtn(&have);
        if (s.what == "locked") have = eng.fklocked();
        if (s.what == "open") {
          have = open_status;
          open_expected = true;
        }
        if (s.what == "log") {
          ok = log_has(s.value, s.text);
        } else {
          ok = have == s.value;
        }
        if (!ok) {
          if (s.what == "log")
            std::fprintf(stderr, "%s:%d: no window-library call %d with \"%s\"\n", script.c_str(),
                         lineno, s.value, s.text.c_str());
          else
            std::fprintf(stderr, "%s:%d: expected %s %d, found %d\n", script.c_str(), lineno,
                         s.what.c_str(), s.value, have);
          return stop_early(1);
        }
        break;
      }
    }
  }
  if (block.state != 3) {
    std::fprintf(stderr, "%s: the script ended before the session ended\n", script.c_str());
    return stop_early(1);
  }
  std::fflush(stdout);
  // The failed open was reported on standard error before the script ran.
  return open_status != 0 && !open_expected ? 1 : 0;
}
