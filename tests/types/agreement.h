#ifndef LIBVALIDATOR_TESTS_TYPES_AGREEMENT_H_
#define LIBVALIDATOR_TESTS_TYPES_AGREEMENT_H_

// A type's compiled check against its validator on a table of values: each
// value alone as the member "v", alone and twice as the value list "l", and
// the values so far as that list, through a session and through
// validate_config_json alike.

#include <string>
#include <vector>

#include "support/test_support.h"

namespace libvalidator {
namespace testing {

// `item` is the parameter specification; `spec_members` and
// `config_members` (members without braces, or "") stand around it.
inline void ExpectCompiledAgrees(std::string const& item, std::vector<std::string> const& values,
                                 Options const& options = Options(),
                                 std::string const& spec_members = std::string(),
                                 std::string const& config_members = std::string()) {
  std::string const open_spec = spec_members.empty() ? "{" : "{" + spec_members + ", ";
  std::string const open_config = config_members.empty() ? "{" : "{" + config_members + ", ";
  std::string const spec = open_spec + R"("v": )" + item +
                           R"(, "l": {"mode": "value-list", "$item": )" + item + "}}";
  std::vector<std::string> configs;
  std::string list;
  for (std::string const& value : values) {
    configs.push_back(open_config + R"("v": )" + value + "}");
    configs.push_back(open_config + R"("l": [)" + value + "]}");
    configs.push_back(open_config + R"("l": [)" + value + ", " + value + "]}");
    list += (list.empty() ? "" : ", ") + value;
    configs.push_back(open_config + R"("l": [)" + list + "]}");
  }
  SCOPED_TRACE(item);
  ExpectSessionAgreesWithWalk(spec, configs, options);
}

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_TYPES_AGREEMENT_H_
