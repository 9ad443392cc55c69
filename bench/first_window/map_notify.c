/* Starts a program N times and prints, for each run, the milliseconds from
 * the fork to the MapNotify of its first top-level window on the X display,
 * then the median. The program is killed once its window is mapped.
 *
 *   map_notify RUNS PROGRAM [ARGUMENTS...]
 */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: map_notify RUNS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  if (runs < 1) runs = 1;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "map_notify: no X display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);
  double* times = calloc((size_t)runs, sizeof *times);
  int fd = ConnectionNumber(display);
  for (int run = 0; run < runs; ++run) {
    double start = now_ms();
    pid_t child = fork();
    if (child == 0) {
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    double mapped = -1;
    while (mapped < 0) {
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && mapped < 0) mapped = now_ms() - start;
      }
      if (mapped >= 0) break;
      int status;
      if (waitpid(child, &status, WNOHANG) == child) {
        fprintf(stderr, "map_notify: %s ended without a window\n", argv[2]);
        return 1;
      }
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      struct timeval tv = {0, 10000};
      select(fd + 1, &fds, NULL, NULL, &tv);
      if (now_ms() - start > 30000) {
        fprintf(stderr, "map_notify: no window within 30 s\n");
        kill(child, SIGKILL);
        return 1;
      }
    }
    times[run] = mapped;
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    /* The window's UnmapNotify and DestroyNotify of this run are dropped. */
    usleep(100000);
    XSync(display, True);
    printf("%.1f\n", mapped);
  }
  qsort(times, (size_t)runs, sizeof *times, compare);
  printf("median %.1f ms\n", times[runs / 2]);
  XCloseDisplay(display);
  return 0;
}
