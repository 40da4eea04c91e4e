/*
 * Turns one line of a session script into a ScriptLine and checks the picture names such a line
 * gives. parse_script_line cuts the line into items, each paired by index with a flag telling
 * whether it was quoted, then chooses by the first word. Keywords are tried before the event
 * names, and both ways of writing an event end in event_args. No state passes from line to line;
 * the one lasting object is the constant name table. Failures come back as false with a message,
 * to which the host adds the script name and line number.
 */
#include "script.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

// Splits at blanks; a double-quoted item may hold blanks and the escapes \" and \\.
bool split(const std::string& line, std::vector<std::string>& items, std::vector<bool>& quoted,
           std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string item;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          item.push_back(line[i++]);
          continue;
        }
        item.push_back(c);
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
      // The closing quote ends the item even when no blank follows, so "a"b gives two items, a
      // (quoted) and b (not). An empty pair of quotes still gives an item.
      items.push_back(item);
      quoted.push_back(true);
      continue;
    }
    // Inside an unquoted word a double quote is an ordinary character: a"b is one item.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      item.push_back(line[i++]);
    items.push_back(item);
    quoted.push_back(false);
  }
  return true;
}

// Base 0 lets a script write decimal, hex or octal: 0x10 is 16 and 010 is 8. The empty string
// needs its own test, since strtoll would stop at its end and look like a full parse giving 0. v
// is written only on success, so a caller's default survives a failure.
bool number(const std::string& s, int32_t& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long x = std::strtoll(s.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<int32_t>(x);
  return true;
}

// Event names and their types; the word count of each type's payload.
const std::map<std::string, uint32_t>& names() {
  static const std::map<std::string, uint32_t> m = {{"none", 0},
                                                    {"motion", 1},
                                                    {"choice-press", 2},
                                                    {"pick-press", 3},
                                                    {"pick-release", 4},
                                                    {"locate-press", 5},
                                                    {"locate-press2", 6},
                                                    {"locate-release", 7},
                                                    {"choice-press2", 8},
                                                    {"choice-press3", 9},
                                                    {"choice-release", 10},
                                                    {"button4-press", 11},
                                                    {"button4-release", 12},
                                                    {"choice", 13},
                                                    {"string", 14},
                                                    {"keychoice", 15},
                                                    {"key", 16},
                                                    {"other", 17},
                                                    {"command", 18}};
  return m;
}

// Types without a case of their own take two words; -1 sends event_args down its text branch
// instead of the counting one.
int words_of(uint32_t type) {
  if (type == 0) return 0;
  if (type == 13 || type == 15 || type == 16) return 1;
  if (type == 14) return -1;  // a string
  return 2;
}

// Both `event 3 10 20` and `pick-press 10 20` arrive here as type 3 with the items 10 and 20. out
// is filled while checking goes on, so its contents count only when the result is true.
bool event_args(uint32_t type, const std::vector<std::string>& args,
                const std::vector<bool>& quoted, ScriptLine& out, std::string& error) {
  out.kind = ScriptLine::kEvent;
  out.type = type;
  const int n = words_of(type);
  if (n < 0) {
    if (args.size() != 1 || !quoted[0]) {
      error = "a string event takes one quoted text";
      return false;
    }
    out.text = args[0];
    return true;
  }
  // This test must precede the loop: it keeps k inside args, and n is at most 2 here, the size of
  // out.data.
  if (static_cast<int>(args.size()) != n) {
    error = "event type " + std::to_string(type) + " takes " + std::to_string(n) + " words";
    return false;
  }
  for (int k = 0; k < n; ++k)
    if (quoted[k] || !number(args[k], out.data[k])) {
      error = "not a number: " + args[k];
      return false;
    }
  return true;
}

}  // namespace

bool parse_script_line(const std::string& line, ScriptLine& out, std::string& error) {
  out = ScriptLine{};
  const std::size_t first = line.find_first_not_of(" \t\r");
  // Tested before splitting, so an unclosed quote in a comment line is no error. A '#' further
  // along is an ordinary item: `motion 1 2 # x` fails on its word count.
  if (first == std::string::npos || line[first] == '#') return true;
  std::vector<std::string> items;
  std::vector<bool> quoted;
  if (!split(line, items, quoted, error)) return false;
  if (items.empty()) return true;
  if (quoted[0]) {
    error = "a line starts with a word";
    return false;
  }
  const std::string& head = items[0];
  const std::vector<std::string> args(items.begin() + 1, items.end());
  const std::vector<bool> aq(quoted.begin() + 1, quoted.end());
  if (head == "event") {
    int32_t t = 0;
    if (args.empty() || aq[0] || !number(args[0], t) || t < 0 || t > 18) {
      error = "event needs a type 0-18";
      return false;
    }
    // The type number is dropped, so event_args sees just the payload, as it does for a named
    // event.
    return event_args(static_cast<uint32_t>(t),
                      std::vector<std::string>(args.begin() + 1, args.end()),
                      std::vector<bool>(aq.begin() + 1, aq.end()), out, error);
  }
  if (head == "picture") {
    if (args.size() != 1) {
      error = "picture takes one file name";
      return false;
    }
    // The name is not checked here; the host passes it to picture_path when the line runs.
    out.kind = ScriptLine::kPicture;
    out.text = args[0];
    return true;
  }
  if (head == "menu-pick") {
    // The item drawn with this text; a second number picks among items of the same text.
    out.value = 1;
    // number() stores into out.value as part of the test, replacing the default 1 only when a
    // second item is given. The size tests come first so that aq[0] and args[1] exist when read.
    if (args.empty() || args.size() > 2 || !aq[0] || args[0].empty() ||
        (args.size() == 2 && (aq[1] || !number(args[1], out.value) || out.value < 1))) {
      error = "menu-pick takes a quoted text and an optional number from 1";
      return false;
    }
    out.kind = ScriptLine::kMenuPick;
    out.text = args[0];
    return true;
  }
  if (head == "wait-children") {
    // Waits until the programs the session started (a plot scheduler, a plot script) end.
    if (args.size() != 1 || aq[0] || !number(args[0], out.value) || out.value < 1 ||
        out.value > 600) {
      error = "wait-children takes a number of seconds from 1 to 600";
      return false;
    }
    out.kind = ScriptLine::kWaitChildren;
    return true;
  }
  if (head == "filechoice") {
    // The answer of the next file choice dialog: a status and, for status 0, the path.
    if (args.empty() || args.size() > 2 || aq[0] || !number(args[0], out.value) ||
        (out.value == 0) != (args.size() == 2)) {
      // The path must be there exactly when the status is 0: `filechoice 0 part.mod` and
      // `filechoice 1` pass, `filechoice 0` and `filechoice 1 part.mod` do not.
      error = "filechoice takes a status and, for status 0, a path";
      return false;
    }
    out.kind = ScriptLine::kFileChoice;
    if (args.size() == 2) out.text = args[1];
    return true;
  }
  if (head == "expect") {
    if (args.empty()) {
      error = "expect what";
      return false;
    }
    out.kind = ScriptLine::kExpect;
    out.what = args[0];
    if (out.what == "log") {
      if (args.size() != 3 || aq[1] || !number(args[1], out.value)) {
        error = "expect log takes an ordinal and a text";
        return false;
      }
      out.text = args[2];
      return true;
    }
    if (out.what == "text") {
      if (args.size() != 2 || !aq[1] || args[1].empty()) {
        error = "expect text takes one quoted text";
        return false;
      }
      out.text = args[1];
      return true;
    }
    // A new expectation needs adding here and in the host. The host starts its found value at 0,
    // so a word it does not handle would hold for `expect word 0`.
    if (out.what != "state" && out.what != "key" && out.what != "button" && out.what != "locked" &&
        out.what != "open" && out.what != "message" && out.what != "elements") {
      error = "unknown expectation: " + out.what;
      return false;
    }
    if (args.size() != 2 || aq[1] || !number(args[1], out.value)) {
      error = "expect " + out.what + " takes one number";
      return false;
    }
    return true;
  }
  // Any other first word must be an event name, matched exactly and with case.
  const auto it = names().find(head);
  if (it == names().end()) {
    error = "unknown name: " + head;
    return false;
  }
  return event_args(it->second, args, aq, out, error);
}

bool picture_path(const std::string& directory, const std::string& name, std::string& path,
                  std::string& error) {
  const bool ok_chars = !name.empty() && name.size() <= 64 && name[0] != '.' &&
                        name.find_first_not_of(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                            "0123456789._-") == std::string::npos;
  // The length test guards the subtraction: for a three-letter name, size() - 4 would wrap to a
  // huge position and compare would throw. The ending is matched with case, so A.PNG is refused.
  if (!ok_chars || name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) {
    error = "not a plain picture name (letters, digits, . _ -, ending .png): " + name;
    return false;
  }
  path = directory.empty() ? name : directory + "/" + name;
  return true;
}
