// The host's session script: one event, picture or expectation a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptLine {
  enum Kind { kNone, kEvent, kPicture, kExpect, kFileChoice, kMenuPick, kWaitChildren } kind = kNone;
  uint32_t type = 0;         // kEvent: event type 0-18
  int32_t data[2] = {0, 0};  // kEvent: payload words
  std::string text;          // kEvent type 14: the string; kPicture: the file name;
                             // kExpect log and text: the text looked for; kFileChoice: the
                             // path; kMenuPick: the item's text
  std::string what;          // kExpect: state, key, button, locked, log, open, text,
                             // message, elements
  int32_t value = 0;         // kExpect: the value (log: the ordinal; message: its number);
                             // kFileChoice: status; kMenuPick: which item of that text (1 on);
                             // kWaitChildren: the most seconds to wait
};

// Parses one line; false with a message for a malformed line. Blank lines and lines whose
// first character after blanks is '#' give kind kNone, whatever follows the '#'.
bool parse_script_line(const std::string& line, ScriptLine& out, std::string& error);

// A picture name is a plain file name: letters, digits, '.', '_' and '-', not starting
// with '.', at most 64 characters, ending in ".png". The joined path lies in directory.
bool picture_path(const std::string& directory, const std::string& name, std::string& path,
                  std::string& error);
