// MF_PACK, the compressed stream of the model arrays: a static prefix code whose code
// words are given to byte values by falling frequency, with the assignment carried in the
// stream. Stateless; data translation packs its own buffers with the same routines.
#pragma once

#include <cstdint>

struct MF_HDR;

constexpr int32_t MF_PACKHEAD = 9;  // C0 DE, version, n (4 bytes), s (2 bytes)
constexpr int32_t MF_PACKTAIL = 4;  // DE AD BE EF

// Status 0 and outlen the stream length; 1 when the stream would not fit in cap bytes
// (nothing written, outlen unchanged).
void mf_compress(const uint8_t* in, const int32_t& n, uint8_t* out, const int64_t& cap,
                 int64_t& outlen, int32_t& status);
// Decompresses the stream of inlen bytes. Status 0 and outlen = n; 2 not C0 DE; 3 version
// not 1; 1 cap below n; 4 damaged (truncated head, symbol count outside 0-256 or 0 for a
// non-empty output, a rank at or above the symbol count, codes running past inlen). On
// 1, 2 and 3 nothing is written; on 4 the bytes already written are cleared again.
void mf_decompress(const uint8_t* in, const int64_t& inlen, uint8_t* out, const int64_t& cap,
                   int64_t& outlen, int32_t& status);
// Status 2 or 3 as above (4 for fewer than 7 bytes); len := n rounded up to a multiple of 4.
void mf_packhdr(const uint8_t* in, const int64_t& inlen, int64_t& len, int32_t& status);
// Output capacity for compressing n bytes: floor(1.25 n + 0.75) + 272, rounded down to a
// multiple of 4.
void mf_packsize(const int64_t& n, int64_t& cap);

// The two-array step of the model file reader and writers; inbuf, outbuf and lens are
// pairs (element array, data array) of arena address values and lengths.
// Mode 1 compresses 4 * hdr words 0 and 1 bytes of inbuf into two new blocks (outbuf,
// released by the caller), sets hdr words 3 and 5 to the stream lengths and lens to them
// in words, rounded up; status -1 without memory, else the first non-zero compression
// status. Any other mode decompresses the streams of hdr words 3 and 5 bytes into the
// blocks of outbuf with the capacities in bytes of lens; on success lens holds the two
// uncompressed lengths. Status -1 for a bad stream or one that does not fit.
void mf_pack(const int32_t& mode, MF_HDR& hdr, const int32_t* inbuf, int32_t* outbuf,
             int64_t* lens, int32_t& status);
