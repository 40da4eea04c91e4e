// Display of raster elements (type 2050, subtypes 0, 3 and 4): loading and decoding their
// pixels into a bitmap array, building an image of the companion text and image library from
// it, the library's one-time raster set-up and the render whose runs come back as one-pixel
// polylines in every window that shows the element.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "raster/rasdec.h"

// Size of the decoder block: the record, 16-byte aligned, its fixed part and two line buffers.
constexpr int32_t DP_RASBLOCK = 132067;
constexpr uint16_t DP_RASFIXED = 1220;
constexpr int32_t DP_RASLINEB = 66636;  // offset of the second line buffer in the record

// The display routine (data: the data block's owner word, then the value words).
void dp_drw2050(const ELEM_REF& elref, int32_t* data, const int32_t& subtype, int32_t& drawn,
                const int32_t& action);
// Loads the element's pixels into a new bitmap array: status 0 (also when word 6 already
// names the element's bitmap or image), 1 memory short, 2 the pixels do not fit the block.
void dp_rasload(const ELEM_REF& elref, int32_t& bitmap, int32_t& status);
// Decodes one compressed image with a fresh decoder record: the bytes written and the
// decoder's status.
void dp_rasdecode(const int32_t& mode, const int32_t& width, const int32_t& nbytes,
                  const uint8_t* input, const int32_t& outcap, uint8_t* output, int32_t& outcount,
                  int32_t& status);
// Builds a library image from a bitmap of h rows of w pixels (first plane); its handle
// block, or 0.
int32_t dp_rasimage(const int32_t* pixels, const int32_t& h, const int32_t& w, const float& s);
// Creates a blank library image; its handle block or 0 (status the library's error code, 1
// when the handle block cannot be allocated).
int32_t dp_rasnew(const int32_t& h, const int32_t& w, const float& s, int32_t& status);
// Sets the library up for raster rendering: 0, or 1 after reporting an error.
int32_t dp_rasinit();
// Renders the current image through the registered callbacks.
void tx_gtxcall();

// The decoder's input and output callbacks: no further input; the output starts again.
int dp_rasincb(RASDEC& rec);
int dp_rasoutcb(RASDEC& rec);
// The callback that does nothing.
void dp_rasnone();

// The decoder that dp_rasdecode runs (ras_decode; tests put their own).
extern void (*dp_rasdecfn)(RASDEC& rec);
// Index of the registry of bitmap arrays (relative to ras_arrbase), 0 when there is none:
// word 1 its capacity, word 2 the number of entries, then the entries.
int32_t dp_rasreg();
// Releases the registry (the bitmaps stay with their elements).
void dp_rasregfree();
