#include "datamgmt/dmfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/arena.h"
#include "base/fileunit.h"
#include "datamgmt/dmwrite.h"

namespace {

struct Slot {
  bool open = false;
  int fd = -1;                // file, or -1 for a memory image
  std::vector<uint8_t> mem;   // memory image
  int64_t pos = 0;            // next byte to read
  int64_t size = 0;
};
Slot slots[DM_NSLOTS];
int32_t fail_op = 0, fail_k = 0;

bool injected(int32_t op) {
  if (fail_op != op || fail_k <= 0) return false;
  if (--fail_k == 0) {
    fail_op = 0;
    return true;
  }
  return false;
}

uint32_t get_be(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void put_be(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
int32_t nibble(uint32_t v) {
  return static_cast<int32_t>((v & 15u) ^ 8u) - 8;
}

int32_t free_slot() {
  for (int32_t k = 0; k < DM_NSLOTS; ++k)
    if (!slots[k].open && !dm_wslotopen(k + 1)) return k + 1;
  return 0;
}

Slot* slot_of(int32_t slot) {
  if (slot < 1 || slot > DM_NSLOTS || !slots[slot - 1].open) return nullptr;
  return &slots[slot - 1];
}

// Reads up to n bytes at the slot's position; the count, or -1 on an error.
int64_t slot_read(Slot& s, uint8_t* out, int64_t n) {
  if (s.fd < 0) {
    int64_t k = s.size - s.pos;
    if (k > n) k = n;
    if (k < 0) k = 0;
    if (k > 0) std::memcpy(out, s.mem.data() + s.pos, static_cast<std::size_t>(k));
    s.pos += k;
    return k;
  }
  int64_t done = 0;
  while (done < n) {
    int64_t part = n - done > (int64_t{1} << 30) ? (int64_t{1} << 30) : n - done;
    int32_t got = fu_readfull(s.fd, out + done, static_cast<int32_t>(part));
    if (got < 0) return -1;
    done += got;
    if (got < part) break;
  }
  s.pos += done;
  return done;
}

void close_slot(Slot& s) {
  if (s.fd >= 0) close(s.fd);
  s = Slot{};
}

// Reads the header of an opened slot.
void read_header(int32_t slot, MF_HDR& hdr, int32_t& status) {
  Slot& s = slots[slot - 1];
  MF_FILEHDR rec{};
  if (slot_read(s, rec.b, MF_FILEHDRLEN) != MF_FILEHDRLEN) {
    close_slot(s);
    status = 528;
    return;
  }
  dm_rdhead(1, rec, hdr, status);
}

}  // namespace

void dm_rdhead(const int32_t& mode, MF_FILEHDR& record, MF_HDR& hdr, int32_t& status) {
  uint8_t* b = record.b;
  if (mode == 1) {
    const int wpos[6] = {0, 1, 2, 3, 5, 6};
    for (int w : wpos) hdr.w[w] = static_cast<int32_t>(get_be(b + 4 * w));
    // The packed word is little-endian: bits 28-31 word 10, 24-27 word 4, 20-23 word 11.
    uint32_t packed = uint32_t{b[16]} | (uint32_t{b[17]} << 8) | (uint32_t{b[18]} << 16) |
                      (uint32_t{b[19]} << 24);
    hdr.w[MH_FEATURES] = nibble(packed >> 28);
    hdr.w[MH_PREC] = nibble(packed >> 24);
    hdr.w[MH_ORDER] = nibble(packed >> 20);
    hdr.w[MH_TIME] = static_cast<int32_t>(get_be(b + 28));
    hdr.w[8] = 0;
    hdr.w[MH_LEVEL] = static_cast<int32_t>(get_be(b + 36));
    std::memcpy(hdr.text, b + 40, 72);
  } else {
    std::memset(b, 0, MF_FILEHDRLEN);
    const int wpos[6] = {0, 1, 2, 3, 5, 6};
    for (int w : wpos) put_be(b + 4 * w, static_cast<uint32_t>(hdr.w[w]));
    uint32_t packed = ((static_cast<uint32_t>(hdr.w[MH_FEATURES]) & 15u) << 28) |
                      ((static_cast<uint32_t>(hdr.w[MH_PREC]) & 15u) << 24) |
                      ((static_cast<uint32_t>(hdr.w[MH_ORDER]) & 15u) << 20);
    b[16] = static_cast<uint8_t>(packed);
    b[17] = static_cast<uint8_t>(packed >> 8);
    b[18] = static_cast<uint8_t>(packed >> 16);
    b[19] = static_cast<uint8_t>(packed >> 24);
    put_be(b + 28, static_cast<uint32_t>(std::time(nullptr)));
    put_be(b + 36, static_cast<uint32_t>(hdr.w[MH_LEVEL]));
    std::memcpy(b + 40, hdr.text, 72);
  }
  status = 0;
}

void dmofl(const int32_t& mode, const int32_t& /*access*/, const char* path, int32_t& slot,
           MF_HDR& hdr, int32_t& status) {
  if (mode < 1 || mode > 3 || path == nullptr || path[0] == '\0') {
    status = 531;
    return;
  }
  int32_t k = free_slot();
  if (k == 0) {
    status = 533;
    return;
  }
  if (injected(1)) {
    status = 528;
    return;
  }
  if (mode != 1) {
    dm_wropen(mode, path, k, hdr, status);
    if (status == 0) slot = k;
    return;
  }
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    status = errno == ENOENT || errno == ENOTDIR ? 527 : 528;
    return;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    status = 528;
    return;
  }
  Slot& s = slots[k - 1];
  s = Slot{};
  s.open = true;
  s.fd = fd;
  s.size = st.st_size;
  read_header(k, hdr, status);
  if (status == 0) slot = k;
}

void dm_openmem(const uint8_t* data, const int64_t& len, int32_t& slot, MF_HDR& hdr,
                int32_t& status) {
  if ((data == nullptr && len > 0) || len < 0) {
    status = 531;
    return;
  }
  int32_t k = free_slot();
  if (k == 0) {
    status = 533;
    return;
  }
  Slot& s = slots[k - 1];
  s = Slot{};
  s.open = true;
  if (len > 0) s.mem.assign(data, data + len);
  s.size = len;
  read_header(k, hdr, status);
  if (status == 0) slot = k;
}

void dmread(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int64_t* counts, int32_t& status) {
  Slot* s = slot_of(slot);
  if (s == nullptr || n < 0) {
    status = 531;
    return;
  }
  for (int32_t k = 0; k < n; ++k) counts[k] = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (sizes[k] < 0 || (sizes[k] > 0 && buffers[k] == 0)) {
      status = 531;
      return;
    }
    if (injected(2)) {
      status = 530;
      return;
    }
    int64_t got = slot_read(*s, arena_as<uint8_t>(static_cast<addr32>(buffers[k])), sizes[k]);
    if (got < 0) {
      status = 530;
      return;
    }
    counts[k] = got;
  }
  status = 0;
}

void dmclos(const int32_t& slot, int32_t& status) {
  if (dm_wslotopen(slot)) {
    dm_wrclose(slot, status);
    return;
  }
  Slot* s = slot_of(slot);
  if (s == nullptr) {
    status = 531;
    return;
  }
  close_slot(*s);
  status = 0;
}

int64_t dm_slotsize(const int32_t& slot) {
  Slot* s = slot_of(slot);
  return s == nullptr ? -1 : s->size;
}

bool dm_injected(const int32_t& op) {
  return injected(op);
}

void dm_failinject(const int32_t& op, const int32_t& k) {
  fail_op = k > 0 ? op : 0;
  fail_k = k;
}

int32_t dm_openslots() {
  int32_t n = 0;
  for (const Slot& s : slots) n += s.open ? 1 : 0;
  return n + dm_wslotcount();
}
