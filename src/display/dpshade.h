// Shading of 3-D curve and surface structures: the workstation's light sources and the
// shading attributes of a structure, from the shading parameters of the installation's
// shading profile (read once).
#pragma once

#include <cstddef>
#include <cstdint>

// Shading parameters of the profile.
struct DP_SHADE {
  float ambient, diffuse, specular, exponent;
  int32_t sight;
  float dir1[3], dir2[3];
};
// The defaults: 0.5, 0.3, 0.5, 2.125, 0, (1.0, -0.75, -1.5), (-1.0, 0.75, 0.0).
DP_SHADE dp_shaddflt();
// Longest token of the profile; a longer run is cut into tokens of this length.
constexpr int32_t DP_SHADTOKEN = 50;

// The token machine of the shading profile, fed one byte at a time.
class DpShadeReader {
 public:
  explicit DpShadeReader(DP_SHADE& out) : out_(out) {}
  void put(char c);
  // Ends the last token (the end of the file).
  void finish();

 private:
  void token();
  DP_SHADE& out_;
  char buf_[DP_SHADTOKEN + 1] = {};
  int32_t len_ = 0;
  bool comment_ = false;
  float* reals_[3] = {nullptr, nullptr, nullptr};  // value slots still to read
  int32_t* integer_ = nullptr;
  int32_t nreals_ = 0, next_ = 0;
};
// The profile's bytes through the token machine into out (which keeps what they do not set).
void dp_shadparse(const char* bytes, std::size_t n, DP_SHADE& out);

// Writes the shading attributes of structure id (mode 1 surfaces, 2 curves) and sets the
// workstation's lights. Status 1 when the workstation cannot shade (nothing done), else 0.
void dp_shading(const int32_t& mode, const int32_t& id, int32_t& status);
// Sets every argument to its default, then overwrites from "/PROFILE/shading" under the
// installation root.
void dp_shadprof(float& ambient, float& diffuse, float& specular, float& exponent, int32_t& sight,
                 float dir1[3], float dir2[3]);
// The view plane normal of a window. Status 0; 3 no such window; 4 the window manager is
// not initialised.
void dp_qvpn(const int32_t& window, double vector[3], int32_t& status);
// Whether workstation wkid can shade (its light-source facilities), in can (0 or 1).
void dp_shadcap(const int32_t& wkid, int32_t& err, int32_t& can);
