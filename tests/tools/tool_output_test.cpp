// What the tool shows: secrets as ***, every finding with --all, colour only
// where it is asked for or a terminal reads it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::RunTool;
using testing::ToolInput;
using testing::ToolRun;

// A marked secret with a pattern it fails, a stored secret the board cipher
// cannot open, and a plain value beside them.
constexpr char kSecretSpec[] = R"({"wifi": {"mode": "object", "attributes": {
    "psk": {"mode": "value", "type": "string", "encrypted": 1, "pattern": "[a-z]{20}"},
    "stored": {"mode": "value", "type": "strong-password", "encrypted": 1},
    "name": {"mode": "value", "type": "string", "pattern": "[a-z]+"}}}})";
// Breaks the psk pattern "[a-z]{20}" in several ways: it has capitals, digits and only 14
// characters. The checks below search for the literal "Hunter2", so a new value here needs new
// search texts there, or they would pass without testing anything.
constexpr char kPlainSecret[] = "Hunter2Hunter2";

// Each test gets a fixture object of its own, and with it a fresh DeviceRoot. A test writes its
// files with Temp, passes the returned paths to RunTool together with the same root, and then
// compares the exit status and the two output streams.
class ToolOutput : public ::testing::Test {
 protected:
  // Returns the path that root_.Write gives for the file. Tests use it both as an argument and as
  // the start of expected output, since the tool prints the path as it was given.
  std::string Temp(char const* name, std::string const& content) {
    return root_.Write(std::string("/work/") + name, content);
  }
  DeviceRoot root_;
};

// Runs every command in the table against both configurations and searches standard output and
// standard error for the secret, then checks that the masked form stands in its place.
TEST_F(ToolOutput, SecretsAreNeverShown) {
  std::string const spec = Temp("spec.json", kSecretSpec);
  std::string const config = Temp("config.json", std::string(R"({"wifi": {"psk": ")") +
                                                     kPlainSecret + R"(", "name": "Bad Name"}})");
  // The stored form is the prefix "encrypted:" and 256 letters that the basic cipher cannot open.
  // Even this unopened text must not be printed, which is why the loop also searches for
  // "encrypted:aaa".
  std::string const stored =
      Temp("stored.json",
           R"({"wifi": {"stored": "encrypted:)" + std::string(256, 'a') + R"(", "name": "ok"}})");
  struct Case {
    std::vector<std::string> args;
    // The expected exit status: 1 where a value breaks its rule, 4 where the stored secret cannot
    // be opened. Checking it shows that the command got as far as judging the value instead of
    // stopping early with nothing to hide.
    int status;
  } const cases[] = {
      {{"check", config, "--spec", spec}, 1},
      {{"check", config, "--spec", spec, "--all"}, 1},
      {{"check", config, "--spec", spec, "--all", "--json"}, 1},
      {{"check", config, "--spec", spec, "--trace"}, 1},
      {{"check", config, "--spec", spec, "--trace", "--json"}, 1},
      {{"check", config, config, "--spec", spec, "--json"}, 1},
      {{"param", "--spec", spec, "--config", config, "wifi/psk", kPlainSecret}, 1},
      {{"convert", "--to", "strings", "--spec", spec, config}, 1},
      {{"check", stored, "--spec", spec, "--algo", "basic", "--trace", "--all"}, 4},
      {{"check", stored, "--spec", spec, "--algo", "basic", "--json", "--all"}, 4},
  };
  for (Case const& c : cases) {
    std::string joined;
    for (std::string const& arg : c.args) joined += arg + " ";
    // Names the command line in a failure message, as all the rows share the same expectations.
    SCOPED_TRACE(joined);
    ToolRun const run = RunTool(root_, c.args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // Searching for a part of the secret also catches output that cuts it short or shows only its
    // first half.
    EXPECT_EQ(run.out.find("Hunter2"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("Hunter2"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("encrypted:aaa"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("encrypted:aaa"), std::string::npos) << run.err;
  }

  // The loop would also pass for a tool that prints nothing about psk. These two runs demand the
  // "***" itself, in the trace and in the JSON findings.
  ToolRun const trace = RunTool(root_, {"check", config, "--spec", spec, "--trace"});
  EXPECT_NE(trace.out.find("  psk = \"***\" (string)\n"), std::string::npos) << trace.out;
  ToolRun const all = RunTool(root_, {"check", config, "--spec", spec, "--all", "--json"});
  libvalidator::Tree report(cfg_parse_buffer(all.out.c_str()));
  // Index 0 relies on psk being reported before name, as it comes first in both the configuration
  // and the specification.
  lcw_data_t* first = cfg_get_array_element(cfg_get_subtree(report.get(), "findings"), 0);
  EXPECT_STREQ(cfg_get_param(first, "path"), "wifi/psk");
  EXPECT_STREQ(cfg_get_param(first, "value"), "***");
}

// One value out of range, id 5000 against 1 to 4094, followed through the text output, the JSON
// output and the limits of --max.
TEST_F(ToolOutput, EveryFindingQuotesItsValue) {
  std::string const spec = Temp("spec.json", R"({"vlans": {"mode": "object-list", "$item":
      {"mode": "object", "key": "name", "attributes": {"name": {"mode": "value", "type": "string"},
      "id": {"mode": "value", "type": "integer", "range": [1, 4094]}}}}})");
  std::string const config = Temp("config.json", R"({"vlans": {"a": {"name": "a", "id": 5000}}})");
  ToolRun const text = RunTool(root_, {"check", config, "--spec", spec, "--all"});
  EXPECT_EQ(text.status, 1);
  // Line and column count from 1 and point at the value, not at its key: 36 characters precede
  // 5000 on the only line, hence 1:37.
  EXPECT_EQ(text.out, config +
                          ":1:37: invalid integer parameter value - out of range [1..4094] "
                          "(vlans/a/id) [integer] (value \"5000\")\n"
                          "  allowed: 1 to 4094\n");

  // Without --all, --max alone is accepted; one finding stays below the limit of 5.
  ToolRun const json = RunTool(root_, {"check", config, "--spec", spec, "--max", "5", "--json"});
  EXPECT_EQ(json.status, 1);
  libvalidator::Tree report(cfg_parse_buffer(json.out.c_str()));
  // An ASSERT, because the lines after it read from the parsed report and have nothing to work on
  // if the output was not JSON.
  ASSERT_NE(report, nullptr) << json.out;
  EXPECT_EQ(cfg_get_boolean_param(report.get(), "valid"), 0);
  lcw_data_t* findings = cfg_get_subtree(report.get(), "findings");
  ASSERT_EQ(cfg_get_array_length(findings), 1);
  lcw_data_t* finding = cfg_get_array_element(findings, 0);
  EXPECT_STREQ(cfg_get_param(finding, "path"), "vlans/a/id");
  // A number in the configuration is a number in JSON.
  EXPECT_EQ(cfg_value_kind_of(cfg_get_child(finding, "value")), CFG_VALUE_INTEGER);
  // This reads the value as text and would hold for 5000 and "5000" alike, so the kind is checked
  // separately above.
  EXPECT_STREQ(cfg_get_param(finding, "value"), "5000");
  EXPECT_TRUE(cfg_contain_param(finding, "rule"));
  // The description is a JSON value, not a text.
  EXPECT_EQ(cfg_get_child_type(finding, "description"), ELEMENT_OBJECT) << json.out;

  // "-" takes the configuration from standard input, which the report names <stdin>. The whole
  // document is compared, so the order of the members is fixed too, and a valid run still has
  // every member: an empty findings array and a null error.
  ToolRun const valid = RunTool(root_, {"check", "-", "--spec", spec, "--all", "--json"},
                                ToolInput{R"({"vlans": {}})", {}, false});
  EXPECT_EQ(valid.status, 0);
  EXPECT_EQ(valid.out,
            "{\"version\": 1, \"file\": \"<stdin>\", \"valid\": true, \"findings\": [], \"truncated\": "
            "false, \"error\": null, \"specification\": {\"errors\": 0, \"warnings\": 0}}\n");

  // Zero, a negative number and a word are refused as usage errors with status 2, distinct from
  // the 1 that this invalid configuration would give.
  for (char const* max : {"0", "-1", "many"}) {
    SCOPED_TRACE(max);
    EXPECT_EQ(RunTool(root_, {"check", config, "--spec", spec, "--max", max}).status, 2);
  }
}

// The argument list grows from run to run: the plain check, then --all, then --max 2, then --json.
// Each step copies or extends the one before, so their order matters.
TEST_F(ToolOutput, EveryMistakeOfTheExampleInOneRun) {
  // The expected places below are line and column numbers in this example file; inserting a line
  // there shifts every finding after it.
  std::string const config = testing::ExamplePath("config-mistakes.json");
  std::vector<std::string> const args = {"check",    config,
                                         "--spec",   testing::ExamplePath("spec.json"),
                                         "--limits", testing::ExamplePath("limits.json")};
  ToolRun const first = RunTool(root_, args);
  EXPECT_EQ(first.status, 1);
  // Without --all the check reports the first finding only, and the exact comparison proves that
  // nothing follows it.
  EXPECT_EQ(first.out, config +
                           ":7:18: invalid enum parameter value (system/log-level) [enum] (value "
                           "\"loud\")\n"
                           "  allowed: emergency, alert, critical, error, warning, notice, info, debug\n");

  std::vector<std::string> all = args;
  all.push_back("--all");
  ToolRun const every = RunTool(root_, all);
  EXPECT_EQ(every.status, 1);
  EXPECT_EQ(every.out,
            config +
                ":7:18: invalid enum parameter value (system/log-level) [enum] (value \"loud\")\n"
                "  allowed: emergency, alert, critical, error, warning, notice, info, debug\n" +
                config +
                ":82:13: invalid integer parameter value - out of range [1..4094] (vlans/guest/id) "
                "[integer] (value \"5000\")\n"
                "  allowed: 1 to 4094\n" +
                config +
                ":99:20: available channels: 1 2 3 4 5 6 7 8 9 10 11 12 13  "
                "(wlan/radios/radio0/channel) [channel-list] (value \"14\")\n" +
                config +
                ":283:24: invalid integer parameter value - out of range [1..512] "
                "(wlan/vaps/guest/max-clients) [integer] (value \"1000\")\n"
                "  allowed: 1 to 512\n" +
                config +
                ":307:26: invalid integer parameter value (management/web/session-timeout) "
                "[integer] (value \"soon\")\n"
                "  allowed: 60 to 86400\n");

  // Cut off by --max, and said so.
  std::vector<std::string> two = all;
  // Given together with --all, --max sets the limit: two of the five findings are printed.
  two.insert(two.end(), {"--max", "2"});
  ToolRun const cut = RunTool(root_, two);
  EXPECT_EQ(cut.status, 1);
  // The last "allowed: 1 to 4094" closes the second finding, so the rest of the output must be
  // that line and the notice, with no third finding between or after. If the text is missing,
  // rfind gives npos and substr throws, which fails the test.
  EXPECT_EQ(cut.out.substr(cut.out.rfind("allowed: 1 to 4094\n")),
            "allowed: 1 to 4094\n… and more: --max 2 reached\n");

  two.push_back("--json");
  ToolRun const json = RunTool(root_, two);
  libvalidator::Tree report(cfg_parse_buffer(json.out.c_str()));
  ASSERT_NE(report, nullptr) << json.out;
  lcw_data_t* findings = cfg_get_subtree(report.get(), "findings");
  ASSERT_EQ(cfg_get_array_length(findings), 2);
  // Element 1 is the VLAN id, the second finding of the text output as well.
  EXPECT_STREQ(cfg_get_param(cfg_get_array_element(findings, 1), "rule"), "integer");
  // In JSON the cut is told by this member instead of the closing notice.
  EXPECT_EQ(cfg_get_boolean_param(report.get(), "truncated"), 1);
}

// The table covers who wins: an explicit --color beats both NO_COLOR and the terminal, a non-empty
// NO_COLOR beats the terminal, an empty one counts as unset, and JSON stays plain even with
// --color=always.
TEST_F(ToolOutput, ColourOnlyWhereAskedOrOnATerminal) {
  std::string const spec =
      Temp("spec.json", R"({"id": {"mode": "value", "type": "integer", "range": [1, 9]}})");
  std::string const config = Temp("config.json", R"({"id": 10})");
  // ESC and "[" open every ANSI colour sequence, so finding them anywhere means coloured output.
  std::string const escape = "\033[";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    bool terminal;
    bool coloured;
  } const cases[] = {
      {{"check", config, "--spec", spec}, {}, false, false},
      {{"check", config, "--spec", spec, "--color=always"}, {}, false, true},
      {{"check", config, "--spec", spec, "--color", "always"}, {{"NO_COLOR", "1"}}, false, true},
      {{"check", config, "--spec", spec}, {}, true, true},
      {{"check", config, "--spec", spec, "--color=never"}, {}, true, false},
      {{"check", config, "--spec", spec}, {{"NO_COLOR", "1"}}, true, false},
      {{"check", config, "--spec", spec}, {{"NO_COLOR", ""}}, true, true},
      {{"check", config, "--spec", spec, "--json", "--color=always"}, {}, true, false},
  };
  for (Case const& c : cases) {
    std::string joined;
    for (std::string const& arg : c.args) joined += arg + " ";
    for (auto const& [name, value] : c.env) joined += name + "=" + value + " ";
    SCOPED_TRACE(joined + (c.terminal ? "(terminal)" : ""));
    ToolRun const run = RunTool(root_, c.args, ToolInput{"", c.env, c.terminal});
    EXPECT_EQ(run.status, 1);
    // On a terminal both streams arrive together in err, and out is not the place to look.
    std::string const shown = c.terminal ? run.err : run.out;
    EXPECT_EQ(shown.find(escape) != std::string::npos, c.coloured) << shown;
    // Keeps the uncoloured rows honest: empty output would have no escape sequence either.
    EXPECT_NE(shown.find("out of range [1..9]"), std::string::npos) << shown;
  }
  // The path, the reason and the description each in a colour of its own.
  ToolRun const run = RunTool(root_, {"check", config, "--spec", spec, "--color=always"});
  // Each coloured part ends with the reset "\033[0m", so no colour runs into the next part. The
  // path in parentheses and the word "value" stay plain.
  EXPECT_EQ(run.out, "\033[1;36m" + config +
                         ":1:8\033[0m: \033[31minvalid integer parameter value - out of range "
                         "[1..9]\033[0m (id) \033[2m[integer]\033[0m (value \033[35m\"10\"\033[0m)\n"
                         "  \033[33mallowed: 1 to 9\033[0m\n");
}

// What a finding carries besides its reason, in the text for people: the
// item and its key member, a value list's element, the allowed values of a
// "$ref" and of a switch-type case; JSON keeps them in members of their own.
TEST_F(ToolOutput, FindingsShowWhatTheyCarry) {
  std::string const config = testing::DataPath("output/broken.json");
  ToolRun const run = RunTool(root_, {"check", config, "--spec", testing::DataPath("output/spec.json"), "--all"});
  EXPECT_EQ(run.status, 1);
  struct Case {
    char const* first;  // the end of the finding's first line
    char const* next;   // the line after it, or "" for none
  } const cases[] = {
      {"(vlans) [key] (value \"stuff\")", "  item \"staff\" holds \"stuff\" in its key member \"name\""},
      {"(ntp) [inet:host] (value \"bad host!\")", "  element 1: must be domain name or ip-address"},
      {"(wlans/guest/vlan) [enum] (value \"lobby\")", "  allowed: guest, staff"},
      {"(wlans/guest/bandwidth) [enum] (value \"80\")", "  allowed: 20, 40"},
      {"(wlans/guest/security) [enum] (value \"wep\")", "  allowed: open, wpa2, wpa3"},
      {"(wlans/guest/passphrase) [string] (value \"***\")", ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.first);
    // The added newline lets the text match only at the end of a line.
    size_t const at = run.out.find(std::string(c.first) + "\n");
    // Must stop the test here: with npos the offset below would wrap around to a small number and
    // compare an unrelated part of the output.
    ASSERT_NE(at, std::string::npos) << run.out;
    std::string const after = run.out.substr(at + std::strlen(c.first) + 1);
    // Lines that belong to a finding are indented by two spaces. Where none is expected, the
    // following text must not start that way; rfind with position 0 tests just the beginning.
    if (*c.next)
      EXPECT_EQ(after.substr(0, after.find('\n')), c.next);
    else
      EXPECT_NE(after.rfind("  ", 0), 0u) << after;
  }
  EXPECT_EQ(run.out.find("short"), std::string::npos);  // the passphrase itself
}

TEST_F(ToolOutput, ASpecificationWithLintErrorsIsSaidOnce) {
  std::string const spec = testing::DataPath("output/lint-errors.json");
  std::string const config = testing::DataPath("output/valid.json");
  std::string const said = "validator check: the specification has 1 error (validator lint " + spec +
                           "): first: 10:9: vlans/kind: an enum needs \"range\" (or \"$ref\"): every "
                           "value fails with \"invalid enum parameter range specification\"\n";
  // One file, then the same file three times: the message belongs to the run, not to each file
  // checked.
  for (std::vector<std::string> const& files :
       {std::vector<std::string>{config}, std::vector<std::string>{config, config, config}}) {
    SCOPED_TRACE(files.size());
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"--spec", spec});
    ToolRun const text = RunTool(root_, args);
    EXPECT_EQ(text.status, 0);  // the configuration is judged as always
    // The message must open standard error, and the search from index 1 on the next line rules out
    // a second copy.
    EXPECT_EQ(text.err.rfind(said, 0), 0u) << text.err;
    EXPECT_EQ(text.err.find(said, 1), std::string::npos) << text.err;
  }
  ToolRun const json = RunTool(root_, {"check", config, "--spec", spec, "--json"});
  libvalidator::Tree document(cfg_parse_buffer(json.out.c_str()));
  ASSERT_NE(document, nullptr) << json.out;
  // JSON counts errors and warnings apart, while the text message above mentions the error alone.
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree(document.get(), "specification"), "errors"), 1);
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree(document.get(), "specification"), "warnings"), 1);
  // A clean one says nothing.
  ToolRun const clean = RunTool(root_, {"check", config, "--spec", testing::DataPath("output/spec.json")});
  EXPECT_EQ(clean.err, "");
}

}  // namespace
}  // namespace libvalidator
