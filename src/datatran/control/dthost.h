// The host list of the data translation: the installation's list of mainframe hosts
// "<root>/PROFILE/host_list" and one settings file per host beside it, both sequences of
// tagged records. The exported routines hostlst and gtdtrh (tavrin.h) walk the list and
// load one host's settings into DTCOM.
#pragma once

#include <cstdint>

// A tagged record: tag byte, version byte (high four bits; 0 here), length byte, data.
struct DT_TAGREC {
  uint8_t tag;
  uint8_t version;
  uint8_t length;
  uint8_t data[255];
};

// An entry of the host list: 73 bytes, tag = the host's entry tag, length 70.
constexpr int32_t DT_HOSTENTRY = 73;
struct DT_HOSTLIST {
  uint8_t tag;
  char host[10];
  char location[60];
};

// The settings of one host file as read, with a mark for each field that its record's bytes
// reached (a field not reached takes its default, whatever the blank-filled buffer holds).
struct DT_HOSTFILE {
  int32_t ints[12];  // tag 1: host words 5, 3, 9, version, system kind, on-error level,
                     // host words 10, 11, 12, entry tag, host words 13, 14
  double reals[5];   // tag 2: host scale, host tolerances 1 to 4
  char texts[246];   // tag 3: language, transfer mode, host group, host user, link, file
  bool hasint[12];
  bool hasreal[5];
  bool hastext[6];
};

// The fourteen words gtdtrh returns: entry tag, version code, host word 3, language code,
// host word 5, link code, system kind, transfer mode code, host word 9, host words 10-14.
constexpr int32_t DT_HOSTWORDS = 14;

// Reads the next tagged record of fd: 1 for a record, 0 at the end of the file (also inside
// a record's three head bytes) or at a tag below 1, -1 on a read error. A record that the end
// of the file cuts short keeps the data bytes that came, its length lowered to their count.
int32_t dt_readtag(int fd, DT_TAGREC& rec);
// Applies the defaults of missing settings to DTCOM (the fields f does not mark present).
void dt_hostparse(const DT_HOSTFILE& f);
// mode 1 the next entry of the list into DTCOM (status 1 at its end); mode 2 entry index
// (below 1: 1) and its host file into DTCOM, then the list is closed; mode 3 closes the list.
// Status 0, 1, or -1 when the list, the entry or the host file cannot be opened or read (DTCOM
// is then left as it was; a list that cannot be read is closed). The list's descriptor is kept
// between calls.
void dt_hostfile(const int32_t& mode, int32_t& index, int32_t& status);
