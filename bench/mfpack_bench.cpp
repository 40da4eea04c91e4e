// The model-array stream against zlib level 1 on the same bytes, and loading a compressed
// model of 10^5 elements against reading and decompressing its file alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "base/memory.h"
#include "bench_store.h"
#include "datamgmt/dmfile.h"
#include "model/elarray.h"
#include "modelfile/io/mfload.h"
#include "modelfile/io/mfpack.h"

namespace {

// A model of n line elements (five doubles each) behind a root; the slot's arrays.
void build_model(int32_t h, int32_t n) {
  int32_t sizes[10] = {1, 1, 1, 0, 1, 0, 0, 0, 0, 29};
  ELEM_REF idx{0, 0};
  int32_t st = 0;
  md_allocrec(h, sizes, idx, st);
  bench_rawelem(h, 4000, 20);
  for (int32_t i = 0; i < n; ++i) {
    // The 10 is the data length in 32-bit words, two for each of the five doubles stored below.
    // The type word is 2 with its top bit set.
    int32_t off = bench_rawelem(h, 2 | static_cast<int32_t>(0x80000000u), 10);
    // The values change with i, so the data is not one repeated block: i = 9 gives 1.2, 0.8, 13.5,
    // 0.25, 5.25. The first repeats every 7 lines and the last two stay 5 apart.
    const double v[5] = {0.6 * (i % 7), 0.8, 1.5 * i, -2.0 + i * 0.25, 3.0 + i * 0.25};
    el_putdbls(ELEM_REF{h, off}, 5, 0, v);
  }
}

// Joins the element array and the data array of a slot into one byte string. Both ends in the
// record count 32-bit words, and both arrays are read from index 1: ends of 100 and 50 give 600
// bytes, with the data starting at byte 400.
std::vector<uint8_t> arrays_bytes(int32_t h) {
  const int32_t* rec = md_recptr(h);
  std::vector<uint8_t> b(4u * static_cast<std::size_t>(rec[MR_ELEMEND] + rec[MR_DATAEND]));
  std::memcpy(b.data(), el_hdrp(rec, 1), 4u * static_cast<std::size_t>(rec[MR_ELEMEND]));
  std::memcpy(b.data() + 4u * static_cast<std::size_t>(rec[MR_ELEMEND]), md_datw(rec, 1),
              4u * static_cast<std::size_t>(rec[MR_DATAEND]));
  return b;
}

// 64 MiB of model arrays: the arrays of a model of 10^5 lines, repeated.
const std::vector<uint8_t>& sample() {
  // Filled on the first call and shared by the benchmarks after that. The model it is made from
  // stays in slot 5, and model_file depends on that.
  static std::vector<uint8_t> s;
  if (s.empty()) {
    bench_store_start();
    build_model(5, 100000);
    std::vector<uint8_t> one = arrays_bytes(5);
    const std::size_t want = std::size_t{64} << 20;
    // Reserving the full size keeps the loop from reallocating; the last piece is cut by std::min,
    // so the result is exactly 64 MiB.
    s.reserve(want);
    while (s.size() < want) s.insert(s.end(), one.begin(), one.begin() + static_cast<long>(std::min(one.size(), want - s.size())));
  }
  return s;
}

void BM_MfPackCompress(benchmark::State& state) {
  const std::vector<uint8_t>& in = sample();
  int64_t cap = 0, len = 0;
  mf_packsize(static_cast<int64_t>(in.size()), cap);
  std::vector<uint8_t> out(static_cast<std::size_t>(cap));
  for (auto _ : state) {
    int32_t st = 0;
    mf_compress(in.data(), static_cast<int32_t>(in.size()), out.data(), cap, len, st);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
  // Input bytes over output bytes of the last pass, so 4 means the stream is a quarter of the
  // arrays. The zlib benchmark reports it the same way.
  state.counters["ratio"] = static_cast<double>(in.size()) / static_cast<double>(len);
}

void BM_MfPackDecompress(benchmark::State& state) {
  const std::vector<uint8_t>& in = sample();
  int64_t cap = 0, len = 0, outlen = 0;
  mf_packsize(static_cast<int64_t>(in.size()), cap);
  std::vector<uint8_t> s(static_cast<std::size_t>(cap)), out(in.size());
  int32_t st = 0;
  // Compressed once ahead of the loop, so only decompression is timed. The byte rate below counts
  // the unpacked bytes, which makes it comparable with the inflate figure.
  mf_compress(in.data(), static_cast<int32_t>(in.size()), s.data(), cap, len, st);
  for (auto _ : state) {
    mf_decompress(s.data(), len, out.data(), static_cast<int64_t>(out.size()), outlen, st);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_ZlibLevel1Compress(benchmark::State& state) {
  const std::vector<uint8_t>& in = sample();
  uLongf cap = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(cap);
  uLongf len = cap;
  for (auto _ : state) {
    // compress2 reads len as the room in the buffer and overwrites it with the compressed size, so
    // it must be set back to the full capacity before each pass.
    len = cap;
    compress2(out.data(), &len, in.data(), static_cast<uLong>(in.size()), 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
  state.counters["ratio"] = static_cast<double>(in.size()) / static_cast<double>(len);
}

void BM_ZlibInflate(benchmark::State& state) {
  const std::vector<uint8_t>& in = sample();
  uLongf cap = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> z(cap), out(in.size());
  uLongf len = cap;
  compress2(z.data(), &len, in.data(), static_cast<uLong>(in.size()), 1);
  for (auto _ : state) {
    // uncompress also uses its length both ways: the room on entry, the unpacked size on return.
    uLongf olen = static_cast<uLongf>(out.size());
    uncompress(out.data(), &olen, z.data(), len);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

// A compressed model file of 10^5 elements, laid out as the format says.
const std::vector<uint8_t>& model_file() {
  static std::vector<uint8_t> f;
  if (!f.empty()) return f;
  // Called for its side effect: the first call leaves the model in slot 5, whose record is read
  // next.
  sample();
  const int32_t* rec = md_recptr(5);
  MF_HDR hdr{};
  hdr.w[0] = rec[MR_ELEMEND];
  hdr.w[1] = rec[MR_DATAEND];
  hdr.w[2] = rec[MR_FREE];
  hdr.w[4] = 1;
  hdr.w[9] = 29;
  hdr.w[11] = 1;
  std::memset(hdr.text, ' ', 72);
  // These are 32-bit arena addresses, not pointers. The two blocks returned in out belong to this
  // function, which releases them once they are copied.
  int32_t in[2] = {rec[MR_ELEM], rec[MR_DATA]}, out[2] = {0, 0};
  int64_t lens[2] = {0, 0};
  int32_t st = 0;
  mf_pack(1, hdr, in, out, lens, st);
  MF_FILEHDR fh{};
  // fh is empty until this call fills it from hdr, so the header fields and the packing have to be
  // finished by now.
  dm_rdhead(2, fh, hdr, st);
  f.assign(fh.b, fh.b + MF_FILEHDRLEN);
  for (int k = 0; k < 2; ++k) {
    const uint8_t* p = arena_as<uint8_t>(static_cast<addr32>(out[k]));
    // lens counts 32-bit words, hence the factor 4: a length of 250 appends 1000 bytes. The
    // element stream follows the file header, and the data stream follows that.
    f.insert(f.end(), p, p + 4 * lens[k]);
    int32_t z = 0;
    rlvmem(&z, out[k]);
  }
  return f;
}

void BM_LoadCompressedModel(benchmark::State& state) {
  const std::vector<uint8_t>& f = model_file();
  for (auto _ : state) {
    MF_HDR hdr{};
    int32_t slot = 0, st = 0;
    dm_openmem(f.data(), static_cast<int64_t>(f.size()), slot, hdr, st);
    // The load goes to slot 7, leaving the model in slot 5 alone, and md_free empties the slot
    // again so that each pass starts from the same state.
    mf_load(0, 7, "bench", slot, hdr, st);
    if (st != 0) state.SkipWithError("load failed");
    md_free(7, st);
  }
}

void BM_ReadAndDecompressOnly(benchmark::State& state) {
  const std::vector<uint8_t>& f = model_file();
  for (auto _ : state) {
    MF_HDR hdr{};
    int32_t slot = 0, st = 0;
    dm_openmem(f.data(), static_cast<int64_t>(f.size()), slot, hdr, st);
    // The packed lengths in w[3] and w[5] are bytes, rounded up here to whole words: 1001 becomes
    // 1004, while 1000 stays as it is.
    std::vector<uint8_t> s0(static_cast<std::size_t>((hdr.w[3] + 3) & ~3)), s1(static_cast<std::size_t>((hdr.w[5] + 3) & ~3));
    std::vector<uint8_t> a0(4u * static_cast<std::size_t>(hdr.w[0])), a1(4u * static_cast<std::size_t>(hdr.w[1]));
    // dmread takes its targets as 32-bit arena addresses, so the read buffers come from ut_getmem;
    // arena_as turns them into pointers for the decompressor.
    int32_t b0 = ut_getmem(0, static_cast<int32_t>(s0.size()), &st);
    int32_t b1 = ut_getmem(0, static_cast<int32_t>(s1.size()), &st);
    int64_t sizes[2] = {static_cast<int64_t>(s0.size()), static_cast<int64_t>(s1.size())}, counts[2];
    int32_t bufs[2] = {b0, b1};
    dmread(slot, 2, sizes, bufs, counts, st);
    int64_t len = 0;
    // The stream length passed is the exact w[3], not the rounded buffer size, so padding is not
    // handed over as part of the stream.
    mf_decompress(arena_as<uint8_t>(static_cast<addr32>(b0)), hdr.w[3], a0.data(), static_cast<int64_t>(a0.size()), len, st);
    mf_decompress(arena_as<uint8_t>(static_cast<addr32>(b1)), hdr.w[5], a1.data(), static_cast<int64_t>(a1.size()), len, st);
    benchmark::DoNotOptimize(a1.data());
    int32_t z = 0;
    rlvmem(&z, b0);
    rlvmem(&z, b1);
    { int32_t s = slot; dmclos(&s, &st); }
  }
}

}  // namespace

// The sample and the model file are built by whichever benchmark first needs them, so a filtered
// run of a single one works too.
BENCHMARK(BM_MfPackCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel1Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MfPackDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCompressedModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecompressOnly)->Unit(benchmark::kMillisecond);
