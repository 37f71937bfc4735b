#ifndef LIBVALIDATOR_FACTORY_H_
#define LIBVALIDATOR_FACTORY_H_

// The board information library's interface: the device's factory data.

#include "libvalidator/export.h"

// Board information as the board information library fills it. The library
// reads the first member (board type) and the fourth (default key text).
struct factory_info {
  char* board_type;
  char* serial_number;
  char* mac_address;
  char* default_key;
};

// Fills `info` from the board information file; members it cannot read stay
// null. Members it fills are heap texts owned by the record; a second call
// frees the earlier texts first. Result 0 on success, -1 otherwise.
LIBVALIDATOR_EXPORT int libfactory_load(factory_info* info);
// Frees the texts of a record filled by libfactory_load and nulls them.
LIBVALIDATOR_EXPORT void libfactory_release(factory_info* info);

#endif  // LIBVALIDATOR_FACTORY_H_
