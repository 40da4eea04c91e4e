// The input echo state with its one saved copy, and the last locator position.
#include "graphics/giecho.h"

#include <cstring>

#include "graphics/bd_graphics.h"
#include "session/evinput.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "winlib/winlib.h"

// Chooses the echo for the next input and tells the window library about it. gi_inpecho settles
// the request, using the single saved copy for requests 4 to 6, then updates phstat.echoword,
// records the arguments with gi_setecho and sends a code with its block. The echo word outlives
// the call, so each call sees what the previous one left. gi_echostart resets the records and the
// cursor list but not that word.
GI_ECHOST gi_echost{}, gi_echosave{};
int32_t gi_echosaved = 0;

std::vector<int32_t>& gi_echocursors() {
  static std::vector<int32_t> v;
  return v;
}

void gi_echostart() {
  gi_echocursors().clear();
  gi_echost = GI_ECHOST{};
  gi_echosave = GI_ECHOST{};
  gi_echosaved = 0;
}

void gi_savecho(int32_t& status) {
  // There is one level of saving: a second save is refused and the first copy stays intact until
  // gi_rstecho takes it.
  if (gi_echosaved != 0) {
    status = -1;
    return;
  }
  gi_echosave = gi_echost;
  gi_echosaved = 1;
  status = 0;
}

void gi_rstecho(int32_t& status) {
  if (gi_echosaved == 0) {
    status = -1;
    return;
  }
  gi_echost = gi_echosave;
  gi_echosaved = 0;
  status = 0;
}

void gi_setecho(const int32_t& type, const int32_t& anchor, const float box[3],
                const int32_t& viewi, const float point[3], const int32_t& locflag,
                int32_t& status) {
  gi_echost.type = type;
  gi_echost.anchor = anchor;
  for (int k = 0; k < 3; ++k) {
    gi_echost.box[k] = box != nullptr ? box[k] : 0.0f;
    gi_echost.point[k] = point != nullptr ? point[k] : 0.0f;
  }
  gi_echost.viewi = viewi;
  gi_echost.locflag = locflag;
  status = 0;
}

void gi_qechost(int32_t& type, int32_t& anchor, float box[3], int32_t& viewi, float point[3],
                int32_t& locflag, int32_t& status) {
  type = gi_echost.type;
  anchor = gi_echost.anchor;
  for (int k = 0; k < 3; ++k) {
    if (box != nullptr) box[k] = gi_echost.box[k];
    if (point != nullptr) point[k] = gi_echost.point[k];
  }
  viewi = gi_echost.viewi;
  locflag = gi_echost.locflag;
  status = 0;
}

void gi_locat(const int32_t& wk, const int32_t& device, int32_t& viewi, float& x, float& y,
              float& z) {
  ev_locpoint(wk, device, viewi, x, y, z);
}

namespace {
const float zero_f = 0.0f;
void cursor(int32_t type) {
  // The list grows with each cursor change until gi_echostart clears it.
  gi_echocursors().push_back(type);
  mkdcsr(&type);
}
}  // namespace

void gi_inpecho(const int32_t& request, int32_t& echotype, int32_t& anchor, float box[3],
                int32_t& viewi, float point[3]) {
  if (phstat.locdev == 0) return;
  int32_t req = request, st = 0;
  if (req == 4) {
    gi_savecho(st);
    req = st == 0 ? 3 : 2;
  } else if (req == 5) {
    // The status is not looked at: when a copy already exists it is kept, and the request still
    // echoes as 2.
    gi_savecho(st);
    req = 2;
  } else if (req == 6) {
    gi_rstecho(st);
    if (st != 0) {
      req = 2;
    } else {
      int32_t flag = 0;
      // From here on the caller's arguments hold the restored echo; when nothing was saved they
      // stay as passed in.
      gi_qechost(echotype, anchor, box, viewi, point, flag, st);
      zelupw();
      // The restored locflag decides the replay: a state recorded by a locator request is echoed
      // as 2, any other as 3.
      req = flag == 1 ? 2 : 3;
    }
  }
  int32_t& w = phstat.echoword;
  if (req == 1) {
    w = phstat.csrtype;
  } else if (req == 2) {
    // w still holds the previous echo here. A shown cursor is withdrawn with type 0 before an echo
    // of another type replaces it.
    if (w == 1 && echotype != 1) cursor(0);
    w = phstat.csrtype;
    if (w == 1) cursor(setup_vals.cursor);
    gi_setecho(echotype, anchor, box, viewi, point, 1, st);
  } else {
    if (w == 1 && echotype != 1) cursor(0);
    switch (echotype) {
      case 2:
      case 3:
      case 4:
      case 5:
        w = echotype;
        break;
      case 9:
        w = 6;
        break;
      case 6:
      case 7:
      case 8:
        w = 0;
        break;
      // Type 1 and any type outside 2-9 end here and get the cursor.
      default:
        cursor(setup_vals.cursor);
        w = 1;
        break;
    }
    gi_setecho(echotype, anchor, box, viewi, point, 0, st);
  }
  int32_t code = 0;
  // The word is turned back into a library code: type 9 was stored as 6 and goes out as 9, while
  // types 6, 7 and 8 were stored as 0 and all go out as 6. A word outside 0-6 sends nothing.
  if (w >= 1 && w <= 5)
    code = w;
  else if (w == 6)
    code = 9;
  else if (w == 0)
    code = 6;
  else
    return;
  int32_t block[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (code >= 4 && code <= 8) {
    block[0] = anchor;
    for (int k = 0; k < 3; ++k) std::memcpy(&block[1 + k], box != nullptr ? &box[k] : &zero_f, 4);
    block[4] = viewi;
    int32_t m0 = 0, v = viewi;
    float x = point != nullptr ? point[0] : 0.0f, y = point != nullptr ? point[1] : 0.0f;
    float z = point != nullptr ? point[2] : 0.0f, dx = x, dy = y, dz = z;
    cvtwc(&m0, &v, &x, &y, &z, &dx, &dy, &dz);
    float s[4] = {0, 1, 0, 1};
    qryscr(&s[0], &s[1], &s[2], &s[3]);
    // The point is sent as a fraction of the screen range: with a range of 0 to 0.4, dx = 0.1
    // gives 0.25. An empty range would divide by zero, so the coordinate is then sent as it is.
    const float nx = s[1] != s[0] ? (dx - s[0]) / (s[1] - s[0]) : dx;
    const float ny = s[3] != s[2] ? (dy - s[2]) / (s[3] - s[2]) : dy;
    // Floats travel in the integer block as their bit patterns; an assignment would convert and
    // truncate them.
    std::memcpy(&block[5], &nx, 4);
    std::memcpy(&block[6], &ny, 4);
    std::memcpy(&block[7], &dz, 4);
  }
  int32_t one = 1, req22 = 22;
  winlib_call(21, {&one, &one, &req22, &code, block});
}
