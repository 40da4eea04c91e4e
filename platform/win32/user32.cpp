#include "win32/user32.h"

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

int screen_width = kDefaultWidth;
int screen_height = kDefaultHeight;

}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return screen_width;
    case SM_CYSCREEN:
      return screen_height;
    default:
      return 0;
  }
}

void user32_set_screen_size(int width, int height) {
  screen_width = std::clamp(width, 1, 16384);
  screen_height = std::clamp(height, 1, 16384);
}

void user32_reset_screen_size() {
  screen_width = kDefaultWidth;
  screen_height = kDefaultHeight;
}
