// Resource bounds: documents nested to any depth, megabyte texts, object
// lists of 100 000 items and specifications with hundreds of conditions.
// Nothing may overflow the stack, and time must grow with the input, not
// faster.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/crypto.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace {

using libvalidator::Cause;
using libvalidator::testing::DeviceRoot;
using libvalidator::testing::Json;
using libvalidator::Tree;

double Seconds(std::function<void()> const& work) {
  auto const start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Nested(int depth, char const* open, char const* inner, char const* close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// The reader counts its depth instead of recursing, so even a million open
// brackets are refused, not a crash.
TEST(ResourceBounds, ReaderRefusesNestingBeyondTheLimitAtAnyDepth) {
  struct Case {
    std::string text;
    bool accepted;
    char const* what;
  } const cases[] = {
      {Nested(CFG_MAX_DEPTH, "[", "1", "]"), true, "arrays at the limit"},
      {Nested(CFG_MAX_DEPTH + 1, "[", "1", "]"), false, "arrays one beyond"},
      {Nested(CFG_MAX_DEPTH, "{\"a\":", "1", "}"), true, "objects at the limit"},
      {Nested(CFG_MAX_DEPTH + 1, "{\"a\":", "1", "}"), false, "objects one beyond"},
      {std::string(1000000, '['), false, "a million open brackets"},
      {Nested(1000000, "{\"a\":[", "1", "]}"), false, "a million balanced levels"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree(cfg_parse_buffer(c.text.c_str()));
    EXPECT_EQ(tree != nullptr, c.accepted);
  }
}

// A tree built in memory is not bounded by the reader. Every service that
// follows the configuration rather than the specification must still not
// recurse per level.
TEST(ResourceBounds, TreesBuiltInMemoryMayNestDeeperThanTheStack) {
  constexpr int kDepth = 300000;
  Tree config(cfg_get_empty());
  lcw_data_t* node = config.get();
  for (int i = 0; i < kDepth; ++i) node = cfg_insert_empty_subtree(node, "a");
  ASSERT_NE(node, nullptr);
  char const* plain = "a secret value";
  char* stored = nullptr;
  ASSERT_EQ(libvalidator::crypto_aes.encrypt_value(plain, &stored, libvalidator::crypt_encrypted), 1);
  cfg_set_param(node, "secret", stored);
  free(stored);
  Tree spec = Json(R"({"a": {"mode": "object", "attributes": {"a": {"mode": "object",
      "attributes": {"a": {"mode": "object", "attributes": {"b": {"mode": "value", "type": "boolean"}}}}}}}})");
  DeviceRoot root;

  Tree copy(cfg_deep_copy(config.get()));
  ASSERT_NE(copy, nullptr);
  int error = 0;
  cfg_merge(copy.get(), config.get(), &error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(cfg_serialize_compact(copy.get()), nullptr);

  Cause cause;
  EXPECT_TRUE(libvalidator::validate_config_json(copy.get(), config.get(), spec.get(), cause)) << cause.reason;
  Cause walk;
  EXPECT_TRUE(libvalidator::iterate_node(copy.get(), "/", spec.get(), ELEMENT_OBJECT, walk));
  libvalidator::convert_booleans_to_string(copy.get(), spec.get());
  EXPECT_GE(libvalidator::crypto_aes.encrypt_config(copy.get(), spec.get()), 0);

  // The decryption walk follows the configuration to its deepest secret.
  EXPECT_EQ(libvalidator::crypto_aes.decrypt_config(copy.get(), libvalidator::crypt_force_encrypted), 0);
  std::string path;
  for (int i = 0; i < kDepth; ++i) path += "/a";
  EXPECT_STREQ(cfg_get_param_from_path(copy.get(), (path + "/secret").c_str()), plain);
}

// Every type reads a megabyte text in bounded time; the stored-secret forms
// are opened first, so they get a megabyte too.
TEST(ResourceBounds, MegabyteTextsForEveryType) {
  DeviceRoot root;
  std::string const megabyte(1 << 20, 'a');
  std::vector<std::string> texts = {megabyte, std::string(1 << 20, '1'), std::string(1 << 20, ' ')};
  std::string list;
  while (list.size() < (1u << 20)) list += std::to_string(list.size() % 4000 + 1) + ",";
  texts.push_back(list);
  std::string channels;
  while (channels.size() < (1u << 20)) channels += "36 ";
  texts.push_back(channels);
  texts.push_back("encrypted:" + megabyte);
  texts.push_back("force_encrypted:" + std::string(1 << 20, '3'));
  texts.push_back("%" + megabyte + "%");

  size_t count = 0;
  libvalidator::TypeEntry const* rows = libvalidator::type_registry(&count);
  for (size_t i = 0; i < count; ++i) {
    Tree spec(cfg_get_empty());
    cfg_set_param(spec.get(), "mode", "value");
    cfg_set_param(spec.get(), "type", rows[i].name);
    cfg_set_param(spec.get(), "pattern", "[a-z0-9 ,]*");
    for (std::string const& text : texts) {
      SCOPED_TRACE(std::string(rows[i].name) + " with " + text.substr(0, 20));
      Tree parent = Json(R"({"band": 2, "bandwidth": 20, "country": "DE", "name": "x"})");
      Cause cause;
      double const seconds = Seconds([&] {
        libvalidator::validate_param("name", text.c_str(), text.c_str(), parent.get(), spec.get(), parent.get(), cause);
      });
      // Generous for emulated and sanitized runs; a quadratic reading of a
      // megabyte would take hours.
      EXPECT_LT(seconds, 30.0);
    }
  }
  for (std::string const& text : texts) {
    char* plain = nullptr;
    libvalidator::crypto_aes.decrypt_value(text.c_str(), &plain, libvalidator::crypt_force_encrypted,
                                           libvalidator::crypt_force_encrypted);
    EXPECT_NE(plain, nullptr);
    free(plain);
  }
}

// An object list of `items` items, each with a name, a VLAN id, a flag and a
// secret.
Tree ObjectList(int items) {
  Tree config(cfg_get_empty());
  lcw_data_t* list = cfg_insert_empty_subtree(config.get(), "vaps");
  for (int i = 0; i < items; ++i) {
    std::string const name = "vap" + std::to_string(i);
    lcw_data_t* item = cfg_insert_empty_subtree(list, name.c_str());
    cfg_set_param(item, "name", name.c_str());
    cfg_set_int_param(item, "vlan", 1 + i % 4094);
    cfg_set_param(item, "enabled", i % 2 ? "true" : "false");
    cfg_set_param(item, "key", ("key of " + name).c_str());
  }
  return config;
}

char const kListSpec[] = R"({"vaps": {"mode": "object-list", "$item": {"mode": "object", "key": "name",
    "attributes": {
      "name": {"mode": "value", "type": "string", "pattern": "vap[0-9]+", "maximal-length": 16},
      "vlan": {"mode": "value", "type": "integer", "range": [1, 4094]},
      "enabled": {"mode": "value", "type": "boolean"},
      "key": {"mode": "value", "type": "string", "encrypted": 1}}}}})";

// Checking, converting and encrypting an object list take time in proportion
// to its length.
TEST(ResourceBounds, ObjectListOfHundredThousandItemsTakesLinearTime) {
  DeviceRoot root;
  auto run = [](int items) {
    Tree config = ObjectList(items);
    Tree spec = Json(kListSpec);
    return Seconds([&] {
      Cause cause;
      EXPECT_TRUE(libvalidator::validate_config_json(config.get(), config.get(), spec.get(), cause))
          << cause.reason << " at " << cause.path_string;
      libvalidator::convert_strings_to_boolean(config.get(), spec.get());
      EXPECT_EQ(libvalidator::crypto_aes.encrypt_config(config.get(), spec.get()), 1);
      EXPECT_EQ(libvalidator::crypto_aes.decrypt_config(config.get(), libvalidator::crypt_encrypted), 0);
      Tree values(libvalidator::get_valid_values_list(config.get(), spec.get(), "/vaps/vap9999/vlan"));
      EXPECT_NE(values, nullptr);
    });
  };
  double const small = run(10000);
  double const large = run(100000);
  // Linear growth is a factor of ten; allow for noise, not for a square.
  EXPECT_LT(large, 25 * small + 1.0) << "10 000 items: " << small << " s, 100 000 items: " << large << " s";
}

// Hundreds of conditions and switch-type cases on one parameter: each is
// looked at once, and the one that matches decides.
TEST(ResourceBounds, HundredsOfConditionsAndCases) {
  constexpr int kConditions = 500;
  Tree spec(cfg_get_empty());
  cfg_set_param(spec.get(), "mode", "value");
  cfg_set_param(spec.get(), "type", "string");
  cfg_set_param(spec.get(), "pattern", "");  // lengths are checked with a pattern only
  lcw_data_t* conditions = cfg_insert_empty_array(spec.get(), "conditions");
  for (int i = 0; i < kConditions; ++i) {
    Tree condition = Json(R"({"condition-param-path": "sel", "condition-param-cases": {}})");
    lcw_data_t* cases = cfg_get_subtree(condition.get(), "condition-param-cases");
    Tree fragment(cfg_get_empty());
    cfg_set_int_param(fragment.get(), "maximal-length", i + 1);
    cfg_insert_child(cases, ("v" + std::to_string(i) + ",w" + std::to_string(i)).c_str(), fragment.get());
    cfg_insert_child(conditions, nullptr, condition.get());
  }
  Tree switched(cfg_get_empty());
  cfg_set_param(switched.get(), "mode", "value");
  cfg_set_param(switched.get(), "type", "switch-type");
  cfg_set_param(switched.get(), "switch-type-param", "sel");
  lcw_data_t* cases = cfg_insert_empty_subtree(switched.get(), "switch-type-cases");
  for (int i = 0; i < kConditions; ++i) {
    Tree fragment(cfg_get_empty());
    cfg_set_param(fragment.get(), "type", "string");
    cfg_set_param(fragment.get(), "pattern", "");
    cfg_set_int_param(fragment.get(), "maximal-length", i + 1);
    cfg_insert_child(cases, ("v" + std::to_string(i)).c_str(), fragment.get());
  }

  struct Case {
    char const* selector;
    size_t length;
    bool valid;
  } const table[] = {
      {"v499", 500, true}, {"v499", 501, false}, {"v0", 1, true}, {"v0", 2, false}, {"v250", 251, true},
  };
  for (lcw_data_t* param_spec : {spec.get(), switched.get()}) {
    for (Case const& c : table) {
      SCOPED_TRACE(std::string(c.selector) + " length " + std::to_string(c.length));
      Tree parent(cfg_get_empty());
      cfg_set_param(parent.get(), "sel", c.selector);
      Cause cause;
      double const seconds = Seconds([&] {
        EXPECT_EQ(libvalidator::validate_param("x", std::string(c.length, 'x').c_str(), nullptr, parent.get(),
                                               param_spec, parent.get(), cause),
                  c.valid)
            << cause.reason;
      });
      EXPECT_LT(seconds, 5.0);
    }
  }
}

}  // namespace
