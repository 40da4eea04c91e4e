/*
 * Answers calls made by ordinal number, keeping one-bit images in a single process-wide state.
 * Each call is logged if logging is on, then answered from a queued script result if one is
 * waiting, and otherwise carried out. Ordinal 1 branches again on a function code held in its
 * first argument. Images sit in a map under their first handle, and most image work goes through
 * the handle currently selected, so an image must be created, loaded or selected before it can be
 * drawn, turned, resampled or written. Nothing here takes a lock, so calls must not overlap
 * between threads.
 */
#include "textlib/textlib.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include "nutc/nutc.h"
#include "phigs/phigs.h"

namespace {

// Bounds image sides and the coordinates of ordinal 13. Checking against it before a cast keeps
// the double within int32_t range.
constexpr double kMaxSide = 65535.0;

// The bits come from calloc, so they must go back through free; the default delete[] of unique_ptr
// would not match.
struct FreeBits {
  void operator()(uint64_t* p) const { std::free(p); }
};

// Pixels are packed 64 to a word with the leftmost in the highest bit: x = 70 is word 1, bit 57.
// Bits beyond w in the last word of a row stay zero, and render relies on that to end its runs.
// The unique_ptr makes the type movable but not copyable.
struct Image {
  int32_t w = 0, h = 0;
  double xs = 0, ys = 0;
  int32_t handles[4] = {0, 0, 0, 0};
  std::size_t stride = 0;                      // 64-bit words per row
  std::unique_ptr<uint64_t[], FreeBits> bits;  // from calloc: large blank images cost no writes
  // Does no range check; callers test x and y against w and h first.
  bool get(int32_t x, int32_t y) const {
    return (bits.get()[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x >> 6)] >>
            (63 - (x & 63))) &
           1u;
  }
};

struct State {
  std::vector<TextlibCall> log;
  bool logging = true;
  std::map<int, std::deque<intptr_t>> scripted;
  std::map<int, std::deque<intptr_t>> scripted_fn;
  // Lets textlib_call skip the queue lookup when nothing is scripted, so every push and pop on
  // either map must adjust it.
  std::size_t nscripted = 0;  // answers queued in both
  // Points into images, so it must be cleared before that entry is erased.
  Image* last = nullptr;      // the image found last (images never move in the map)
  int32_t last_ctx = 0;       // the context found last
  // Holds companion handles as well as first handles, whereas images is keyed by first handles
  // alone.
  std::set<int32_t> live;
  int32_t next_handle = 0x1000;
  std::map<int32_t, Image> images;  // by first handle
  // A zero entry means nothing is selected; handles are numbered from 0x1000, so zero matches no
  // image.
  int32_t cur[4] = {0, 0, 0, 0};
  std::set<int32_t> contexts;
  int32_t next_context = 1;
  double dscale[2] = {1.0, 1.0};
  TextlibRunCb runcb = nullptr;
  TextlibColourCb colourcb = nullptr;
  int32_t colour = 0;
  TextlibVoidCb othercb = nullptr;
  int32_t pic_wkid = 0, pic_rgb = 0;
};

State& state() {
  static State s;
  return s;
}

// Reads four bytes whatever the argument really is; for a double that is just part of its value.
// Null reads as 0.
int32_t word_at(void* p) {
  return p == nullptr ? 0 : *static_cast<const int32_t*>(p);
}
double dbl_at(void* p) {
  double d = 0;
  if (p != nullptr) std::memcpy(&d, p, sizeof d);
  return d;
}
// A missing argument becomes null, which word_at and dbl_at turn into 0, so short argument lists
// need no separate check.
void* arg(std::initializer_list<void*> args, std::size_t k) {
  return k < args.size() ? *(args.begin() + k) : nullptr;
}

// Remembers one image, which spares the map search when many segments go to the same handle.
// Companion handles find nothing here, and a miss leaves last null.
Image* image_of(int32_t handle) {
  State& s = state();
  if (s.last != nullptr && s.last->handles[0] == handle) return s.last;
  auto it = s.images.find(handle);
  s.last = it == s.images.end() ? nullptr : &it->second;
  return s.last;
}
Image* current() {
  return image_of(state().cur[0]);
}

// The double arguments of each ordinal (by argument position), for the log.
void log_call(int ord, std::initializer_list<void*> args) {
  State& s = state();
  if (!s.logging) return;
  TextlibCall call{ord, {}, {}};
  // Every argument gets a word first; the branches below replace the list where these words would
  // be pieces of doubles or of a record.
  for (void* a : args) call.words.push_back(word_at(a));
  // Takes the half-open range from..to and stops at the arguments actually passed.
  auto reals = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < args.size(); ++k)
      call.reals.push_back(dbl_at(arg(args, k)));
  };
  const int32_t fn = ord == 1 ? word_at(arg(args, 0)) : 0;
  if (ord == 13) reals(1, 5);
  if (ord == 18) reals(1, 2);
  if (ord >= 2 && ord <= 5) reals(0, args.size());
  // Function 2 logs three doubles of the file block and function 5 only the first. The block is a
  // plain byte buffer, hence the memcpy at fixed offsets.
  if (ord == 1 && (fn == 2 || fn == 5) && arg(args, 1) != nullptr) {
    const char* b = static_cast<const char*>(arg(args, 1));
    double d[3] = {0, 0, 0};
    int32_t w = 0;
    std::memcpy(&d[0], b + 256, 8);
    std::memcpy(&w, b + 264, 4);
    if (fn == 2) {
      std::memcpy(&d[1], b + 272, 8);
      std::memcpy(&d[2], b + 280, 8);
    }
    call.reals = fn == 2 ? std::vector<double>{d[0], d[1], d[2]} : std::vector<double>{d[0]};
    call.words = {fn, w};
  }
  // The words are kept here, so after the function code they hold the leading four bytes of each
  // double.
  if (ord == 1 && fn == 41) reals(1, 5);
  if (ord == 1 && fn == 64) {
    call.words = {fn};
    reals(1, 2);
  }
  if (ord == 1 && fn == 21) {
    call.words = {fn, word_at(arg(args, 3)), word_at(arg(args, 4)), word_at(arg(args, 5))};
    reals(1, 3);
  }
  if (ord == 1 && fn == 55 && arg(args, 1) != nullptr) {
    const auto* d = static_cast<const double*>(arg(args, 1));
    call.reals = {d[0], d[1]};
  }
  // Height comes before width in the record, and the logged words keep that order.
  if (ord == 1 && fn == 35 && arg(args, 1) != nullptr) {
    const auto* r = static_cast<const TextlibDrawRec*>(arg(args, 1));
    call.reals = {r->sx0, r->sy0, r->sx1, r->sy1};
    call.words = {fn, r->dh, r->dw, r->dx, r->dy};
  }
  s.log.push_back(std::move(call));
}

// Sets x1..x2 inclusive in row y, in either order, and clips to the image, so callers may pass
// ends outside it. A segment wholly outside changes nothing.
void set_segment(Image& im, int32_t x1, int32_t x2, int32_t y) {
  if (y < 0 || y >= im.h) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, im.w - 1);
  if (x1 > x2) return;
  uint64_t* row = im.bits.get() + static_cast<std::size_t>(y) * im.stride;
  const int32_t w1 = x1 >> 6, w2 = x2 >> 6;
  // lead covers x1 to the end of its word, tail the start of a word up to x2. For 60..70, lead
  // keeps the low 4 bits of word 0 (60..63) and tail the high 7 bits of word 1 (64..70).
  const uint64_t lead = ~0ull >> (x1 & 63);
  const uint64_t tail = ~0ull << (63 - (x2 & 63));
  // With both ends in one word the masks must be intersected; applying them separately would fill
  // pixels outside the segment.
  if (w1 == w2) {
    row[w1] |= lead & tail;
    return;
  }
  row[w1] |= lead;
  for (int32_t k = w1 + 1; k < w2; ++k) row[k] = ~0ull;
  row[w2] |= tail;
}

// Runs of set pixels of each row, in order.
void render(const Image& im) {
  State& s = state();
  if (s.colourcb == nullptr) return;
  // The colour is announced before the run callback is checked, so it is delivered even when no
  // run callback is set.
  s.colourcb(s.colour);
  if (s.runcb == nullptr) return;
  for (int32_t y = 0; y < im.h; ++y) {
    const uint64_t* row = im.bits.get() + static_cast<std::size_t>(y) * im.stride;
    // -1 means no run is open. The value outlives the word loop, so a run may cross word borders.
    int32_t start = -1;
    for (std::size_t k = 0; k < im.stride; ++k) {
      uint64_t v = row[k];
      // A word that cannot change the state is skipped whole: all clear outside a run, all set
      // inside one.
      if (start < 0 && v == 0) continue;
      if (start >= 0 && v == ~0ull) continue;
      for (int b = 0; b < 64; ++b) {
        const bool on = (v >> (63 - b)) & 1u;
        const int32_t x = static_cast<int32_t>(k * 64) + b;
        if (on && start < 0) start = x;
        if (!on && start >= 0) {
          // x is the first clear pixel, so the run ends at x - 1: pixels 60..70 are closed at x =
          // 71 and reported as (60, 70, y).
          s.runcb(start, x - 1, y);
          start = -1;
        }
      }
    }
    // Reached with an open run only when the last bit of the row's last word is set, that is when
    // w is a multiple of 64 and the run touches the right edge.
    if (start >= 0) s.runcb(start, im.w - 1, y);
  }
}

// Paints the set pixels of the record's source rectangle, scaled to the destination
// rectangle, into the picture of the chosen workstation.
void paint(const Image& im, const TextlibDrawRec& r) {
  State& s = state();
  if (s.pic_wkid == 0 || r.dw <= 0 || r.dh <= 0) return;
  const double sw = r.sx1 - r.sx0, sh = r.sy1 - r.sy0;
  // Written as a negated comparison so that NaN sides are refused along with zero and negative
  // ones.
  if (!(sw > 0) || !(sh > 0)) return;
  for (int32_t j = 0; j < r.dh; ++j) {
    // Samples at the centre of each destination pixel: a source span 0..4 drawn 2 pixels wide
    // reads columns 1 and 3. Clear pixels and samples outside the image leave the picture as it
    // is.
    const int32_t sy = static_cast<int32_t>(r.sy0 + (j + 0.5) * sh / r.dh);
    if (sy < 0 || sy >= im.h) continue;
    for (int32_t i = 0; i < r.dw; ++i) {
      const int32_t sx = static_cast<int32_t>(r.sx0 + (i + 0.5) * sw / r.dw);
      if (sx < 0 || sx >= im.w || !im.get(sx, sy)) continue;
      phigs_paint_pixel(s.pic_wkid, r.dx + i, r.dy + j, s.pic_rgb);
    }
  }
}

// The runtime form of a Windows-form path in a file block; empty when it does not convert.
std::string block_path(const void* block) {
  char win[257];
  // The path may fill all 256 bytes without a terminator, so it is copied into a longer buffer and
  // ended there.
  std::memcpy(win, block, 256);
  win[256] = 0;
  char out[260];
  if (_NutPathToNutc(win, out, 0) != 0) return {};
  out[259] = 0;
  return out;
}

// Cairo wants exactly length bytes, while read may deliver fewer, so it loops. End of file before
// the count is reached is an error too.
cairo_status_t read_fd(void* closure, unsigned char* data, unsigned int length) {
  const int fd = *static_cast<int*>(closure);
  while (length > 0) {
    const ssize_t r = ::read(fd, data, length);
    if (r <= 0) return CAIRO_STATUS_READ_ERROR;
    data += r;
    length -= static_cast<unsigned int>(r);
  }
  return CAIRO_STATUS_SUCCESS;
}
cairo_status_t write_fd(void* closure, const unsigned char* data, unsigned int length) {
  const int fd = *static_cast<int*>(closure);
  while (length > 0) {
    const ssize_t r = ::write(fd, data, length);
    if (r <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += r;
    length -= static_cast<unsigned int>(r);
  }
  return CAIRO_STATUS_SUCCESS;
}

bool alloc_bits(Image& im) {
  // Rounds up to whole words: a width of 64 needs 1 word per row, 65 needs 2.
  im.stride = (static_cast<std::size_t>(im.w) + 63) / 64;
  // At least one word is requested, because calloc may return null for a zero size and an empty
  // image would then look like a lack of memory.
  const std::size_t n = std::max<std::size_t>(im.stride * static_cast<std::size_t>(im.h), 1);
  im.bits.reset(static_cast<uint64_t*>(std::calloc(n, sizeof(uint64_t))));
  return im.bits != nullptr;
}

void make_current(Image&& im) {
  State& s = state();
  // Four fresh handles go to both the selection and the image. The image selected before stays in
  // the map, reachable by its own first handle until that is released.
  for (int k = 0; k < 4; ++k) s.cur[k] = im.handles[k] = textlib_new_handle();
  s.images.emplace(im.handles[0], std::move(im));
}

// Request 2: loads the PNG file of the block; a dark opaque pixel is a set pixel.
intptr_t load_png(const char* block) {
  const std::string path = block_path(block);
  if (path.empty()) return 3;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 3;
  // The stream is read completely within this call, so the descriptor can be closed right after
  // it. Cairo returns a surface object even on failure, which is why the status is tested and the
  // surface still destroyed.
  cairo_surface_t* src = cairo_image_surface_create_from_png_stream(read_fd, &fd);
  ::close(fd);
  if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(src);
    return 4;
  }
  // Any pixel format reads back as ARGB through a paint.
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, src, 0, 0);
  // SOURCE copies colour and alpha together instead of blending them with the target.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_flush(argb);
  intptr_t result = 0;
  Image im;
  im.w = w;
  im.h = h;
  double a = 0;
  std::memcpy(&a, block + 256, sizeof a);
  // A zero, negative or NaN scale falls back to 1.
  im.xs = im.ys = a > 0 ? a : 1.0;
  if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS || !alloc_bits(im)) {
    result = 5;
  } else {
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        const uint32_t v = row[x];
        // ARGB32 colours are premultiplied by alpha, so brightness is compared with half the alpha
        // and not with a fixed level. At alpha 255 the limit is 127: grey 126 is set, 127 is not.
        const uint32_t alpha = v >> 24, lum = ((v >> 16 & 255) + (v >> 8 & 255) + (v & 255)) / 3;
        if (alpha >= 128 && lum < (alpha / 2)) set_segment(im, x, x, y);
      }
    }
  }
  cairo_surface_destroy(argb);
  // Only a complete load reaches the selection; after an error the former current image is still
  // selected.
  if (result == 0) make_current(std::move(im));
  return result;
}

// Request 5: writes the current image as a PNG file (set pixels black on white).
intptr_t write_png(const char* block) {
  Image* im = current();
  if (im == nullptr) return 19;
  const std::string path = block_path(block);
  if (path.empty()) return 3;
  // An image with a zero side is written with that side as 1, since a PNG cannot be empty; the
  // added pixels are white.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(im->w, 1),
                                                    std::max(im->h, 1));
  if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(out);
    return 5;
  }
  cairo_surface_flush(out);
  unsigned char* data = cairo_image_surface_get_data(out);
  const int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < std::max(im->h, 1); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < std::max(im->w, 1); ++x)
      row[x] = (y < im->h && x < im->w && im->get(x, y)) ? 0u : 0xFFFFFFu;
  }
  // Cairo must be told that its pixel memory was changed directly, just as the flush above had to
  // come before touching it.
  cairo_surface_mark_dirty(out);
  // Opened only once the pixels are ready, because O_TRUNC empties an existing file and the
  // earlier error returns should leave it alone.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  intptr_t result = 3;
  if (fd >= 0) {
    result = cairo_surface_write_to_png_stream(out, write_fd, &fd) == CAIRO_STATUS_SUCCESS ? 0 : 6;
    // Some write errors show up only at close, so a failed close overrides an earlier success.
    if (::close(fd) != 0) result = 6;
  }
  cairo_surface_destroy(out);
  return result;
}

// A blank image of nw x nh pixels with im's scale: 0, or 2 too large, 5 no memory.
intptr_t blank_like(const Image& im, double nw, double nh, Image& out) {
  // Must come before the casts; the negated form also refuses NaN.
  if (!(nw <= kMaxSide && nh <= kMaxSide)) return 2;
  out.w = static_cast<int32_t>(nw);
  out.h = static_cast<int32_t>(nh);
  out.xs = im.xs;
  out.ys = im.ys;
  return alloc_bits(out) ? 0 : 5;
}

// The pixels and sizes of out become im's; im keeps its handles and scale.
void adopt(Image& im, Image& out) {
  im.w = out.w;
  im.h = out.h;
  im.stride = out.stride;
  // Stride and bits have to change together, since every pixel address uses both. The Image object
  // itself stays in place, so the cached pointer to it remains valid.
  im.bits = std::move(out.bits);
}

// Function 64: the current image turned by the angle (radians, counter-clockwise with y
// up) about its centre, nearest neighbour; the box grows to hold the turned rectangle. The
// image keeps its handles.
intptr_t rotate_image(double angle) {
  Image* im = current();
  if (im == nullptr) return 19;
  if (!std::isfinite(angle)) return 2;
  const double c = std::cos(angle), sn = std::sin(angle);
  // Sizes of the turned box, rounded so that quarter turns swap the sides exactly.
  const double fw = std::fabs(im->w * c) + std::fabs(im->h * sn);
  const double fh = std::fabs(im->w * sn) + std::fabs(im->h * c);
  // For 100 x 50 turned a quarter, the computed cosine is not quite zero and fw lands just above
  // 50; ceil alone would give 51.
  const double nw = std::ceil(fw - 1e-6), nh = std::ceil(fh - 1e-6);
  Image out;
  if (const intptr_t r = blank_like(*im, nw, nh, out); r != 0) return r;
  const double ocx = out.w / 2.0, ocy = out.h / 2.0, icx = im->w / 2.0, icy = im->h / 2.0;
  // Walks the target and looks up one source pixel for each, so the turned image gets no holes.
  // Target pixels that map outside the source stay clear.
  for (int32_t y = 0; y < out.h; ++y) {
    for (int32_t x = 0; x < out.w; ++x) {
      // Pixel rows run downwards: turn with y up, back into the source.
      const double dx = x + 0.5 - ocx, dy = ocy - (y + 0.5);
      // Applies the inverse turn. With a 2 x 1 image turned a quarter, target (0, 0) has dx 0, dy
      // 0.5, giving sx 0.5, sy 0 and source pixel (1, 0): the right end moves to the top.
      const double sx = c * dx + sn * dy, sy = -sn * dx + c * dy;
      // floor sends -0.3 to -1, which the range test rejects; a plain cast would fold it into
      // column 0.
      const auto px = static_cast<int32_t>(std::floor(icx + sx));
      const auto py = static_cast<int32_t>(std::floor(icy - sy));
      if (px >= 0 && px < im->w && py >= 0 && py < im->h && im->get(px, py))
        set_segment(out, x, x, y);
    }
  }
  adopt(*im, out);
  return 0;
}

// Function 21: the current image resampled by sx, sy (nearest neighbour); its sizes become
// the rounded products, at least one pixel. The pixel column and row name the reference
// point the caller keeps; they do not change the pixels.
intptr_t resample_image(double sx, double sy) {
  Image* im = current();
  if (im == nullptr) return 19;
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return 2;
  const double nw = std::max(1.0, std::round(im->w * sx)), nh = std::max(1.0, std::round(im->h * sy));
  Image out;
  if (const intptr_t r = blank_like(*im, nw, nh, out); r != 0) return r;
  // The target has at least one pixel even when the source has none, so the source sides are
  // tested to avoid reading an empty image.
  for (int32_t y = 0; y < out.h && im->h > 0; ++y) {
    const auto py = std::min(static_cast<int32_t>((y + 0.5) * im->h / out.h), im->h - 1);
    for (int32_t x = 0; x < out.w && im->w > 0; ++x) {
      // Samples at pixel centres: from 3 to 6 columns, x = 0, 1, 2 give 0.25, 0.75, 1.25 and so
      // columns 0, 0, 1. The min keeps rounding from passing the last column.
      const auto px = std::min(static_cast<int32_t>((x + 0.5) * im->w / out.w), im->w - 1);
      if (im->get(px, py)) set_segment(out, x, x, y);
    }
  }
  adopt(*im, out);
  return 0;
}

// Carries out ordinal 1. Argument 0 is the function code, so a function's own arguments start at
// 1. Codes without a case return 0, the same as success.
intptr_t function(int32_t fn, std::initializer_list<void*> args) {
  State& s = state();
  switch (fn) {
    case 2:
      if (arg(args, 1) == nullptr) return 1;
      return load_png(static_cast<const char*>(arg(args, 1)));
    case 5:
      if (arg(args, 1) == nullptr) return 1;
      return write_png(static_cast<const char*>(arg(args, 1)));
    case 27: {
      Image* im = current();
      if (im != nullptr) render(*im);
      return 0;
    }
    case 29: {
      Image* im = current();
      if (im == nullptr || arg(args, 1) == nullptr) return 19;
      // Writes bytes 16 to 23 of the caller's record, which must be at least that long.
      std::memcpy(static_cast<char*>(arg(args, 1)) + 16, &im->xs, sizeof im->xs);
      return 0;
    }
    case 30:
      // The argument points to a variable holding the callback. A null argument keeps the old
      // callback, while a variable holding null turns run delivery off.
      if (arg(args, 1) != nullptr) s.runcb = *static_cast<TextlibRunCb*>(arg(args, 1));
      return 0;
    case 33: {
      auto* r = static_cast<TextlibColourRec*>(arg(args, 1));
      if (r == nullptr) return 1;
      s.colour = r->colour;
      s.colourcb = r->cb;
      return 0;
    }
    case 35: {
      auto* r = static_cast<TextlibDrawRec*>(arg(args, 1));
      Image* im = current();
      if (r == nullptr || im == nullptr) return 19;
      paint(*im, *r);
      return 0;
    }
    case 41: {
      const double w = dbl_at(arg(args, 1)), h = dbl_at(arg(args, 2));
      // Fractions are cut off afterwards, so 10.7 makes 10 pixels. Zero sides are allowed and give
      // an empty image.
      if (!(w >= 0 && w <= kMaxSide && h >= 0 && h <= kMaxSide)) return 2;
      Image im;
      im.w = static_cast<int32_t>(w);
      im.h = static_cast<int32_t>(h);
      im.xs = dbl_at(arg(args, 3));
      im.ys = dbl_at(arg(args, 4));
      if (!alloc_bits(im)) return 5;
      make_current(std::move(im));
      return 0;
    }
    case 64:
      return rotate_image(dbl_at(arg(args, 1)));
    case 37:
    case 25:
    case 17:
      // Preparations of a resampling: they need a current image.
      return current() == nullptr ? 19 : 0;
    case 21:
      return resample_image(dbl_at(arg(args, 1)), dbl_at(arg(args, 2)));
    case 55: {
      if (arg(args, 1) == nullptr) return 1;
      std::memcpy(s.dscale, arg(args, 1), sizeof s.dscale);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

intptr_t textlib_call(int ord, std::initializer_list<void*> args) {
  State& s = state();
  // Logged before the script is consulted, so scripted calls appear in the log too.
  log_call(ord, args);
  const int32_t fn = ord == 1 ? word_at(arg(args, 0)) : 0;
  if (s.nscripted > 0) {
    // Ordinal 1 is matched by function code alone and the others by ordinal. A scripted answer is
    // used once and skips the real work along with its side effects.
    auto& queues = ord == 1 ? s.scripted_fn : s.scripted;
    auto it = queues.find(ord == 1 ? fn : ord);
    if (it != queues.end() && !it->second.empty()) {
      intptr_t r = it->second.front();
      it->second.pop_front();
      --s.nscripted;
      return r;
    }
  }
  switch (ord) {
    case 1:
      return function(fn, args);
    case 2:
    case 3:
    case 4:
    case 5:
      // With two doubles: the scale of the current image becomes (x, y); the handle as ever.
      if (args.size() == 2) {
        Image* im = current();
        if (im != nullptr) {
          im->xs = dbl_at(arg(args, 0));
          im->ys = dbl_at(arg(args, 1));
        }
      }
      return s.cur[ord - 2];
    case 7: {
      // Ids start at 1, which leaves 0 free to mean no context.
      const int32_t c = s.next_context++;
      s.contexts.insert(c);
      return c;
    }
    case 8:
      return 0;
    case 10: {  // a new handle for a live one; the copy of an image's first handle is an image
      const int32_t h = word_at(arg(args, 0));
      if (s.live.count(h) == 0) return 0;
      // Any live handle gets a new one, but pixels are copied only for an image's first handle.
      // The copy has no companions and does not become current.
      const int32_t n = textlib_new_handle();
      Image* im = image_of(h);
      if (im != nullptr) {
        Image copy;
        copy.w = im->w;
        copy.h = im->h;
        copy.xs = im->xs;
        copy.ys = im->ys;
        if (alloc_bits(copy)) {
          // The size repeats the formula of alloc_bits, including its one-word minimum; the two
          // must stay in step.
          std::memcpy(copy.bits.get(), im->bits.get(),
                      std::max<std::size_t>(im->stride * static_cast<std::size_t>(im->h), 1) *
                          sizeof(uint64_t));
          copy.handles[0] = n;
          s.images.emplace(n, std::move(copy));
        }
      }
      return n;
    }
    case 19:  // accepts a handle step's result: 1 when it names a live handle
      return s.live.count(word_at(arg(args, 0))) > 0 ? 1 : 0;
    case 12:
      s.contexts.erase(word_at(arg(args, 0)));
      // Without this, ordinal 13 would go on accepting the released context through its shortcut.
      if (word_at(arg(args, 0)) == s.last_ctx) s.last_ctx = 0;
      return 0;
    case 13: {
      Image* im = image_of(word_at(arg(args, 0)));
      const int32_t ctx = word_at(arg(args, 5));
      if (im == nullptr || ctx == 0) return 0;
      // Only a change of context costs a search of the set; repeated segments in one context skip
      // it.
      if (ctx != s.last_ctx) {
        if (s.contexts.count(ctx) == 0) return 0;
        s.last_ctx = ctx;
      }
      // The row comes from y1 alone; y2 at position 4 is logged but not used.
      const double x1 = dbl_at(arg(args, 1)), y1 = dbl_at(arg(args, 2));
      const double x2 = dbl_at(arg(args, 3));
      if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1)) return 0;
      // The result is 1 even if set_segment then clips everything away; only coordinates beyond
      // this limit give 0.
      if (std::fabs(x1) > kMaxSide || std::fabs(x2) > kMaxSide || std::fabs(y1) > kMaxSide)
        return 0;
      set_segment(*im, static_cast<int32_t>(x1), static_cast<int32_t>(x2),
                  static_cast<int32_t>(y1));
      return 1;
    }
    case 14: {  // release one image handle
      const int32_t h = word_at(arg(args, 0));
      if (s.live.erase(h) == 0) return 0;
      // Has to precede the erase below, or last would point to a destroyed image.
      if (s.last != nullptr && s.last->handles[0] == h) s.last = nullptr;
      // Does nothing for a companion handle. Releasing the first handle drops the pixels, while
      // its companions stay live until released themselves.
      s.images.erase(h);
      for (int32_t& c : s.cur)
        if (c == h) c = 0;
      return 1;
    }
    case 15:
    case 16: {
      Image* im = image_of(word_at(arg(args, 0)));
      if (im == nullptr) return 0;
      return ord == 15 ? im->h : im->w;
    }
    case 17:
    case 18:
      return s.contexts.count(word_at(arg(args, 0))) > 0 ? 1 : 0;
    case 20:
      if (arg(args, 0) != nullptr) s.othercb = *static_cast<TextlibVoidCb*>(arg(args, 0));
      return 0;
    case 25:
    case 26:
    case 27:
    case 28:
      // Stored without a check: ordinal 25 sets cur[0] and so picks the current image, and a word
      // that names no image leaves none current.
      s.cur[ord - 25] = word_at(arg(args, 0));
      return 0;
    default:
      return 0;
  }
}

double textlib_callr(int ord, std::initializer_list<void*> args) {
  return static_cast<double>(textlib_call(ord, args));
}

// Returns the live vector, not a copy, so later calls, a clear or a reset change what the caller
// sees.
const std::vector<TextlibCall>& textlib_log() {
  return state().log;
}
void textlib_clear_log() {
  state().log.clear();
}
void textlib_set_logging(bool on) {
  state().logging = on;
}
void textlib_script(int ord, intptr_t result) {
  state().scripted[ord].push_back(result);
  ++state().nscripted;
}
void textlib_script_fn(int fn, intptr_t result) {
  state().scripted_fn[fn].push_back(result);
  ++state().nscripted;
}

int32_t textlib_new_handle() {
  // Numbers only count up, so a released handle is not handed out again before a reset.
  int32_t h = state().next_handle++;
  state().live.insert(h);
  return h;
}

bool textlib_handle_live(int32_t handle) {
  return state().live.count(handle) > 0;
}
std::size_t textlib_live_handles() {
  // Counts companions too: one image made by function 41 adds four.
  return state().live.size();
}

int32_t textlib_pixel(int32_t handle, int32_t x, int32_t y) {
  // This lookup moves the one-image cache as well, though it does not alter the current selection.
  const Image* im = image_of(handle);
  if (im == nullptr || x < 0 || y < 0 || x >= im->w || y >= im->h) return -1;
  return im->get(x, y) ? 1 : 0;
}
void textlib_display_scale(double& x, double& y) {
  x = state().dscale[0];
  y = state().dscale[1];
}
void textlib_set_picture(int32_t wkid, int32_t rgb) {
  state().pic_wkid = wkid;
  state().pic_rgb = rgb;
}

void textlib_reset() {
  // Replacing the whole state frees all pixels, turns logging back on and clears the chosen
  // picture. Handle and context numbers start over, so values kept from before may name new
  // objects.
  state() = State{};
}
