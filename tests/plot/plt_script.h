// Scripted input of the plot dialogs (positions taken in turn, confirmations, function
// keys) and the wait for a file that a child program writes.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "session/evseam.h"
#include "session/evstate.h"
#include "support/tempdir.h"

// Positions given to the waits of queued position inputs, in turn.
inline std::vector<std::array<float, 2>>& plt_scriptpoints() {
  static std::vector<std::array<float, 2>> p;
  return p;
}
inline std::size_t& plt_scriptnext() {
  static std::size_t n = 0;
  return n;
}
inline void plt_scriptreset() {
  plt_scriptpoints().clear();
  plt_scriptnext() = 0;
}
inline void plt_scriptat() {
  ev_state.source = 1;
  if (plt_scriptnext() < plt_scriptpoints().size()) {
    ev_state.x = plt_scriptpoints()[plt_scriptnext()][0];
    ev_state.y = plt_scriptpoints()[plt_scriptnext()][1];
    ++plt_scriptnext();
  }
}
inline void plt_scriptpos(float x, float y) {
  plt_scriptpoints().push_back({x, y});
  LDINPUT in;
  in.cls = 2;
  in.at_wait = plt_scriptat;
  ev_ldpush(in);
}
// An input of class cls (4 a confirmation, 6 a function key).
inline void plt_scriptinput(int32_t cls) {
  LDINPUT in;
  in.cls = cls;
  ev_ldpush(in);
}

// Waits up to seconds until the file exists and is complete (ends in a line end).
inline std::string plt_waitfile(const std::string& p, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(p)) {
      std::string t = read_file(p);
      if (!t.empty() && t.back() == '\n') return t;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}
