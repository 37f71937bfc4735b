/*
 * Checks that an NTP key id is a whole number from 1 to 65535 and is used once among the keys that
 * are not switched off. Accepted ids collect in Cause::ntp_key_ids, so the answer for one key
 * depends on the keys checked earlier with the same Cause. The tests therefore choose on purpose
 * between sharing a Cause and starting a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/ports.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using libvalidator::Tree;

// Validates the key id of `key` (an NTP key object) with `cause`.
bool CheckKey(char const* key, Cause& cause) {
  // The whole key object is the parent, because the validator also reads "key-type" beside the id.
  Tree parent = Json(key);
  return testing::CheckMember(validate_ntp_key_id, parent.get(), "key-id", cause);
}

// Numbers outside the range get the message with the value, while text, fractions and a missing id
// get the general one. "4294967297" is 2^32 + 1 and would become 1 if cut to 32 bits, so it has to
// be refused as unreadable.
TEST(NtpKeyId, RangeAndForm) {
  struct Case {
    char const* key;
    bool valid;
    char const* reason;
  } const cases[] = {
      {R"({"key-id": 1})", true, ""},
      {R"({"key-id": "65535"})", true, ""},
      {R"({"key-id": 0})", false, "key-id must be in range 1..65535 (got 0)"},
      {R"({"key-id": 65536})", false, "key-id must be in range 1..65535 (got 65536)"},
      {R"({"key-id": -3})", false, "key-id must be in range 1..65535 (got -3)"},
      {R"({"key-id": "abc"})", false, "wrong key-id value"},
      {R"({"key-id": 1.5})", false, "wrong key-id value"},
      {R"({"key-id": "4294967297"})", false, "wrong key-id value"},
      {R"({})", false, "wrong key-id value"},
  };
  // One Cause serves all the cases, so that the list at the end shows that just the two accepted
  // ids were recorded.
  Cause cause;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.key);
    cause.reason.clear();
    EXPECT_EQ(CheckKey(c.key, cause), c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
  EXPECT_EQ(cause.ntp_key_ids, std::vector<int32_t>({1, 65535}));
}

// A key of type "off" neither minds a taken id nor takes one. In the first half 5 is taken by the
// md5 key, passes for the off key and is refused for the sha1 key. In the second half the off key
// leaves 7 free for the md5 key. A key without a type takes its id like an active one.
TEST(NtpKeyId, IdMayBeUsedOnceUnlessTheKeyIsOff) {
  Cause cause;
  EXPECT_TRUE(CheckKey(R"({"key-id": 5, "key-type": "md5"})", cause));
  EXPECT_TRUE(CheckKey(R"({"key-id": 5, "key-type": "off"})", cause));
  EXPECT_FALSE(CheckKey(R"({"key-id": 5, "key-type": "sha1"})", cause));
  EXPECT_EQ(cause.reason, "key-id 5 is already used");
  EXPECT_EQ(cause.ntp_key_ids, std::vector<int32_t>({5}));

  Cause other;
  EXPECT_TRUE(CheckKey(R"({"key-id": 7, "key-type": "off"})", other));
  EXPECT_TRUE(CheckKey(R"({"key-id": 7, "key-type": "md5"})", other));
  EXPECT_TRUE(CheckKey(R"({"key-id": 8})", other));
  EXPECT_EQ(other.ntp_key_ids, std::vector<int32_t>({7, 8}));
}

TEST(NtpKeyId, UsedIdsSurviveInitAttrsAndCopies) {
  DeviceRoot root;
  root.Write("/defaults/limits.json", "{}");
  Cause cause;
  EXPECT_TRUE(CheckKey(R"({"key-id": 9})", cause));
  // Loading the limits again must not forget the ids, unlike the busy ports, which init_attrs
  // empties. The assigned copy carries them too, so 9 stays taken.
  cause.init_attrs();
  Cause copy;
  copy = cause;
  EXPECT_FALSE(CheckKey(R"({"key-id": 9})", copy));
  EXPECT_EQ(copy.reason, "key-id 9 is already used");
}

// A session checks key ids by the validator without the path stack: the
// same answers, ids taken across the keys of one check.
TEST(NtpKeyId, SessionAnswersAsTheWalk) {
  testing::DeviceRoot root;  // the surroundings of both checks
  std::string const spec = R"({"keys": {"mode": "object-list", "$item": {"mode": "object", "key": "name",
      "attributes": {"name": {"mode": "value", "type": "string"},
                     "key-type": {"mode": "value", "type": "string", "do_not_validate": 1},
                     "key-id": {"mode": "value", "type": "ntp-key-id"}}}}})";
  std::vector<std::string> configs;
  char const* const ids[] = {"1", "65535", "0", "65536", "-3", "\"7\"", "\"abc\"", "1.5", "true", "null"};
  char const* const types[] = {"\"md5\"", "\"off\"", "\"OFF\"", "5", "false", "null"};
  for (char const* id : ids) {
    for (char const* type : types) {
      // Both keys get the same id and "b" has no type, so its answer shows whether "a" took the
      // id. With id 1, an md5 key "a" makes "b" a duplicate, while an off key does not. Ten ids
      // and six types give 60 configurations.
      configs.push_back(std::string(R"({"keys": {"a": {"name": "a", "key-type": )") + type +
                        R"(, "key-id": )" + id + R"(}, "b": {"name": "b", "key-id": )" + id + "}}}");
    }
  }
  testing::ExpectSessionAgreesWithWalk(spec, configs);
}

}  // namespace
}  // namespace libvalidator
