// Bringing the picture up to date before an input wait (the exported zelupw): changed
// message lines, elements marked for update, deferred workstation changes, back to quick
// update. Also the pick set-up and the exported pick-aperture setter spkap.
#pragma once

#include <cstdint>

// Redraws message lines 1-3 whose modified flag is set and whose text differs from the
// drawn copy; every modified flag is cleared.
void gi_updmsg();
// Regenerates and redraws the elements whose update-pending mark is set, clearing it.
void gi_updmark();
// Initialises a pick device; the echo volume (x min, x max, y min, y max) is in metres.
void gi_inipick(const int32_t& wkid, const int32_t& pkdnr, const int32_t& istat,
                const int32_t& ippd, const int32_t* ipp, const int32_t& pet, const float evol[4],
                const int32_t& unused1, const int32_t& unused2, const int32_t& unused3,
                const int32_t* datrec);
// Forgets the filter gi_updmark keeps (start value: none).
void gi_updstart();
