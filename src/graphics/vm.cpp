/*
 * Hands out viewport ids and keeps their records in a priority queue, all in the shared vmca.
 * vm_start comes first, then VMINIT, which sets the ready bit the queue operations test. VMGTVP
 * takes an id from the pool and builds a record; VMQUEVP links it and gives PHIGS the same order.
 * VMSETPRI unlinks a record and queues it again.
 */
#include "graphics/vm.h"

#include <cstring>

#include "graphics/gica.h"
#include "graphics/giphigs.h"

VMCA vmca;

namespace {

bool vm_ready() {
  return std::memcmp(vmca.insig, "VMCA\0\0\0\0", 8) == 0 && (vmca.flags & 1) != 0 &&
         (vmca.flags & 2) == 0;
}

VPT_REC* as_vpt(SLLQEL* e) {
  // Valid only while hdr is the first member of VPT_REC.
  return reinterpret_cast<VPT_REC*>(e);
}

}  // namespace

void vm_start() {
  std::memset(&vmca, 0, sizeof vmca);
  std::memcpy(vmca.insig, "VMCA", 4);
}

VPT_REC* vm_find(int32_t vpid) {
  if (vmca.vpq.insig[0] == '\0') return nullptr;
  return as_vpt(SLLFIND(&vmca.vpq, vpid));
}

void gi_setvmca(VMCA* area) {
  gica.vmca = area;
}

void VMINIT(const int32_t& wkid, const int32_t& maxpri, int32_t& status) {
  // Either bit refuses, so a failed start can be repeated only after vm_start.
  if ((vmca.flags & 3) != 0) {
    status = 4;
    return;
  }
  vmca.wkid = wkid;
  vmca.maxpri = maxpri;
  // VPIint returns 4 if a pool is already set.
  vmca.vpipool = nullptr;
  SLLINITQ(&vmca.vpq);
  VPIint(status);
  if (status == 0)
    vmca.flags = (vmca.flags | 1) & ~2;
  else
    vmca.flags = (vmca.flags | 2) & ~1;
  gi_setvmca(&vmca);
}

int32_t VMQUEVP(VPT_REC* r, const int32_t& mode, const int32_t& value) {
  if (!vm_ready()) return 4;
  if (r == nullptr) return 3;
  int32_t refview = 0, rel = 0;
  switch (mode) {
    case 1:
    case 2: {
      if (value < 1 || value > vmca.maxpri) return 3;
      r->priority = value;
      SLLQEL* n = vmca.vpq.head;
      while (n != nullptr) {
        int32_t p = as_vpt(n)->priority;
        // With priorities 9, 5, 5, 2 and value 5, mode 1 stops at the first 5 and mode 2 at the 2.
        if (mode == 1 ? p <= value : p < value) break;
        n = n->next;
      }
      if (n != nullptr) {
        SLLINSBEF(&vmca.vpq, &r->hdr, n);
        refview = n->id;
      } else {
        SLLAPPEND(&vmca.vpq, &r->hdr);
      }
      break;
    }
    case 3:
    case 4: {
      VPT_REC* v = vm_find(value);
      if (v == nullptr || v == r) return 3;
      // Taking the neighbour's priority keeps the queue sorted for later searches by modes 1 and
      // 2.
      r->priority = v->priority;
      if (mode == 3) {
        SLLINSBEF(&vmca.vpq, &r->hdr, &v->hdr);
      } else {
        SLLINSAFT(&vmca.vpq, &r->hdr, &v->hdr);
        // 1 places the view below the reference view, 0 above it.
        rel = 1;
      }
      refview = v->hdr.id;
      break;
    }
    default:
      return 3;
  }
  const int32_t view = r->hdr.id;
  // Output and input order must both follow the queue, or input would resolve to a different
  // viewport than the one displayed on top.
  gi_pxsvtop(vmca.wkid, view, refview, rel);
  gi_psvtip(vmca.wkid, view, refview, rel);
  return 0;
}

void VMGTVP(const int32_t& mode, const int32_t& value, int32_t& vpid, int32_t& status) {
  if (!vm_ready()) {
    status = 4;
    return;
  }
  int32_t id = 0;
  if (VPIget(id, status) != 0) return;
  auto* r = static_cast<VPT_REC*>(gi_getmemp(static_cast<int32_t>(sizeof(VPT_REC))));
  int32_t st = 0;
  if (r == nullptr) {
    // Uses st so that the pool's result does not overwrite status 5.
    VPIret(id, st);
    status = 5;
    return;
  }
  SLLINITEL(&r->hdr);
  r->hdr.id = id;
  std::memset(r->insig, 0, sizeof r->insig);
  std::memcpy(r->insig, "VPT_REC", 7);
  r->priority = 0;
  status = VMQUEVP(r, mode, value);
  // VMQUEVP refuses before it links anything, so the record can be freed here.
  if (status != 0) {
    gi_freep(r);
    VPIret(id, st);
    return;
  }
  vm_noop(vmca.wkid, id, 0);
  vpid = id;
}

void VMSETPRI(const int32_t& vpid, const int32_t& mode, const int32_t& value, int32_t& status) {
  if (!vm_ready()) {
    status = 4;
    return;
  }
  VPT_REC* r = vm_find(vpid);
  if (r == nullptr) {
    status = 3;
    return;
  }
  // Everything VMQUEVP could refuse is checked before the removal; a refusal afterwards would
  // leave the record outside the queue.
  if (mode == 1 || mode == 2) {
    if (value < 1 || value > vmca.maxpri) {
      status = 3;
      return;
    }
  } else if (mode == 3 || mode == 4) {
    // A viewport placed relative to itself stays put; once removed, it could not be found as its
    // own reference.
    if (value == vpid) {
      status = 0;
      return;
    }
    if (vm_find(value) == nullptr) {
      status = 3;
      return;
    }
  } else {
    status = 3;
    return;
  }
  SLLREMEL(&vmca.vpq, &r->hdr);
  status = VMQUEVP(r, mode, value);
}

void vm_qvporder(const int32_t& a, const int32_t& b, int32_t& result, int32_t& status) {
  int32_t pa = 0, pb = 0, k = 0;
  if (vmca.vpq.insig[0] != '\0')
    for (SLLQEL* e = vmca.vpq.head; e != nullptr; e = e->next) {
      // Positions count from 1, so 0 means not found.
      ++k;
      if (pa == 0 && e->id == a) pa = k;
      if (pb == 0 && e->id == b) pb = k;
    }
  if (pa == 0 || pb == 0) {
    status = 3;
    return;
  }
  // With a third and b first the result is 1; equal ids give 0.
  result = pb < pa ? 1 : 0;
  status = 0;
}

void VPIint(int32_t& status) {
  if (vmca.vpipool != nullptr) {
    status = 4;
    return;
  }
  vmca.vpipool = BMCREATE(31, 31);
  if (vmca.vpipool == nullptr) {
    gi_fatal("VIDint - no memory for viewport id control\n");
    status = 5;
    return;
  }
  status = 0;
}

int32_t VPIget(int32_t& id, int32_t& status) {
  // A missing pool and an exhausted one both end in status 100, with id unchanged.
  int32_t k = vmca.vpipool != nullptr ? BMALLOC(vmca.vpipool) : 0;
  if (k <= 0) {
    status = 100;
  } else {
    id = k;
    status = 0;
  }
  return status;
}

void VPIret(const int32_t& id, int32_t& status) {
  int32_t r = vmca.vpipool != nullptr ? BMCLRBIT(vmca.vpipool, id) : -1;
  status = r == 1 ? 0 : 4;
}

void VPIfree(int32_t& status) {
  if (vmca.vpipool == nullptr) {
    status = 4;
    return;
  }
  BMFREE(vmca.vpipool);
  // Lets VPIint create a new pool.
  vmca.vpipool = nullptr;
  status = 0;
}

void vm_noop(const int32_t& /*wkid*/, const int32_t& /*vpid*/, const int32_t& /*zero*/) {}
