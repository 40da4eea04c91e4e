// Our stand-in for the companion window library that the host program supplies. The engine
// calls it by ordinal, every argument by reference (a word, a text or an address). Each
// ordinal's behaviour is what the engine's callers rely on; every call is logged, and a
// test can script the result of the next calls of an ordinal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Calls ordinal `ord` with the given argument references. Result as the ordinal defines:
//   1  word: drag-echo mode or notification code; kept.
//   2  kind, window handle, start path, name, result size, result area, spare, status: the
//      file choice dialog; takes the next queued answer (winlib_queue_file_choice): status
//      0 and its path, blank-padded, in the result area; another status, an empty queue
//      (status 1) or a path longer than the result area (status 1) leave the area alone.
//      Logged with the kind, the result size and the status.
//   4  cursor type, pick aperture: kept.
//   5  0, text (up to 80 characters), 0: message box, written to the error output.
//   6  text[, length]: message box (the text ends at its zero byte or its length).
//   8  code: notification to the host; kept in order.
//   9  a, b, request, value 1, value 2: request to the host; 6 key code (value 1), 8 the
//      checkpoint list (value 2 entries), 16 in-command notice, 19 string device event
//      mode and echo (values 1 and 2), 20 string device set-up (value 1 the initial
//      string, up to 80 characters; value 2 a packed word); kept.
//  11  pattern, result area: 0 and the first matching file's name (up to 255 characters)
//      when a file matches the pattern (Win32 or runtime form), else 1.
//  12  buffer, 0: the address of a zero-terminated path in the checkpoint location (the
//      configured directory, a backslash, "checkpoint"), valid until ordinal 13.
//  13  address: releases that path.
//  16  path expansion (pathexp.h).
//  17  word: receives the mouse-button count (configurable, 3 at first), also the result.
//  19  shortcut path, result area: 0 and the target (up to 255 characters) when a shortcut
//      of that path is configured (winlib_set_shortcut), else 1.
//  21  1, 1, code, value, data: 21 the engine waits (value the timeout in milliseconds),
//      22 input echo (value the echo code, data the eight-word echo block), 23 a forced
//      update notice; kept.
intptr_t winlib_call(int ord, std::initializer_list<void*> args);

struct WinlibCall {
  int ordinal;
  std::string detail;  // what the call carried, as the ordinal's handler describes it
};

// The call log, oldest first.
const std::vector<WinlibCall>& winlib_log();
void winlib_clear_log();

// The next call of `ord` returns `result` (queued, first in first out) instead of its own
// answer; its other effects still happen unless `skip_effect` is set.
void winlib_script(int ord, intptr_t result, bool skip_effect = false);

// Forgets the log, scripted results and the kept state.
void winlib_reset();

// State kept by the host-side ordinals, for tests.
struct WinlibHostState {
  int32_t drag_echo = 0;                       // ordinal 1
  int32_t cursor_type = 0, pick_aperture = 0;  // ordinal 4
  std::vector<std::string> message_boxes;      // ordinals 5 and 6
  std::vector<int32_t> notices;                // ordinal 8
  int32_t last_request = 0, key_code = 0, checkpoint_count = 0, in_command_notices = 0;
  int32_t string_event_mode = 0, string_echo = 0, string_packed = 0;  // ordinal 9
  std::string initial_string;
  // Request 8: the entries of the checkpoint list (checkpoint file, home file). Value 1
  // is the address of a pointer to the list of 512-byte entries.
  std::vector<std::pair<std::string, std::string>> checkpoint_entries;
  std::string checkpoint_path;             // ordinal 12
  bool checkpoint_path_out = false;        // handed out and not yet released (13)
  int32_t wait_timeout_ms = 0, waits = 0;  // ordinal 21
  int32_t echo_code = 0, forced_updates = 0;
  int32_t echo_data[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
const WinlibHostState& winlib_host_state();

// Configured answers (winlib_reset restores the defaults).
// The checkpoint directory handed out by ordinal 12. By default it is the user's own
// directory CHECKPOINT-<uid> in the TMP directory of the installation (ZLD_ROOT), or
// .tavrin-checkpoint in the user's home directory without one: created 0700, and refused
// (no location) when it is not a directory of the user's own, or is a link.
void winlib_set_checkpoint_dir(const std::string& dir);
// The default directory as above, made when missing; empty when there is none to use.
std::string winlib_default_checkpoint_dir();
void winlib_set_mouse_buttons(int32_t n);
// Queues an answer of the file choice dialog: the status it gives and, for status 0, the
// chosen path.
void winlib_queue_file_choice(int32_t status, const std::string& path);
void winlib_set_shortcut(const std::string& link, const std::string& target);
