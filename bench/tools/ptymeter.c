/*
 * Measures a whole program from the outside, as a user's terminal sees it.
 *
 *   telvox_ptymeter pty [OPTIONS] [--step STEP]... -- PROGRAM [ARG...]
 *     Starts PROGRAM on a new pseudo-terminal of 80 by 25 (TERM
 *     xterm-256color) in a directory of its own and goes through the steps
 *     in order, printing one "name value" line per figure:
 *       frame               the first frame: output that ends in a silence
 *                           (--quiet ms); prints frame_ms, the time from
 *                           just before the program is started to the last
 *                           byte of that frame, frame_bytes, and
 *                           frame_cpu_ms, the processor time the program
 *                           had used by then (it waits meanwhile)
 *       wait:MS             MS milliseconds, then until the output is quiet;
 *                           what arrived is counted in LABEL-less totals
 *       mem:LABEL           LABEL_rss_kb and LABEL_hwm_kb (VmRSS, VmHWM)
 *       maps:LABEL          the resident size of each file mapped and of
 *                           the heap, the stack and the other anonymous
 *                           memory: "LABEL_map KB NAME" lines, largest first
 *       pid                 the program's process id, as pid
 *       send:BYTES          BYTES typed at once, then until quiet
 *       type:LABEL:N:BYTES  BYTES typed N times, each time waiting for the
 *                           answer (the first byte back, then --keyquiet ms
 *                           of silence); LABEL_bytes in all,
 *                           LABEL_bytes_median per key and LABEL_silent_keys
 *                           (keys that brought nothing back within a second)
 *       cycle:LABEL:N:CHARS as type, but each key is the next of CHARS in
 *                           turn (so that each changes what the screen shows)
 *       change:LABEL:BYTES  BYTES typed, the bytes of the answer until quiet
 *                           as LABEL_bytes
 *       idle:LABEL:SECONDS  nothing typed for SECONDS: LABEL_cpu_ms_per_s
 *                           (processor time of all its threads),
 *                           LABEL_wakeups_per_s (voluntary context
 *                           switches), LABEL_reads_per_s and
 *                           LABEL_writes_per_s (system calls), and
 *                           LABEL_bytes_per_s to the terminal
 *     BYTES may hold \e, \r, \n, \t, \\ and \xHH. At the end the program
 *     gets SIGTERM (SIGKILL a second later if it is still there).
 *     Options: --dir DIR (run there; default a new empty directory, removed
 *     afterwards), --copy FILE (copied into that directory first; may be
 *     given more than once), --env NAME=VALUE, --quiet MS (default 150),
 *     --keyquiet MS (default 25), --timeout S (default 60).
 *
 *   telvox_ptymeter run [--dir DIR] [--stdin FILE] -- PROGRAM [ARG...]
 *     Runs PROGRAM without a terminal (output to /dev/null) and prints
 *     wall_s, user_s, sys_s and peak_kb. PROGRAM is started by this small
 *     process, so its peak resident size is its own, not that of whatever
 *     started the meter (a child of fork keeps its parent's pages, and the
 *     kernel keeps the larger figure across exec).
 *
 * Written in C on libc alone, so that the meter's own start and size stay
 * far below what it measures.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int quiet_ms = 150;
static int keyquiet_ms = 25;
static int timeout_s = 60;
static int master_fd = -1;
static pid_t child = -1;
static uint64_t total_bytes = 0;
static double deadline_s = 0;
static int gone = 0; /* the program closed the terminal (it ended) */

static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void die(const char* what) {
  fprintf(stderr, "ptymeter: %s\n", what);
  if (child > 0) kill(child, SIGKILL);
  exit(2);
}

/* Reads what the program sent within ms milliseconds; returns the count
 * (0 on silence) and the time of the last byte. */
static size_t drain_for(int ms, double* last) {
  char buf[65536];
  struct pollfd p = {master_fd, POLLIN, 0};
  size_t got = 0;
  double end = now_s() + ms / 1000.0;
  while (!gone) {
    double left = end - now_s();
    if (left <= 0) break;
    int r = poll(&p, 1, (int)(left * 1000 + 0.999));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    ssize_t n = read(master_fd, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      gone = 1;
      break;
    }
    got += (size_t)n;
    if (last) *last = now_s();
    break;
  }
  total_bytes += got;
  return got;
}

/* Reads until quiet ms pass without a byte; returns the bytes read. */
static uint64_t until_quiet(int quiet, double* last) {
  uint64_t got = 0;
  for (;;) {
    if (now_s() > deadline_s) die("the program did not fall quiet in time");
    if (gone) return got;
    size_t n = drain_for(quiet, last);
    if (n == 0) return got;
    got += n;
  }
}

/* Waits for the first byte, up to ms; returns the bytes read (0 if none). */
static uint64_t first_bytes(int ms, double* last) {
  double end = now_s() + ms / 1000.0;
  while (now_s() < end && !gone) {
    size_t n = drain_for((int)((end - now_s()) * 1000) + 1, last);
    if (n > 0) return n;
  }
  return 0;
}

static void type_bytes(const char* bytes, size_t len) {
  size_t done = 0;
  while (done < len) {
    ssize_t n = write(master_fd, bytes + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) die("cannot type into the terminal");
    done += (size_t)n;
  }
}

/* \e \r \n \t \\ \xHH */
static size_t unescape(const char* in, char* out) {
  size_t n = 0;
  for (const char* p = in; *p; ++p) {
    if (*p != '\\' || !p[1]) {
      out[n++] = *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'e': out[n++] = 27; break;
      case 'r': out[n++] = 13; break;
      case 'n': out[n++] = 10; break;
      case 't': out[n++] = 9; break;
      case 'x': {
        char hex[3] = {0, 0, 0};
        if (p[1]) hex[0] = *++p;
        if (p[1]) hex[1] = *++p;
        out[n++] = (char)strtol(hex, NULL, 16);
        break;
      }
      default: out[n++] = *p;
    }
  }
  return n;
}

static long status_kb(pid_t pid, const char* field) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kb = -1;
  size_t len = strlen(field);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, field, len) == 0 && line[len] == ':') kb = atol(line + len + 1);
  fclose(f);
  return kb;
}

struct mapped {
  char name[256];
  long kb;
};

static int cmp_mapped(const void* a, const void* b) {
  long x = ((const struct mapped*)a)->kb, y = ((const struct mapped*)b)->kb;
  return x < y ? 1 : x > y ? -1 : 0;
}

/* Resident kB of each mapped file (and [heap], [stack], [anon]). */
static void print_maps(pid_t pid, const char* label) {
  char path[64], line[512];
  snprintf(path, sizeof path, "/proc/%d/smaps", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return;
  struct mapped maps[256];
  int n = 0, current = -1;
  while (fgets(line, sizeof line, f)) {
    unsigned long a, b;
    char perms[8];
    int name_at = 0;
    if (sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &a, &b, perms, &name_at) >= 3 && name_at > 0) {
      char name[256];
      snprintf(name, sizeof name, "%s", line + name_at);
      name[strcspn(name, "\n")] = 0;
      if (!name[0]) snprintf(name, sizeof name, "[anon]");
      current = -1;
      for (int k = 0; k < n; ++k)
        if (strcmp(maps[k].name, name) == 0) current = k;
      if (current < 0 && n < 256) {
        current = n++;
        snprintf(maps[current].name, sizeof maps[current].name, "%s", name);
        maps[current].kb = 0;
      }
    } else if (strncmp(line, "Rss:", 4) == 0 && current >= 0) {
      maps[current].kb += atol(line + 4);
    }
  }
  fclose(f);
  qsort(maps, (size_t)n, sizeof maps[0], cmp_mapped);
  for (int k = 0; k < n; ++k)
    if (maps[k].kb > 0) printf("%s_map %ld %s\n", label, maps[k].kb, maps[k].name);
}

struct usage {
  uint64_t cpu_ns, wakeups, reads, writes;
};

/* Processor time and voluntary switches of every thread, and the read and
 * write calls of the process. */
static struct usage usage_of(pid_t pid) {
  struct usage u = {0, 0, 0, 0};
  char path[320], line[256];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* d = opendir(path);
  if (d) {
    struct dirent* e;
    while ((e = readdir(d))) {
      if (e->d_name[0] == '.') continue;
      snprintf(path, sizeof path, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
      FILE* f = fopen(path, "r");
      if (f) {
        unsigned long long ns = 0;
        if (fscanf(f, "%llu", &ns) == 1) u.cpu_ns += ns;
        fclose(f);
      }
      snprintf(path, sizeof path, "/proc/%d/task/%s/status", (int)pid, e->d_name);
      f = fopen(path, "r");
      if (f) {
        while (fgets(line, sizeof line, f))
          if (strncmp(line, "voluntary_ctxt_switches:", 24) == 0) u.wakeups += strtoull(line + 24, NULL, 10);
        fclose(f);
      }
    }
    closedir(d);
  }
  snprintf(path, sizeof path, "/proc/%d/io", (int)pid);
  FILE* f = fopen(path, "r");
  if (f) {
    while (fgets(line, sizeof line, f)) {
      if (strncmp(line, "syscr:", 6) == 0) u.reads = strtoull(line + 6, NULL, 10);
      if (strncmp(line, "syscw:", 6) == 0) u.writes = strtoull(line + 6, NULL, 10);
    }
    fclose(f);
  }
  return u;
}

static int cmp_u64(const void* a, const void* b) {
  uint64_t x = *(const uint64_t*)a, y = *(const uint64_t*)b;
  return x < y ? -1 : x > y;
}

static char* make_temp_dir(void) {
  const char* tmp = getenv("TMPDIR");
  static char dir[4096];
  snprintf(dir, sizeof dir, "%s/telvox-meter-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(dir)) die("cannot make a directory");
  return dir;
}

static void remove_tree(const char* dir) {
  pid_t p = fork();
  if (p == 0) {
    execlp("rm", "rm", "-rf", dir, (char*)NULL);
    _exit(127);
  }
  if (p > 0) waitpid(p, NULL, 0);
}

static void copy_into(const char* file, const char* dir) {
  pid_t p = fork();
  if (p == 0) {
    execlp("cp", "cp", "-r", file, dir, (char*)NULL);
    _exit(127);
  }
  int st = 0;
  if (p < 0 || waitpid(p, &st, 0) != p || !WIFEXITED(st) || WEXITSTATUS(st) != 0) die("cannot copy a file");
}

static void end_child(void) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  double end = now_s() + 2;
  int st;
  while (now_s() < end) {
    if (gone)
      usleep(10000);
    else
      drain_for(20, NULL);
    if (waitpid(child, &st, WNOHANG) == child) {
      child = -1;
      return;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &st, 0);
  child = -1;
}

static void usage_exit(void) {
  fprintf(stderr,
          "usage: telvox_ptymeter pty [--dir DIR] [--copy FILE] [--env N=V] [--quiet MS] [--keyquiet MS]\n"
          "                           [--timeout S] [--step STEP]... -- PROGRAM [ARG...]\n"
          "       telvox_ptymeter run [--dir DIR] [--stdin FILE] -- PROGRAM [ARG...]\n");
  exit(2);
}

static int run_pty(int argc, char** argv) {
  const char* dir = NULL;
  const char* copies[64];
  int ncopies = 0;
  char* envs[64];
  int nenvs = 0;
  const char* steps[256];
  int nsteps = 0;
  int i = 2;
  for (; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (i + 1 >= argc) usage_exit();
    if (strcmp(argv[i], "--dir") == 0) dir = argv[++i];
    else if (strcmp(argv[i], "--copy") == 0 && ncopies < 64) copies[ncopies++] = argv[++i];
    else if (strcmp(argv[i], "--env") == 0 && nenvs < 64) envs[nenvs++] = argv[++i];
    else if (strcmp(argv[i], "--quiet") == 0) quiet_ms = atoi(argv[++i]);
    else if (strcmp(argv[i], "--keyquiet") == 0) keyquiet_ms = atoi(argv[++i]);
    else if (strcmp(argv[i], "--timeout") == 0) timeout_s = atoi(argv[++i]);
    else if (strcmp(argv[i], "--step") == 0 && nsteps < 256) steps[nsteps++] = argv[++i];
    else usage_exit();
  }
  if (i >= argc) usage_exit();
  char** program = argv + i;
  /* A path of the program holds from here, not from where it runs. */
  char* resolved = strchr(program[0], '/') ? realpath(program[0], NULL) : NULL;
  if (resolved) program[0] = resolved;
  int made_dir = dir == NULL;
  if (made_dir) dir = make_temp_dir();
  for (int k = 0; k < ncopies; ++k) copy_into(copies[k], dir);

  master_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_fd < 0 || grantpt(master_fd) != 0 || unlockpt(master_fd) != 0) die("no pseudo-terminal");
  const char* slave_name = ptsname(master_fd);
  struct winsize ws = {25, 80, 0, 0};
  ioctl(master_fd, TIOCSWINSZ, &ws);
  deadline_s = now_s() + timeout_s;

  const double start = now_s();
  child = fork();
  if (child < 0) die("cannot fork");
  if (child == 0) {
    setsid();
    int slave = open(slave_name, O_RDWR);
    if (slave < 0) _exit(126);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    if (chdir(dir) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("HOME", dir, 1);
    for (int k = 0; k < nenvs; ++k) putenv(envs[k]);
    execvp(program[0], program);
    _exit(127);
  }

  char* buf = malloc(1 << 16);
  for (int s = 0; s < nsteps; ++s) {
    const char* step = steps[s];
    if (strcmp(step, "frame") == 0) {
      double last = start;
      uint64_t bytes = first_bytes(timeout_s * 1000, &last);
      bytes += until_quiet(quiet_ms, &last);
      struct usage u = usage_of(child);
      printf("frame_ms %.3f\nframe_bytes %llu\nframe_cpu_ms %.3f\n", (last - start) * 1000,
             (unsigned long long)bytes, (double)u.cpu_ns / 1e6);
    } else if (strncmp(step, "wait:", 5) == 0) {
      double end = now_s() + atoi(step + 5) / 1000.0;
      while (now_s() < end) drain_for((int)((end - now_s()) * 1000) + 1, NULL);
      until_quiet(quiet_ms, NULL);
    } else if (strncmp(step, "mem:", 4) == 0) {
      printf("%s_rss_kb %ld\n%s_hwm_kb %ld\n", step + 4, status_kb(child, "VmRSS"), step + 4,
             status_kb(child, "VmHWM"));
    } else if (strcmp(step, "pid") == 0) {
      printf("pid %d\n", (int)child);
    } else if (strncmp(step, "maps:", 5) == 0) {
      print_maps(child, step + 5);
    } else if (strncmp(step, "send:", 5) == 0) {
      size_t n = unescape(step + 5, buf);
      type_bytes(buf, n);
      first_bytes(2000, NULL);
      until_quiet(quiet_ms, NULL);
    } else if (strncmp(step, "change:", 7) == 0) {
      char label[128];
      const char* colon = strchr(step + 7, ':');
      if (!colon || colon - step - 7 >= (long)sizeof label) die("a change step is change:LABEL:BYTES");
      memcpy(label, step + 7, (size_t)(colon - step - 7));
      label[colon - step - 7] = 0;
      size_t n = unescape(colon + 1, buf);
      type_bytes(buf, n);
      uint64_t bytes = first_bytes(2000, NULL);
      bytes += until_quiet(quiet_ms, NULL);
      printf("%s_bytes %llu\n", label, (unsigned long long)bytes);
    } else if (strncmp(step, "type:", 5) == 0 || strncmp(step, "cycle:", 6) == 0) {
      const int cycle = step[0] == 'c';
      char label[128];
      const char* p = step + (cycle ? 6 : 5);
      const char* colon = strchr(p, ':');
      if (!colon || colon - p >= (long)sizeof label) die("a type step is type:LABEL:N:BYTES");
      memcpy(label, p, (size_t)(colon - p));
      label[colon - p] = 0;
      int count = atoi(colon + 1);
      const char* bytes_at = strchr(colon + 1, ':');
      if (!bytes_at || count <= 0) die("a type step is type:LABEL:N:BYTES");
      size_t n = unescape(bytes_at + 1, buf);
      uint64_t* per = calloc((size_t)count, sizeof *per);
      uint64_t all = 0;
      int silent = 0;
      for (int k = 0; k < count; ++k) {
        if (cycle)
          type_bytes(buf + k % (int)n, 1);
        else
          type_bytes(buf, n);
        per[k] = first_bytes(1000, NULL);
        if (per[k] == 0) ++silent;
        per[k] += until_quiet(keyquiet_ms, NULL);
        all += per[k];
      }
      qsort(per, (size_t)count, sizeof *per, cmp_u64);
      printf("%s_bytes %llu\n%s_bytes_median %llu\n%s_silent_keys %d\n", label, (unsigned long long)all,
             label, (unsigned long long)per[count / 2], label, silent);
      free(per);
    } else if (strncmp(step, "idle:", 5) == 0) {
      char label[128];
      const char* p = step + 5;
      const char* colon = strchr(p, ':');
      if (!colon || colon - p >= (long)sizeof label) die("an idle step is idle:LABEL:SECONDS");
      memcpy(label, p, (size_t)(colon - p));
      label[colon - p] = 0;
      double seconds = atof(colon + 1);
      struct usage a = usage_of(child);
      uint64_t bytes_before = total_bytes;
      double t0 = now_s();
      double end = t0 + seconds;
      while (now_s() < end) drain_for((int)((end - now_s()) * 1000) + 1, NULL);
      struct usage b = usage_of(child);
      double wall = now_s() - t0;
      printf("%s_cpu_ms_per_s %.4f\n%s_wakeups_per_s %.3f\n%s_reads_per_s %.3f\n%s_writes_per_s %.3f\n"
             "%s_bytes_per_s %.2f\n",
             label, (double)(b.cpu_ns - a.cpu_ns) / 1e6 / wall, label, (double)(b.wakeups - a.wakeups) / wall,
             label, (double)(b.reads - a.reads) / wall, label, (double)(b.writes - a.writes) / wall, label,
             (double)(total_bytes - bytes_before) / wall);
    } else {
      fprintf(stderr, "ptymeter: unknown step %s\n", step);
      end_child();
      return 2;
    }
    fflush(stdout);
  }
  if (gone) {
    int st = 0;
    if (waitpid(child, &st, 0) == child) child = -1;
    fprintf(stderr, "ptymeter: the program ended before the last step (status %d)\n",
            WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    return 1;
  }
  end_child();
  free(buf);
  close(master_fd);
  if (made_dir) remove_tree(dir);
  return 0;
}

static int run_plain(int argc, char** argv) {
  const char* dir = NULL;
  const char* in = "/dev/null";
  int i = 2;
  for (; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (i + 1 >= argc) usage_exit();
    if (strcmp(argv[i], "--dir") == 0) dir = argv[++i];
    else if (strcmp(argv[i], "--stdin") == 0) in = argv[++i];
    else usage_exit();
  }
  if (i >= argc) usage_exit();
  char** program = argv + i;
  char* resolved = strchr(program[0], '/') ? realpath(program[0], NULL) : NULL;
  if (resolved) program[0] = resolved;
  const double start = now_s();
  pid_t pid = fork();
  if (pid < 0) die("cannot fork");
  if (pid == 0) {
    int fd = open(in, O_RDONLY);
    int null = open("/dev/null", O_WRONLY);
    if (fd < 0 || null < 0) _exit(126);
    dup2(fd, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (dir && chdir(dir) != 0) _exit(126);
    execvp(program[0], program);
    _exit(127);
  }
  int st = 0;
  struct rusage ru;
  if (wait4(pid, &st, 0, &ru) != pid) die("cannot wait for the program");
  const double wall = now_s() - start;
  printf("wall_s %.4f\nuser_s %.4f\nsys_s %.4f\npeak_kb %ld\nstatus %d\n", wall,
         (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6,
         (double)ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6, ru.ru_maxrss,
         WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
  return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc < 2) usage_exit();
  signal(SIGPIPE, SIG_IGN);
  if (strcmp(argv[1], "pty") == 0) return run_pty(argc, argv);
  if (strcmp(argv[1], "run") == 0) return run_plain(argc, argv);
  usage_exit();
  return 2;
}
