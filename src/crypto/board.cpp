#include "libvalidator/board.h"

namespace libvalidator {

namespace {
// Written by init_global_config only, read afterwards without a lock.
factory_info board_info{};
}  // namespace

factory_info* get_board_info() { return &board_info; }

char const* get_board_type() { return board_info.board_type; }

}  // namespace libvalidator
