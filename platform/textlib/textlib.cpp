#include "textlib/textlib.h"

#include <deque>
#include <map>
#include <set>

namespace {

struct State {
  std::vector<TextlibCall> log;
  std::map<int, std::deque<intptr_t>> scripted;
  std::set<int32_t> live;
  int32_t next_handle = 0x1000;
};

State& state() {
  static State s;
  return s;
}

int32_t word_at(void* p) {
  return p == nullptr ? 0 : *static_cast<const int32_t*>(p);
}

}  // namespace

intptr_t textlib_call(int ord, std::initializer_list<void*> args) {
  State& s = state();
  TextlibCall call{ord, {}};
  for (void* a : args) call.words.push_back(word_at(a));
  s.log.push_back(call);
  auto it = s.scripted.find(ord);
  if (it != s.scripted.end() && !it->second.empty()) {
    intptr_t r = it->second.front();
    it->second.pop_front();
    return r;
  }
  switch (ord) {
    case 14: {  // release one image handle
      int32_t h = args.size() > 0 ? word_at(*args.begin()) : 0;
      return s.live.erase(h) > 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

const std::vector<TextlibCall>& textlib_log() {
  return state().log;
}
void textlib_clear_log() {
  state().log.clear();
}
void textlib_script(int ord, intptr_t result) {
  state().scripted[ord].push_back(result);
}

int32_t textlib_new_handle() {
  int32_t h = state().next_handle++;
  state().live.insert(h);
  return h;
}

bool textlib_handle_live(int32_t handle) {
  return state().live.count(handle) > 0;
}
std::size_t textlib_live_handles() {
  return state().live.size();
}

void textlib_reset() {
  State& s = state();
  s.log.clear();
  s.scripted.clear();
  s.live.clear();
  s.next_handle = 0x1000;
}
