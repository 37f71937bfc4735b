#ifndef LIBVALIDATOR_SRC_CRYPTO_WIPE_H_
#define LIBVALIDATOR_SRC_CRYPTO_WIPE_H_

// Wiping secrets: every part of the library that holds an opened secret
// overwrites it through these before the memory is reused.
// Internal: not exported.

#include <cstddef>

namespace libvalidator {
namespace secret {

// Overwrites memory that held a secret, in a way the compiler keeps.
void wipe(void* data, size_t size);
// Wipes a heap text, then frees it; null is fine.
void wipe_free(char* text);

}  // namespace secret
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_CRYPTO_WIPE_H_
