// Rewriting a configuration's booleans as JSON booleans or as texts. The
// ordinary validation walk does the work: the boolean validator converts each
// valid member it reaches according to Cause::bool_conversion.

#include "engine/check_scope.h"
#include "libvalidator/services.h"
#include "libvalidator/walk.h"

namespace libvalidator {

namespace {

void convert_booleans(lcw_data_t* config, lcw_data_t* spec, int32_t mode) {
  Cause cause;
  CheckScope scope(config, cause);
  cause.init_attrs();
  cause.bool_conversion = mode;
  __validate_config(config, nullptr, spec, config, cause);
  cause.path.clear();
}

}  // namespace

void convert_strings_to_boolean(lcw_data_t* config, lcw_data_t* spec) {
  convert_booleans(config, spec, 1);
}

void convert_booleans_to_string(lcw_data_t* config, lcw_data_t* spec) {
  convert_booleans(config, spec, 2);
}

}  // namespace libvalidator
