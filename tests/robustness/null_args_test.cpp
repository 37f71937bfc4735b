// Every exported function that takes pointers, called with null pointers
// where it takes them: each gives the result its header documents (or, where
// the header is silent, the plain "nothing there" answer: false, null, 0)
// and none crashes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;

// A result as text, so one table holds functions of every result type.
std::string Text(bool value) { return value ? "true" : "false"; }
// Enumerations are cast to int by the rows before they come here, so the table compares their
// plain number, for example -1 from cfg_get_type. There is no overload for double: such a result
// would fit int and bool equally well and not compile, which is why rows with a double result
// compare it with 0.0 first and expect "true".
std::string Text(int value) { return std::to_string(value); }
// A char const* result also lands here and not in the bool overload, because overload resolution
// ranks a conversion to void const* above one to bool. Only the pointer's presence is named, so
// rows for text results never read the text. The pointer stays with whoever owns it; nothing is
// freed.
std::string Text(void const* pointer) { return pointer ? "non-null" : "null"; }
// The quotes keep an empty text apart from the empty result of a row that calls a void function:
// an empty scheme becomes two quote characters, while a void row yields nothing at all.
std::string Text(std::string const& text) { return "\"" + text + "\""; }

// Releases a tree a call returned and names it.
std::string Tree(lcw_data_t* tree) {
  // The answer is taken before the release, while the pointer may still be inspected. Use this
  // helper just for results that belong to the caller; a borrowed node named this way would be
  // released a second time by its owner.
  std::string const text = Text(static_cast<void const*>(tree));
  cfg_release(tree);
  return text;
}

// Frees a heap text a call returned and names it.
std::string Heap(char* text) {
  // As with trees, the pointer is named before it is freed. The result tells only whether a text
  // came back, not what it says.
  std::string const result = Text(static_cast<void const*>(text));
  // std::free accepts null, so the expected "null" rows need no branch.
  std::free(text);
  return result;
}

// One row of a table. The call is wrapped in a function so that it runs inside RunTable, under its
// own trace, and not while the table is being built. Rows that capture by reference depend on
// locals of the test, which is fine because RunTable finishes before the test body ends.
struct Case {
  // Shown in the failure trace only; it is never matched against the function that runs, so keep
  // it in step with the lambda by hand.
  char const* call;
  // Always yields a string, so a row for a void function returns an empty one after the call, and
  // its check amounts to the call having come back.
  std::function<std::string()> run;
  // Compared by content, since the other side of the comparison is a std::string.
  char const* expected;
};

// Runs the rows in the order written. EXPECT_EQ does not stop at a mismatch, so one wrong answer
// still lets the remaining rows run. Rows may share locals of the test, and whatever an earlier
// row leaves there is seen by the later ones.
void RunTable(std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    // Opened inside the loop so that the label is dropped at the end of each round and a failure
    // names just its own row.
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.run(), c.expected);
  }
}

// GoogleTest builds a new fixture for each test, so the device root is in place before the test
// body starts and neither member carries over from one test to the next.
class NullArguments : public ::testing::Test {
 protected:
  DeviceRoot root_;  // no device file is read from the real paths
  // Shared by the rows of a test and not cleared between them. A reason found here may come from
  // an earlier row, so the tables judge return values alone; a test that needs to look at the
  // reason must use a fresh record.
  Cause cause_;
};

// The first table leaves out every pointer the functions take, apart from the callback and error
// outputs that some rows supply; the second gives a real object and leaves out one or more of the
// others. The helper in each row follows ownership: Tree for results the row must release, Text
// for those that are borrowed or are plain values.
TEST_F(NullArguments, ConfigurationTreeAnswersNullZeroOrFalse) {
  RunTable({
      {"cfg_load_config_file", [] { return Tree(cfg_load_config_file(nullptr)); }, "null"},
      {"cfg_parse_buffer", [] { return Tree(cfg_parse_buffer(nullptr)); }, "null"},
      {"cfg_parse_buffer_ex", [] { return Tree(cfg_parse_buffer_ex(nullptr, 0, nullptr)); },
       "null"},
      {"cfg_load_config_file_ex", [] { return Tree(cfg_load_config_file_ex(nullptr, nullptr)); },
       "null"},
      {"cfg_release",
       [] {
         // Nothing to compare after a void call: reaching the return is the whole test, and the
         // empty string matches the empty expectation.
         cfg_release(nullptr);
         return std::string();
       },
       ""},
      {"cfg_deep_copy", [] { return Tree(cfg_deep_copy(nullptr)); }, "null"},
      {"cfg_get_type", [] { return Text(static_cast<int>(cfg_get_type(nullptr))); }, "-1"},
      {"cfg_get_child_type",
       [] { return Text(static_cast<int>(cfg_get_child_type(nullptr, nullptr))); }, "-1"},
      {"cfg_contain_param", [] { return Text(cfg_contain_param(nullptr, nullptr)); }, "0"},
      {"cfg_get_param", [] { return Text(cfg_get_param(nullptr, nullptr)); }, "null"},
      {"cfg_get_int_param", [] { return Text(cfg_get_int_param(nullptr, nullptr)); }, "0"},
      {"cfg_get_boolean_param", [] { return Text(cfg_get_boolean_param(nullptr, nullptr)); }, "0"},
      {"cfg_get_double_param", [] { return Text(cfg_get_double_param(nullptr, nullptr) == 0.0); },
       "true"},
      {"cfg_get_subtree", [] { return Text(cfg_get_subtree(nullptr, nullptr)); }, "null"},
      {"cfg_get_child", [] { return Text(cfg_get_child(nullptr, nullptr)); }, "null"},
      {"cfg_get_subtree_from_path",
       [] { return Text(cfg_get_subtree_from_path(nullptr, nullptr)); }, "null"},
      {"cfg_get_param_from_path", [] { return Text(cfg_get_param_from_path(nullptr, nullptr)); },
       "null"},
      {"cfg_object_to_string", [] { return Text(cfg_object_to_string(nullptr)); }, "null"},
      {"cfg_object_to_int", [] { return Text(cfg_object_to_int(nullptr, nullptr)); }, "0"},
      {"cfg_get_array_length", [] { return Text(cfg_get_array_length(nullptr)); }, "0"},
      {"cfg_get_array_element", [] { return Text(cfg_get_array_element(nullptr, 0)); }, "null"},
      {"cfg_iterate_objects", [] { return Text(cfg_iterate_objects(nullptr, nullptr, nullptr)); },
       "0"},
      {"cfg_iterate_array", [] { return Text(cfg_iterate_array(nullptr, nullptr, nullptr)); }, "0"},
      {"Lcw::cfg_iterate_objects",
       [] {
         // The callback is a real one here, so the tree is the only thing missing. Its return
         // value just satisfies the expected signature.
         return Text(Lcw::cfg_iterate_objects(
             nullptr, [](char const*, lcw_data_t*) { return Lcw::Continue; }));
       },
       "0"},
      {"cfg_insert_child", [] { return Text(cfg_insert_child(nullptr, nullptr, nullptr)); }, "-1"},
      {"cfg_insert_child_string",
       [] { return Text(cfg_insert_child_string(nullptr, nullptr, nullptr)); }, "-1"},
      {"cfg_insert_child_int", [] { return Text(cfg_insert_child_int(nullptr, nullptr, 1)); },
       "-1"},
      {"cfg_insert_empty_subtree", [] { return Text(cfg_insert_empty_subtree(nullptr, nullptr)); },
       "null"},
      {"cfg_insert_empty_array", [] { return Text(cfg_insert_empty_array(nullptr, nullptr)); },
       "null"},
      {"cfg_set_param", [] { return Text(cfg_set_param(nullptr, nullptr, nullptr)); }, "-1"},
      {"cfg_set_int_param", [] { return Text(cfg_set_int_param(nullptr, nullptr, 1)); }, "-1"},
      {"cfg_set_boolean_param", [] { return Text(cfg_set_boolean_param(nullptr, nullptr, 1)); },
       "-1"},
      {"cfg_del_child", [] { return Text(cfg_del_child(nullptr, nullptr)); }, "-1"},
      {"cfg_merge",
       [] {
         // Starting from 0 makes a nonzero value proof that the call wrote it. Only the fact of an
         // error is compared, so the row does not tie the library to a particular code.
         int error = 0;
         cfg_merge(nullptr, nullptr, &error);
         return Text(error != 0);
       },
       "true"},
      {"cfg_merge_copy",
       [] {
         // The same check for the copying form: 0 beforehand, anything else afterwards.
         int error = 0;
         cfg_merge_copy(nullptr, nullptr, &error);
         return Text(error != 0);
       },
       "true"},
      {"cfg_merge without error",
       [] {
         // With no place to store an error the call has nothing to write through, so the row only
         // asks that it return.
         cfg_merge(nullptr, nullptr, nullptr);
         return std::string();
       },
       ""},
      {"cfg_serialize_compact", [] { return Text(cfg_serialize_compact(nullptr)); }, "null"},
      {"cfg_serialize_pretty", [] { return Text(cfg_serialize_pretty(nullptr)); }, "null"},
  });
  // Members null on one side only.
  libvalidator::Tree object = testing::Json("{}");
  // The rows share one object through the reference capture, and the object is released at the end
  // of the test, after the table has run. The keys and texts that are not under test are real, so
  // the refusal can be traced to the null one.
  RunTable({
      {"cfg_get_param, null key", [&] { return Text(cfg_get_param(object.get(), nullptr)); },
       "null"},
      {"cfg_insert_child, null child",
       [&] { return Text(cfg_insert_child(object.get(), "a", nullptr)); }, "-1"},
      {"cfg_set_param, null text", [&] { return Text(cfg_set_param(object.get(), "a", nullptr)); },
       "-1"},
      {"cfg_insert_child_string, null key",
       [&] { return Text(cfg_insert_child_string(object.get(), nullptr, "x")); }, "-1"},
      {"cfg_iterate_objects, null callback",
       [&] { return Text(cfg_iterate_objects(object.get(), nullptr, nullptr)); }, "0"},
  });
}

// Most rows leave out one argument and keep the others real, so that each null check is reached by
// itself; a call with nothing but nulls could be answered by the first check alone. Refusal is -1
// from the key schedules and 0 from the password cipher and the services.
TEST_F(NullArguments, CryptoGivesItsDocumentedResults) {
  // Must come before the table: the service rows run over the active provider, and their expected
  // 0 belongs to this one. The board device provider in the next test answers -1 instead.
  set_crypto(algo_aes);
  // 16 bytes because the schedule rows ask for 128 bits, and 128 / 8 = 16.
  unsigned char const key[16] = {};
  // One AES block of 16 bytes, the same 16 that is given as the length to AES_cbc_encrypt. It
  // serves as both input and output.
  unsigned char block[16] = {};
  unsigned char iv[16] = {};
  // Serves only as a valid address. No row passes it together with a key, so no row may count on
  // it holding a usable schedule.
  aes_key_st schedule{};
  // Room for 256 characters and a terminating zero. 256 is also the length of the stored text
  // given to pw_decrypt in the row whose output is null.
  char out[257] = {};
  // Starts out null so that a pointer left here by a refused call would show up as "non-null" in
  // the row that names it.
  char* plain = nullptr;
  RunTable({
      // The key schedules: -1 for a null argument.
      {"AES_set_encrypt_key(null key)",
       [&] { return Text(AES_set_encrypt_key(nullptr, 128, &schedule)); }, "-1"},
      {"AES_set_encrypt_key(null schedule)",
       [&] { return Text(AES_set_encrypt_key(key, 128, nullptr)); }, "-1"},
      {"AES_set_decrypt_key(null key)",
       [&] { return Text(AES_set_decrypt_key(nullptr, 128, &schedule)); }, "-1"},
      {"AES_set_decrypt_key(null schedule)",
       [&] { return Text(AES_set_decrypt_key(key, 128, nullptr)); }, "-1"},
      {"AES_set_decrypt_key(null schedule, bad bits)",
       [&] { return Text(AES_set_decrypt_key(key, 100, nullptr)); }, "-1"},
      {"AES_encrypt",
       [&] {
         // The first call has no arguments at all; the second has real blocks, so that the missing
         // key schedule must be noticed by itself.
         AES_encrypt(nullptr, nullptr, nullptr);
         AES_encrypt(block, block, nullptr);
         return std::string();
       },
       ""},
      {"AES_decrypt",
       [&] {
         // The same two shapes for the other direction: everything missing, then the key schedule
         // alone.
         AES_decrypt(nullptr, nullptr, nullptr);
         AES_decrypt(block, block, nullptr);
         return std::string();
       },
       ""},
      {"AES_cbc_encrypt",
       [&] {
         // Three shapes: no pointers at all, then a missing initialisation vector while
         // encrypting, then a missing schedule while decrypting. The last argument picks the
         // direction, 1 to encrypt and 0 to decrypt.
         AES_cbc_encrypt(nullptr, nullptr, 16, nullptr, nullptr, 1);
         AES_cbc_encrypt(block, block, 16, &schedule, nullptr, 1);
         AES_cbc_encrypt(block, block, 16, nullptr, iv, 0);
         return std::string();
       },
       ""},
      // The password cipher: 0 for a null argument.
      {"pw_encrypt(null secret)", [&] { return Text(pw_encrypt(nullptr, out)); }, "0"},
      {"pw_encrypt(null out)", [&] { return Text(pw_encrypt("secret", nullptr)); }, "0"},
      {"pw_decrypt(null stored)", [&] { return Text(pw_decrypt(nullptr, out)); }, "0"},
      {"pw_decrypt(null out)",
       [&] { return Text(pw_decrypt(std::string(256, '3').c_str(), nullptr)); }, "0"},
      {"pwEncryptAes", [&] { return Text(pwEncryptAes(nullptr, nullptr, 16)); }, "0"},
      {"pwEncrypt", [&] { return Text(pwEncrypt(nullptr, nullptr, 16)); }, "0"},
      {"pwDecrypt", [&] { return Text(pwDecrypt(nullptr, nullptr, 16)); }, "0"},
      // The services over the active provider.
      {"encrypt_config", [] { return Text(encrypt_config(nullptr, nullptr)); }, "0"},
      {"decrypt_config", [] { return Text(decrypt_config(nullptr, crypt_force_encrypted)); }, "0"},
      {"decrypt_value(null stored)",
       [&] {
         // The call gets a statement of its own because it may write to plain, which has to be
         // read afterwards. The expected "0 null" therefore checks two things at once: the refusal
         // and the untouched output.
         int const result = decrypt_value(nullptr, &plain, crypt_encrypted, crypt_encrypted);
         return Text(result) + " " + Heap(plain);
       },
       "0 null"},
      {"decrypt_value(null plain)",
       [] {
         // The stored text is present and only the output is missing, so the 0 has to come from
         // the check of the output pointer.
         return Text(decrypt_value("encrypted:00", nullptr, crypt_encrypted, crypt_encrypted));
       },
       "0"},
      {"encrypt_value(null plain)",
       [&] {
         // Null beforehand for the same reason as plain above: the row expects the refused call to
         // leave it so, and Heap would free a text if one were written.
         char* stored = nullptr;
         int const result = encrypt_value(nullptr, &stored, crypt_encrypted);
         return Text(result) + " " + Heap(stored);
       },
       "0 null"},
      {"encrypt_value(null stored)",
       [] { return Text(encrypt_value("secret", nullptr, crypt_encrypted)); }, "0"},
      {"set_encryption_key",
       [] {
         // This is the service function, which takes the key alone; the next row calls the
         // provider's own function of the same name, which takes two pointers.
         set_encryption_key(nullptr);
         return std::string();
       },
       ""},
      {"crypto_aes.set_encryption_key",
       [] {
         crypto_aes.set_encryption_key(nullptr, nullptr);
         return std::string();
       },
       ""},
  });
}

// These rows call the provider directly, so they do not depend on which one set_crypto has made
// active. The expected result is -1 even where the arguments are null as well, unlike the 0 that
// the services give in the test above.
TEST_F(NullArguments, BoardDeviceProviderFailsWithoutItsDevice) {
  // No board device below the test root: -1, nothing written.
  char* plain = nullptr;
  RunTable({
      {"crypto_basic.encrypt_config",
       [] { return Text(crypto_basic.encrypt_config(nullptr, nullptr)); }, "-1"},
      {"crypto_basic.decrypt_config",
       [] { return Text(crypto_basic.decrypt_config(nullptr, crypt_encrypted)); }, "-1"},
      {"crypto_basic.decrypt_value",
       [&] {
         return Text(
                    crypto_basic.decrypt_value(nullptr, &plain, crypt_encrypted, crypt_encrypted)) +
                " " + Heap(plain);
       },
       "-1 null"},
      {"crypto_basic.encrypt_value",
       [] { return Text(crypto_basic.encrypt_value(nullptr, nullptr, crypt_encrypted)); }, "-1"},
      {"crypto_basic.set_encryption_key",
       [] {
         crypto_basic.set_encryption_key(nullptr, nullptr);
         return std::string();
       },
       ""},
  });
}

// A validator's header promises "true when valid; false after writing
// cause.reason"; for a null value each type keeps its own answer (a null text
// passes the string rules), so the table asks for that promise.
TEST_F(NullArguments, EveryRegisteredTypeAnswersANullValue) {
  // Filled in by type_registry and used as the bound of the loop below, so a type added to the
  // registry is covered without touching this test.
  size_t count = 0;
  TypeEntry const* rows = type_registry(&count);
  // Fatal on purpose: the loop indexes rows straight away, and going on with a null table would
  // crash the test itself.
  ASSERT_NE(rows, nullptr);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].name);
    // The flag reaches the validator as its strong argument. Both settings are tried because a
    // validator may take a different path for each.
    for (bool strong : {true, false}) {
      // A fresh record for each call. With a shared one, the reason left by an earlier refusal
      // would satisfy the check below for a validator that wrote none.
      Cause cause;
      // A row may have no validator, and then there is nothing to call. A true answer passes
      // without a further check; a false one must come with a reason.
      if (rows[i].validator &&
          !rows[i].validator(nullptr, nullptr, nullptr, nullptr, nullptr, strong, cause))
        EXPECT_FALSE(cause.reason.empty());
    }
    // Only needed to make the call; what it holds afterwards is not checked, since a null list
    // carries no promise about a reason here.
    Cause cause;
    // The provider of values is optional as well. Whatever list it returns is released at once,
    // and a null result is fine because cfg_release accepts null, as the first test checks.
    if (rows[i].valid_values) cfg_release(rows[i].valid_values(nullptr, nullptr, nullptr, cause));
  }
  // A null name must be answered like a name that is not there, before anything tries to compare
  // it as text.
  EXPECT_EQ(find_type_validator(nullptr), nullptr);
  EXPECT_EQ(find_type_row(nullptr), nullptr);
  // The count is optional, and leaving it out must not change the answer. Comparing addresses also
  // requires both calls to hand out the same table.
  EXPECT_EQ(type_registry(nullptr), rows);
}

// The expected answers are not uniform and should not be made so: some functions accept a null
// value with "true", others refuse it with "false", and the iteration callbacks return 1 or 0
// depending on the function. Each row pins the present answer of its function, so a changed one
// means that callers see a change too.
TEST_F(NullArguments, EngineAndWalk) {
  // A short local name for the fixture's record, which the rows capture by reference; they all
  // write to the same one.
  Cause& cause = cause_;
  // Lets the get_correction row with a null name offer a real buffer and its true size, 64, so
  // that the name is the only thing missing.
  char buffer[64] = {};
  RunTable({
      // The specification model.
      {"get_spec_mode", [] { return Text(get_spec_mode(nullptr)); }, "4"},
      {"update_spec_by_board_type",
       [] {
         update_spec_by_board_type(nullptr, nullptr);
         return std::string();
       },
       ""},
      {"get_spec_by_conditions",
       [&] { return Tree(get_spec_by_conditions(nullptr, nullptr, nullptr, cause)); }, "null"},
      {"param_cases_iterator", [] { return Text(param_cases_iterator(nullptr, nullptr, nullptr)); },
       "1"},
      {"get_spec_by_param_value",
       [&] { return Tree(get_spec_by_param_value(nullptr, nullptr, nullptr, cause)); }, "null"},
      {"cfg_get_param_from_path_helper",
       [&] { return Text(cfg_get_param_from_path_helper(nullptr, nullptr, nullptr, cause)); },
       "null"},
      {"cfg_get_param_from_path_ex",
       [&] { return Text(cfg_get_param_from_path_ex(nullptr, nullptr, nullptr, cause)); }, "null"},
      {"replace_placeholders",
       [&] { return Heap(replace_placeholders(nullptr, nullptr, nullptr, cause)); }, "null"},
      {"validator_get_current_spec",
       [&] { return Text(validator_get_current_spec(nullptr, cause)); }, "null"},
      {"get_condition_file_exists_value",
       [] { return std::string(get_condition_file_exists_value(nullptr)); }, "false"},
      // The parameter pipeline.
      {"__validate_param",
       [&] {
         // Takes the same arguments as the validate_param row below and gives the opposite answer:
         // true here, false there. Keep the two rows apart when changing either function.
         return Text(__validate_param(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, cause));
       },
       "true"},
      {"validate_param",
       [&] {
         return Text(validate_param(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, cause));
       },
       "false"},
      {"process_strong_validation_only_if_condition",
       [] {
         return Text(
             process_strong_validation_only_if_condition(nullptr, nullptr, nullptr, nullptr));
       },
       "false"},
      {"validate_immutable",
       [&] { return Text(validate_immutable(nullptr, nullptr, nullptr, cause)); }, "true"},
      {"validate_forbidden",
       [&] { return Text(validate_forbidden(nullptr, nullptr, nullptr, cause)); }, "false"},
      {"validate_correction", [&] { return Text(validate_correction(nullptr, nullptr, cause)); },
       "true"},
      {"get_correction(null name)",
       [&] { return Text(get_correction(nullptr, buffer, sizeof buffer, cause)); }, "false"},
      {"get_correction(null buffer)", [&] { return Text(get_correction("x", nullptr, 0, cause)); },
       "false"},
      {"validate_not_empty_when_true",
       [&] {
         return Text(validate_not_empty_when_true(nullptr, nullptr, nullptr, nullptr, cause));
       },
       "true"},
      {"overwrite_error_description_if_needed",
       [&] {
         // The record is passed by reference and cannot be null; its text is not looked at
         // afterwards.
         overwrite_error_description_if_needed(nullptr, nullptr, nullptr, nullptr, nullptr, cause);
         return std::string();
       },
       ""},
      // Scalar and string helpers.
      {"__validate_boolean",
       [&] { return Text(__validate_boolean(nullptr, nullptr, nullptr, cause)); }, "false"},
      {"validate_enum_iterator",
       [] { return Text(validate_enum_iterator(nullptr, nullptr, nullptr)); }, "0"},
      {"convert_string_to_boolean",
       [] {
         convert_string_to_boolean(nullptr, nullptr);
         return std::string();
       },
       ""},
      {"convert_boolean_to_string",
       [] {
         convert_boolean_to_string(nullptr, nullptr);
         return std::string();
       },
       ""},
      {"is_digit_string", [] { return Text(is_digit_string(nullptr, 0)); }, "false"},
      {"is_digit_string2", [] { return Text(is_digit_string2(nullptr, 0)); }, "false"},
      {"is_integer_param", [] { return Text(is_integer_param(nullptr, nullptr)); }, "true"},
      {"is_unsig_integer_val", [] { return Text(is_unsig_integer_val(nullptr)); }, "true"},
      {"is_sig_integer_val", [] { return Text(is_sig_integer_val(nullptr)); }, "false"},
      {"__validate_string",
       [&] { return Text(__validate_string(nullptr, nullptr, nullptr, cause)); }, "true"},
      {"validate_string_iterator",
       [] { return Text(validate_string_iterator(nullptr, nullptr, nullptr)); }, "0"},
      {"validate_with_pattern",
       [&] { return Text(validate_with_pattern(nullptr, nullptr, cause)); }, "true"},
      {"validate_with_fixed_pattern",
       [] { return Text(validate_with_fixed_pattern(nullptr, nullptr, nullptr)); }, "true"},
      {"validate_decimal64_string",
       [&] { return Text(validate_decimal64_string(nullptr, nullptr, cause)); }, "false"},
      // The walk.
      {"validate_config_json",
       [&] { return Text(validate_config_json(nullptr, nullptr, nullptr, cause)); }, "true"},
      {"__validate_config",
       [&] { return Text(__validate_config(nullptr, nullptr, nullptr, nullptr, cause)); }, "true"},
      {"validate_object",
       [&] {
         // The element kind is not a pointer, so it needs some valid value; all the pointers
         // around it are null.
         return Text(validate_object(nullptr, nullptr, nullptr, ELEMENT_OBJECT, nullptr, nullptr,
                                     nullptr, cause));
       },
       "true"},
      {"__validate_object",
       [&] { return Text(__validate_object(nullptr, nullptr, nullptr, nullptr, nullptr, cause)); },
       "true"},
      {"__validate_object_list",
       [&] {
         return Text(__validate_object_list(nullptr, nullptr, nullptr, nullptr, nullptr, cause));
       },
       "true"},
      {"__validate_value_list",
       [&] {
         return Text(__validate_value_list(nullptr, nullptr, nullptr, nullptr, nullptr, cause));
       },
       "true"},
      {"__validate_config_iterator",
       [] { return Text(__validate_config_iterator(nullptr, nullptr, nullptr)); }, "1"},
      {"__validate_object_list_iterator",
       [] { return Text(__validate_object_list_iterator(nullptr, nullptr, nullptr)); }, "1"},
      {"__validate_value_list_cb", [] { return Text(__validate_value_list_cb(nullptr, nullptr)); },
       "1"},
      {"__validate_value_oneof_cb",
       [] { return Text(__validate_value_oneof_cb(nullptr, nullptr)); }, "0"},
      // Helpers.
      {"split_string", [] { return Text(static_cast<int>(split_string(nullptr, '/').size())); },
       "0"},
      {"escape_double_quotes", [] { return Heap(escape_double_quotes(nullptr)); }, "null"},
      {"put_to_string_end",
       [] {
         // A real length with no texts; the row after this one turns it round, with a real text
         // "x" and no length. The result goes through Heap because the caller owns it.
         unsigned long length = 0;
         return Heap(put_to_string_end(nullptr, nullptr, &length));
       },
       "null"},
      {"put_to_string_end(null length)",
       [] { return Heap(put_to_string_end(nullptr, "x", nullptr)); }, "null"},
      {"xrealpath", [] { return Text(xrealpath(nullptr, nullptr, 0)); }, "null"},
      {"xrealpath(null out)", [] { return Text(xrealpath("/a/b", nullptr, 64)); }, "null"},
      {"get_relative_path", [] { return Text(get_relative_path(nullptr, nullptr)); }, "\"\""},
      {"stack_print_to_cause",
       [&] {
         // There is no pointer to leave out here: the row just requires the call to return when
         // given a valid record.
         stack_print_to_cause(cause);
         return std::string();
       },
       ""},
      {"fill_blacklist", [] { return Text(fill_blacklist(nullptr, nullptr)); }, "1"},
      {"fill_whitelist", [] { return Text(fill_whitelist(nullptr, nullptr)); }, "1"},
      {"fill_blacklist(port, null ports)",
       [] {
         // A real port value, so that the list of ports is the only null. The class name is
         // qualified because the helper function Tree in this file hides it. The tree is released
         // when the lambda returns, after the result has become text.
         libvalidator::Tree port = testing::Json("8080");
         return Text(fill_blacklist(port.get(), nullptr));
       },
       "1"},
      {"fill_whitelist(port, null ports)",
       [] {
         libvalidator::Tree port = testing::Json("8080");
         return Text(fill_whitelist(port.get(), nullptr));
       },
       "1"},
      // Board information.
      {"libfactory_load", [] { return Text(libfactory_load(nullptr)); }, "-1"},
      {"libfactory_release",
       [] {
         libfactory_release(nullptr);
         return std::string();
       },
       ""},
  });
}

// Several functions come in two overloads that differ in the order of specification and path. A
// braced {"a"} shows which argument is the path; where both are null, the cast to char const* does
// so, as two bare nullptrs would fit either order. make_simple_description is the one row here
// that expects a tree even for null, and Tree releases it.
TEST_F(NullArguments, SpecificationServices) {
  Cause& cause = cause_;
  RunTable({
      {"__get_spec_for_node", [] { return Text(__get_spec_for_node({"a"}, nullptr, false)); },
       "null"},
      {"get_spec_for_node", [] { return Text(get_spec_for_node(nullptr, {"a"})); }, "null"},
      {"get_spec_for_node (member map)", [] { return Text(get_spec_for_node({"a"}, nullptr)); },
       "null"},
      {"get_spec_for_path",
       [] { return Text(get_spec_for_path(nullptr, static_cast<char const*>(nullptr))); }, "null"},
      {"get_spec_for_path (member map)",
       [] { return Text(get_spec_for_path(static_cast<char const*>(nullptr), nullptr)); }, "null"},
      {"iterate_node",
       [&] { return Text(iterate_node(nullptr, nullptr, nullptr, ELEMENT_OBJECT, cause)); },
       "true"},
      {"_iterate_node",
       [&] { return Text(_iterate_node(nullptr, nullptr, ELEMENT_OBJECT, nullptr, cause)); },
       "true"},
      {"_iterate_object", [&] { return Text(_iterate_object(nullptr, nullptr, cause)); }, "true"},
      {"_iterate_object_list", [&] { return Text(_iterate_object_list(nullptr, nullptr, cause)); },
       "true"},
      {"_iterate_value_list", [&] { return Text(_iterate_value_list(nullptr, nullptr, cause)); },
       "true"},
      {"_iterate_object_iterator",
       [] { return Text(_iterate_object_iterator(nullptr, nullptr, nullptr)); }, "1"},
      {"_iterate_object_list_iterator",
       [] { return Text(_iterate_object_list_iterator(nullptr, nullptr, nullptr)); }, "1"},
      {"_iterate_value_list_iterator",
       [] { return Text(_iterate_value_list_iterator(nullptr, nullptr)); }, "1"},
      {"get_valid_values_for_spec",
       [&] { return Tree(get_valid_values_for_spec(nullptr, nullptr, nullptr, cause)); }, "null"},
      {"get_valid_values_list",
       [] { return Tree(get_valid_values_list(nullptr, nullptr, nullptr)); }, "null"},
      {"get_valid_values_for_spec_reference",
       [] { return Tree(get_valid_values_for_spec_reference(nullptr, nullptr)); }, "null"},
      {"get_valid_values_for_spec_reference_iterator",
       [] { return Text(get_valid_values_for_spec_reference_iterator(nullptr, nullptr, nullptr)); },
       "0"},
      {"validator_build_description",
       [&] {
         validator_build_description(nullptr, cause);
         return std::string();
       },
       ""},
      {"make_simple_description", [] { return Tree(make_simple_description(nullptr)); },
       "non-null"},
      {"make_config_consistence",
       [] {
         make_config_consistence(nullptr, nullptr);
         return std::string();
       },
       ""},
      {"__make_config_consistence",
       [&] { return Text(__make_config_consistence(nullptr, nullptr, cause)); }, "0"},
      {"correct_vlan_interface",
       [&] { return Text(correct_vlan_interface(nullptr, nullptr, cause)); }, "0"},
      {"convert_strings_to_boolean",
       [] {
         convert_strings_to_boolean(nullptr, nullptr);
         return std::string();
       },
       ""},
      {"convert_booleans_to_string",
       [] {
         convert_booleans_to_string(nullptr, nullptr);
         return std::string();
       },
       ""},
      {"validate_monitoring_json",
       [&] {
         // As in the walk above, only the element kind and the record are real. Having nothing to
         // check counts as valid.
         return Text(validate_monitoring_json(nullptr, nullptr, nullptr, ELEMENT_OBJECT, cause));
       },
       "true"},
  });
}

// Bands, widths and similar plain values are real throughout, so that only the pointers are in
// question. Two kinds of answer stand side by side: the rate list functions accept a missing list
// with "true", while the checks of a single rate refuse a missing one with "false".
TEST_F(NullArguments, RadioFunctions) {
  Cause& cause = cause_;
  // Real outputs for the row with a null country; the row after it has a real country and no
  // outputs.
  int minimum = 0, maximum = 0;
  // 32 bytes, the same size that the rows with a null buffer claim, so those rows cannot be
  // refused merely for a size of 0.
  char buffer[32] = {};
  RunTable({
      {"is_limit_channels", [&] { return Text(is_limit_channels(nullptr, cause)); }, "false"},
      {"__extract_band", [] { return Text(__extract_band(nullptr, nullptr)); }, "2"},
      {"extract_band", [] { return Text(static_cast<int>(extract_band(nullptr, nullptr))); }, "1"},
      {"extract_locale", [] { return Text(extract_locale(nullptr, nullptr)); }, "non-null"},
      {"get_ch_list_name",
       [] {
         // Missing texts still lead to a name. It goes through Text and not Heap, so it is not
         // freed.
         return Text(get_ch_list_name(LocaleContext::BAND_5G, LocaleContext::BW_40, nullptr, false,
                                      false, nullptr));
       },
       "non-null"},
      {"get_locale", [] { return Text(get_locale(nullptr, "DE")); }, "null"},
      {"LocaleContext::create(null texts)",
       [&] {
         // The owner that create returns is a temporary, which lives until the end of the whole
         // expression, so the pointer from get() is still good while Text looks at it.
         return Text(LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, nullptr,
                                           false, false, nullptr, false, &cause)
                         .get());
       },
       "null"},
      {"LocaleContext::create(null cause)",
       [] {
         // The cast gives the null the type Cause*, the same as &cause has in the row above. The
         // texts are null too, so the call has a failure to report and nowhere to put it.
         return Text(LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, nullptr,
                                           false, false, nullptr, false,
                                           static_cast<Cause*>(nullptr))
                         .get());
       },
       "null"},
      {"fill_min_max_tx_power(null country)",
       [&] {
         // Country missing, outputs present: -1 must come from the check of the country.
         return Text(LocaleContext::fill_min_max_tx_power(nullptr, &minimum, &maximum,
                                                          LocaleContext::BAND_5G));
       },
       "-1"},
      {"fill_min_max_tx_power(null outputs)",
       [] {
         return Text(
             LocaleContext::fill_min_max_tx_power("DE", nullptr, nullptr, LocaleContext::BAND_5G));
       },
       "-1"},
      {"get_country_eirp_max",
       [] {
         // Only the first half of the returned pair is compared. It is false when there is no
         // answer, and the second half is then left alone.
         return Text(LocaleContext::get_country_eirp_max(nullptr, LocaleContext::BAND_5G).first);
       },
       "false"},
      {"build_vap_interface_name",
       [] { return Text(build_vap_interface_name(nullptr, 0, nullptr, 0)); }, "null"},
      {"build_vap_interface_name(null buffer)",
       [] { return Text(build_vap_interface_name("wlan0", 0, nullptr, 32)); }, "null"},
      {"get_radio_from_vap_name",
       [&] { return Text(get_radio_from_vap_name(nullptr, buffer, sizeof buffer)); }, "null"},
      {"get_radio_from_vap_name(null buffer)",
       [] { return Text(get_radio_from_vap_name("wlan0-vap1", nullptr, 32)); }, "null"},
      {"get_radio_name_by_band", [] { return Text(get_radio_name_by_band(nullptr, 2)); }, "null"},
      {"validate_owe_transition_interface_iterator",
       [] { return Text(validate_owe_transition_interface_iterator(nullptr, nullptr)); }, "0"},
      {"fill_owe_transition_error",
       [&] {
         fill_owe_transition_error(cause, nullptr);
         return std::string();
       },
       ""},
      {"get_vap_by_ap_security_ptr",
       [] { return Text(get_vap_by_ap_security_ptr(nullptr, nullptr)); }, "null"},
      {"__get_current_vap_iterator",
       [] { return Text(__get_current_vap_iterator(nullptr, nullptr, nullptr)); }, "0"},
      {"__get_valid_values_for_owe_transition_interface",
       [&] {
         // Null input still gives a tree here, unlike the other valid-value functions, which
         // return null. Tree releases it.
         return Tree(
             __get_valid_values_for_owe_transition_interface(nullptr, nullptr, nullptr, cause));
       },
       "non-null"},
      {"__validate_rate_list",
       [&] {
         return Text(
             __validate_rate_list(nullptr, nullptr, nullptr, nullptr, nullptr, 20, true, cause));
       },
       "true"},
      {"__validate_max_rate_list",
       [&] {
         return Text(__validate_max_rate_list(nullptr, nullptr, nullptr, nullptr, nullptr, 20, true,
                                              cause));
       },
       "true"},
      {"validate_OFDMX", [&] { return Text(validate_OFDMX(nullptr, nullptr, 20, cause)); },
       "false"},
      {"validate_DSSSX", [&] { return Text(validate_DSSSX(nullptr, nullptr, 20, cause)); },
       "false"},
      {"validate_CCKX", [&] { return Text(validate_CCKX(nullptr, nullptr, 20, cause)); }, "false"},
      {"validate_MCSX", [&] { return Text(validate_MCSX(nullptr, nullptr, 20, cause)); }, "false"},
      {"validate_NSSX_MCSX", [&] { return Text(validate_NSSX_MCSX(nullptr, nullptr, 20, cause)); },
       "false"},
      {"validate_HE_NSSX_MCSX",
       [&] { return Text(validate_HE_NSSX_MCSX(nullptr, nullptr, 20, cause)); }, "false"},
      {"validate_rate_set_object",
       [&] {
         return Text(validate_rate_set_object(nullptr, nullptr, nullptr, nullptr, nullptr, cause));
       },
       "false"},
      {"get_antenna_gain", [] { return Text(get_antenna_gain(nullptr) == 0.0); }, "true"},
  });
}

// Whether null is acceptable differs even between close relatives: __validate_ip_address says
// "true" and __validate_ipv6_address says "false". An answer cannot be carried over from one row
// to its neighbour.
TEST_F(NullArguments, NetworkAndServiceTypes) {
  Cause& cause = cause_;
  RunTable({
      {"__validate_ip_address",
       [&] { return Text(__validate_ip_address(nullptr, nullptr, nullptr, cause)); }, "true"},
      {"__validate_ipv6_address",
       [&] { return Text(__validate_ipv6_address(nullptr, nullptr, nullptr, cause)); }, "false"},
      {"__validate_domain_name",
       [&] { return Text(__validate_domain_name(nullptr, nullptr, nullptr, cause)); }, "false"},
      {"__validate_port", [&] { return Text(__validate_port(nullptr, PortType::tcp, cause)); },
       "false"},
      {"__validate_password",
       [&] { return Text(__validate_password(nullptr, nullptr, nullptr, cause)); }, "true"},
      {"validate_strong_password",
       [&] { return Text(validate_strong_password(nullptr, 8, 3, cause)); }, "false"},
      {"get_classes_count", [&] { return Text(get_classes_count(nullptr, cause)); }, "0"},
      {"get_wds_mac_addr", [] { return Text(get_wds_mac_addr(nullptr, nullptr, 0, nullptr)); },
       "null"},
      {"__validate_vlan_group",
       [&] {
         return Text(__validate_vlan_group(nullptr, nullptr, nullptr, nullptr, nullptr, cause));
       },
       "true"},
      {"is_valid_route_table_num", [] { return Text(is_valid_route_table_num(nullptr)); }, "false"},
      {"validate_dhcp_server_object",
       [&] {
         // A missing object counts as valid here, as it does in the walk's own object functions.
         return Text(validate_dhcp_server_object(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, cause));
       },
       "true"},
      {"validate_redirect_uri_path",
       [&] { return Text(validate_redirect_uri_path("/", nullptr, cause)); }, "true"},
      {"parse_uri", [] { return Text(parse_uri(nullptr).scheme); }, "\"\""},
  });
}

// Callbacks given a real element but no context record.
TEST_F(NullArguments, CallbacksWithoutTheirContext) {
  // One member is enough to give the callbacks a real name and element.
  libvalidator::Tree object = testing::Json(R"({"a": "x"})");
  // Borrowed from object, which has to outlive the table; it must not be released separately.
  lcw_data_t* member = cfg_get_child(object.get(), "a");
  // The earlier tables pass these callbacks nothing at all, so a check of the element could answer
  // before the context is ever looked at. With a real element the context is the only null. Each
  // expected value equals the one in the earlier table, so a missing context gives the same answer
  // either way.
  RunTable({
      {"param_cases_iterator", [&] { return Text(param_cases_iterator("a", member, nullptr)); },
       "1"},
      {"validate_enum_iterator", [&] { return Text(validate_enum_iterator("a", member, nullptr)); },
       "0"},
      {"validate_string_iterator",
       [&] { return Text(validate_string_iterator("a", member, nullptr)); }, "0"},
      {"get_valid_values_for_spec_reference_iterator",
       [&] { return Text(get_valid_values_for_spec_reference_iterator("a", member, nullptr)); },
       "0"},
      {"validate_owe_transition_interface_iterator",
       [&] { return Text(validate_owe_transition_interface_iterator(member, nullptr)); }, "0"},
      {"__get_current_vap_iterator",
       [&] { return Text(__get_current_vap_iterator("a", member, nullptr)); }, "0"},
      {"__validate_config_iterator",
       [&] { return Text(__validate_config_iterator("a", member, nullptr)); }, "1"},
      {"__validate_object_list_iterator",
       [&] { return Text(__validate_object_list_iterator("a", member, nullptr)); }, "1"},
      {"__validate_value_list_cb", [&] { return Text(__validate_value_list_cb(member, nullptr)); },
       "1"},
      {"__validate_value_oneof_cb",
       [&] { return Text(__validate_value_oneof_cb(member, nullptr)); }, "0"},
      {"_iterate_object_iterator",
       [&] { return Text(_iterate_object_iterator("a", member, nullptr)); }, "1"},
      {"_iterate_object_list_iterator",
       [&] { return Text(_iterate_object_list_iterator("a", member, nullptr)); }, "1"},
      {"_iterate_value_list_iterator",
       [&] { return Text(_iterate_value_list_iterator(member, nullptr)); }, "1"},
  });
}

// Two sessions are tried. The first has no specification and must stay callable, reporting its
// state through its results; the second has a good specification and is given a null
// configuration.
TEST_F(NullArguments, SessionReportsInsteadOfCrashing) {
  // A failed compile still returns an object, so the caller has to ask usable() before relying on
  // it; diagnostics() must then say something.
  Validator const session = Validator::compile(nullptr);
  EXPECT_FALSE(session.usable());
  EXPECT_FALSE(session.diagnostics().empty());
  // Checking with an unusable session must not pass silently: the report is invalid and holds a
  // finding that says why.
  Report const report = session.check(nullptr, nullptr);
  EXPECT_FALSE(report.valid);
  // Fatal because the next line reads findings[0], which an empty list does not have.
  ASSERT_EQ(report.findings.size(), 1u);
  // The rule name puts the failure down to the specification, although the configuration passed in
  // is null as well.
  EXPECT_EQ(report.findings[0].rule, "specification");
  EXPECT_EQ(session.valid_values("a", nullptr), nullptr);
  EXPECT_EQ(session.description("a", nullptr), nullptr);

  // The smallest specification needed here: one integer member. It is declared before the session
  // and therefore destroyed after it.
  libvalidator::Tree spec = testing::Json(R"({"a": {"mode": "value", "type": "integer"}})");
  Validator const usable = Validator::compile(spec.get());
  // Here the specification is good, so the invalid result must come from the missing
  // configuration.
  Report const none = usable.check(nullptr, nullptr);
  EXPECT_FALSE(none.valid);
  // EXPECT is enough this time, since no finding is read by index afterwards.
  EXPECT_EQ(none.findings.size(), 1u);
  EXPECT_EQ(usable.valid_values("", nullptr), nullptr);
}

}  // namespace
}  // namespace libvalidator
