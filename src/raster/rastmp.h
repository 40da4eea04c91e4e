// Raster image elements and the companion image library: the image file of an element goes
// to the library and back through one temporary file per process; a loaded image is kept
// as a block of four image handles (16 bytes of the engine arena, its address value in data
// word 6); model coordinates and pixel indexes of the pixel grid convert both ways.
//
// Element type 2050 data words: 0 x, 1 y (upper-left corner, float), 2 rows, 3 columns,
// 4 zero, 5 resolution (pixels per inch, float), 6 handle block or 0, 7 on the image file's
// bytes, four a word, the last word padded with zero bytes.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Statuses besides 0 and the library's own results.
enum : int32_t {
  RAS_NOMEM = -100,    // no work memory
  RAS_TMPFILE = -115,  // the temporary file (or the element's image) is missing, empty or unusable
  RAS_NOELEM = -133,   // the element was not created or written
};

// Header words before the image file's bytes.
constexpr int32_t RAS_HDRWORDS = 7;

// The 8-digit process number and a terminating zero (9 characters).
void ras_tmpname(char* name);
// Has the library write its current image into the file (library path, format code).
void ras_exportimg(const char* path, const int32_t& format, int32_t& status);
// Has the library load an image file; the new handle block (0 when none).
int32_t ras_importimg(const char* path, const float& a, const int32_t& b, const float& c,
                      int32_t& status);
// Hands v to the library's four handle steps (ordinals 2 to 5, each result to ordinal 19).
void ras_hdlset(const double& v);
// Loads an element's image into the library; image receives its new handle block. rows,
// columns and resolution are not read.
void ras_tmpwrite(const ELEM_REF& e, int32_t& rows, int32_t& columns, float& res, int32_t& image,
                  int32_t& status);
// Captures the library's current image into the element e (a new one when e is (0, 0)).
void ras_tmpfile(ELEM_REF& e, const float& x, const float& y, const int32_t& rows,
                 const int32_t& columns, const float& res, int32_t& image, int32_t& status);
// Makes sure the image of the current raster element is loaded and its handle block true.
void ras_gethdl();
// A new handle block holding a new handle for each of the block's four (0 when one fails).
int32_t ras_cnvhdl(const int32_t& image, int32_t& status);
// Pixel column / row of a model x / y on the pixel grid, and back.
int32_t ras_scaleidx(float x);
int32_t ras_scaleidx2(float y);
float ras_idxcoord(int32_t i);
float ras_idxcoord2(int32_t j);
// Writes n points at index i into the group that owns the element (not for type 3012).
void el_grpputpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values);
// The second name of el_grpputpts.
void el_putownpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values);

// Releases the handle blocks and bitmaps registered for the elements of a model, and
// clears the current raster element when it lies in that model.
void ras_mdrelease(const int32_t& handle);
