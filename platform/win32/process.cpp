#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win32/win32.h"

extern char** environ;

namespace {

// A handle of a started process (or of its thread); the live ones are kept, so that any
// other value is told apart without being read.
struct ProcHandle {
  pid_t pid;
};
std::set<ProcHandle*>& live_handles() {
  static std::set<ProcHandle*> s;
  return s;
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> split(const char* s) {
  std::vector<std::string> out;
  if (s == nullptr) return out;
  std::size_t i = 0;
  const std::size_t n = std::strlen(s);
  while (i < n && blank(s[i])) ++i;
  if (i >= n) return out;
  // The program: up to its closing quote, or up to the first blank; backslashes as written.
  std::string prog;
  if (s[i] == '"') {
    ++i;
    while (i < n && s[i] != '"') prog.push_back(s[i++]);
    if (i < n) ++i;
  } else {
    while (i < n && !blank(s[i])) prog.push_back(s[i++]);
  }
  out.push_back(prog);
  for (;;) {
    while (i < n && blank(s[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(s[i]))) {
      if (s[i] == '\\') {
        std::size_t k = 0;
        while (i < n && s[i] == '\\') {
          ++k;
          ++i;
        }
        if (i < n && s[i] == '"') {
          arg.append(k / 2, '\\');
          if (k % 2 == 1) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(k, '\\');
        }
        continue;
      }
      if (s[i] == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(s[i++]);
    }
    out.push_back(arg);
  }
  return out;
}

std::string linux_path(const char* p) {
  if (p == nullptr) return std::string();
  const bool win = std::strchr(p, '\\') != nullptr || (p[0] != '\0' && p[1] == ':');
  if (!win) return p;
  char buf[4096];
  if (win32_linux_path(p, buf, sizeof buf) != ERROR_SUCCESS) return std::string();
  return buf;
}

}  // namespace

void win32_split_cmdline(LPCSTR line, char*** argv, int* argc) {
  const std::vector<std::string> a = split(line);
  *argc = static_cast<int>(a.size());
  *argv = static_cast<char**>(std::calloc(a.size() + 1, sizeof(char*)));
  for (std::size_t k = 0; k < a.size() && *argv != nullptr; ++k) (*argv)[k] = strdup(a[k].c_str());
}

void win32_free_argv(char** argv, int argc) {
  if (argv == nullptr) return;
  for (int k = 0; k < argc; ++k) std::free(argv[k]);
  std::free(argv);
}

BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES /*process_attr*/,
                    LPSECURITY_ATTRIBUTES /*thread_attr*/, BOOL /*inherit*/, DWORD /*flags*/,
                    LPVOID /*environment*/, LPCSTR directory, LPSTARTUPINFOA /*startup*/,
                    LPPROCESS_INFORMATION info) {
  std::vector<std::string> args = split(command_line);
  std::string program =
      linux_path(application != nullptr ? application : (args.empty() ? nullptr : args[0].c_str()));
  if (info == nullptr || program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (args.empty()) args.push_back(program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string dir = directory != nullptr ? linux_path(directory) : std::string();
  // An intermediate child starts the program and ends at once; the program, a child of
  // init then, is never left a zombie. The outcome comes back through a pipe.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(win32_error_from_errno(errno));
    return FALSE;
  }
  const pid_t mid = fork();
  if (mid < 0) {
    close(fds[0]);
    close(fds[1]);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (mid == 0) {
    int32_t result[2] = {0, 0};
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
      result[0] = -1;
    } else {
      posix_spawn_file_actions_t fa;
      posix_spawnattr_t at;
      posix_spawn_file_actions_init(&fa);
      posix_spawnattr_init(&at);
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSID);
      pid_t pid = 0;
      const int rc = posix_spawn(&pid, program.c_str(), &fa, &at, argv.data(), environ);
      result[0] = rc;
      result[1] = static_cast<int32_t>(pid);
    }
    ssize_t w = write(fds[1], result, sizeof result);
    (void)w;
    _exit(0);
  }
  close(fds[1]);
  int32_t result[2] = {-2, 0};
  ssize_t got = 0;
  do {
    got = read(fds[0], result, sizeof result);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);
  int ws = 0;
  while (waitpid(mid, &ws, 0) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof result) || result[0] != 0) {
    SetLastError(result[0] == -1 ? ERROR_DIRECTORY : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  auto* hp = new ProcHandle{static_cast<pid_t>(result[1])};
  auto* ht = new ProcHandle{static_cast<pid_t>(result[1])};
  live_handles().insert(hp);
  live_handles().insert(ht);
  info->hProcess = hp;
  info->hThread = ht;
  info->dwProcessId = static_cast<DWORD>(result[1]);
  info->dwThreadId = static_cast<DWORD>(result[1]);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  auto* h = static_cast<ProcHandle*>(handle);
  if (live_handles().erase(h) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete h;
  return TRUE;
}
