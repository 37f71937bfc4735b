// The type reference and the specification format reference: the table
// agrees with the registry, and every example of docs/spec-format.md runs
// as it says.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "libvalidator/spec.h"
#include "libvalidator/type_reference.h"
#include "libvalidator/validator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

using testing::SourcePath;

// Both lists default to an empty array, so an example without an accepted or refused block still
// parses and its loop runs zero times.
struct Example {
  int line = 0;  // of the specification block in the document
  std::string specification;
  std::string accepted = "[]";
  std::string refused = "[]";
};

// The fenced blocks "json specification", "json accepted" and "json refused"
// of the document, grouped into examples.
std::vector<Example> Examples(std::string const& document) {
  std::vector<Example> examples;
  std::istringstream lines(document);
  std::string line;
  int number = 0;
  // Both loops read from the same stream, so a block's text is used up before the search for the
  // next fence goes on.
  while (std::getline(lines, line)) {
    ++number;
    // With position 0, rfind is a prefix test. The prefix is eight characters long, so substr(8)
    // leaves just the role. A bare "```json" fence lacks the trailing space and is skipped.
    if (line.rfind("```json ", 0) != 0) continue;
    std::string const role = line.substr(8);
    // Kept apart because number moves on while the block is read, and messages should name the
    // opening fence.
    int const start = number;
    std::string text;
    while (std::getline(lines, line) && line != "```") {
      ++number;
      text += line + "\n";
    }
    ++number;
    if (role == "specification") {
      examples.emplace_back();
      examples.back().line = start;
      examples.back().specification = text;
    } else if (!examples.empty() && role == "accepted") {
      // Attaches to the latest specification. A second block with the same role would overwrite
      // the first.
      examples.back().accepted = text;
    } else if (!examples.empty() && role == "refused") {
      examples.back().refused = text;
    } else {
      // Reached for an unknown role too. The failure is not fatal, so the remaining blocks are
      // still collected.
      ADD_FAILURE() << "line " << start << ": a block \"" << role << "\" outside an example";
    }
  }
  return examples;
}

std::string Describe(std::vector<Diagnostic> const& diagnostics) {
  std::string out;
  for (Diagnostic const& d : diagnostics) out += d.spec_path + ": " + d.message + " [" + d.rule + "]\n";
  return out;
}

TEST(TypeReference, HoldsEveryRegisteredTypeInTheRegistrysOrder) {
  size_t count = 0;
  TypeEntry const* registry = type_registry(&count);
  std::vector<TypeInfo> const& reference = type_reference();
  // Fatal, because the loop below indexes both tables by the registry's count.
  ASSERT_EQ(reference.size(), count);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(registry[i].name);
    EXPECT_STREQ(reference[i].name, registry[i].name);
    // Compares addresses: the lookup has to return the table's own entry, not an equal one.
    EXPECT_EQ(find_type_info(registry[i].name), &reference[i]);
    EXPECT_NE(std::string(reference[i].summary), "");
    EXPECT_NE(std::string(reference[i].accepts), "");
  }
  EXPECT_EQ(find_type_info("switch-type"), nullptr);
  // Suggestions cover a dropped letter and a shortened name such as "int". A name close to nothing
  // gives an empty string, not a far-fetched guess.
  EXPECT_EQ(suggest_type_name("strng"), "string");
  EXPECT_EQ(suggest_type_name("inet:ip-adress"), "inet:ip-address");
  EXPECT_EQ(suggest_type_name("int"), "integer");
  EXPECT_EQ(suggest_type_name("completely-different"), "");
}

TEST(TypeReference, DocumentNamesEveryAttribute) {
  std::string const document = testing::ReadFile(SourcePath("docs/spec-format.md"));
  ASSERT_FALSE(document.empty());
  for (ElementAttributeInfo const& element : element_attributes()) {
    SCOPED_TRACE(element.attribute.name);
    // The search includes the quotes, so a name that merely occurs inside a longer word or in
    // plain prose does not count.
    EXPECT_NE(document.find("\"" + std::string(element.attribute.name) + "\""), std::string::npos);
  }
  for (TypeInfo const& type : type_reference()) {
    SCOPED_TRACE(type.name);
    EXPECT_NE(document.find("### `" + std::string(type.name) + "`"), std::string::npos);
  }
}

// Every example of the reference, through a session with the example
// access point's surroundings.
TEST(TypeReference, DocumentExamplesRunAsTheySay) {
  testing::DeviceRoot root;
  std::string const limits =
      root.Write("/defaults/limits.json", testing::ReadFile(SourcePath("examples/limits.json")));
  std::string const antennas =
      root.Write("/defaults/antenna_types.json", testing::ReadFile(SourcePath("examples/antenna_types.json")));
  std::string const tables =
      root.Write("/etc/iproute2/rt_tables", "255\tlocal\n254\tmain\n253\tdefault\n0\tunspec\n");
  Options options;
  options.limits_file = limits;
  options.antenna_types_file = antennas;
  options.route_tables_file = tables;
  options.board_type = "";

  std::vector<Example> const examples = Examples(testing::ReadFile(SourcePath("docs/spec-format.md")));
  // The language's sections and one per type.
  EXPECT_GE(examples.size(), type_reference().size() + 5);
  for (Example const& example : examples) {
    SCOPED_TRACE("docs/spec-format.md:" + std::to_string(example.line));
    Validator const validator = Validator::compile_text(example.specification, options);
    // Fatal: without a usable validator the checks below would say nothing about the example, and
    // the test ends here.
    ASSERT_TRUE(validator.usable());
    EXPECT_TRUE(validator.diagnostics().empty()) << Describe(validator.diagnostics());

    Tree accepted = Json(example.accepted);
    ASSERT_EQ(cfg_get_type(accepted.get()), ELEMENT_ARRAY);
    for (int i = 0; i < cfg_get_array_length(accepted.get()); ++i) {
      SCOPED_TRACE("accepted " + std::to_string(i + 1));
      // The array owns its elements and Tree releases what it holds, so each configuration is
      // checked as a copy of its own.
      Tree config(cfg_deep_copy(cfg_get_array_element(accepted.get(), i)));
      Report const report = validator.check(config.get());
      EXPECT_TRUE(report.valid) << (report.findings.empty() ? std::string()
                                                            : report.findings[0].path + ": " +
                                                                  report.findings[0].reason);
    }

    Tree refused = Json(example.refused);
    ASSERT_EQ(cfg_get_type(refused.get()), ELEMENT_ARRAY);
    for (int i = 0; i < cfg_get_array_length(refused.get()); ++i) {
      SCOPED_TRACE("refused " + std::to_string(i + 1));
      lcw_data_t* entry = cfg_get_array_element(refused.get(), i);
      Tree config(cfg_deep_copy(cfg_get_subtree(entry, "configuration")));
      // Fails when the entry has no "configuration" or it is a scalar, since cfg_get_subtree hands
      // out containers only.
      ASSERT_NE(config, nullptr);
      Report const report = validator.check(config.get());
      ASSERT_FALSE(report.valid);
      ASSERT_FALSE(report.findings.empty());
      // Only the first finding is compared, so the order in which the validator reports matters to
      // the document, while further findings are allowed.
      EXPECT_EQ(report.findings[0].path, cfg_get_param(entry, "path"));
      EXPECT_EQ(report.findings[0].reason, cfg_get_param(entry, "reason"));
    }
  }
}

}  // namespace
}  // namespace libvalidator
