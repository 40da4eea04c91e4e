/*
 * Opens, reads and closes model files through a fixed set of slots, over a file or a memory image.
 * An open checks its arguments, takes a slot and, for kind 1, reads or writes the header at once;
 * dmread then goes on from where the header ended, and dmclos gives the slot back. A slot's state
 * is split between dmca.slots and dm_slotx under the same index, so take and dm_slotrelease set
 * both together. rdmhed reads a header without using a slot.
 */
#include "datamgmt/dmfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "base/arena.h"
#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/syserr.h"
#include "datamgmt/dmslot.h"
#include "datamgmt/dmwrite.h"

// Second half of the slot state: memory image, read position and the name of a new file not yet in
// place. Entry k belongs to dmca.slots[k].
DM_SLOTX dm_slotx[DM_NSLOTS];

namespace {

// The operation set to fail and the calls left until it does; 0 and 0 when nothing is armed.
int32_t fail_op = 0, fail_k = 0;

uint32_t get_be(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void put_be(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
void put_le(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
// Sign-extends four bits, giving -8 to 7: 15 becomes 7 after the exclusive or and then -1, while 7
// becomes 15 and then 7.
int32_t nibble(uint32_t v) {
  return static_cast<int32_t>((v & 15u) ^ 8u) - 8;
}

int32_t free_slot() {
  for (int32_t k = 0; k < DM_NSLOTS; ++k)
    if (dmca.slots[k].mode < 0) return k;
  return -1;
}

// Status of an error number on the read side: 2 gives 527; 13, 31 and 1 give 528.
int32_t rderr(int err) {
  if (err == ENOENT) return DM_ST_MISSING;
  if (err == EACCES || err == EMLINK || err == EPERM) return DM_ST_ACCESS;
  int32_t st = 0;
  sys_errstat(err, st);
  return st;
}

// Reads up to n bytes from the slot; the count, or -1 with errno on an error.
int64_t slot_read(DM_SLOT& s, DM_SLOTX& x, uint8_t* out, int64_t n) {
  if (x.memory) {
    // The count is cut to what remains, so a read at the end of the image gives 0, as at the end
    // of a file.
    const int64_t size = static_cast<int64_t>(x.mem.size());
    int64_t k = size - x.pos;
    if (k > n) k = n;
    if (k < 0) k = 0;
    if (k > 0) std::memcpy(out, x.mem.data() + x.pos, static_cast<std::size_t>(k));
    x.pos += k;
    return k;
  }
  int64_t done = 0;
  while (done < n) {
    // fu_readfull takes a 32-bit count, so large segments go in parts of at most 1 GiB. A part
    // that comes back short ends the loop.
    const int64_t part = n - done > (int64_t{1} << 30) ? (int64_t{1} << 30) : n - done;
    const int32_t got = fu_readfull(s.fd, out + done, static_cast<int32_t>(part));
    if (got < 0) return -1;
    done += got;
    if (got < part) break;
  }
  return done;
}

void close_fd(DM_SLOT& s) {
  if (s.fd >= 0) close(s.fd);
  s.fd = -1;
}

// Takes the slot: records the path and mode, nothing opened yet.
void take(int32_t k, int32_t mode, int32_t kind, const char* path, std::size_t len) {
  // The caller has checked that len is at most DM_PATHMAX, which leaves room for the closing zero.
  DM_SLOT& s = dmca.slots[k];
  s.mode = mode;
  s.ftype = 1;
  s.fd = -1;
  s.backup = 0;
  s.kind = kind;
  std::memcpy(s.path, path, len);
  s.path[len] = '\0';
  dm_slotx[k] = DM_SLOTX{};
}

// Reads and converts the header of a slot opened for reading; releases the slot when the
// header is short or cannot be read.
int32_t read_header(int32_t k, MF_HDR& hdr) {
  DM_SLOT& s = dmca.slots[k];
  MF_FILEHDR rec{};
  const int64_t got = slot_read(s, dm_slotx[k], rec.b, MF_FILEHDRLEN);
  if (got != MF_FILEHDRLEN) {
    // errno is turned into a status before the release, whose close and unlink could change it.
    const int32_t st = got < 0 ? rderr(errno) : DM_ST_ACCESS;
    dm_slotrelease(k);
    return st;
  }
  int32_t st = 0;
  dm_rdhead(1, rec, hdr, st);
  return 0;
}

}  // namespace

// modes is a bit mask with bit m for mode m: 1 << 1 accepts read slots alone, 0xE accepts modes 1,
// 2 and 3. A bad index, a free slot or another mode gives null.
DM_SLOT* dm_slotof(int32_t slot, int32_t modes) {
  if (slot < 0 || slot >= DM_NSLOTS) return nullptr;
  DM_SLOT& s = dmca.slots[slot];
  if (s.mode < 1 || s.mode > 3 || (modes & (1 << s.mode)) == 0) return nullptr;
  return &s;
}

// The index must already be checked. Clearing the dm_slotx entry also drops a memory image, and
// mode -1 makes the slot available to free_slot again.
void dm_slotrelease(int32_t slot) {
  DM_SLOT& s = dmca.slots[slot];
  DM_SLOTX& x = dm_slotx[slot];
  close_fd(s);
  // A new file that never replaced its target goes; the target stays as it was.
  if (!x.temp.empty()) unlink(x.temp.c_str());
  x = DM_SLOTX{};
  s.mode = -1;
  s.backup = 0;
}

// The record is ten 4-byte words followed by 72 bytes of text. Words are big-endian except the one
// at byte 16, which packs three signed 4-bit values.
void dm_rdhead(const int32_t& direction, MF_FILEHDR& record, MF_HDR& hdr, int32_t& status) {
  uint8_t* b = record.b;
  if (direction == 1) {
    const int wpos[9] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
    for (int w : wpos) hdr.w[w] = static_cast<int32_t>(get_be(b + 4 * w));
    // The packed word is little-endian: bits 28-31 word 10, 24-27 word 4, 20-23 word 11.
    const uint32_t packed = uint32_t{b[16]} | (uint32_t{b[17]} << 8) | (uint32_t{b[18]} << 16) |
                            (uint32_t{b[19]} << 24);
    hdr.w[MH_FEATURES] = nibble(packed >> 28);
    hdr.w[MH_PREC] = nibble(packed >> 24);
    hdr.w[MH_ORDER] = nibble(packed >> 20);
    std::memcpy(hdr.text, b + 40, 72);
  } else {
    std::memset(b, 0, MF_FILEHDRLEN);
    // Word 7 is left out because bytes 28 to 31 receive the time of writing instead.
    const int wpos[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int w : wpos) put_be(b + 4 * w, static_cast<uint32_t>(hdr.w[w]));
    // Features 1, precision 2 and order 3 pack to hexadecimal 12300000, stored as bytes 00 00 30
    // 12. Values outside -8 to 7 lose their upper bits here.
    const uint32_t packed = ((static_cast<uint32_t>(hdr.w[MH_FEATURES]) & 15u) << 28) |
                            ((static_cast<uint32_t>(hdr.w[MH_PREC]) & 15u) << 24) |
                            ((static_cast<uint32_t>(hdr.w[MH_ORDER]) & 15u) << 20);
    put_le(b + 16, packed);
    put_le(b + 28, static_cast<uint32_t>(std::time(nullptr)));
    // The description to its first zero byte, zero-filled.
    const std::size_t n = strnlen(hdr.text, 72);
    std::memcpy(b + 40, hdr.text, n);
  }
  status = 0;
}

extern "C" TAVRIN_API void dmofl(int32_t* mode, int32_t* kind, const char* path, int32_t* slot,
                                 void* header, int32_t* status) {
  if (status == nullptr) return;
  try {
    *status = 0;
    if (dmca.initialised == 0) {
      *status = DM_ST_NOINIT;
      return;
    }
    // The scan stops at 256 characters, enough to tell a path that is too long from one of 255
    // that just fits.
    const std::size_t len = path != nullptr ? strnlen(path, DM_PATHMAX + 1) : 0;
    if (mode == nullptr || kind == nullptr || slot == nullptr || path == nullptr ||
        len > static_cast<std::size_t>(DM_PATHMAX) || *mode < 1 || *mode > 3 ||
        (*kind != 1 && *kind != 2) || (*kind == 1 && header == nullptr)) {
      *status = DM_ST_BADARG;
      return;
    }
    const int32_t k = free_slot();
    if (k < 0) {
      *status = DM_ST_NOSLOT;
      return;
    }
    struct stat sb {};
    const int32_t err = sys_stat(path, sb);
    const bool exists = err == 0;
    // These three errors count as a file that does not exist, and the mode decides below whether
    // that is an error. Other errors are reported as they are.
    if (!exists && err != ENOENT && err != EFAULT && err != ENOTDIR) {
      sys_errstat(err, *status);
      return;
    }
    MF_HDR* hdr = static_cast<MF_HDR*>(header);
    if (*mode == 1) {
      if (!exists) {
        *status = DM_ST_MISSING;
        return;
      }
      if (!S_ISREG(sb.st_mode) || (sys_chkperm(sb) & 4) == 0) {
        *status = DM_ST_ACCESS;
        return;
      }
      // Kind 2 stops at taking the slot; dmread opens the file when it needs the first segment.
      take(k, 1, *kind, path, len);
      if (*kind == 1) {
        if (dm_injected(1)) {
          dm_slotrelease(k);
          *status = DM_ST_ACCESS;
          return;
        }
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
          // Saved first, since releasing the slot may change errno.
          const int e = errno;
          dm_slotrelease(k);
          sys_errstat(e, *status);
          return;
        }
        dmca.slots[k].fd = fd;
        *status = read_header(k, *hdr);
        if (*status != 0) return;
      }
      *slot = k;
      return;
    }
    if (*mode == 2 && exists) {
      *status = DM_ST_EXISTS;
      return;
    }
    if (*mode == 3 && !exists) {
      *status = DM_ST_MISSING;
      return;
    }
    if (exists && (!S_ISREG(sb.st_mode) || (sys_chkperm(sb) & 2) == 0)) {
      *status = DM_ST_ACCESS;
      return;
    }
    // From here a failure must release the slot again. The caller's slot number is set at the very
    // end, so it stays unchanged when the open fails.
    take(k, *mode, *kind, path, len);
    if (*kind == 1) {
      MF_FILEHDR rec{};
      int32_t st = 0;
      dm_rdhead(2, rec, *hdr, st);
      *status = dm_newfile(k, rec.b, MF_FILEHDRLEN);
      if (*status != 0) {
        dm_slotrelease(k);
        return;
      }
    }
    *slot = k;
  } catch (const std::bad_alloc&) {
    *status = DM_ST_NOSLOT;
  } catch (...) {
    *status = 534;
  }
}

void dm_openmem(const uint8_t* data, const int64_t& len, int32_t& slot, MF_HDR& hdr,
                int32_t& status) {
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  if ((data == nullptr && len > 0) || len < 0) {
    status = DM_ST_BADARG;
    return;
  }
  const int32_t k = free_slot();
  if (k < 0) {
    status = DM_ST_NOSLOT;
    return;
  }
  // A memory slot has no path and no descriptor; the memory flag sends slot_read to the image
  // instead.
  take(k, 1, 1, "", 0);
  DM_SLOTX& x = dm_slotx[k];
  x.memory = true;
  if (len > 0) x.mem.assign(data, data + len);
  status = read_header(k, hdr);
  // On failure read_header has already released the slot, and the caller's slot number is left as
  // it was.
  if (status == 0) slot = k;
}

void dmread(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int64_t* counts, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  DM_SLOT* s = dm_slotof(slot, 1 << 1);
  if (s == nullptr || n < 1 || n > 2 || sizes == nullptr || buffers == nullptr ||
      counts == nullptr) {
    status = DM_ST_BADARG;
    return;
  }
  DM_SLOTX& x = dm_slotx[slot];
  // Zeroed up front, so segments that are skipped or not reached report 0 bytes.
  for (int32_t k = 0; k < n; ++k) counts[k] = 0;
  bool shortread = false;
  for (int32_t k = 0; k < n && status == 0 && !shortread; ++k) {
    // A skipped segment does not move the read position; the next one starts where the last read
    // ended.
    if (buffers[k] == 0 || sizes[k] < 0) continue;
    // A file opened here is read from byte 0, header included, whereas a kind 1 open has left its
    // descriptor just behind the header.
    if (s->fd < 0 && !x.memory) {
      const int fd = open(s->path, O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        status = rderr(errno);
        break;
      }
      s->fd = fd;
    }
    if (dm_injected(2)) {
      status = rderr(EIO);
      break;
    }
    const int64_t got =
        slot_read(*s, x, arena_as<uint8_t>(static_cast<addr32>(buffers[k])), sizes[k]);
    if (got < 0) {
      status = rderr(errno);
      break;
    }
    counts[k] = got;
    // With sizes 100 and 50 and 60 bytes left, the counts are 60 and 0 and the status is 539.
    shortread = got < sizes[k];
  }
  // The descriptor is closed after errors too, but the slot stays taken until dmclos.
  close_fd(*s);
  x.done = true;
  if (status == 0 && shortread) status = DM_ST_SHORT;
}

extern "C" TAVRIN_API void dmclos(int32_t* slot, int32_t* status) {
  if (status == nullptr) return;
  if (dmca.initialised == 0) {
    *status = DM_ST_NOINIT;
    return;
  }
  if (slot == nullptr || dm_slotof(*slot, 0xE) == nullptr) {
    *status = DM_ST_BADARG;
    return;
  }
  // If the slot still has a new file that has not replaced its target, that file is removed here.
  dm_slotrelease(*slot);
  *status = 0;
}

extern "C" TAVRIN_API void rdmhed(int32_t* mode, const char* path, void* header, char* description,
                                  int32_t* descriptor, int32_t* status) {
  if (status == nullptr) return;
  // Set before the first check, so a failed call never leaves a stale descriptor with the caller.
  if (descriptor != nullptr) *descriptor = -1;
  if (dmca.initialised == 0) {
    *status = DM_ST_NOINIT;
    return;
  }
  if (mode == nullptr || path == nullptr || header == nullptr) {
    *status = DM_ST_BADARG;
    return;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *status = 1;
    return;
  }
  MF_FILEHDR rec{};
  if (fu_readfull(fd, rec.b, MF_FILEHDRLEN) != MF_FILEHDRLEN) {
    close(fd);
    *status = 3;
    return;
  }
  MF_HDR* hdr = static_cast<MF_HDR*>(header);
  int32_t st = 0;
  dm_rdhead(1, rec, *hdr, st);
  // Copies all 72 bytes and adds no closing zero; the caller's buffer must hold that many.
  if (description != nullptr) std::memcpy(description, hdr->text, 72);
  // In a mode other than 1 the caller takes over the open descriptor, placed behind the header,
  // and must close it.
  if (*mode == 1 || descriptor == nullptr)
    close(fd);
  else
    *descriptor = fd;
  *status = 0;
}

int64_t dm_slotsize(const int32_t& slot) {
  const DM_SLOT* s = dm_slotof(slot, 0xE);
  if (s == nullptr) return -1;
  if (dm_slotx[slot].memory) return static_cast<int64_t>(dm_slotx[slot].mem.size());
  struct stat sb {};
  // An open descriptor is preferred to the path, because the path may by now name another file.
  if (s->fd >= 0 ? fstat(s->fd, &sb) != 0 : stat(s->path, &sb) != 0) return -1;
  return sb.st_size;
}

bool dm_injected(const int32_t& op) {
  // Calls for other operations do not count. Armed with 2, the first matching call returns false
  // and the second returns true and disarms the injection.
  if (fail_op != op || fail_k <= 0) return false;
  if (--fail_k == 0) {
    fail_op = 0;
    return true;
  }
  return false;
}

// One injection is armed at a time; a new call replaces the earlier one.
void dm_failinject(const int32_t& op, const int32_t& k) {
  fail_op = k > 0 ? op : 0;
  fail_k = k;
}

int32_t dm_openslots() {
  int32_t n = 0;
  for (const DM_SLOT& s : dmca.slots) n += s.mode >= 0 ? 1 : 0;
  return n;
}
