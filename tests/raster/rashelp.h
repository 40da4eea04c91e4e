// Helpers of the image decoder tests: a decoder record as the display sets it up, bitmaps,
// bit strings, and encodings through libtiff.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "raster/rasdec.h"
#include "support/tempdir.h"

// A bitmap: rows of (w + 7) / 8 bytes, most significant bit first, black = 1.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> bits;
  int rowbytes() const { return (w + 7) / 8; }
  // Neither px nor set checks its arguments, so x must stay below w and y below h. Pixel 10 is in
  // byte 1 of its row under the mask 0x20, as 10 % 8 is 2.
  int px(int x, int y) const { return (bits[size_t(y) * rowbytes() + x / 8] >> (7 - x % 8)) & 1; }
  void set(int x, int y, int v) {
    uint8_t& b = bits[size_t(y) * rowbytes() + x / 8];
    const uint8_t m = uint8_t(0x80 >> (x % 8));
    b = v ? uint8_t(b | m) : uint8_t(b & ~m);
  }
};

// The bitmap starts white, spare bits included: 13 x 7 pixels take 7 rows of 2 bytes, with 3 spare
// bits in each row.
inline Bitmap make_bitmap(int w, int h) {
  Bitmap b;
  b.w = w;
  b.h = h;
  b.bits.assign(size_t(b.rowbytes()) * h, 0);
  return b;
}

// A path that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string fixture(const std::string& name) {
  return std::string(TAVRIN_SOURCE_DIR) + "/tests/raster/data/" + name;
}

// A PBM file of the binary form (P4).
inline Bitmap read_pbm(const std::string& path) {
  const std::vector<uint8_t> d = read_bytes(path);
  std::string head(d.begin(), d.begin() + std::min<size_t>(d.size(), 64));
  std::istringstream is(head);
  std::string magic;
  int w = 0, h = 0;
  is >> magic >> w >> h;
  Bitmap b = make_bitmap(w, h);
  // One whitespace byte parts the height from the pixels, so they start one past where reading
  // stopped.
  const size_t start = size_t(is.tellg()) + 1;
  // Another magic word or too few bytes leave the bitmap white, with the size that was read.
  if (magic == "P4" && d.size() >= start + b.bits.size())
    std::copy(d.begin() + start, d.begin() + start + b.bits.size(), b.bits.begin());
  return b;
}

// Frames and lines on white, plus noise of the given density.
inline Bitmap random_bitmap(int w, int h, unsigned seed, double density) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Bitmap b = make_bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    int x = 0;
    int colour = u(g) < density ? 1 : 0;
    while (x < w) {
      // Black runs are 1 to 8 pixels long and white ones 1 to 40 * (1 - density), so 1 to 20 at
      // density 0.5; max keeps the modulus at 2 or more when the density nears 1.
      const int len = 1 + int(g() % (colour ? 8 : std::max(2, int(40 * (1 - density)))));
      for (int k = 0; k < len && x < w; ++k, ++x) b.set(x, y, colour);
      colour ^= 1;
    }
    if (y % 7 == 3)
      for (int k = 0; k < w; ++k) b.set(k, y, 1);
  }
  return b;
}

// An empty buffer with result 0 tells the decoder that the input has ended.
inline int no_more_input(RASDEC& r) {
  r.inpos = 0;
  r.inlen = 0;
  return 0;
}
// Output starts over at the beginning of the buffer, so after this call written() gives just the
// bytes that came later.
inline int restart_output(RASDEC& r) {
  r.outused = 0;
  return 0;
}

struct Decoder {
  std::vector<uint8_t> block;
  // rec points into block and is built in the initialiser list, so block has to be declared before
  // it and must not be resized.
  RASDEC* rec;
  std::vector<uint8_t> input;
  std::vector<uint8_t> out;
  Decoder(uint16_t mode, uint16_t width, std::vector<uint8_t> in, size_t outcap,
          uint16_t fixsize = 1220, uint16_t lbsize = 65416)
      : block(size_t(fixsize) + 2 * size_t(lbsize) + 16),
        rec(new (block.data()) RASDEC{}),
        input(std::move(in)),
        out(outcap) {
    RASDEC& r = *rec;
    r.fixsize = fixsize;
    r.setup = 20735;
    r.indata = input.data();
    r.inlen = uint32_t(input.size());
    r.outdata = out.data();
    r.outsize = uint32_t(out.size());
    // Both line buffers follow the record in block: with the default sizes they begin at bytes
    // 1220 and 66636, and 16 bytes remain behind them.
    r.linea = block.data() + fixsize;
    r.lineb = r.linea + lbsize;
    r.lbsize = lbsize;
    r.width = width;
    r.outpix = width;
    r.outbytes = uint16_t((width + 7) / 8);
    r.mode = mode;
    r.incb = no_more_input;
    r.outcb = restart_output;
  }
  RASDEC& r() { return *rec; }
  void run() { ras_decode(*rec); }
  std::vector<uint8_t> written() const { return {out.begin(), out.begin() + rec->outused}; }
};

// Characters other than 0 and 1 are skipped, so blanks can group the codes, and the last byte is
// filled up with zeros: "1010 1" gives 0xA8.
inline std::vector<uint8_t> pack_bits(const std::string& text) {
  std::vector<uint8_t> v;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) v.push_back(0);
    if (c == '1') v.back() = uint8_t(v.back() | (0x80 >> (n % 8)));
    ++n;
  }
  return v;
}

inline std::vector<uint8_t> tiff_encode(const Bitmap& b, int compression, uint32_t g3opts = 0) {
  TIFFSetWarningHandler(nullptr);
  TempDir dir;
  const std::string file = dir / "image.tif";
  TIFF* t = TIFFOpen(file.c_str(), "w");
  if (t == nullptr) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(b.w));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(b.h));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // The whole image is one strip, so strip 0 read back below is the complete encoding.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(b.h));
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, g3opts);
  std::vector<uint8_t> row(size_t(b.rowbytes()));
  for (int y = 0; y < b.h; ++y) {
    std::copy(b.bits.begin() + size_t(y) * row.size(), b.bits.begin() + size_t(y + 1) * row.size(),
              row.begin());
    TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
  }
  TIFFClose(t);
  t = TIFFOpen(file.c_str(), "r");
  if (t == nullptr) return {};
  uint64_t* sizes = nullptr;
  // libtiff hands out a pointer to its own array, valid until TIFFClose, so the size is used
  // before that and nothing is freed here.
  TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &sizes);
  std::vector<uint8_t> raw(sizes ? size_t(sizes[0]) : 0);
  if (!raw.empty()) TIFFReadRawStrip(t, 0, raw.data(), tmsize_t(raw.size()));
  TIFFClose(t);
  return raw;
}
