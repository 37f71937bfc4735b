#ifndef LIBVALIDATOR_SRC_LINT_LINT_PATHS_H_
#define LIBVALIDATOR_SRC_LINT_LINT_PATHS_H_

// Paths of the specification language resolved against the specification
// itself: what a "$ref", a condition's parameter or a switch-type parameter
// will name in every configuration the specification describes, and which
// values that parameter can take. Internal: not exported.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "lint/lint_context.h"

namespace libvalidator {
namespace lint {

enum class Target {
  value,        // a parameter: its text is what the path gives
  value_list,   // an array: no text
  object,       // an object (or the root): member names, no text
  object_list,
  unknown,      // the specification cannot tell (no "attributes", "do_not_validate", a placeholder)
  missing,      // no element of the specification is there
};

struct Resolution {
  Target target = Target::unknown;
  lcw_data_t* spec = nullptr;         // the element's specification, when found
  std::string missing;                // the name that is not there
  std::vector<std::string> choices;   // the names that are there instead
  bool beyond_value = false;          // the path goes on below a parameter
};

// Components of an absolute path; kAnyName (and a component holding it)
// stands for any name.
Resolution resolve_components(lcw_data_t* root, std::vector<std::string> const& components);

// "$ref": an absolute configuration path without placeholders.
Resolution resolve_reference(lcw_data_t* root, std::string const& path);

// A parameter path as conditions and switch-type read it, seen from `param`:
// "/absolute" (with "${...}" placeholders), "./relative" or "../relative"
// (from the element being checked), or the name of a sibling. Placeholders
// that name nothing are added to `problems`.
Resolution resolve_parameter_path(lcw_data_t* root, Param const& param, std::string const& path,
                                  std::vector<std::string>& problems);

// The path of "not-empty-when-true": absolute, or inside the parameter's
// object.
Resolution resolve_dependent_path(lcw_data_t* root, Param const& param, std::string const& path,
                                  std::vector<std::string>& problems);

// Why a resolution gives no parameter text, for a message ("" when it does).
std::string why_no_text(Resolution const& resolution);

// The values a parameter can take, as far as its specification tells.
struct Domain {
  enum Kind { any, finite, integers };
  Kind kind = any;
  std::vector<std::string> values;  // finite: in the specification's order
  long long minimum = 0;
  long long maximum = 0;

  bool contains(std::string const& value) const;
  std::string describe() const;  // "2, 5, 6" or "integers from 1 to 10"
};

Domain domain_of(lcw_data_t* spec);

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_LINT_PATHS_H_
