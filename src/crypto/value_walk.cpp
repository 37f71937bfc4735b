// The value rules both providers share and the two configuration walks.

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "crypto_internal.h"
#include "libvalidator/spec.h"

namespace libvalidator {
namespace crypto_internal {

// Null means that the mode has no stored form; encrypt_one and decrypt_one both use this as their
// test for a mode they cannot handle.
char const* prefix_of(CryptMode mode) {
  switch (mode) {
    case crypt_encrypted:
      return kEncryptedPrefix;
    case crypt_force_encrypted:
      return kForceEncryptedPrefix;
    default:
      return nullptr;
  }
}

CryptMode mode_of(char const* text) {
  if (!text) return crypt_none;
  // sizeof counts the terminating zero of the prefix, so one is taken off to compare the prefix
  // characters alone.
  if (std::strncmp(text, kEncryptedPrefix, sizeof kEncryptedPrefix - 1) == 0) return crypt_encrypted;
  if (std::strncmp(text, kForceEncryptedPrefix, sizeof kForceEncryptedPrefix - 1) == 0)
    return crypt_force_encrypted;
  return crypt_none;
}

// Returns 1 only when *stored holds a new text, which then belongs to the caller. Empty text and
// text that already carries a prefix give 0, so a second walk over the same configuration does not
// encrypt a value twice.
int32_t encrypt_one(ValueCipher& cipher, char const* plain, char** stored, CryptMode wanted) {
  if (!stored) return 0;
  *stored = nullptr;
  if (!prefix_of(wanted) || !plain || !*plain || mode_of(plain) != crypt_none) return 0;
  char* text = cipher.encrypt(plain, wanted);
  if (!text) return 0;
  *stored = text;
  return 1;
}

// The return value is 0 on every path, so callers have to look at *plain: the opened text, or a
// copy of the stored text when it was not opened, or null when the mode has no prefix or there is
// no text.
int32_t decrypt_one(ValueCipher& cipher, char const* stored, char** plain, CryptMode mode,
                    CryptMode allowed) {
  if (!plain) return 0;
  *plain = nullptr;
  char const* prefix = prefix_of(mode);
  if (!prefix || !stored) return 0;
  size_t const prefix_length = std::strlen(prefix);
  // A crypt_encrypted value is tried whatever is allowed, a crypt_force_encrypted one only when
  // that mode is allowed. The mode comes from the caller and the prefix is not compared here, so
  // the length test is what keeps stored + prefix_length inside the text.
  if ((mode == crypt_encrypted || allowed == crypt_force_encrypted) &&
      std::strlen(stored) >= prefix_length) {
    if (char* opened = cipher.decrypt(stored + prefix_length, mode)) {
      *plain = opened;
      return 0;
    }
  }
  *plain = strdup(stored);
  return 0;
}

namespace {

struct Replacement {
  std::string key;
  char* text;  // heap, wiped and freed after use
};

// Applied after each object's iteration, so the walk never changes the node it
// is iterating over. Returns how many members were replaced.
size_t apply(lcw_data_t* node, std::vector<Replacement>& replacements) {
  size_t replaced = 0;
  for (Replacement& replacement : replacements) {
    // A member that could not be set is not counted, so the encrypting walk raises its flag only
    // for values really written.
    if (cfg_set_param(node, replacement.key.c_str(), replacement.text) == 0) ++replaced;
    secret::wipe_free(replacement.text);
  }
  replacements.clear();
  return replaced;
}

void encrypt_members(ValueCipher& cipher, lcw_data_t* node, lcw_data_t* member_specs, int32_t& flag);

// Chooses how the specification applies to an object: in an object, members are matched by name
// against "attributes"; in an object list, every member is matched against the one "$item",
// whatever its key. It calls encrypt_members and is called by it, one configuration level deeper
// each time.
void encrypt_entered(ValueCipher& cipher, lcw_data_t* node, element_type kind, lcw_data_t* spec,
                     int32_t& flag) {
  if (kind != ELEMENT_OBJECT) return;
  switch (get_spec_mode(spec)) {
    case spec_mode_object:
      encrypt_members(cipher, node, cfg_get_subtree(spec, "attributes"), flag);
      break;
    case spec_mode_object_list: {
      lcw_data_t* item_spec = cfg_get_subtree(spec, "$item");
      Lcw::cfg_iterate_objects(node, [&](char const*, lcw_data_t* item) {
        encrypt_entered(cipher, item, cfg_get_type(item), item_spec, flag);
        return Lcw::Continue;
      });
      break;
    }
    default:
      break;
  }
}

void encrypt_members(ValueCipher& cipher, lcw_data_t* node, lcw_data_t* member_specs, int32_t& flag) {
  std::vector<Replacement> replacements;
  Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
    lcw_data_t* spec = cfg_get_subtree(member_specs, key);
    switch (cfg_get_child_type(node, key)) {
      case ELEMENT_OBJECT:
        encrypt_entered(cipher, child, ELEMENT_OBJECT, spec, flag);
        break;
      case ELEMENT_SIMPLE: {
        // The number in the specification is used as the CryptMode itself. One that prefix_of does
        // not know makes encrypt_one return 0, and the member stays as it was.
        int const mode = cfg_get_int_param(spec, "encrypted");
        if (mode == 0) break;
        char* stored = nullptr;
        if (encrypt_one(cipher, cfg_object_to_string(child), &stored, static_cast<CryptMode>(mode)) == 1)
          replacements.push_back({key, stored});
        break;
      }
      default:
        break;
    }
    return Lcw::Continue;
  });
  // The flag is raised but not lowered here, so a single replaced member at any depth makes
  // encrypt_walk return 1.
  if (apply(node, replacements) > 0) flag = 1;
}

// Opens the stored secrets among the simple members of one object and hands
// its member objects to `pending`, so that depth costs no stack.
void decrypt_members(ValueCipher& cipher, lcw_data_t* node, CryptMode allowed,
                     std::vector<lcw_data_t*>& pending) {
  std::vector<Replacement> replacements;
  Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
    switch (cfg_get_child_type(node, key)) {
      case ELEMENT_OBJECT:
        pending.push_back(child);
        break;
      case ELEMENT_SIMPLE: {
        char const* text = cfg_object_to_string(child);
        // No specification is needed in this direction: the prefix of the text alone tells whether
        // it is a stored secret.
        CryptMode const mode = mode_of(text);
        if (mode == crypt_none) break;
        char* plain = nullptr;
        decrypt_one(cipher, text, &plain, mode, allowed);
        // A value that stays as it was need not be written back.
        if (plain && std::strcmp(plain, text) != 0)
          replacements.push_back({key, plain});
        else
          secret::wipe_free(plain);
        break;
      }
      default:
        break;
    }
    return Lcw::Continue;
  });
  apply(node, replacements);
}

}  // namespace

// The top of the specification is already a map from member name to member specification, so the
// walk starts in encrypt_members; encrypt_entered would first look for a mode and "attributes".
int32_t encrypt_walk(ValueCipher& cipher, lcw_data_t* config, lcw_data_t* spec) {
  int32_t flag = 0;
  encrypt_members(cipher, config, spec, flag);
  return flag;
}

// Each turn takes one object off the list and decrypt_members adds its member objects, so the loop
// ends when no object is left to open. The waiting pointers stay usable because only simple
// members are replaced in between.
void decrypt_walk(ValueCipher& cipher, lcw_data_t* config, CryptMode allowed) {
  // A configuration built in memory may nest deeper than any parsed one.
  std::vector<lcw_data_t*> pending{config};
  while (!pending.empty()) {
    lcw_data_t* node = pending.back();
    pending.pop_back();
    decrypt_members(cipher, node, allowed, pending);
  }
}

}  // namespace crypto_internal
}  // namespace libvalidator
