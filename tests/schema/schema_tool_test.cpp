// validator schema: its output, its notes and its refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::Json;

// One specification goes through the tool three times: schema to a file, notes as text, notes as
// JSON.
TEST(SchemaTool, WritesTheSchemaAndExplainsIt) {
  testing::DeviceRoot root;
  std::string const spec = testing::SourcePath("examples/spec.json");
  std::string const out = root.Path("/schema.json");
  testing::ToolRun const written = testing::RunTool(root, {"schema", spec, "--draft", "07", "-o", out});
  EXPECT_EQ(written.status, 0) << written.err;
  // With -o the schema goes to the file, so standard output must stay empty; reading the file back
  // from disk shows that it was written.
  EXPECT_EQ(written.out, "");
  Tree const schema(cfg_load_config_file(out.c_str()));
  EXPECT_STREQ(cfg_get_param(schema.get(), "$schema"), "http://json-schema.org/draft-07/schema#");

  testing::ToolRun const explained = testing::RunTool(root, {"schema", spec, "--explain"});
  EXPECT_EQ(explained.status, 0);
  EXPECT_NE(explained.out.find("vlans/*: key: an item's \"name\" member must equal the item's name\n"),
            std::string::npos) << explained.out;
  // --explain prints the notes in place of the schema, so a $schema keyword here would mean that
  // both came out.
  EXPECT_EQ(explained.out.find("$schema"), std::string::npos);

  testing::ToolRun const as_json = testing::RunTool(root, {"schema", spec, "--explain", "--json"});
  Tree const notes = Json(as_json.out);
  EXPECT_GT(cfg_get_array_length(cfg_get_subtree(notes.get(), "notes")), 0);
}

// A specification the lint finds errors in still gets its schema, and the
// user is told once, as check tells.
TEST(SchemaTool, SaysWhenTheSpecificationHasLintErrors) {
  testing::DeviceRoot root;
  // The mode "vaule" is the lint error. "vlan" is well formed, so its name must still appear in
  // the schema.
  std::string const spec = root.Write(
      "/spec.json", R"({"vlan": {"mode": "value", "type": "integer", "range": [1, 4094]},
                        "name": {"mode": "vaule", "type": "string"}})");
  // Without -o the schema goes to standard output and the warning to the error stream, so a
  // program reading the JSON never meets the warning.
  testing::ToolRun const run = testing::RunTool(root, {"schema", spec});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"vlan\""), std::string::npos);
  EXPECT_NE(run.err.find("validator schema: the specification has 1 error (validator lint " + spec + "): first: "),
            std::string::npos) << run.err;

  // The counterpart: the example specification must leave the error stream empty, or the warning
  // would not depend on lint errors.
  testing::ToolRun const clean = testing::RunTool(root, {"schema", testing::SourcePath("examples/spec.json")});
  EXPECT_EQ(clean.err, "");
}

TEST(SchemaTool, RefusesWhatItCannotUse) {
  testing::DeviceRoot root;
  std::string const spec = testing::SourcePath("examples/spec.json");
  struct Case {
    std::vector<std::string> args;
    int status;
    char const* message;
  };
  // Status 2 covers both a bad command line and a specification that is not there, while a missing
  // limits file gives 4.
  for (Case const& one : std::vector<Case>{
           {{"schema", spec, "--draft", "4"}, 2, "--draft is 2020-12 or 07, not '4'"},
           {{"schema", spec, "--limits", root.Path("/none.json")}, 4, "none.json"},
           {{"schema", root.Path("/missing.json")}, 2, "missing.json"},
           {{"schema"}, 2, "expected one SPEC"},
       }) {
    SCOPED_TRACE(one.args.back());
    testing::ToolRun const run = testing::RunTool(root, one.args);
    EXPECT_EQ(run.status, one.status);
    EXPECT_NE(run.err.find(one.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace libvalidator
