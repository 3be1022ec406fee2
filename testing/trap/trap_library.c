/* A library the tests plant where a document or a setting could name it:
   loaded, its constructor leaves a mark in the file TAVEX_TRAP_MARKER names,
   so a test sees that it ran. It exports nothing a loader could call. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void TavexTrapLoaded(void) {
  const char* marker = getenv("TAVEX_TRAP_MARKER");
  if (!marker) return;
  const int fd = open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  (void)!write(fd, "loaded\n", 7);
  close(fd);
}
