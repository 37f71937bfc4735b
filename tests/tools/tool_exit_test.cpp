// The five outcomes of every command, told apart by exit status, and every
// --json output one JSON document, also for errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::ExamplePath;
using testing::RunTool;
using testing::ToolRun;

// Runs the tool's commands on small files and on the shared examples, and checks exit status,
// standard output and standard error together. The fixture holds the device root that a test
// writes its inputs into and runs the tool in. One large table covers the commands with --json
// appended, and the later tests look closely at single outcomes: a syntax error's position, a
// limits file that is not there, a faulty specification and bytes that are not UTF-8. Inputs have
// to be written before the run that names them, since the tool gets only their paths.
class ToolExit : public ::testing::Test {
 protected:
  // The result is the path to put on the command line, not the content. Using one name twice
  // within a test means the same path.
  std::string Temp(char const* name, std::string const& content) {
    return root_.Write(std::string("/work/") + name, content);
  }
  // GoogleTest builds a new fixture object for each test, so this member is shared by the runs
  // inside one test but not between tests.
  DeviceRoot root_;
};

// The example's specification with "vlans" given an unknown type: the
// specification, not the configuration, is at fault.
constexpr char kUnknownTypeSpec[] = R"({"vlans": {"mode": "value", "type": "no-such-type"}})";

TEST_F(ToolExit, EveryCommandPrintsOneJsonDocumentForEveryOutcome) {
  std::string const spec = ExamplePath("spec.json");
  std::string const config = ExamplePath("config.json");
  std::string const broken = ExamplePath("config-broken.json");
  std::string const limits = ExamplePath("limits.json");
  // The bracket stands where a value is due, so the text fails as JSON before its meaning matters.
  // The same file therefore serves as a bad configuration, a bad specification and a bad lint
  // input.
  std::string const bad = Temp("bad.json", "{\n  \"a\": ]\n}\n");
  std::string const unknown_type = Temp("unknown-type.json", kUnknownTypeSpec);
  std::string const vlans = Temp("vlans.json", R"({"vlans": 1})");
  // The entry has a type but no "mode". The param case that uses it expects status 3, so the blame
  // falls on the specification and not on the value given.
  std::string const no_mode = Temp("no-mode.json", R"({"a": {"type": "integer"}})");
  // This file and good-doc.json differ only in the id, 5000 against 200, so the two monitor cases
  // that expect 1 and 0 are told apart by that value alone.
  std::string const doc =
      Temp("doc.json", R"({"vlans": {"guest": {"name": "guest", "id": 5000}}})");
  std::string const good_doc =
      Temp("good-doc.json", R"({"vlans": {"guest": {"name": "guest", "id": 200}}})");
  std::string const out = root_.Path("/work/out.json");
  // An empty regular file. One doc case below asks for a directory beneath it, which cannot be
  // created, and so reaches the "output" kind.
  std::string const not_a_directory = Temp("plain.txt", "");

  // Status 2 is shared by the kinds "usage", "input" and "output", so the status alone does not
  // tell them apart and the kind is compared as well. Status 1 goes with a null kind in these
  // rows: a negative answer is a result, not an error.
  struct Case {
    std::vector<std::string> args;
    int status;
    char const* error_kind;  // the "error" member's kind, or null for none
  } const cases[] = {
      {{"check", config, "--spec", spec, "--limits", limits}, 0, nullptr},
      {{"check", broken, "--spec", spec, "--limits", limits}, 1, nullptr},
      {{"check", broken, "--spec", spec, "--limits", limits, "--all"}, 1, nullptr},
      {{"check", bad, "--spec", spec}, 2, "input"},
      {{"check", config, "--spec", spec, "--bogus"}, 2, "usage"},
      {{"check", vlans, "--spec", unknown_type}, 3, "specification"},
      {{"check", config, "--spec", spec}, 4, "surroundings"},  // no limits file
      {{"check", config, "--spec", spec, "--limits", root_.Path("/none.json")}, 4, "surroundings"},
      {{"param", "--spec", spec, "--config", config, "--limits", limits, "vlans/guest/id", "300"},
       0,
       nullptr},
      {{"param", "--spec", spec, "--config", config, "--limits", limits, "vlans/guest/id", "0"},
       1,
       nullptr},
      {{"param", "--spec", spec, "nothing/here", "1"}, 2, "usage"},
      {{"param", "--spec", no_mode, "a", "1"}, 3, "specification"},
      {{"values", "--spec", spec, "--config", config, "wlan/vaps/guest/vlan"}, 0, nullptr},
      {{"values", "--spec", spec, "--limits", limits, "system/hostname"}, 0, nullptr},
      {{"values", "--spec", spec, "--limits", limits, "vlans"}, 2, "usage"},
      {{"values", "--spec", bad, "vlans"}, 2, "input"},
      {{"spec", "--spec", spec, "vlans/any/id"}, 0, nullptr},
      {{"spec", "--spec", spec, "vlans/any/nothing"}, 1, nullptr},
      {{"spec", "--spec", root_.Path("/missing.json"), "vlans"}, 2, "input"},
      {{"convert", "--to", "booleans", "--spec", spec, "--limits", limits, config}, 0, nullptr},
      {{"convert", "--to", "booleans", "--spec", spec, "--limits", limits, config, "-o", out},
       0,
       nullptr},
      {{"convert", "--to", "booleans", "--spec", spec, "--limits", limits, broken}, 1, nullptr},
      {{"convert", "--to", "yaml", "--spec", spec, config}, 2, "usage"},
      {{"monitor", good_doc, "--spec", spec, "--limits", limits}, 0, nullptr},
      {{"monitor", doc, "--spec", spec, "--limits", limits}, 1, nullptr},
      {{"monitor", config, "--spec", spec, "--path", "/none"}, 2, "input"},
      {{"encrypt", config, "--spec", spec, "--algo", "aes"}, 0, nullptr},
      {{"encrypt", config, "--spec", spec, "--algo", "basic"}, 4, "surroundings"},
      {{"decrypt", config, "--algo", "aes"}, 0, nullptr},
      {{"decrypt", config, "--algo", "basic", "-o", out}, 4, "surroundings"},
      {{"channels", "--limits", limits, "--country", "DE", "--band", "5", "--bandwidth", "20"},
       0,
       nullptr},
      {{"channels", "--limits", limits, "--country", "XX", "--band", "5", "--bandwidth", "20"},
       1,
       nullptr},
      {{"channels", "--limits", limits, "--country", "DE", "--band", "5", "--bandwidth", "33"},
       2,
       "usage"},
      {{"channels", "--country", "DE", "--band", "5", "--bandwidth", "20"}, 4, "surroundings"},
      {{"channels", "--countries", "--limits", limits}, 0, nullptr},
      {{"lint", spec}, 0, nullptr},
      {{"lint", bad}, 2, nullptr},  // the lint's report holds the syntax error itself
      {{"lint", "--help"}, 0, nullptr},
      {{"types", "--help"}, 0, nullptr},
      {{"types", "strng"}, 1, nullptr},
      {{"doc", "--help"}, 0, nullptr},
      {{"doc", spec, "-o", root_.Path("/work/doc")}, 0, nullptr},
      {{"doc", spec, "-o", not_a_directory + "/doc"}, 2, "output"},
      {{"help"}, 0, nullptr},
      {{"help", "check"}, 0, nullptr},
      {{"help", "nope"}, 2, "usage"},
      {{"--version"}, 0, nullptr},
      {{"nope"}, 2, "usage"},
      {{"--color=sometimes", "check"}, 2, "usage"},
  };
  // The rows run in order in the same root, so files that an earlier row wrote, such as out.json,
  // are still there for later ones.
  for (Case const& c : cases) {
    std::vector<std::string> args = c.args;
    // The flag is added here and not in the rows, so a new row gets the JSON checks without
    // asking. It goes on a copy because the table is const.
    args.push_back("--json");
    std::string joined;
    for (std::string const& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    ToolRun const run = RunTool(root_, args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(testing::IsUtf8(run.out));
    // One document: the reader refuses text after it ("null" reads as no tree).
    if (run.out == "null\n" && c.error_kind == nullptr) continue;
    libvalidator::Tree document(cfg_parse_buffer(run.out.c_str()));
    // An ASSERT leaves the whole test function, so the rows after a failing one are not run. The
    // EXPECT checks above let the loop go on.
    ASSERT_NE(document, nullptr) << run.out;
    lcw_data_t* error = cfg_get_subtree(document.get(), "error");
    // A null kind demands that the member is absent. This holds for status 1 too, and for the lint
    // of bad.json, which ends with status 2.
    if (c.error_kind == nullptr) {
      EXPECT_EQ(error, nullptr) << run.out;
      continue;
    }
    ASSERT_NE(error, nullptr) << run.out;
    EXPECT_STREQ(cfg_get_param(error, "kind"), c.error_kind);
    EXPECT_NE(cfg_get_param(error, "message"), nullptr);
    // Only the presence of the three members is checked, not their values: a usage error has no
    // place in a file to point to, yet a reader of the document can rely on the same shape.
    for (char const* member : {"file", "line", "column"})
      EXPECT_TRUE(cfg_contain_param(error, member)) << member;
  }
}

TEST_F(ToolExit, SyntaxErrorsNameFileLineAndColumn) {
  std::string const bad = Temp("bad.json", "{\n  \"a\": ]\n}\n");
  ToolRun const run = RunTool(root_, {"check", bad, "--spec", ExamplePath("spec.json"), "--json"});
  EXPECT_EQ(run.status, 2);
  libvalidator::Tree document(cfg_parse_buffer(run.out.c_str()));
  lcw_data_t* error = cfg_get_subtree(document.get(), "error");
  EXPECT_STREQ(cfg_get_param(error, "file"), bad.c_str());
  EXPECT_EQ(cfg_get_int_param(error, "line"), 2);
  // The exact column is left open, so only a missing or zero column fails.
  EXPECT_GT(cfg_get_int_param(error, "column"), 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It fixes the file and line and leaves the column and the wording free.
  EXPECT_EQ(run.err.rfind("validator: " + bad + ":2:", 0), 0u) << run.err;
}

TEST_F(ToolExit, MissingLimitsFileIsSaidOnceWhereAFindingNeedsIt) {
  std::string const spec = ExamplePath("spec.json");
  // The path in brackets lies inside the test's own root, so the default location is resolved
  // against that root and not the machine's.
  std::string const expected = "no limits file: set --limits or LIMIT_FILE (looked for " +
                               root_.Path("/defaults/limits.json") + ")";
  // The radios' channels need the plans.
  ToolRun const run = RunTool(root_, {"check", ExamplePath("config.json"), "--spec", spec});
  EXPECT_EQ(run.status, 4);
  // The whole of standard error is compared, so a second copy of the message or any further line
  // fails.
  EXPECT_EQ(run.err, "validator check: " + expected + "\n");
  EXPECT_EQ(run.out.rfind(ExamplePath("config.json") + ":48:20: unsupported configuration", 0), 0u)
      << run.out;
  // Not judged: the configuration may be valid once the limits file is there.
  ToolRun const json =
      RunTool(root_, {"check", ExamplePath("config.json"), "--spec", spec, "--json"});
  EXPECT_EQ(json.status, 4);
  libvalidator::Tree const document(cfg_parse_buffer(json.out.c_str()));
  ASSERT_NE(document, nullptr) << json.out;
  // The two checks belong together: the member must be there, but without a value. Writing false
  // would call the configuration wrong, and leaving the member out would change the document's
  // shape.
  EXPECT_TRUE(cfg_contain_param(document.get(), "valid"));
  EXPECT_EQ(cfg_get_child(document.get(), "valid"), nullptr) << json.out;  // null
  EXPECT_STREQ(cfg_get_param_from_path(document.get(), "/error/kind"), "surroundings");

  // Three files, one message.
  ToolRun const batch =
      RunTool(root_, {"check", ExamplePath("config.json"), ExamplePath("config.json"),
                      ExamplePath("config.json"), "--spec", spec, "--jobs", "2"});
  // The same file is given three times and two jobs are allowed, so the message has to stay single
  // even when several checks need the limits file.
  EXPECT_EQ(batch.status, 4);
  size_t const first = batch.err.find(expected);
  ASSERT_NE(first, std::string::npos) << batch.err;
  // The second search starts one character after the first hit, so it finds only a further copy.
  EXPECT_EQ(batch.err.find(expected, first + 1), std::string::npos) << batch.err;

  // LIMIT_FILE names the file looked for.
  testing::ToolInput env;
  // The variable is handed over through ToolInput for this run only. The named file does not exist
  // either, so the status stays 4 and only the path in the message changes.
  env.env = {{"LIMIT_FILE", root_.Path("/elsewhere.json")}};
  ToolRun const named = RunTool(root_, {"check", ExamplePath("config.json"), "--spec", spec}, env);
  EXPECT_EQ(named.status, 4);
  EXPECT_NE(named.err.find("(looked for " + root_.Path("/elsewhere.json") + ")"),
            std::string::npos);

  // A mistake that no plan decides stays the configuration's.
  std::string const spec_vlans = Temp("vlans.json", R"({"vlans": {"mode": "object-list", "$item":
      {"mode": "object", "key": "name", "attributes": {"name": {"mode": "value", "type": "string"},
      "id": {"mode": "value", "type": "integer", "range": [1, 4094]}}}}})");
  // The id 0 is below the range [1, 4094] that the specification itself states, so no limits file
  // is needed to reject it.
  std::string const config = Temp("config.json", R"({"vlans": {"a": {"name": "a", "id": 0}}})");
  ToolRun const vlan = RunTool(root_, {"check", config, "--spec", spec_vlans});
  EXPECT_EQ(vlan.status, 1) << vlan.err;
  // Standard error has to be empty, which shows that the absent limits file is not mentioned when
  // no finding depends on it.
  EXPECT_EQ(vlan.err, "");
}

TEST_F(ToolExit, SpecificationFaultsExitThree) {
  std::string const spec = Temp("spec.json", kUnknownTypeSpec);
  std::string const config = Temp("config.json", R"({"vlans": 1})");
  ToolRun const run = RunTool(root_, {"check", config, "--spec", spec});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, config + ":1:11: invalid parameter type into spec.json (vlans) [specification] "
                     "(value \"1\")\n");
  EXPECT_NE(run.err.find("the specification is at fault"), std::string::npos) << run.err;
}

TEST_F(ToolExit, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  std::string const spec = Temp("spec.json", R"({"vlans": {"mode": "object-list", "$item":
      {"mode": "object", "key": "name", "attributes": {"name": {"mode": "value", "type": "string"},
      "id": {"mode": "value", "type": "integer", "range": [1, 4094]}}}}})");
  // The byte 0xff never occurs in UTF-8. The id 0 is out of range on purpose, so check has a
  // finding to report and the odd name has to pass through its output.
  std::string const config =
      Temp("config.json", "{\"vlans\": {\"g\xff\": {\"name\": \"g\xff\", \"id\": 0}}}");
  // The variants cover a single finding, all findings, several files and a decrypted
  // configuration, so that the replacement does not hold for one form of output only.
  for (std::vector<std::string> const& args :
       {std::vector<std::string>{"check", config, "--spec", spec, "--json"},
        std::vector<std::string>{"check", config, "--spec", spec, "--json", "--all"},
        std::vector<std::string>{"check", config, config, "--spec", spec, "--json"},
        std::vector<std::string>{"decrypt", config, "--algo", "aes", "--json"}}) {
    SCOPED_TRACE(args.size());
    ToolRun const run = RunTool(root_, args);
    EXPECT_TRUE(testing::IsUtf8(run.out)) << run.out;
    EXPECT_NE(run.out.find("g\\ufffd"), std::string::npos) << run.out;
  }
  // A configuration written to a file is the user's data: its bytes stay.
  std::string const valid =
      Temp("valid.json", "{\"vlans\": {\"g\xff\": {\"name\": \"g\xff\", \"id\": 5}}}");
  // With -o the configuration goes to this file, and standard output carries only the small
  // document that names it.
  std::string const out = root_.Path("/work/out.json");
  ToolRun const run =
      RunTool(root_, {"convert", "--to", "strings", "--spec", spec, valid, "-o", out, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"version\": 1, \"written\": \"" + out + "\"}\n");
  // The raw byte is searched for between its quotes, so a replacement character or an escape in
  // the file would fail.
  EXPECT_NE(testing::ReadFile(out).find("\"g\xff\""), std::string::npos) << testing::ReadFile(out);
}

}  // namespace
}  // namespace libvalidator
