#ifndef LIBVALIDATOR_PLATFORM_BOARD_DEVICE_BOARD_EMU_H_
#define LIBVALIDATOR_PLATFORM_BOARD_DEVICE_BOARD_EMU_H_

/* Emulation of the board driver's cipher device for machines without it.
 *
 * The emulator replaces open, ioctl and close of the process (it is linked
 * into a program, or preloaded with LD_PRELOAD) and answers the driver's
 * requests on the board device itself; every other file goes to the kernel
 * unchanged.
 *
 * The board device is "/proc/vorna-board", or
 * "$LIBVALIDATOR_TEST_ROOT/proc/vorna-board" when LIBVALIDATOR_TEST_ROOT is
 * set and not empty. The relocated device exists while a file exists at that
 * path; "/proc/vorna-board" itself always exists. A relocated device's file
 * may hold a line "refuse N ..." listing requests (0 to 4) that the device
 * then refuses with EIO.
 *
 * Requests, with a 512-byte transfer buffer (input text at offset 0, at
 * most 256 bytes; output text at offset 256, zero-terminated):
 *   0  set the key (argument: a zero-terminated text; at most 255 bytes kept)
 *   1  encrypt, 2 decrypt        (values stored as "encrypted:")
 *   3  encrypt, 4 decrypt        (values stored as "force_encrypted:")
 * The transformation keeps the length: every printable ASCII character moves
 * within the printable range by an amount that depends on the key, its
 * position and the request pair; other bytes stay. A text of 256 bytes does
 * not fit the output and is refused with EMSGSIZE. Unknown requests fail with
 * EINVAL, a null argument with EFAULT. The key lives in the process, empty at
 * start. This is a stand-in for tests and workstations, not a cipher. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* For tests: the key and the last value request's input as the emulated
 * driver holds them. Both copy at most size - 1 bytes and a zero byte and
 * return the full length. */
size_t board_emu_key(char* out, size_t size);
size_t board_emu_last_input(char* out, size_t size);
/* Number of the last request answered or refused; -1 before any. */
int board_emu_last_request(void);
/* Board device opens since the start (or the last reset), and descriptors of
 * the board device open now. */
int board_emu_open_count(void);
int board_emu_open_now(void);
/* Back to the start: empty key, no last request, open count 0. */
void board_emu_reset(void);

#ifdef __cplusplus
}
#endif

#endif /* LIBVALIDATOR_PLATFORM_BOARD_DEVICE_BOARD_EMU_H_ */
