#ifndef LIBVALIDATOR_BOARD_H_
#define LIBVALIDATOR_BOARD_H_

// The process-wide board information record, filled by init_global_config.

#include "libvalidator/export.h"
#include "libvalidator/factory.h"

namespace libvalidator {

// The record; all members null until init_global_config has run.
LIBVALIDATOR_EXPORT factory_info* get_board_info();
// The board type text, or null when unknown.
LIBVALIDATOR_EXPORT char const* get_board_type();

}  // namespace libvalidator

#endif  // LIBVALIDATOR_BOARD_H_
