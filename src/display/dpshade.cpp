// Shading of 3-D curve and surface structures.
#include "display/dpshade.h"

#include <cstdio>
#include <cstring>

#include "base/fileunit.h"
#include "base/instroot.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giattr.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "tavrin.h"

namespace {

constexpr char kProfile[] = "/PROFILE/shading";

bool is_shaded(int32_t cls) {
  for (int32_t c : {71, 72, 75, 81, 82, 85})
    if (cls == c) return true;
  return false;
}

bool separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

}  // namespace

DP_SHADE dp_shaddflt() {
  return DP_SHADE{0.5f, 0.3f, 0.5f, 2.125f, 0, {1.0f, -0.75f, -1.5f}, {-1.0f, 0.75f, 0.0f}};
}

// A separator ends the token, and so does the fiftieth character: a run of 120 characters becomes
// tokens of 50, 50 and 20. The buffer has one byte more than DP_SHADTOKEN for the terminator.
void DpShadeReader::put(char c) {
  if (separator(c)) {
    token();
    return;
  }
  buf_[len_++] = c;
  if (len_ == DP_SHADTOKEN) token();
}

void DpShadeReader::finish() {
  token();
}

// Takes the token by the first state that applies: inside a comment, waiting for an integer,
// waiting for reals, else a keyword. A keyword only sets up the slots; the tokens after it fill
// them. "light-direction1 1 x 3" sets the first and third component and leaves the second as it
// was.
void DpShadeReader::token() {
  if (len_ == 0) return;
  buf_[len_] = '\0';
  // Lower-casing in place lets keywords match in any case.
  for (int32_t k = 0; k < len_; ++k)
    if (buf_[k] >= 'A' && buf_[k] <= 'Z') buf_[k] = static_cast<char>(buf_[k] - 'A' + 'a');
  len_ = 0;
  const char* t = buf_;
  if (comment_) {
    if (std::strcmp(t, "*/") == 0) comment_ = false;
    return;
  }
  // Numbers are read in the C locale's form whatever the user's locale (the engine never
  // changes LC_NUMERIC); a token that is not a number leaves its value and is consumed.
  if (integer_ != nullptr) {
    int32_t v = 0;
    if (std::sscanf(t, "%d", &v) == 1) *integer_ = v;
    integer_ = nullptr;
    return;
  }
  if (next_ < nreals_) {
    float v = 0;
    if (std::sscanf(t, "%f", &v) == 1) *reals_[next_] = v;
    // After the last value both counters return to 0, so that the next token is read as a keyword
    // again.
    if (++next_ == nreals_) next_ = nreals_ = 0;
    return;
  }
  // The slots point into the caller's DP_SHADE, which has to outlive the reader.
  auto one = [this](float& v) {
    reals_[0] = &v;
    nreals_ = 1;
    next_ = 0;
  };
  auto three = [this](float* v) {
    for (int k = 0; k < 3; ++k) reals_[k] = &v[k];
    nreals_ = 3;
    next_ = 0;
  };
  if (std::strcmp(t, "ambient") == 0) {
    one(out_.ambient);
  } else if (std::strcmp(t, "diffuse") == 0) {
    one(out_.diffuse);
  } else if (std::strcmp(t, "specular-coefficient") == 0) {
    one(out_.specular);
  } else if (std::strcmp(t, "specular-exponent") == 0) {
    one(out_.exponent);
  } else if (std::strcmp(t, "line-of-sight") == 0) {
    integer_ = &out_.sight;
  } else if (std::strcmp(t, "light-direction1") == 0) {
    three(out_.dir1);
  } else if (std::strcmp(t, "light-direction2") == 0) {
    three(out_.dir2);
  } else if (std::strcmp(t, "/*") == 0) {
    comment_ = true;
  }
}

void dp_shadparse(const char* bytes, std::size_t n, DP_SHADE& out) {
  DpShadeReader r(out);
  for (std::size_t k = 0; k < n; ++k) r.put(bytes[k]);
  r.finish();
}

void dp_shadprof(float& ambient, float& diffuse, float& specular, float& exponent, int32_t& sight,
                 float dir1[3], float dir2[3]) {
  DP_SHADE s = dp_shaddflt();
  // sizeof kProfile counts its terminator, so a root of up to ROOT_AREA - 1 characters, the path
  // and the final null fit.
  char root[ROOT_AREA + sizeof kProfile] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st == ROOT_FOUND && len >= 0 && len < ROOT_AREA) {
    std::memcpy(root + len, kProfile, sizeof kProfile);
    int32_t unit = FU_NOFILE, mode = 1, perm = 0;
    if (filopn(root, &unit, &mode, &perm) == 0) {
      DpShadeReader r(s);
      for (;;) {
        char c = 0;
        int32_t got = 0, rs = 0;
        sys_rdrec(unit, &c, got, 1, rs, 4, 1);
        // End of file and a read error end the loop alike; the values read so far are kept.
        if (rs != 0 || got != 1) break;
        r.put(c);
      }
      // Without this a last token with no separator after it would be lost.
      r.finish();
      sys_close(unit);
    }
  }
  ambient = s.ambient;
  diffuse = s.diffuse;
  specular = s.specular;
  exponent = s.exponent;
  sight = s.sight;
  for (int k = 0; k < 3; ++k) {
    dir1[k] = s.dir1[k];
    dir2[k] = s.dir2[k];
  }
}

void dp_qvpn(const int32_t& window, double vector[3], int32_t& status) {
  if ((wmca.flags & WM_READY) == 0) {
    status = 4;
    return;
  }
  const WDO_REC* w = wm_findwdo(window);
  if (w == nullptr) {
    status = 3;
    return;
  }
  for (int k = 0; k < 3; ++k) vector[k] = w->view_plane_normal[k];
  status = 0;
}

// can is cleared first, so a failed inquiry reads as "cannot shade".
void dp_shadcap(const int32_t& wkid, int32_t& err, int32_t& can) {
  can = 0;
  int32_t conid = 0, wtype = 0;
  pqwkc(&wkid, &err, &conid, &wtype);
  if (err != 0) return;
  int32_t nlst = 0, mxact = 0, mxrep = 0;
  pqlsf(&wtype, &err, &nlst, &mxact, &mxrep);
  if (err == 0) can = nlst != 0 ? 1 : 0;
}

// Works in a fixed order: capability, profile, lights, then the attributes for the class of id.
// The id serves only to find that class; no attribute call names a structure, so the right one has
// to be open already.
void dp_shading(const int32_t& /*mode*/, const int32_t& id, int32_t& status) {
  status = 1;
  DSPSTAT& d = dspstat;
  const int32_t wk = phstat.wkid;
  int32_t err = 0, can = 0;
  dp_shadcap(wk, err, can);
  if (can == 0) return;
  status = 0;
  if (d.sh_read == 0) {
    dp_shadprof(d.sh_ambient, d.sh_diffuse, d.sh_specular, d.sh_exponent, d.sh_sight, d.sh_light1,
                d.sh_light2);
    // Set whether or not the profile could be read, so a missing file is not looked for at every
    // call and the defaults stay in use.
    d.sh_read = 1;
  }
  int32_t cur = 0, st = 0;
  WMQCURWD(cur, st);
  // Preset because dp_qvpn leaves the vector alone when it fails, and its status is not tested
  // here.
  double vpn[3] = {0.0, 0.0, 1.0};
  dp_qvpn(cur, vpn, st);
  const int32_t method = d.sh_method;
  // The lights belong to the workstation, so they are set before the class of the structure is
  // looked at.
  if (method == 2 || method == 3) {
    const float white[3] = {1.0f, 1.0f, 1.0f}, none[3] = {0.0f, 0.0f, 0.0f};
    const float atten[2] = {0.0f, 0.0f};
    float along[3], against[3];
    for (int k = 0; k < 3; ++k) {
      along[k] = static_cast<float>(vpn[k]);
      against[k] = -along[k];
    }
    // With sight set, lights 2 and 3 follow the view plane normal, one along and one against it: a
    // normal of (0, 0, 1) gives (0, 0, 1) and (0, 0, -1). Otherwise they take the two directions
    // of the profile.
    const float* dir2 = d.sh_sight != 0 ? along : d.sh_light1;
    const float* dir3 = d.sh_sight != 0 ? against : d.sh_light2;
    gi_pslsr(wk, 1, 1, 1, white, none, none, atten, 0.0f, 0.0f);
    gi_pslsr(wk, 2, 2, 1, white, dir2, none, atten, 0.0f, 0.0f);
    gi_pslsr(wk, 3, 2, 1, white, dir3, none, atten, 0.0f, 0.0f);
  }
  int32_t cls = 0, handle = 0, flag = 0;
  char code[4];
  dp_attrtbl(id, cls, handle, code, flag);
  if (!is_shaded(cls)) return;
  if (method == 1) {
    gi_psedfg(1);
    return;
  }
  if (method != 2 && method != 3) return;
  // Classes 71 and 81 get the edge flag only; reflectance and interior style are for the remaining
  // shaded classes.
  if (cls == 71 || cls == 81) {
    gi_psedfg(1);
    return;
  }
  // Method 3 reflects in the colour of index dc_fill and keeps the edges on; method 2 switches on
  // the three lights, reflects in white and turns the edges off.
  if (method == 3) {
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    int32_t qe = 0;
    gi_pqcr(wk, d.dc_fill, 0, qe, rgb[0], rgb[1], rgb[2]);
    gi_psism(1);
    gi_psrfp(d.sh_ambient, d.sh_diffuse, d.sh_specular, rgb, d.sh_exponent, 0.0f);
    gi_psis(1);
    gi_psedfg(1);
  } else {
    const int32_t on[3] = {1, 2, 3}, off[1] = {0};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    gi_pslss(3, on, 0, off);
    gi_psism(2);
    gi_psrfp(d.sh_ambient, d.sh_diffuse, d.sh_specular, white, d.sh_exponent, 0.0f);
    gi_psis(1);
    gi_psedfg(0);
  }
  gi_pshrid(1);
}
