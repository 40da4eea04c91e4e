// A test stand-in for the plot scheduler program, started by the tests as a real child.
// It writes its arguments, one a line, to the file TAVRIN_SCHED_OUT. With
// TAVRIN_SCHED_KEY (a registry key) it looks in the IPC registry for the semaphore set
// owned by its parent and writes "set <id>"; TAVRIN_SCHED_MODE then says what it does:
// "release" sets semaphore 0 to 0, "exit" ends at once, "never" sleeps without releasing.
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ipcreg.h"

int main(int argc, char** argv) {
  const char* out = std::getenv("TAVRIN_SCHED_OUT");
  if (out == nullptr) return 2;
  FILE* f = std::fopen(out, "w");
  if (f == nullptr) return 2;
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  const char* key = std::getenv("TAVRIN_SCHED_KEY");
  const char* mode = std::getenv("TAVRIN_SCHED_MODE");
  int semid = -1;
  if (key != nullptr) {
    const int shm = shmget(static_cast<key_t>(std::strtol(key, nullptr, 0)), 0, 0);
    void* seg = shm < 0 ? nullptr : shmat(shm, nullptr, SHM_RDONLY);
    if (seg != nullptr && seg != reinterpret_cast<void*>(-1)) {
      const auto* base = static_cast<const unsigned char*>(seg);
      for (int s = 0; s < IPC_NSLOTS; ++s) {
        IPC_ENTRY e;
        std::memcpy(&e, base + IPC_OFF_TABLES + (IPC_TSEMSET * IPC_NSLOTS + s) * IPC_ENTSIZE,
                    sizeof e);
        if ((e.owner & 0x7FFFFFFF) == static_cast<int32_t>(getppid())) semid = e.id;
      }
      shmdt(seg);
    }
    std::fprintf(f, "set %d\n", semid);
  }
  std::fclose(f);
  if (mode == nullptr || std::strcmp(mode, "exit") == 0) return 0;
  if (std::strcmp(mode, "release") == 0) {
    if (semid < 0 || semctl(semid, 0, SETVAL, 0) != 0) return 3;
    sleep(1);  // still running when the session stops waiting
    return 0;
  }
  for (int i = 0; i < 600; ++i) usleep(100000);
  return 0;
}
