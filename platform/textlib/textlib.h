// Our stand-in for the companion text and image library. The engine calls it by ordinal,
// every argument by reference. It keeps the image handles it has handed out, logs every
// call, and a test can script the answer of the next calls of an ordinal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Calls ordinal `ord` with the given argument references. Result as the ordinal defines.
//   14  handle word: releases one image handle; non-zero when it was released.
intptr_t textlib_call(int ord, std::initializer_list<void*> args);

struct TextlibCall {
  int ordinal;
  std::vector<int32_t> words;  // the first word behind each argument reference
};

const std::vector<TextlibCall>& textlib_log();
void textlib_clear_log();

// The next call of `ord` answers `result` without doing its work (queued, first in first out).
void textlib_script(int ord, intptr_t result);

// A new live image handle (what image creation hands out), and whether one is still live.
int32_t textlib_new_handle();
bool textlib_handle_live(int32_t handle);
std::size_t textlib_live_handles();

// Forgets the log, scripted answers and handles.
void textlib_reset();
