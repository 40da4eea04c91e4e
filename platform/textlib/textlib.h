// Our stand-in for the companion text and image library. The engine calls it by ordinal,
// every argument by reference. It keeps bi-level images with their four handles and a
// current image, drawing contexts, a display scale and the callbacks of a render; it logs
// every call, and a test can script the answer of the next calls of an ordinal (or of one
// function of ordinal 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Ordinals (arguments are references to the words, doubles or callback variables named):
//   1  function code, then the function's arguments; result 0 or an error code:
//        2 (TEXTLIB_FILEBLK bytes)   loads the PNG file of the block's path (Windows form,
//                                    opened without following links); a dark opaque pixel
//                                    is set. It becomes current with four new handles, its
//                                    scale the block's double at 256 (1 when not above 0).
//                                    3 the file cannot be opened, 4 not a PNG, 5 no memory.
//        5 (TEXTLIB_FILEBLK bytes)   writes the current image as a PNG file (set pixels
//                                    black on white) to the block's path, created 0600 and
//                                    never through a link; the integer at 264 (format) is
//                                    accepted. 19 no current image, 3 cannot open, 6 failed.
//        27 (0)                      renders the current image: the colour callback once
//                                    with the drawing colour, then the run callback for each
//                                    run of set pixels (x1, x2, row; 0-based, x2 inclusive).
//                                    Runs are delivered only while a colour callback is set.
//        29 (record)                 query: the double at byte 16 is the current image's
//                                    scale in x (pixels per world unit); 19 when none.
//        30 (run callback, 7 words)  registers the run callback.
//        33 (TextlibColourRec)       drawing colour and the colour callback.
//        35 (TextlibDrawRec)         draws part of the current image into the picture.
//        41 (w, h, xs, ys: doubles)  creates a blank image of w x h pixels with resolution
//                                    xs, ys; it becomes current with four new handles.
//                                    2 when a size is negative or above 65535, 5 when
//                                    there is no memory for its pixels.
//        55 (double[2])              display scale in x and y.
//        64 (angle: double)          turns the current image by the angle (radians,
//                                    counter-clockwise) about its centre, nearest
//                                    neighbour; the box grows to ceil(|w cos| + |h sin|) x
//                                    ceil(|w sin| + |h cos|). 19 no current image, 2 a bad
//                                    angle or too large a box, 5 no memory.
//        37, 25, 17 (none)           preparations of a resampling: 19 no current image.
//        21 (sx, sy: doubles; column, row, 0: words)
//                                    resamples the current image by sx, sy (nearest
//                                    neighbour) to round(w sx) x round(h sy) pixels (at
//                                    least 1). 19 no current image, 2 a factor not above 0
//                                    or too large a result, 5 no memory. Logged as words
//                                    (21, column, row, 0) and reals (sx, sy).
//   2-5   handle k of the current image (k = ordinal - 1). The four handles of an image: the
//         first names its pixels; the other three are its companions and are released
//         one by one. With two doubles (x, y): the image's scale becomes (x, y) first.
//   7     creates a drawing context (its id; 0 when it cannot).
//   10    handle: a new live handle for a live one (a copy of the image for a first
//         handle), 0 when the given one is not live.
//   19    handle: accepts the result of a scale step; 1 when it names a live handle, else 0.
//   8     resets the current image selection (result 0).
//   12    context: releases it.
//   13    image handle, x1, y1, x2, y2 (doubles), context: sets the pixels x1..x2 of row y1;
//         1 done, 0 no such image or context.
//   14    handle: releases one image handle; non-zero when it was released (an image goes
//         with its first handle).
//   15, 16  image handle: its height, its width in pixels (as textlib_callr's result).
//   17    context, word: context set-up (non-zero done).
//   18    context, double: context set-up (non-zero done).
//   20    callback: registers a callback that is never called (result 0).
//   25-28 handle word: makes it handle k of the current selection (k = ordinal - 24).
// Bytes of the file block of functions 2 and 5: the path (256 bytes) at 0, doubles at 256,
// 272 and 280, a 32-bit integer at 264. The log of 2 and 5 holds (function, integer) as
// words and the doubles at 256 (, 272, 280) as reals.
constexpr int TEXTLIB_FILEBLK = 288;
intptr_t textlib_call(int ord, std::initializer_list<void*> args);
// The same call for the ordinals whose result is a real (15, 16).
double textlib_callr(int ord, std::initializer_list<void*> args);

using TextlibRunCb = void (*)(int32_t x1, int32_t x2, int32_t row);
using TextlibColourCb = void (*)(const int32_t& colour);
using TextlibVoidCb = void (*)();

// Record of function 33.
struct TextlibColourRec {
  int32_t colour, one, four;
  TextlibColourCb cb;
};
// Record of function 35: source rectangle, destination height, width, x and y.
struct TextlibDrawRec {
  double sx0, sy0, sx1, sy1;
  int32_t dh, dw, dx, dy;
};
static_assert(sizeof(TextlibDrawRec) == 48, "record of function 35 is 48 bytes");

struct TextlibCall {
  int ordinal;
  std::vector<int32_t> words;  // the first word behind each argument reference
  std::vector<double> reals;   // the double arguments (and the doubles of records 35 and 55)
};

const std::vector<TextlibCall>& textlib_log();
void textlib_clear_log();
// Logging on (the start value) or off, for long runs that need no log.
void textlib_set_logging(bool on);

// The next call of `ord` answers `result` without doing its work (queued, first in first out).
void textlib_script(int ord, intptr_t result);
// The same for function `fn` of ordinal 1.
void textlib_script_fn(int fn, intptr_t result);

// A new live image handle (what image creation hands out), and whether one is still live.
int32_t textlib_new_handle();
bool textlib_handle_live(int32_t handle);
std::size_t textlib_live_handles();

// Pixel (x, y) of the image whose first handle is `handle`: 1 set, 0 clear, -1 none.
int32_t textlib_pixel(int32_t handle, int32_t x, int32_t y);
// The display scale of function 55.
void textlib_display_scale(double& x, double& y);
// Workstation whose picture function 35 paints (0: none, the start value) and the colour
// 0xRRGGBB it paints set pixels with.
void textlib_set_picture(int32_t wkid, int32_t rgb);

// Forgets the log, scripted answers, images, contexts, callbacks and handles.
void textlib_reset();
