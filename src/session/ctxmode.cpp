#include "session/ctxmode.h"

#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "session/bd_session.h"

// The application word is the shared word that blkall starts at 1 (no bit set yet).
void ini_appword(const int32_t& operation, const int32_t& bit, int32_t& status) {
  if (operation == 2) {
    status = ini_compbits;
    return;
  }
  if (operation != 0 && operation != 1) return;
  if (bit < 0 || bit > 31) {
    status = -1;
    return;
  }
  const uint32_t mask = 1u << bit;
  uint32_t word = static_cast<uint32_t>(ini_compbits);
  if (operation == 0) {
    // The start value 1 stands for no bit: the first bit set replaces it.
    word = word == 1u ? mask : word | mask;
    ini_compbits = static_cast<int32_t>(word);
    md_micainit(md_anchor(), status);
    return;
  }
  static constexpr int32_t kinds[1] = {0};
  int32_t st = 0;
  ctx_push(-1, kinds, -65535, -3, -99, st);
  const int32_t stamp = ini_compbits;
  int32_t prev = 0, next = 0;
  for (int32_t guard = 0; guard < 100000 && ctx_nextmdl(prev, next) == 1; ++guard) {
    int32_t sst = 0;
    md_stamphdr(next, stamp, sst);
    prev = next;
  }
  if (st == 0) ctx_pop(st);
  word &= ~mask;
  if (word == 0) word = 1;
  ini_compbits = static_cast<int32_t>(word);
  status = 0;
}

void ini_ctxmode(const int32_t& mode, const int32_t& bit, int32_t& status) {
  ini_appword(mode, bit, status);
}
