// Message, menu and pop-up catalogue routines that the start-up, the command loop, the key
// boxes and the pop-up bar call.
// pending: the message catalogues and the message area are not built here; these stand-ins
// answer from a small built-in table of the texts the session frame itself shows (the task
// labels and prompts, pop-ups 10003000-10003015) and log what would be shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/text16.h"

constexpr int32_t MS_TEXTMAX = 101;  // 16-bit units of a message text with its 0 unit

// Start-up stages: catalogues of the user's language, message-area structure ids, message
// and menu structures. Status 0 (a test can make one fail with ms_failstage).
void ms_catinit(const char* directory, int32_t& status);
void ms_areaids(int32_t& status);
void ms_areainit(int32_t& status);
// The next call of the named stage ("catinit", "areaids", "areainit") reports status.
void ms_failstage(const char* stage, int32_t status);

// Shows, clears and removes messages (logged in ms_log as "pcmsg N", "clrline N",
// "remove N").
void pcmsg(const int32_t& number);
void ms_clrline(const int32_t& line);
void ms_remove(const int32_t& number);
extern std::vector<std::string> ms_log;

// The text of a message as 16-bit text (at most cap - 1 units and a 0 unit), its length
// in bytes; an unknown message gives an empty text.
void ms_textv(const int32_t& number, TEXT16* text, int32_t cap, int32_t& bytes);
// The native text of a message, blank-padded to length characters.
void ntmsg(const int32_t& number, char* text, const int32_t& length);
// The message-area line width in characters.
int32_t ms_maxchars();

// Pop-up catalogue: the index of a category (0 absent), its name ("??" when absent).
int32_t ms_catnum(const int32_t& category);
const char* ms_catname(const int32_t& category);
struct MS_POPDEF {
  int32_t group;
  int32_t kind;
  const char* title;
  const char* items;  // "/"-separated, "" none
};
// The catalogue's pop-up table of a category: count and entries (null when none).
const MS_POPDEF* ms_poptab(const int32_t& category, int32_t& count);
// The item text of a pop-up ("/"-separated, 16-bit) and n, its longest item in characters.
void ms_popitem(const int32_t& number, int32_t& n, TEXT16* text, int32_t cap);

// Structure ids of the message area that the key boxes use: the key area structure and the
// key-label structure (the same structure: the current key's label lies between its labels
// 4000 and 5000).
int32_t ms_keyareaid();
int32_t ms_keylabelid();

// Start values: no stage failing, empty log.
void ms_sessionuistart();
