#include "plot/pltpick.h"

#include <cstdint>
#include <cstring>

#include "base/memory.h"
#include "datamgmt/dmmlenv.h"
#include "tavrin.h"
#include "ui/ldlist.h"

void dm_mlstat(const int32_t& n, const int32_t* rows, const int32_t& length, const char* text,
               int32_t& status) {
  status = 0;
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  if (length < 1 || n < 0 || (n > 0 && (rows == nullptr || text == nullptr))) {
    status = DM_ML_RANGE;
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    if (rows[i] < 1 || rows[i] > e->count) {
      status = DM_ML_RANGE;
      return;
    }
  if (n == 0 || e->rows == nullptr || e->rowlen < 1) return;
  const int32_t col = e->namewidth + 9;
  int32_t m = length;
  if (col + m > e->rowlen) {
    m = e->rowlen - col;
    if (m < 0) m = 0;
    status = DM_ML_CUT;
  }
  const int64_t bytes = static_cast<int64_t>(n) * e->rowlen;
  int32_t mst = 0;
  const int32_t buf = bytes > INT32_MAX ? 0 : ut_getmem(0, static_cast<int32_t>(bytes), &mst);
  if (buf == 0 || mst != 0) {
    status = DM_ML_NOMEM;
    return;
  }
  char* b = arena_as<char>(static_cast<addr32>(buf));
  int32_t field = -37, value = 0, perrow = 0;
  rplcom(&field, &value, &perrow, nullptr);
  const auto width = static_cast<std::size_t>(e->rowlen);
  for (int32_t i = 0; i < n; ++i) {
    char* row = b + static_cast<std::size_t>(i) * width;
    char* env = e->rows + static_cast<std::size_t>(rows[i] - 1) * width;
    const std::size_t len = strnlen(env, width);
    std::memcpy(row, env, len);
    std::memset(row + len, 0, width - len);
    if (col < e->rowlen) std::memset(row + col, ' ', width - static_cast<std::size_t>(col));
    const char* from = perrow != 0 ? text + static_cast<std::size_t>(i) * length : text;
    if (m > 0) {
      const std::size_t t = strnlen(from, static_cast<std::size_t>(m));
      std::memcpy(row + col, from, t);
      std::memset(row + col + t, 0, static_cast<std::size_t>(m) - t);
    }
    if (perrow == 0) std::memcpy(env, row, width);
  }
  if (perrow != 0) {
    int32_t st = 0;
    ld_settexts(n, rows, b, st);
  }
  int32_t zone = 0;
  rlvmem(&zone, buf);
}
