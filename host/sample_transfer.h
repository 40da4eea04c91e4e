// The installation's sample transfer file: a small part drawing (a bracket with a hole, a
// hatched section, its title and note, a horizontal and a vertical dimension) as a drafting
// host's library holds it, written by the engine's own export.
#pragma once

#include <cstdint>
#include <vector>

// The model name the record carries.
inline constexpr char SAMPLE_XFER_NAME[] = "BRACKET";

// Builds the drawing in model slot 1 under name. Status 0 or that of the first step that
// failed.
void sample_xfer_build(const char* name, int32_t& status);

// The host record of the model in slot 1 for a host of release 3300 in English, in the
// byte order a file server stores it (each word turned as it goes on the wire). Status 0, or
// that of the translation (103 and 104 are warnings: the record is kept). report: the
// descriptor of the translation report (0: none).
std::vector<uint8_t> sample_xfer_record(int32_t report, int32_t& status);
