/* TAVRIN drafting engine: the routines a host program may call.
 *
 * Every routine is a C routine. Arguments are passed by pointer unless a
 * comment marks one "by value"; a trailing int* reports the status
 * (0 = success). Fixed-width text arguments are blank-padded and not
 * terminated; indexes and counts are 1-based.
 *
 * Each declaration starts with TAVRIN_API on its own line section per
 * subsystem; the build exports exactly the routines declared here.
 */
#ifndef TAVRIN_H
#define TAVRIN_H

#include <stdint.h>

#if defined(TAVRIN_BUILDING)
#define TAVRIN_API __attribute__((visibility("default")))
#else
#define TAVRIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Base packages and system services ---------------------------------- */

/* Returns a block obtained from the engine's memory services. zone is ignored;
 * addr (by value) is the block's address value; 0 does nothing. */
TAVRIN_API void rlvmem(int32_t* zone, int32_t addr);

/* ---- Element store ------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN_H */
