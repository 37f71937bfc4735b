// The command line's usage errors: what they suggest for a mistyped command
// or option, and what they say is expected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace testing {
namespace {

// Runs the tool with mistyped commands and options and compares what it prints with the exact
// expected text. A table pairs argument lists with the first line of standard error, and a loop
// runs them one after another in a single DeviceRoot. One typo is then repeated with --json, where
// the message has to appear in the error document instead. The second test needs no table: it
// compares the output of two help calls with the tool's own overview.
TEST(ToolCommandLine, UsageErrorsSuggestTheNearestName) {
  DeviceRoot root;
  std::string const spec = ExamplePath("spec.json");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // standard error's first line
  } const cases[] = {
      // commands
      {{"chek", "x.json"}, "validator: unknown command 'chek'; did you mean 'check'?"},
      {{"chanels"}, "validator: unknown command 'chanels'; did you mean 'channels'?"},
      {{"help", "lnit"}, "validator: unknown command 'lnit'; did you mean 'lint'?"},
      {{"frobnicate"}, "validator: unknown command 'frobnicate'"},
      // options of the command
      {{"check", "x.json", "--sepc", spec}, "validator check: unknown option '--sepc'; did you mean '--spec'?"},
      {{"check", "x.json", "--limts=l.json"}, "validator check: unknown option '--limts'; did you mean '--limits'?"},
      {{"channels", "--contry", "DE"}, "validator channels: unknown option '--contry'; did you mean '--country'?"},
      {{"doc", spec, "--ouptut", "dir"}, "validator doc: unknown option '--ouptut'; did you mean '--output'?"},
      {{"lint", spec, "--jsno"}, "validator lint: unknown option '--jsno'; did you mean '--json'?"},
      {{"lint", spec, "--colour=never"}, "validator lint: unknown option '--colour'; did you mean '--color'?"},
      {{"check", "x.json", "--bogus"}, "validator check: unknown option '--bogus'"},
      {{"check", "x.json", "-x"}, "validator check: unknown option '-x'"},
      // options before the command
      {{"--verison"}, "validator: unknown option '--verison' before the COMMAND; did you mean '--version'?"},
      {{"--bogus", "check"}, "validator: unknown option '--bogus' before the COMMAND"},
      // what a command expects
      {{"check", "--spec", spec}, "validator check: expected at least one CONFIG file, or --batch LIST"},
  };
  // Rows with a close name expect a suggestion, such as 'chek' and 'check'. Rows such as
  // 'frobnicate' expect the message to end without one, so a suggestion for a far-off name fails
  // too.
  for (Case const& c : cases) {
    // Some rows hold a single argument, so the second is looked up only when it exists.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    ToolRun const run = RunTool(root, c.args);
    EXPECT_EQ(run.status, 2);
    // Text after the first line is not compared. If there is no newline, find gives npos and
    // substr keeps the whole text.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << run.err;
    EXPECT_EQ(run.out, "");
  }

  // The error document carries the suggestion too.
  ToolRun const json = RunTool(root, {"check", "x.json", "--sepc", spec, "--json"});
  EXPECT_EQ(json.status, 2);
  Tree const document(cfg_parse_buffer(json.out.c_str()));
  // Unlike the text on standard error, the message has no "validator check: " in front.
  EXPECT_STREQ(cfg_get_param(cfg_get_subtree(document.get(), "error"), "message"),
               "unknown option '--sepc'; did you mean '--spec'?")
      << json.out;
}

TEST(ToolCommandLine, HelpDescribesItselfLikeEveryCommand) {
  DeviceRoot root;
  ToolRun const overview = RunTool(root, {"--help"});
  for (char const* asked : {"--help", "-h"}) {
    SCOPED_TRACE(asked);
    ToolRun const help = RunTool(root, {"help", asked});
    EXPECT_EQ(help.status, 0) << help.err;
    // Comparing with the live overview keeps the help text out of the test, so rewording it needs
    // no change here.
    EXPECT_EQ(help.out, overview.out);
  }
}

}  // namespace
}  // namespace testing
}  // namespace libvalidator
