// LD_PRELOAD shim for the save store campaigns: counts, kills at or fails the system
// calls that touch one save folder.
//
//   SHIM_DIR=DIR          the save folder (absolute); only calls on it or inside it count
//   SHIM_LOG=FILE         appends "N KIND PATH" per counted call and "R K" after the K-th
//                         rename onto DIR/store.json returned
//   SHIM_GENS=DIR         copies the store after each such rename to DIR/gen-K
//   SHIM_KILL_AT=N        SIGKILL at the N-th counted call: before it, or after it when
//   SHIM_KILL_AFTER=1     is set
//   SHIM_FAIL=KIND        fail calls of KIND (open read write fsync dirsync rename link
//   SHIM_FAIL_ERRNO=E     unlink) with errno E (a number), from its SHIM_FAIL_FROM-th call
//   SHIM_FAIL_FROM=K      on (default 1); SHIM_FAIL_ONCE=1 fails only that one
//   SHIM_FAIL_ONCE=1
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#define MAX_FD 4096
enum { NONE, FILE_FD, DIR_FD };
static unsigned char tracked[MAX_FD];
static char dir[4096];
static size_t dirLen;
static int logFd = -1;
static long counted, killAt = -1, failFrom = 1, failSeen, renames;
static int killAfter, failErrno, failOnce;
static const char* failKind;
static const char* gens;
static char storePath[4200];

__attribute__((constructor)) static void init(void) {
  const char* d = getenv("SHIM_DIR");
  if (!d) return;
  snprintf(dir, sizeof dir, "%s", d);
  dirLen = strlen(dir);
  while (dirLen > 1 && dir[dirLen - 1] == '/') dir[--dirLen] = 0;
  snprintf(storePath, sizeof storePath, "%s/store.json", dir);
  const char* l = getenv("SHIM_LOG");
  if (l) logFd = (int)syscall(SYS_openat, AT_FDCWD, l, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (getenv("SHIM_KILL_AT")) killAt = atol(getenv("SHIM_KILL_AT"));
  killAfter = getenv("SHIM_KILL_AFTER") != NULL;
  failKind = getenv("SHIM_FAIL");
  if (getenv("SHIM_FAIL_ERRNO")) failErrno = atoi(getenv("SHIM_FAIL_ERRNO"));
  if (getenv("SHIM_FAIL_FROM")) failFrom = atol(getenv("SHIM_FAIL_FROM"));
  failOnce = getenv("SHIM_FAIL_ONCE") != NULL;
  gens = getenv("SHIM_GENS");
}

static int inDir(const char* path) {
  if (!dirLen || !path) return 0;
  return strncmp(path, dir, dirLen) == 0 && (path[dirLen] == 0 || path[dirLen] == '/');
}

static void say(const char* line) {
  if (logFd >= 0) syscall(SYS_write, logFd, line, strlen(line));
}

// Counts one call; kills before it when asked. True when the call must fail.
static int before(const char* kind, const char* path) {
  ++counted;
  char line[4400];
  snprintf(line, sizeof line, "%ld %s %s\n", counted, kind, path ? path : "");
  say(line);
  if (counted == killAt && !killAfter) kill(getpid(), SIGKILL);
  if (!failKind || strcmp(kind, failKind) != 0) return 0;
  ++failSeen;
  return failOnce ? failSeen == failFrom : failSeen >= failFrom;
}

static void after(void) {
  if (counted == killAt && killAfter) kill(getpid(), SIGKILL);
}

#define REAL(name, ret, ...) \
  static ret (*real_##name)(__VA_ARGS__); \
  if (!real_##name) real_##name = (ret(*)(__VA_ARGS__))dlsym(RTLD_NEXT, #name)

static int trackOpen(int fd, const char* path, int flags) {
  if (fd >= 0 && fd < MAX_FD) tracked[fd] = (flags & O_DIRECTORY) || strcmp(path, dir) == 0 ? DIR_FD : FILE_FD;
  return fd;
}

int open(const char* path, int flags, ...) {
  REAL(open, int, const char*, int, ...);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (!inDir(path)) return real_open(path, flags, mode);
  if (before("open", path)) {
    errno = failErrno;
    after();
    return -1;
  }
  int fd = trackOpen(real_open(path, flags, mode), path, flags);
  after();
  return fd;
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return open(path, flags, mode);
}

ssize_t read(int fd, void* buf, size_t n) {
  REAL(read, ssize_t, int, void*, size_t);
  if (fd < 0 || fd >= MAX_FD || tracked[fd] != FILE_FD) return real_read(fd, buf, n);
  if (before("read", NULL)) {
    errno = failErrno;
    after();
    return -1;
  }
  ssize_t r = real_read(fd, buf, n);
  after();
  return r;
}

ssize_t write(int fd, const void* buf, size_t n) {
  REAL(write, ssize_t, int, const void*, size_t);
  if (fd < 0 || fd >= MAX_FD || tracked[fd] != FILE_FD) return real_write(fd, buf, n);
  if (before("write", NULL)) {
    errno = failErrno;
    after();
    return -1;
  }
  ssize_t r = real_write(fd, buf, n);
  after();
  return r;
}

int fsync(int fd) {
  REAL(fsync, int, int);
  if (fd < 0 || fd >= MAX_FD || tracked[fd] == NONE) return real_fsync(fd);
  if (before(tracked[fd] == DIR_FD ? "dirsync" : "fsync", NULL)) {
    errno = failErrno;
    after();
    return -1;
  }
  int r = real_fsync(fd);
  after();
  return r;
}

int close(int fd) {
  REAL(close, int, int);
  if (fd >= 0 && fd < MAX_FD) tracked[fd] = NONE;
  return real_close(fd);
}

static void keepGeneration(void) {
  char line[64];
  snprintf(line, sizeof line, "R %ld\n", ++renames);
  if (gens) {
    char to[4200];
    snprintf(to, sizeof to, "%s/gen-%ld", gens, renames);
    REAL(open, int, const char*, int, ...);
    REAL(read, ssize_t, int, void*, size_t);
    int in = real_open(storePath, O_RDONLY), out = real_open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buf[65536];
    ssize_t n;
    while (in >= 0 && out >= 0 && (n = real_read(in, buf, sizeof buf)) > 0) syscall(SYS_write, out, buf, n);
    if (in >= 0) syscall(SYS_close, in);
    if (out >= 0) syscall(SYS_close, out);
  }
  say(line);
}

int rename(const char* from, const char* to) {
  REAL(rename, int, const char*, const char*);
  if (!inDir(from) && !inDir(to)) return real_rename(from, to);
  if (before("rename", to)) {
    errno = failErrno;
    after();
    return -1;
  }
  int r = real_rename(from, to);
  if (r == 0 && strcmp(to, storePath) == 0) keepGeneration();
  after();
  return r;
}

int link(const char* from, const char* to) {
  REAL(link, int, const char*, const char*);
  if (!inDir(from) && !inDir(to)) return real_link(from, to);
  if (before("link", to)) {
    errno = failErrno;
    after();
    return -1;
  }
  int r = real_link(from, to);
  after();
  return r;
}

int unlink(const char* path) {
  REAL(unlink, int, const char*);
  if (!inDir(path)) return real_unlink(path);
  if (before("unlink", path)) {
    errno = failErrno;
    after();
    return -1;
  }
  int r = real_unlink(path);
  after();
  return r;
}
