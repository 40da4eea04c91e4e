#include "datamgmt/dmremote.h"

#include <unistd.h>

#include <string>

#include "remotefs/kfsrc.h"
#include "remotefs/kfstxn.h"
#include "ui/ldlist.h"

namespace {

struct Row {
  int32_t low, high;       // the statuses low to high
  int32_t first, second;   // second: 0 none; with step 1 the number for low, counting up
  int32_t step;
  int32_t severity;
};
constexpr Row kRows[] = {
    {0, 0, 0, 0, 0, 0},           {-3, -3, 9081, 9109, 0, 2},   {-1, -1, 3000, 0, 0, 2},
    {83, 83, 3000, 0, 0, 2},      {2, 2, 9023, 0, 0, 1},        {8, 8, 9124, 0, 0, 2},
    {9, 9, 16002, 0, 0, 1},       {10, 10, 16032, 0, 0, 1},     {80, 81, 9068, 0, 0, 1},
    {82, 82, 9024, 0, 0, 0},      {84, 84, 9081, 9067, 0, 2},   {85, 85, 9081, 9130, 0, 2},
    {86, 86, 9081, 9123, 0, 2},   {93, 93, 9132, 9133, 0, 2},   {101, 104, 9325, 9312, 0, 1},
    {514, 514, 9352, 0, 0, 1},    {515, 515, 9021, 0, 0, 1},    {517, 517, 9021, 0, 0, 1},
    {520, 520, 9021, 0, 0, 1},    {522, 522, 9021, 0, 0, 1},    {528, 528, 9021, 0, 0, 1},
    {530, 530, 9021, 0, 0, 1},    {535, 535, 9021, 0, 0, 1},    {519, 519, 9353, 0, 0, 1},
    {527, 527, 9018, 0, 0, 1},    {529, 529, 9018, 0, 0, 1},    {533, 533, 9018, 0, 0, 1},
    {539, 539, 9018, 0, 0, 1},    {531, 531, 9023, 0, 0, 1},    {536, 536, 9125, 0, 0, 1},
    {550, 550, 16059, 0, 0, 0},   {1006, 1006, 9325, 9328, 0, 1}, {1007, 1007, 9021, 9327, 0, 1},
    {2002, 2002, 9325, 9329, 0, 1}, {2003, 2006, 9325, 9330, 1, 1}, {2008, 2019, 9325, 9334, 1, 1},
    {2022, 2026, 9325, 9346, 1, 1}, {2029, 2029, 9325, 9351, 0, 1},
};
constexpr int32_t kOther = 9015;

// Appends the text to the session report file.
void report(const std::string& text) {
  int32_t fd = 0, st = 0;
  ms_icffile(5555, fd, st);
  if (st != 0 || fd <= 0) return;
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ms_icffile(6666, fd, st);
}

}  // namespace

extern "C" TAVRIN_API void rdmmsg(const int32_t* status, int32_t* messages, int32_t* severity) {
  if (status == nullptr || messages == nullptr) return;
  int32_t first = kOther, second = 0, sev = 2;
  for (const Row& r : kRows) {
    if (*status < r.low || *status > r.high) continue;
    first = r.first;
    second = r.second == 0 ? 0 : r.second + r.step * (*status - r.low);
    sev = r.severity;
    break;
  }
  messages[0] = first;
  messages[1] = second;
  if (severity != nullptr) *severity = sev;
}

void dm_remerr(const char* title, const int32_t& code) {
  std::string text = "\n\nRemote access error from function: ";
  text += title != nullptr ? title : "";
  text += "\n";
  text += std::string(KfsRcText(code)) + "\n";
  const int32_t reason = KfsLastReason();
  if (reason != code) text += std::string(KfsRcText(reason)) + "\n";
  report(text);
}

void dm_srvident(const char* server, const char* version) {
  report(std::string("\nServer: ") + (server != nullptr ? server : "") + " Version: " +
         (version != nullptr ? version : "") + "\n");
}
