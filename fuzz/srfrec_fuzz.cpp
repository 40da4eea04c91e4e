// Reads arbitrary bytes as spline surface records in an inline holder and runs every
// surface operation on them with indexes inside the record the check accepts.
//
// The first byte chooses the form: raw words as the whole record, or a record laid out
// from small dimensions and then damaged at the word positions the input names. A record
// that fails its check must leave the holder as it was; a sound one must keep every write
// inside its room (guard words follow the room).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "curves/srfrec.h"

namespace {

constexpr int32_t kGuard = 16;
constexpr int32_t kGuardWord = 0x6B6B6B6B;
constexpr int32_t kDesc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};

struct Input {
  const uint8_t* p;
  std::size_t n;
  uint32_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t word() {
    uint32_t w = 0;
    for (int q = 0; q < 4; ++q) w |= byte() << (8 * q);
    return static_cast<int32_t>(w);
  }
  // A value in lo .. hi (hi >= lo).
  int32_t pick(int32_t lo, int32_t hi) {
    const uint32_t span = static_cast<uint32_t>(hi - lo) + 1;
    return lo + static_cast<int32_t>(((byte() << 8) | byte()) % span);
  }
  double dbl() { return static_cast<double>(static_cast<int32_t>(word())) / 256.0; }
};

std::vector<int32_t> holder(int32_t room) {
  std::vector<int32_t> h(static_cast<std::size_t>(SH_REC + room + kGuard), kGuardWord);
  h[SH_HDL] = 1;
  h[SH_OFF] = 0;
  h[SH_ROOM] = room;
  return h;
}

void check_guard(const std::vector<int32_t>& h) {
  for (std::size_t q = h.size() - kGuard; q < h.size(); ++q)
    if (h[q] != kGuardWord) std::abort();
}

// The operations on a record that the check accepted, indexes drawn inside it.
void exercise(std::vector<int32_t>& h, const SRFREC& r, Input& in) {
  std::vector<double> buf(4096, 0.0);
  for (int step = 0; step < 24 && in.n > 0; ++step) {
    SRFREC cur;
    if (!srf_resolve(h.data(), cur)) std::abort();  // a sound record stays sound
    const int32_t dir = in.pick(1, 2);
    const int32_t k = dir == 1 ? cur.ku : cur.kv, room = dir == 1 ? cur.roomu : cur.roomv;
    const int32_t nk = room + k;  // knots of the direction
    switch (in.byte() % 12) {
      case 0:
      case 1: {
        if (cur.roomu < 1 || cur.roomv < 1) break;
        const int32_t i0 = in.pick(1, cur.roomu), j0 = in.pick(1, cur.roomv);
        const int32_t mu = in.pick(1, cur.roomu - i0 + 1), mv = in.pick(1, cur.roomv - j0 + 1);
        if (static_cast<int64_t>(mu) * mv * cur.dim > static_cast<int64_t>(buf.size())) break;
        for (int32_t q = 0; q < mu * mv * cur.dim; ++q) buf[static_cast<std::size_t>(q)] = in.dbl();
        if (in.byte() & 1)
          bsp_srfputpts(h.data(), i0, j0, mu, mv, buf.data());
        else
          bsp_srfgetpts(h.data(), i0, j0, mu, mv, buf.data());
        break;
      }
      case 2: {
        // Knot address (i, j) with j <= 0: knot i + k + j.
        const int32_t first = in.pick(1, nk), m = in.pick(1, nk - first + 1);
        const int32_t j = in.pick(-3, 0);
        for (int32_t q = 0; q < m; ++q) buf[static_cast<std::size_t>(q)] = in.dbl();
        bsp_srfputknots(h.data(), dir, first - k - j, j, m, buf.data());
        break;
      }
      case 3: {
        // Knot address (i, j) with j >= 1: knot i + j.
        const int32_t first = in.pick(1, nk), m = in.pick(1, nk - first + 1);
        for (int32_t q = 0; q < m; ++q) buf[static_cast<std::size_t>(q)] = in.dbl();
        bsp_srfputknots(h.data(), dir, first - 1, 1, m, buf.data());
        bsp_srfkblk(h.data(), dir, first - 1, 1, m, buf.data());
        break;
      }
      case 4: {
        const int32_t i = in.pick(0, nk - 1), m = in.pick(1, nk - i);
        bsp_srfkscale(h.data(), 0, dir, i, m, in.dbl(), in.dbl());
        break;
      }
      case 5: {
        // m + k - 2 knots from knot s + 1.
        const int32_t count = in.pick(1, nk), s = in.pick(0, nk - count);
        bsp_srfknots(h.data(), dir, s, count - k + 2, buf.data());
        break;
      }
      case 6: {
        int32_t s = 0, code = 0;
        double lo = 0, hi = 0;
        bsp_srfspan(h.data(), dir, in.dbl(), s, lo, hi, code);
        break;
      }
      case 7: {
        int32_t s = 0, d = 0;
        double ta = 0, tb = 0;
        const int32_t n = dir == 1 ? cur.nu : cur.nv;
        const int32_t s0 = in.pick(0, std::max(0, n - k + 1));
        bsp_srfknotnx(h.data(), dir, s0, s, d, ta, tb);
        bsp_srfknotpv(h.data(), dir, s0, s, d, ta, tb);
        break;
      }
      case 8: {
        double v[8];
        bsp_srfgetrng(h.data(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        bsp_srfcliprng(h.data(), in.dbl(), in.dbl(), in.dbl(), in.dbl());
        break;
      }
      case 9: {
        // A copy inside the record, flags and block from the input.
        if (cur.roomu < 1 || cur.roomv < 1) break;
        const int32_t exch = in.byte() & 1, ru = in.byte() & 1, rv = in.byte() & 1;
        const int32_t bu = exch ? cur.roomv : cur.roomu, bv = exch ? cur.roomu : cur.roomv;
        const int32_t mu = in.pick(1, std::min(cur.roomu, bu)),
                      mv = in.pick(1, std::min(cur.roomv, bv));
        const int32_t ia = in.pick(1, cur.roomu - mu + 1), ja = in.pick(1, cur.roomv - mv + 1);
        const int32_t eu = exch ? mv : mu, ev = exch ? mu : mv;
        if (eu > cur.roomu || ev > cur.roomv) break;
        const int32_t ib = in.pick(1, cur.roomu - eu + 1), jb = in.pick(1, cur.roomv - ev + 1);
        bsp_srfcopypts(exch, ru, rv, mu, mv, h.data(), 0, ia, ja, h.data(), 0, ib, jb);
        break;
      }
      default: {
        int32_t v[7];
        bsp_srfhdr(h.data(), v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        int32_t o[5];
        bsp_srfblkoffs(h.data() + SH_REC, 0, o[0], o[1], o[2], o[3], o[4]);
        break;
      }
    }
    check_guard(h);
  }
  (void)r;
}

void run(std::vector<int32_t>& h, Input& in) {
  SRFREC r;
  if (!srf_resolve(h.data(), r)) {
    // Every operation on an unsound record leaves the holder as it was.
    const std::vector<int32_t> before = h;
    std::vector<double> buf(64, 1.0);
    bsp_srfputpts(h.data(), 1, 1, 2, 2, buf.data());
    bsp_srfputknots(h.data(), 1, 0, 1, 4, buf.data());
    bsp_srfkscale(h.data(), 0, 2, 0, 4, 2.0, 1.0);
    bsp_srfcliprng(h.data(), 0, 1, 0, 1);
    bsp_srfcopypts(0, 0, 0, 2, 2, h.data(), 0, 1, 1, h.data(), 0, 1, 1);
    bsp_srfgetpts(h.data(), 1, 1, 2, 2, buf.data());
    bsp_srfkblk(h.data(), 2, 0, 1, 8, buf.data());
    int32_t s = 0, d = 0, code = 0;
    double a = 0, b = 0;
    bsp_srfspan(h.data(), 1, 0.5, s, a, b, code);
    bsp_srfknotnx(h.data(), 2, 0, s, d, a, b);
    bsp_srfknotpv(h.data(), 1, 0, s, d, a, b);
    if (h != before) std::abort();
    return;
  }
  exercise(h, r, in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in{data, size};
  if (in.byte() & 1) {
    // Raw words as the record.
    const int32_t room = in.pick(0, 600);
    std::vector<int32_t> h = holder(room);
    for (int32_t q = 0; q < room && in.n > 0; ++q)
      h[static_cast<std::size_t>(SH_REC + q)] = in.word();
    run(h, in);
    return 0;
  }
  // A laid-out record damaged at chosen words.
  const int32_t ku = in.pick(1, 6), kv = in.pick(1, 6), dim = in.pick(1, 4);
  const int32_t nu = in.pick(0, 12), nv = in.pick(0, 12);
  int32_t len = 0, st = 0;
  bsp_srfsize(ku, kv, 0, 0, dim, nu, nv, len);
  if (len < 0) return 0;
  std::vector<int32_t> h = holder(len + in.pick(0, 8));
  bsp_srfnew(23, h.data(), kDesc, ku, kv, 0, 0, dim, nu, nv, nullptr, nullptr, nullptr, st);
  if (st != 0) std::abort();
  const int32_t edits = in.pick(0, 4);
  for (int32_t q = 0; q < edits; ++q) {
    const int32_t at = in.pick(0, std::min(len - 1, 60));
    const int32_t kind = in.byte() % 3;
    int32_t& w = h[static_cast<std::size_t>(SH_REC + at)];
    w = kind == 0 ? in.word()
        : kind == 1
            ? static_cast<int32_t>(static_cast<uint32_t>(w) + static_cast<uint32_t>(in.pick(-3, 3)))
            : in.pick(-2, len + 2);
  }
  // The holder may claim less room than it has, never more.
  if (in.byte() & 1) h[SH_ROOM] = in.pick(0, h[SH_ROOM]);
  run(h, in);
  return 0;
}
