#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_PLAIN_SECRETS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_PLAIN_SECRETS_H_

// The values an encryption left in clear: after encrypt_config, every value
// the specification marks "encrypted" (1 or 2) that is neither empty nor in
// a stored form, found along the same walk the library takes (objects by
// "attributes", object-list items by "$item"), and the elements of value
// lists whose "$item" is marked, which that walk never encrypts.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"

namespace validator_tool {

struct PlainSecret {
  std::string path;    // "wlan/vaps/staff/security/passphrase", "radius/keys[0]"
  std::string reason;  // "longer than 64 bytes, stays plain"
};

// In the configuration's order. `aes` says the AES provider did the
// encryption, whose stored form holds at most 64 bytes.
std::vector<PlainSecret> find_plain_secrets(lcw_data_t* config, lcw_data_t* spec, bool aes);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_PLAIN_SECRETS_H_
