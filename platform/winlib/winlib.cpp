#include "winlib/winlib.h"

#include <cstdio>
#include <deque>
#include <map>
#include <vector>

#include "winlib/winlib_ops.h"

namespace {

struct Scripted {
  intptr_t result;
  bool skip_effect;
};

struct State {
  std::vector<WinlibCall> log;
  std::map<int, std::deque<Scripted>> scripted;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

intptr_t winlib_call(int ord, std::initializer_list<void*> args) {
  std::vector<void*> a(args);
  std::string detail;
  bool scripted = false;
  Scripted sc{0, false};
  auto it = state().scripted.find(ord);
  if (it != state().scripted.end() && !it->second.empty()) {
    sc = it->second.front();
    it->second.pop_front();
    scripted = true;
  }
  intptr_t result = 0;
  if (!(scripted && sc.skip_effect)) result = winlib_dispatch(ord, a, detail);
  state().log.push_back(WinlibCall{ord, detail});
  return scripted ? sc.result : result;
}

const std::vector<WinlibCall>& winlib_log() {
  return state().log;
}
void winlib_clear_log() {
  state().log.clear();
}

void winlib_script(int ord, intptr_t result, bool skip_effect) {
  state().scripted[ord].push_back(Scripted{result, skip_effect});
}

void winlib_reset() {
  state().log.clear();
  state().scripted.clear();
  winlib_reset_ops();
}
