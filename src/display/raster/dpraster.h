// Raster drawing through the companion text and image library: the current raster element,
// making an image current with its display scale, drawing the visible part of the current
// image into the current window, the raster drawing colour and its callback, the run
// callback of a render, and the messages of the library's error codes.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The current raster element ((0, 0) when none).
void dp_rascur(ELEM_REF& elref);
// Makes the image of a handle block current with its display scale (nothing when it is the
// last one made current).
void dp_gtxtdrw(const int32_t& image, const float& scale);
// Draws the raster element's current image into the current window.
void dp_rasdraw(const ELEM_REF& elref);
// Stores the image origin.
void dp_rasorg(const float& x, const float& y);
// Draws the part of the current image inside the view (left, top, width, height); scale is
// divided by the units per inch in place. 1 when the library reported an error, else 0.
int32_t dp_rasclip(const float& left, const float& top, const float& width, const float& height,
                   float& scale, const float& pixel);
// Sets the raster drawing colour: 1 on a library error, else 0.
int32_t dp_rascolr(const int32_t& colour);
// The default raster colour: 6 on workstation 2, else 3.
int32_t dp_rasws();
// Colour callback of a render: the polyline colour while the raster colour switch is 1.
void dp_rascb(const int32_t& colour);
// Run callback of a render: one pixel row x1..x2 of the current image as a polyline.
void dp_rasrun(int32_t x1, int32_t x2, int32_t row);
// Message of a library error code.
int32_t tx_gtxmsg(const int32_t& code);
void tx_gtxerr(const int32_t& code);
// The message tx_gtxerr showed last (0 none since the start).
int32_t tx_gtxlast();

// Start values of the message and image words of this file.
void tx_gtxstart();
// Start values of the raster display: nothing loaded or registered, no image current.
void dp_rasstart();
