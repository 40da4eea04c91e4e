// Reads arbitrary bytes as a compressed model-array stream; a stream that decompresses is
// compressed again and must give the same bytes back. The bytes are also compressed and
// decompressed as plain input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "modelfile/io/mfpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const int64_t n = static_cast<int64_t>(size);
  // The stream exactly as long as the input: a read past it shows up under the sanitizers.
  std::vector<uint8_t> in(data, data + size);
  std::vector<uint8_t> out(1u << 16);
  int64_t len = 0;
  int32_t st = 0;
  mf_decompress(in.data(), n, out.data(), static_cast<int64_t>(out.size()), len, st);
  if (st == 0) {
    if (len < 0 || len > static_cast<int64_t>(out.size())) std::abort();
    int64_t cap = 0, slen = 0;
    mf_packsize(len, cap);
    std::vector<uint8_t> s(static_cast<std::size_t>(cap));
    mf_compress(out.data(), static_cast<int32_t>(len), s.data(), cap, slen, st);
    if (st != 0) std::abort();
    std::vector<uint8_t> back(static_cast<std::size_t>(len) + 1);
    int64_t blen = 0;
    mf_decompress(s.data(), slen, back.data(), len, blen, st);
    if (st != 0 || blen != len || std::memcmp(back.data(), out.data(), static_cast<std::size_t>(len)) != 0)
      std::abort();
  }
  // Plain input: every input fits its pack size and reads back.
  int64_t cap = 0, slen = 0;
  mf_packsize(n, cap);
  std::vector<uint8_t> s(static_cast<std::size_t>(cap));
  mf_compress(in.data(), static_cast<int32_t>(n), s.data(), cap, slen, st);
  if (st != 0) std::abort();
  s.resize(static_cast<std::size_t>(slen));
  std::vector<uint8_t> back(size + 1);
  int64_t blen = 0;
  mf_decompress(s.data(), slen, back.data(), n, blen, st);
  if (st != 0 || blen != n || (size > 0 && std::memcmp(back.data(), data, size) != 0)) std::abort();
  return 0;
}
