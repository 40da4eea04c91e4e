/* A host program built against the installed engine: it starts a session on the
 * installation that ZLD_ROOT names, reads that installation's sample drawing into the
 * session's window and ends the session. Exit status 0 when every step succeeded. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tavrin.h>

int main(void) {
  const char* root = getenv("ZLD_ROOT");
  if (root == NULL || *root == '\0') {
    fputs("consumer: ZLD_ROOT names no installation\n", stderr);
    return 2;
  }
  char path[256];
  if (snprintf(path, sizeof path, "%s/Drawings/draft/parts/sample.rvd", root) >= (int)sizeof path) {
    fputs("consumer: ZLD_ROOT is too long\n", stderr);
    return 2;
  }

  /* Start-up: the shared areas, the frame-buffer option, the graphics package, then the
   * three start-up steps. */
  blkall();
  setfbo(2);
  int32_t unit = 2, memsize = 0;
  cp_popph(&unit, &memsize);
  int32_t application = 1, both = 3, status = 0;
  inizel1(&application, &status);
  if (status == 0) inizel2(&both, &status);
  if (status == 0) inizel3(&status);
  if (status != 0) {
    fprintf(stderr, "consumer: start-up failed with status %d\n", (int)status);
    logoff();
    return 1;
  }

  /* The drawing as the one entry of the recovery list: the model file, then its home file. */
  char entry[512];
  memset(entry, 0, sizeof entry);
  memcpy(entry, path, strlen(path));
  memcpy(entry + 256, path, strlen(path));
  int32_t one = 1;
  set_checkpoint_data(entry, &one);
  asrecover();
  int32_t update = 0;
  wmupd(&update);
  int32_t read_status = 0, message = 0;
  get_recover_status(&read_status, &message);
  logoff();
  if (read_status != 0) {
    fprintf(stderr, "consumer: cannot read %s: status %d\n", path, (int)read_status);
    return 1;
  }
  printf("consumer: read %s\n", path);
  return 0;
}
