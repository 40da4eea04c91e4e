// The request counter file from outside: the input bytes become the counter
// "/DATATRAN/SYSINFO/nxtreq" and gtrqno hands out a number from it. The number must be the
// counter's decimal text when that is 1 to 9999 and 1 for any other text, the counter must
// then hold the next number (9999 wraps to 1), and nothing but the counter and its lock may
// stay in its directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/instroot.h"
#include "fuzz_support.h"
#include "tavrin.h"

namespace {

std::string dir;

// The number a counter text stands for, read as the decimal text it should be: blanks of
// the C locale, a sign, digits; the counter reads at most its first 31 bytes, up to a zero
// byte.
int32_t expected(const uint8_t* data, size_t size) {
  const std::string t(reinterpret_cast<const char*>(data), size < 31 ? size : 31);
  const std::string text = t.substr(0, t.find('\0'));
  size_t k = 0;
  while (k < text.size() && (text[k] == ' ' || (text[k] >= '\t' && text[k] <= '\r'))) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  int64_t n = 0;
  size_t digits = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k, ++digits)
    if (n < 100000) n = 10 * n + (text[k] - '0');
  if (digits == 0 || negative || n < 1 || n > 9999) return 1;
  return static_cast<int32_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (dir.empty()) {
    const std::string root = fuzz_makeroot("gtrqno_fuzz", {"DATATRAN", "DATATRAN/SYSINFO"});
    rootcache_start();
    dir = root + "/DATATRAN/SYSINFO";
    static const std::string top = root;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(top, ec);
    });
  }
  if (size > 4096) return 0;
  const std::string counter = dir + "/nxtreq";
  {
    std::ofstream f(counter, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!f) std::abort();
  }
  int32_t number = -1, id = -1, status = -1;
  gtrqno(&number, &id, &status);
  const int32_t want = expected(data, size);
  if (status != 0 || number != want) {
    std::fprintf(stderr, "gtrqno gave %d with status %d, the counter stands for %d\n", number,
                 status, want);
    std::abort();
  }
  std::ifstream f(counter, std::ios::binary);
  const std::string holds{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (holds != std::to_string(want < 9999 ? want + 1 : 1)) {
    std::fprintf(stderr, "the counter holds \"%s\" after %d\n", holds.c_str(), want);
    std::abort();
  }
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n != "nxtreq" && n != "nxtreq.lock") {
      std::fprintf(stderr, "%s left in the counter's directory\n", n.c_str());
      std::abort();
    }
  }
  return 0;
}
