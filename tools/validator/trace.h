#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_TRACE_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_TRACE_H_

// --trace: every element a check enters, one line each, indented by depth,
// with its value ("***" for secrets) and its specification's mode and type.

#include <cstdio>

#include "libvalidator/config_tree.h"

namespace validator_tool {

// Runs the walk over a copy of `config` and prints its trace to `out`.
void print_trace(lcw_data_t* config, lcw_data_t* previous, lcw_data_t* spec, FILE* out);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_TRACE_H_
