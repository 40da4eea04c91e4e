#include "datamgmt/dmmsg.h"

#include "ui/msgarea.h"

DM_MSGREC dm_msgrec;

namespace {

struct Row {
  int32_t status;
  int32_t first, second;  // 0: none
  int32_t severity;
};
constexpr Row kRows[] = {
    {0, 0, 0, 0},        {8, 9124, 0, 0},     {82, 9024, 0, 0},    {-3, 9081, 9109, 2},
    {9, 16002, 0, 1},    {10, 16032, 0, 1},   {80, 9068, 0, 1},    {81, 9068, 0, 1},
    {84, 9081, 9067, 2}, {85, 9081, 9130, 2}, {86, 9081, 9123, 2}, {93, 9132, 9133, 2},
    {514, 9018, 0, 1},   {519, 9018, 0, 1},   {527, 9018, 0, 1},   {529, 9018, 0, 1},
    {533, 9018, 0, 1},   {539, 9018, 0, 1},   {515, 9021, 0, 1},   {517, 9021, 0, 1},
    {520, 9021, 0, 1},   {522, 9021, 0, 1},   {528, 9021, 0, 1},   {530, 9021, 0, 1},
    {535, 9021, 0, 1},   {531, 9023, 0, 1},   {536, 9125, 0, 1},
};
constexpr int32_t kOther = 9015;

void show(int32_t n) {
  if (dm_msgrec.count < 2) dm_msgrec.numbers[dm_msgrec.count++] = n;
  pcmsg(&n);
}

}  // namespace

void dm_negstat(const int32_t& status) {
  dm_msgrec = DM_MSGREC{};
  if (status == -1) show(3000);
  if (status == -2 || status == -3) show(3025);
  if (status == -4) show(3094);
}

void dm_showmsg(const int32_t& number) {
  ms_display(number, 0, 4);
}

extern "C" TAVRIN_API void dmmsg(int32_t* status, int32_t* severity) {
  if (status == nullptr) return;
  try {
    int32_t sev = 2;
    if (*status == -1 || *status == 83) {
      dm_negstat(-1);
    } else {
      dm_msgrec = DM_MSGREC{};
      const Row* row = nullptr;
      for (const Row& r : kRows)
        if (r.status == *status) row = &r;
      if (row == nullptr) {
        show(kOther);
      } else {
        if (row->first != 0) show(row->first);
        if (row->second != 0) show(row->second);
        sev = row->severity;
      }
    }
    if (severity != nullptr) *severity = sev;
  } catch (...) {
    // Nothing may leave an exported routine.
  }
}
