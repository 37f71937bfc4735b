/* Emulation of the board driver's cipher device; see board_emu.h.
 *
 * The replacements of open, ioctl and close reach the kernel through
 * syscall() rather than through the C library's next definition, so they work
 * the same when linked into a program, preloaded, run under a sanitizer
 * runtime (which may come first in the search order) or under user-mode
 * emulation, and need no symbol lookup at start-up. */

#define _GNU_SOURCE
#ifdef _FORTIFY_SOURCE
#undef _FORTIFY_SOURCE
#endif
#ifdef _FILE_OFFSET_BITS
#undef _FILE_OFFSET_BITS
#endif

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "board_emu.h"

#define EMU_EXPORT __attribute__((visibility("default")))

enum {
  kHalf = 256,          /* each half of the transfer buffer */
  kMaxDevices = 64,     /* board device descriptors open at once */
  kKeyMax = 256,        /* key bytes kept, with the zero byte */
  kConfigMax = 256,     /* bytes of the device file read */
  kPrintableFirst = 0x20,
  kPrintableCount = 95, /* 0x20 to 0x7e */
};

static char const kDevicePath[] = "/proc/vorna-board";

struct device {
  int used;
  int fd;
  unsigned refused; /* bit n: request n fails with EIO */
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct device devices[kMaxDevices];
static char key[kKeyMax];
static char last_input[kHalf + 1];
static size_t last_input_length;
static int last_request = -1;
static int open_count;

static int raw_open(char const* path, int flags, mode_t mode) {
  return (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode);
}

/* 0 for another file, 1 for "/proc/vorna-board", 2 for the relocated device. */
static int device_kind(char const* path) {
  if (!path) return 0;
  if (strcmp(path, kDevicePath) == 0) return 1;
  char const* root = getenv("LIBVALIDATOR_TEST_ROOT");
  if (!root || !*root) return 0;
  size_t const length = strlen(root);
  return strncmp(path, root, length) == 0 && strcmp(path + length, kDevicePath) == 0 ? 2 : 0;
}

/* The requests listed on a line "refuse N ..." of the device file. */
static unsigned read_refusals(int fd) {
  char text[kConfigMax + 1];
  long const got = syscall(SYS_pread64, fd, text, (size_t)kConfigMax, (off_t)0);
  if (got <= 0) return 0;
  text[got] = '\0';
  unsigned refused = 0;
  for (char* line = text; line && *line;) {
    char* end = strchr(line, '\n');
    if (end) *end = '\0';
    if (strncmp(line, "refuse", 6) == 0)
      for (char const* c = line + 6; *c; ++c)
        if (*c >= '0' && *c <= '4') refused |= 1u << (*c - '0');
    line = end ? end + 1 : NULL;
  }
  return refused;
}

static int open_device(char const* path, int kind, int flags) {
  int const cloexec = flags & O_CLOEXEC;
  int const fd = kind == 2 ? raw_open(path, O_RDONLY | cloexec, 0) : raw_open("/dev/null", O_RDONLY | cloexec, 0);
  if (fd < 0) return -1;
  unsigned const refused = kind == 2 ? read_refusals(fd) : 0;
  pthread_mutex_lock(&lock);
  for (int i = 0; i < kMaxDevices; ++i) {
    if (devices[i].used) continue;
    devices[i].used = 1;
    devices[i].fd = fd;
    devices[i].refused = refused;
    ++open_count;
    pthread_mutex_unlock(&lock);
    return fd;
  }
  pthread_mutex_unlock(&lock);
  syscall(SYS_close, fd);
  errno = EMFILE;
  return -1;
}

/* As the C library decides: O_TMPFILE shares a bit with O_DIRECTORY, so only
 * all of its bits mean that a mode argument was passed. */
static int needs_mode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

static int emulated_open(char const* path, int flags, mode_t mode) {
  int const kind = device_kind(path);
  if (kind) return open_device(path, kind, flags);
  return raw_open(path, flags, mode);
}

EMU_EXPORT int open(char const* path, int flags, ...) {
  mode_t mode = 0;
  if (needs_mode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  return emulated_open(path, flags, mode);
}

EMU_EXPORT int open64(char const* path, int flags, ...) {
  mode_t mode = 0;
  if (needs_mode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  return emulated_open(path, flags, mode);
}

/* The checked forms a fortified build calls. */
EMU_EXPORT int __open_2(char const* path, int flags) { return emulated_open(path, flags, 0); }
EMU_EXPORT int __open64_2(char const* path, int flags) { return emulated_open(path, flags, 0); }

static struct device* find_device(int fd) {
  for (int i = 0; i < kMaxDevices; ++i)
    if (devices[i].used && devices[i].fd == fd) return &devices[i];
  return NULL;
}

/* Length-keeping, reversible: printable characters move within the printable
 * range, everything else stays. */
static void transform(char const* in, size_t length, char* out, int pair, int decrypt) {
  size_t const key_length = strlen(key);
  for (size_t i = 0; i < length; ++i) {
    unsigned char const c = (unsigned char)in[i];
    if (c < kPrintableFirst || c >= kPrintableFirst + kPrintableCount) {
      out[i] = (char)c;
      continue;
    }
    unsigned const k = key_length ? (unsigned char)key[i % key_length] : 0u;
    unsigned const shift = (k + 31u * (unsigned)i + 17u * (unsigned)pair + 7u) % kPrintableCount;
    unsigned const position = (unsigned)(c - kPrintableFirst);
    unsigned const moved = decrypt ? (position + kPrintableCount - shift) % kPrintableCount
                                   : (position + shift) % kPrintableCount;
    out[i] = (char)(kPrintableFirst + moved);
  }
  out[length] = '\0';
}

static int answer(struct device const* device, unsigned long request, void* argument) {
  last_request = (int)request;
  if (request > 4) {
    errno = EINVAL;
    return -1;
  }
  if (!argument) {
    errno = EFAULT;
    return -1;
  }
  if (request == 0) {
    if (device->refused & 1u) {
      errno = EIO;
      return -1;
    }
    char const* text = argument;
    size_t const length = strnlen(text, kKeyMax - 1);
    memcpy(key, text, length);
    key[length] = '\0';
    return 0;
  }
  char* buffer = argument;
  size_t const length = strnlen(buffer, kHalf);
  memcpy(last_input, buffer, length);
  last_input[length] = '\0';
  last_input_length = length;
  if (device->refused & (1u << request)) {
    errno = EIO;
    return -1;
  }
  if (length == kHalf) {
    errno = EMSGSIZE;
    return -1;
  }
  transform(buffer, length, buffer + kHalf, request >= 3, request % 2 == 0);
  return 0;
}

EMU_EXPORT int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  pthread_mutex_lock(&lock);
  struct device* device = find_device(fd);
  if (!device) {
    pthread_mutex_unlock(&lock);
    return (int)syscall(SYS_ioctl, fd, request, argument);
  }
  int const result = answer(device, request, argument);
  int const saved = errno;
  pthread_mutex_unlock(&lock);
  errno = saved;
  return result;
}

EMU_EXPORT int close(int fd) {
  pthread_mutex_lock(&lock);
  struct device* device = find_device(fd);
  if (device) device->used = 0;
  pthread_mutex_unlock(&lock);
  return (int)syscall(SYS_close, fd);
}

static size_t copy_out(char const* text, size_t length, char* out, size_t size) {
  if (out && size) {
    size_t const n = length < size - 1 ? length : size - 1;
    memcpy(out, text, n);
    out[n] = '\0';
  }
  return length;
}

EMU_EXPORT size_t board_emu_key(char* out, size_t size) {
  pthread_mutex_lock(&lock);
  size_t const length = copy_out(key, strlen(key), out, size);
  pthread_mutex_unlock(&lock);
  return length;
}

EMU_EXPORT size_t board_emu_last_input(char* out, size_t size) {
  pthread_mutex_lock(&lock);
  size_t const length = copy_out(last_input, last_input_length, out, size);
  pthread_mutex_unlock(&lock);
  return length;
}

EMU_EXPORT int board_emu_last_request(void) {
  pthread_mutex_lock(&lock);
  int const request = last_request;
  pthread_mutex_unlock(&lock);
  return request;
}

EMU_EXPORT int board_emu_open_count(void) {
  pthread_mutex_lock(&lock);
  int const count = open_count;
  pthread_mutex_unlock(&lock);
  return count;
}

EMU_EXPORT int board_emu_open_now(void) {
  pthread_mutex_lock(&lock);
  int count = 0;
  for (int i = 0; i < kMaxDevices; ++i) count += devices[i].used;
  pthread_mutex_unlock(&lock);
  return count;
}

EMU_EXPORT void board_emu_reset(void) {
  pthread_mutex_lock(&lock);
  memset(key, 0, sizeof key);
  memset(last_input, 0, sizeof last_input);
  last_input_length = 0;
  last_request = -1;
  open_count = 0;
  pthread_mutex_unlock(&lock);
}
