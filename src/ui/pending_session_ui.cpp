// pending: see pending_session_ui.h.
#include "ui/pending_session_ui.h"

#include <cstring>
#include <string_view>

#include "ui/pending_gi.h"

// Grows with each logged call until ms_sessionuistart empties it.
std::vector<std::string> ms_log;

namespace {

struct Msg {
  int32_t number;
  const char* text;
};

constexpr Msg kMessages[] = {
    {3002, "Select a geometry command"},
    {3008, "Select a file command"},
    {3021, "Select a window command"},
    {3065, "Geom"},
    {3070, "Views"},
    {3073, "Files"},
    {3074, "Pad"},
    {3101, "Models"},
    {3102, "Select a model-list command"},
};

// The position in this table is the last part of the pop-up number, so 10003014 is "Mode".
// Inserting or moving an entry renumbers those after it.
constexpr MS_POPDEF kCategory3[] = {
    {1, 0, "Windows", ""},
    {1, 0, "Levels", ""},
    {1, 0, "Grid", ""},
    {1, 0, "Snap", ""},
    {1, 0, "Units", ""},
    {1, 0, "Layers", ""},
    {2, 0, "Calculator", ""},
    {2, 0, "Hard copy", ""},
    {2, 0, "Help", ""},
    {2, 0, "Recall", ""},
    {2, 0, "Fit", ""},
    {2, 0, "Zoom", ""},
    {2, 0, "Lists", ""},
    {2, 0, "Info", ""},
    {3, 1, "Mode", "Normal/Overlay/Active model"},
    {2, 0, "Home", ""},
};

int32_t fail_catinit = 0, fail_areaids = 0, fail_areainit = 0;

// Reading a forced status also clears it, so a failure set by ms_failstage hits one call and the
// next succeeds.
int32_t take(int32_t& word) {
  const int32_t s = word;
  word = 0;
  return s;
}

// An unknown number yields an empty string rather than null, which lets callers scan the result
// unchecked.
const char* lookup(int32_t number) {
  for (const Msg& m : kMessages)
    if (m.number == number) return m.text;
  return "";
}

}  // namespace

void ms_sessionuistart() {
  fail_catinit = fail_areaids = fail_areainit = 0;
  ms_log.clear();
}

void ms_failstage(const char* stage, int32_t status) {
  const std::string_view s(stage);
  if (s == "catinit") fail_catinit = status;
  if (s == "areaids") fail_areaids = status;
  if (s == "areainit") fail_areainit = status;
}

void ms_catinit(const char* /*directory*/, int32_t& status) {
  status = take(fail_catinit);
}

void ms_areaids(int32_t& status) {
  status = take(fail_areaids);
  if (status != 0) return;
  // Runs after the failure check, so a failed stage assigns nothing. Ids already set are kept; the
  // empty ones get 1001 to 1029, which makes the key area's entry 7 structure 1008.
  for (int32_t k = 0; k < 29; ++k)
    if (msgarea.strids[k] == 0) msgarea.strids[k] = 1001 + k;
}

void ms_areainit(int32_t& status) {
  status = take(fail_areainit);
  if (status == 0) msgarea.ready = 1;
}

void pcmsg(const int32_t& number) {
  ms_log.push_back("pcmsg " + std::to_string(number));
}

void ms_clrline(const int32_t& line) {
  ms_log.push_back("clrline " + std::to_string(line));
}

void ms_remove(const int32_t& number) {
  ms_log.push_back("remove " + std::to_string(number));
}

void ms_textv(const int32_t& number, TEXT16* text, int32_t cap, int32_t& bytes) {
  const char* t = lookup(number);
  int32_t n = 0;
  // Stops one unit short of cap: "Geom" with cap 3 gives "Ge" and 4 bytes.
  while (t[n] != '\0' && n + 1 < cap) {
    text[n] = TEXT16::of(static_cast<unsigned char>(t[n]));
    ++n;
  }
  if (cap > 0) text[n] = TX_END;
  bytes = 2 * n;
}

void ntmsg(const int32_t& number, char* text, const int32_t& length) {
  const char* t = lookup(number);
  const size_t n = std::strlen(t);
  // No NUL is written; a text longer than length is cut.
  for (int32_t i = 0; i < length; ++i) text[i] = static_cast<size_t>(i) < n ? t[i] : ' ';
}

int32_t ms_maxchars() {
  return MAXCHARS;
}

int32_t ms_catnum(const int32_t& category) {
  return category == 3 ? 1 : 0;
}

const char* ms_catname(const int32_t& category) {
  return category == 3 ? "SYSTEM" : "??";
}

const MS_POPDEF* ms_poptab(const int32_t& category, int32_t& count) {
  if (category != 3) {
    count = 0;
    return nullptr;
  }
  count = static_cast<int32_t>(sizeof kCategory3 / sizeof kCategory3[0]);
  return kCategory3;
}

// Splits the number into category and position: 10003014 gives category 3 and position 14. Its
// items "Normal/Overlay/Active model" have runs of 6, 7 and 12, so n becomes 12. An unknown pop-up
// leaves n 0 and the text empty.
void ms_popitem(const int32_t& number, int32_t& n, TEXT16* text, int32_t cap) {
  n = 0;
  if (cap > 0) text[0] = TX_END;
  const int32_t category = (number - 10000000) / 1000;
  int32_t count = 0;
  const MS_POPDEF* tab = ms_poptab(category, count);
  const int32_t pos = number - (10000000 + category * 1000);
  if (tab == nullptr || pos < 0 || pos >= count) return;
  const char* items = tab[pos].items;
  int32_t k = 0, run = 0;
  for (; items[k] != '\0' && k + 1 < cap; ++k) {
    text[k] = TEXT16::of(static_cast<unsigned char>(items[k]));
    // The slash restarts the run, and n is raised along the way, so the last item counts without a
    // closing slash. Items cut off by cap are not measured.
    run = items[k] == '/' ? 0 : run + 1;
    if (run > n) n = run;
  }
  if (cap > 0) text[k] = TX_END;
}

int32_t ms_keyareaid() {
  return msgarea.strids[7];
}
// The key area structure itself.
int32_t ms_keylabelid() {
  return msgarea.strids[7];
}
