// Viewport manager: view indexes 1-31 for windows, screen areas, lists and panels, kept in
// one queue ordered by display priority, with the workstation's view transformation input
// and output priorities following the queue.
#pragma once

#include <cstdint>

#include "base/bitmap.h"
#include "base/sllqueue.h"

struct VMCA {
  char insig[8];    // "VMCA", zero-padded
  int32_t flags;    // bit 0 initialised, bit 1 initialisation failed
  int32_t maxpri;   // largest priority number that modes 1 and 2 accept
  int32_t wkid;     // PHIGS workstation id
  BITMAP* vpipool;  // viewport ids 1-31, no growth
  SLLQUE vpq;       // VPT_REC records, highest priority first
};
extern VMCA vmca;

struct VPT_REC {
  SLLQEL hdr;        // id = viewport id = PHIGS view index
  char insig[8];     // "VPT_REC"
  int32_t priority;  // priority number under which the record was queued
};

// Start values: insignia "VMCA", everything else zero.
void vm_start();

// Statuses: 0 success, 3 bad argument or record not found, 4 VMCA not initialised,
// 5 no memory, 100 no free viewport id.
void VMINIT(const int32_t& wkid, const int32_t& maxpri, int32_t& status);
void gi_setvmca(VMCA* area);
// Modes: 1 priority value, before equal priorities; 2 the same, after them; 3 in front of
// viewport value; 4 behind viewport value.
void VMGTVP(const int32_t& mode, const int32_t& value, int32_t& vpid, int32_t& status);
// The viewport that follows vpid in the priority queue, 0 for the last; status 0, 3 not
// queued (next unchanged), 4 VMCA not initialised.
void VMQNXTVP(const int32_t& vpid, int32_t& next, int32_t& status);
void VMSETPRI(const int32_t& vpid, const int32_t& mode, const int32_t& value, int32_t& status);
int32_t VMQUEVP(VPT_REC* rec, const int32_t& mode, const int32_t& value);
// result 1 when b lies before a in the queue (b has the higher display priority), else 0.
void vm_qvporder(const int32_t& a, const int32_t& b, int32_t& result, int32_t& status);
void VPIint(int32_t& status);
int32_t VPIget(int32_t& id, int32_t& status);
void VPIret(const int32_t& id, int32_t& status);
void VPIfree(int32_t& status);
void vm_noop(const int32_t& wkid, const int32_t& vpid, const int32_t& zero);
// The viewport record of an id, null when it is not queued.
VPT_REC* vm_find(int32_t vpid);
