#ifndef LIBVALIDATOR_SRC_TYPES_STRING_COMMON_H_
#define LIBVALIDATOR_SRC_TYPES_STRING_COMMON_H_

// The "string" rules as the types that apply them to their own values
// ("wds-mac-addr", "strong-password") compile them. Internal: not exported.

#include <vector>

#include "engine/surroundings.h"
#include "engine/type_limits.h"
#include "engine/type_record.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace string_common {

// The failure texts of the "string" type's reference (its record is their
// one home): all of them, or those of the lengths and the pattern
// (check_with_pattern's, third to sixth there).
inline std::vector<char const*> failures(bool pattern_only) {
  TypeInfo info{};
  if (TypeRecord const* record = find_type_record("string")) record->describe(info);
  if (!pattern_only || info.failures.size() < 6) return info.failures;
  return std::vector<char const*>(info.failures.begin() + 2, info.failures.begin() + 6);
}

}  // namespace string_common
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_TYPES_STRING_COMMON_H_
