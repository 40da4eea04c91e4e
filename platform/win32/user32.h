// Our stand-in for the user32 calls the engine makes. GetSystemMetrics answers the screen
// size of the machine the engine pretends to run on: 1024 x 768 unless a test sets another.
#pragma once

#include <cstdint>

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// The metric `index` names: SM_CXSCREEN the screen width and SM_CYSCREEN its height in
// pixels; any other index 0.
int GetSystemMetrics(int index);

// Sets the screen size that GetSystemMetrics reports (each clamped to 1..16384);
// user32_reset_screen_size goes back to 1024 x 768.
void user32_set_screen_size(int width, int height);
void user32_reset_screen_size();
