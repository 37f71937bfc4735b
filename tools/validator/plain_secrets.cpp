/*
 * Walks a configuration tree alongside its specification and lists, with a reason, the secrets
 * that are still plain text. members pairs each child with the specification of the same key and
 * hands objects to entered and arrays to value_list; entered leads back to members, so the
 * recursion follows the nesting of the data. What is found collects in result in the order of the
 * walk.
 */
#include "plain_secrets.h"

#include <cstring>

#include "libvalidator/spec.h"
#include "secrets.h"

namespace validator_tool {

namespace {

constexpr size_t kAesLimit = 64;  // the longest secret the AES stored form holds

// An empty value is no secret to report, so it counts as not left plain.
bool left_plain(lcw_data_t* value) {
  char const* text = cfg_object_to_string(value);
  return text != nullptr && *text != '\0' && !is_stored_secret(text);
}

std::string joined(std::string const& path, char const* key) {
  return path.empty() ? key : path + "/" + key;
}

class Finder {
 public:
  explicit Finder(bool aes) : aes_(aes) {}

  void members(lcw_data_t* node, lcw_data_t* member_specs, std::string const& path) {
    Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
      lcw_data_t* spec = cfg_get_subtree(member_specs, key);
      std::string const here = joined(path, key);
      switch (cfg_get_child_type(node, key)) {
        case ELEMENT_OBJECT:
          entered(child, spec, here);
          break;
        case ELEMENT_SIMPLE:
          if (marked_secret(spec) && left_plain(child)) found(here, child);
          break;
        case ELEMENT_ARRAY:
          value_list(child, spec, here);
          break;
        default:
          break;
      }
      return Lcw::Continue;
    });
  }

  std::vector<PlainSecret> result;

 private:
  void entered(lcw_data_t* node, lcw_data_t* spec, std::string const& path) {
    switch (libvalidator::get_spec_mode(spec)) {
      case libvalidator::spec_mode_object:
        members(node, cfg_get_subtree(spec, "attributes"), path);
        break;
      case libvalidator::spec_mode_object_list: {
        // The keys of an object list come from the data, so every entry is checked against the one
        // "$item" specification; entries that are not objects are skipped.
        lcw_data_t* item_spec = cfg_get_subtree(spec, "$item");
        Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* item) {
          if (cfg_get_type(item) == ELEMENT_OBJECT) entered(item, item_spec, joined(path, key));
          return Lcw::Continue;
        });
        break;
      }
      default:
        break;
    }
  }

  void value_list(lcw_data_t* list, lcw_data_t* spec, std::string const& path) {
    if (libvalidator::get_spec_mode(spec) != libvalidator::spec_mode_value_list ||
        !marked_secret(cfg_get_subtree(spec, "$item")))
      return;
    int const length = cfg_get_array_length(list);
    for (int i = 0; i < length; ++i) {
      lcw_data_t* element = cfg_get_array_element(list, i);
      // The index is zero-based: the second element of "a/b" is reported as "a/b[1]".
      if (element != nullptr && cfg_get_type(element) == ELEMENT_SIMPLE && left_plain(element))
        result.push_back({path + "[" + std::to_string(i) + "]", "in a value list, stays plain"});
    }
  }

  // The value must have passed left_plain, which rules out the null that strlen cannot take. With
  // AES, 65 bytes is too long, while 64 still fits and gets the other reason.
  void found(std::string const& path, lcw_data_t* value) {
    if (aes_ && std::strlen(cfg_object_to_string(value)) > kAesLimit)
      result.push_back({path, "longer than 64 bytes, stays plain"});
    else
      result.push_back({path, "the cipher did not encrypt it, stays plain"});
  }

  bool aes_;
};

}  // namespace

std::vector<PlainSecret> find_plain_secrets(lcw_data_t* config, lcw_data_t* spec, bool aes) {
  Finder finder(aes);
  // The top level of the specification maps keys to specifications directly, whereas nested
  // objects keep theirs under "attributes"; that is why the walk starts at members and not at
  // entered.
  finder.members(config, spec, "");
  return finder.result;
}

}  // namespace validator_tool
