/*
 * Clears secrets with explicit_bzero; wipe_free measures with strlen, so it needs zero-terminated
 * text from malloc.
 */
#include "crypto/wipe.h"

#include <cstdlib>
#include <cstring>

namespace libvalidator {
namespace secret {

void wipe(void* data, size_t size) {
  if (data) explicit_bzero(data, size);
}

void wipe_free(char* text) {
  if (!text) return;
  wipe(text, std::strlen(text));
  std::free(text);
}

}  // namespace secret
}  // namespace libvalidator
