// Runs the `validator` tool as a user would, on the bundled examples and on
// small files written here.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace {

using libvalidator::testing::DeviceRoot;
using libvalidator::testing::ExamplePath;
using libvalidator::testing::ReadFile;
using libvalidator::testing::RunTool;
using libvalidator::testing::ToolRun;

// Each test writes its small files into its own DeviceRoot or takes the bundled examples, starts
// the tool through Run, and compares the exit status and the output. Across the tests, 0 stands
// for success, 1 for a negative answer such as an invalid value, 2 for wrong usage or unusable
// input, and 4 for a secret that cannot be opened.
class Tool : public ::testing::Test {
 protected:
  // Runs the tool with `args`, feeding `input` on standard input.
  ToolRun Run(std::vector<std::string> const& args, std::string const& input = "") {
    // The string argument selects the RunTool overload that takes only a standard input: no extra
    // environment and no terminal.
    return RunTool(root_, args, input);
  }

  // The returned path serves as an argument and, in several tests, as part of the expected
  // message.
  std::string Temp(char const* name, std::string const& content) {
    return root_.Write(std::string("/work/") + name, content);
  }

  // Gives the option and its value as two arguments to append, or none when the example limits
  // cannot be read, so the checks that use it run either way. The param tests name the limits file
  // directly and do need it.
  std::vector<std::string> Limits() {
    std::string limits = ExamplePath("limits.json");
    if (access(limits.c_str(), R_OK) == 0) return {"--limits", limits};
    return {};
  }

  DeviceRoot root_;  // keeps the tool off the device's own files
};

// The same arguments are used three times: with the good example, with the broken one, and with
// --json added, so the text and the JSON describe the same finding.
TEST_F(Tool, ChecksBundledExamples) {
  std::vector<std::string> args = {"check", ExamplePath("config.json"), "--spec", ExamplePath("spec.json")};
  for (std::string const& arg : Limits()) args.push_back(arg);
  ToolRun ok = Run(args);
  EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
  EXPECT_EQ(ok.out, "valid\n");

  // args[1] is the configuration; keep it in second place, as the expected output is built from it
  // too.
  args[1] = ExamplePath("config-broken.json");
  ToolRun broken = Run(args);
  EXPECT_EQ(broken.status, 1) << broken.err;
  // The place an editor jumps to, the rule, the value, and the allowed
  // values rendered for people.
  EXPECT_EQ(broken.out, args[1] +
                            ":34:38: invalid integer parameter value - out of range [1..4094] "
                            "(vlans/guest/id) [integer] (value \"5000\")\n"
                            "  allowed: 1 to 4094\n");

  args.push_back("--json");
  ToolRun json = Run(args);
  EXPECT_EQ(json.status, 1);
  // Compared as a whole, so the names, the order and the nulls of the members are all fixed. The
  // value is the number 5000 and the description keeps its placeholders #p0 and #p1, where the
  // text output has "1 to 4094".
  EXPECT_EQ(json.out,
            "{\"version\": 1, \"file\": \"" + args[1] +
                "\", \"valid\": false, \"findings\": [{\"path\": \"vlans/guest/id\", "
                "\"segments\": [\"vlans\", \"guest\", \"id\"], \"rule\": \"integer\", \"type\": "
                "\"integer\", \"fault\": \"configuration\", \"reason\": \"invalid integer parameter "
                "value - out of range [1..4094]\", \"value\": 5000, \"detail\": null, "
                "\"description\": {\"params\":{\"#p0\":\"1\",\"#p1\":\"4094\"},\"key\":\"You should "
                "enter value from #p0 to #p1\"}, \"line\": 34, \"column\": 38}], \"truncated\": false, "
                "\"error\": null, \"specification\": {\"errors\": 0, \"warnings\": 0}}\n");
}

TEST_F(Tool, ChecksAnEncryptedExampleWithTheCipherThatOpensIt) {
  std::string const encrypted = root_.Path("/encrypted.json");
  // The encrypted copy goes below the test's root, leaving the bundled example as it is.
  ToolRun made = Run({"encrypt", ExamplePath("config.json"), "--spec", ExamplePath("spec.json"), "--algo", "aes", "-o",
                     encrypted});
  // Everything after this reads the encrypted file, so the test ends here if it was not made.
  ASSERT_EQ(made.status, 0) << made.err;
  // The check with the cipher would prove nothing if no value had been encrypted.
  EXPECT_NE(ReadFile(encrypted).find("\"encrypted:"), std::string::npos);

  std::vector<std::string> args = {"check", encrypted, "--spec", ExamplePath("spec.json"), "--algo", "aes"};
  for (std::string const& arg : Limits()) args.push_back(arg);
  ToolRun opened = Run(args);
  EXPECT_EQ(opened.status, 0) << opened.out << opened.err;

  // Without a board device the board cipher cannot open the AES form: the
  // surroundings are at fault, not the configuration.
  args[5] = "basic";
  ToolRun closed = Run(args);
  EXPECT_EQ(closed.status, 4);
  // The search starts after the line and column, since these depend on the encrypted file. The
  // value is masked although it was never opened.
  EXPECT_NE(closed.out.find(": decryption failed (cannot open board dev) "
                            "(wlan/vaps/staff/security/passphrase) [string] (value \"***\")\n"),
            std::string::npos)
      << closed.out;
  EXPECT_NE(closed.err.find("board device"), std::string::npos) << closed.err;
}

// Two rules on a configuration from standard input: an immutable value compared with an earlier
// configuration, and an enum reported as JSON.
TEST_F(Tool, CheckReadsStandardInputAndPreviousConfiguration) {
  std::string spec = Temp("spec.json", R"({"serial": {"mode": "value", "type": "integer",
      "immutable": "serial cannot change"}, "kind": {"mode": "value", "type": "enum",
      "range": ["a", "b"]}})");
  std::string previous = Temp("previous.json", R"({"serial": 1})");
  // The serial goes from 1 to 2. Both are valid integers, so only the comparison with --previous
  // can refuse it, and the text of "immutable" in the specification becomes the reason. The value
  // is the 12th character of the input, hence 1:12.
  ToolRun changed = Run({"check", "-", "--spec", spec, "--previous", previous}, R"({"serial": 2})");
  EXPECT_EQ(changed.status, 1) << changed.err;
  EXPECT_EQ(changed.out, "<stdin>:1:12: serial cannot change (serial) [immutable] (value \"2\")\n");

  // Without --previous the immutable rule plays no part; "c" fails because the range holds just
  // "a" and "b".
  ToolRun enum_failure = Run({"check", "-", "--spec", spec, "--json"}, R"({"kind": "c"})");
  EXPECT_EQ(enum_failure.status, 1);
  // JSON keeps the library's template.
  EXPECT_NE(enum_failure.out.find(
                "\"description\": {\"params\":{\"#p0\":\"a\",\"#p1\":\"b\"},\"key\":\"You should "
                "enter value from #p0/#p1/\"}"),
            std::string::npos)
      << enum_failure.out;
}

TEST_F(Tool, UnreadableAndUnparsableInputExitWithTwo) {
  // An empty object is an acceptable specification and an acceptable configuration, so several
  // rows use this file for either role and fail only for the reason they name.
  std::string spec = Temp("spec.json", "{}");
  // The stray bracket is on the third line. The expected messages end at ":3:", leaving the column
  // open.
  std::string bad = Temp("bad.json", "{\n  \"a\": 1,\n  \"b\": ]\n}\n");
  std::string array = Temp("array.json", "[1, 2]");
  struct Case {
    std::vector<std::string> args;
    // Only the beginning is compared, so a message may go on, for example with the usage.
    std::string message;  // expected at the start of standard error
  } const cases[] = {
      {{"check", bad, "--spec", spec}, "validator: " + bad + ":3:"},
      {{"check", root_.Path("/work/missing.json"), "--spec", spec},
       "validator: " + root_.Path("/work/missing.json") + ": No such file or directory"},
      {{"check", spec, "--spec", bad}, "validator: " + bad + ":3:"},
      {{"check", array, "--spec", spec}, "validator: " + array + ": the configuration is not a JSON object"},
      {{"check", spec, "--spec", array}, "validator: " + array + ": the specification is not a JSON object"},
      {{"check", root_.dir(), "--spec", spec}, "validator: " + root_.dir() + ": Is a directory"},
      {{"check", "-", "--spec", "-"}, "validator: <stdin>: standard input can be read only once"},
      {{"check", spec}, "validator check: --spec SPEC is required"},
      {{"check", "--spec", spec}, "validator check: expected at least one CONFIG file, or --batch LIST"},
      {{"check", spec, "--spec", spec, "--bogus"}, "validator check: unknown option '--bogus'"},
      {{"check", spec, "--spec"}, "validator check: option '--spec' needs a value"},
      {{"frobnicate"}, "validator: unknown command 'frobnicate'"},
      {{}, "Usage: validator"},
  };
  for (Case const& c : cases) {
    std::string joined;
    for (std::string const& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    // Standard input holds a valid document, so the row that names "-" twice fails for reading it
    // twice and not for finding it empty.
    ToolRun result = Run(c.args, "{}");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.compare(0, c.message.size(), c.message), 0) << result.err;
    // Errors go to standard error alone; a program reading standard output gets nothing it could
    // take for a result.
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Tool, HelpAndVersion) {
  // Each listed command must answer --help by itself, with status 0 and on standard output. No
  // other argument is given, so help must come before the check for required options.
  for (char const* command : {"check", "param", "values", "spec", "convert", "monitor"}) {
    SCOPED_TRACE(command);
    ToolRun help = Run({command, "--help"});
    EXPECT_EQ(help.status, 0);
    // 17 is the length of "usage: validator " with its closing space; the name of the command
    // follows it. Output that is too short compares as different.
    EXPECT_EQ(help.out.compare(0, 17 + std::strlen(command), std::string("usage: validator ") + command), 0)
        << help.out;
  }
  ToolRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("check"), std::string::npos);
  ToolRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // 10 is the length of "validator " with the space, so the version that follows can change
  // freely.
  EXPECT_EQ(version.out.compare(0, 10, "validator "), 0);
}

// Each level of nesting adds two spaces, and list elements appear as "[]" one level below their
// list. Values are quoted whatever their JSON type.
TEST_F(Tool, TraceIndentsEveryElementOnce) {
  std::string spec = Temp("spec.json", R"({"o": {"mode": "object", "attributes": {
      "n": {"mode": "value", "type": "integer"},
      "l": {"mode": "value-list", "$item": {"mode": "value", "type": "boolean"}}}}})");
  // x has no specification: it is traced as such but does not make the configuration invalid, so
  // the status stays 0 and "valid" closes the output.
  ToolRun result = Run({"check", "-", "--spec", spec, "--trace"}, R"({"o": {"n": 1, "l": [true], "x": 2}})");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "o (object)\n"
            "  n = \"1\" (integer)\n"
            "  l (value-list)\n"
            "    [] = \"true\" (boolean)\n"
            "  x = \"2\" (no specification)\n"
            "valid\n");
}

TEST_F(Tool, ParamChecksOneValueInItsContext) {
  // The part every case shares. The configuration supplies the context: what sibling parameters
  // hold and which names a "$ref" may take.
  std::vector<std::string> base = {"param", "--spec", ExamplePath("spec.json"), "--config",
                                   ExamplePath("config.json"), "--limits", ExamplePath("limits.json")};
  // Each row must start with the path and the value, as the trace below reads args[0] and args[1];
  // options may follow. In the last row 5 is one of the allowed bands, yet it is refused because
  // --previous says the band was 2.
  struct Case {
    std::vector<std::string> args;
    int status;
    // Empty means that only the status is checked, for results whose wording is not fixed here.
    std::string out;
  } const cases[] = {
      {{"vlans/guest/id", "300"}, 0, "valid\n"},
      {{"vlans/guest/id", "0"}, 1,
       "vlans/guest/id: invalid integer parameter value - out of range [1..4094] [integer] (value "
       "\"0\")\n"
       "  allowed: 1 to 4094\n"},
      // switch-type reads the sibling band of the same radio
      {{"wlan/radios/radio0/bandwidth", "80"}, 1, ""},
      {{"wlan/radios/radio1/bandwidth", "80"}, 0, "valid\n"},
      // "$ref" reads the configuration's VLAN names
      {{"wlan/vaps/guest/vlan", "staff"}, 0, "valid\n"},
      // an enum of a "$ref" lists the names it allows
      {{"wlan/vaps/guest/vlan", "nope"}, 1,
       "wlan/vaps/guest/vlan: invalid enum parameter value [enum] (value \"nope\")\n"
       "  allowed: management, staff, guest\n"},
      // a value-list path checks one element
      {{"wlan/vaps/guest/allowed-vlans", "5000"}, 1, ""},
      {{"wlan/radios/radio0/band", "5", "--previous", "2"}, 1,
       "wlan/radios/radio0/band: the band of a radio cannot be changed [immutable] (value \"5\")\n"
       "  allowed: 2, 5, 6\n"},
  };
  for (Case const& c : cases) {
    // A fresh copy for each row, or the arguments of earlier rows would pile up.
    std::vector<std::string> args = base;
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ToolRun result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    if (!c.out.empty()) {
      EXPECT_EQ(result.out, c.out);
    }
  }

  // Paths that do not lead to a single value: a whole object or list, an item, an unknown name,
  // something below a plain value, and the root. All are usage errors with status 2, not failed
  // checks with 1.
  for (char const* path : {"vlans", "vlans/guest", "wlan", "nothing/here", "vlans/guest/id/x", "/"}) {
    SCOPED_TRACE(path);
    ToolRun result = Run({"param", "--spec", ExamplePath("spec.json"), path, "1"});
    EXPECT_EQ(result.status, 2);
    // 16 is the length of "validator param:", so only the prefix is fixed.
    EXPECT_EQ(result.err.compare(0, 16, "validator param:"), 0) << result.err;
  }
}

// Without --config a type that reads other parameters of its object says
// what it assumed, rather than checking against silent defaults.
TEST_F(Tool, ParamWithoutAConfigurationSaysWhatItAssumed) {
  // channel takes no band from the specification, fixed names band 5 itself, and width depends on
  // its sibling band with a case for 2 alone. Each therefore leads to a different notice.
  std::string const radio = Temp("radio.json", R"({"radio": {"mode": "object", "attributes": {
      "band": {"mode": "value", "type": "enum", "range": [2, 5]},
      "channel": {"mode": "value", "type": "channel-list"},
      "fixed": {"mode": "value", "type": "channel-list", "band": 5},
      "width": {"mode": "value", "type": "switch-type", "switch-type-param": "band",
                "switch-type-cases": {"2": {"type": "enum", "range": ["20"]}}}}}})");
  // Channel 6 passes and 52 fails because 2.4 GHz is assumed. 36 passes for fixed, as the band
  // written in the specification replaces that assumption while bandwidth and country are still
  // assumed.
  struct Case {
    char const* path;
    char const* value;
    int status;
    char const* said;
  } const cases[] = {
      {"radio/channel", "6", 0, "band 2.4 GHz, bandwidth 20 MHz, country RU assumed"},
      {"radio/channel", "52", 1, "band 2.4 GHz, bandwidth 20 MHz, country RU assumed"},
      {"radio/fixed", "36", 0, "band 5 GHz, bandwidth 20 MHz, country RU assumed"},
      {"radio/width", "80", 1, "no \"band\", so no case of the switch-type applies"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.value);
    ToolRun const run = Run({"param", "--spec", radio, "--limits", ExamplePath("limits.json"), c.path, c.value});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // The comparison covers all of standard error, so the notice must come once, with nothing
    // around it, whether the value passed or failed.
    EXPECT_EQ(run.err, std::string("validator param: without --config: ") + c.said + "\n");
  }
  // With a configuration nothing is assumed.
  std::string const config = Temp("config.json", R"({"radio": {"band": 5, "bandwidth": 20, "country": "DE"}})");
  // Channel 36 is valid here because the configuration says band 5; with the assumed 2.4 GHz it
  // would be judged like 52 above. Bandwidth and country are read from the configuration too, so
  // no notice is left to give.
  ToolRun const given = Run({"param", "--spec", radio, "--config", config, "--limits",
                             ExamplePath("limits.json"), "radio/channel", "36"});
  EXPECT_EQ(given.status, 0) << given.out << given.err;
  EXPECT_EQ(given.err, "");
}

TEST_F(Tool, ValuesAndSpecPrintJson) {
  // The allowed names come from the configuration through a "$ref", so --config is needed for this
  // path.
  ToolRun values = Run({"values", "--spec", ExamplePath("spec.json"), "--config", ExamplePath("config.json"),
                       "wlan/vaps/guest/vlan"});
  EXPECT_EQ(values.status, 0) << values.err;
  EXPECT_NE(values.out.find("\"management\""), std::string::npos) << values.out;
  EXPECT_NE(values.out.find("\"guest\""), std::string::npos) << values.out;

  // One shape whatever the type.
  ToolRun range = Run({"values", "--spec", ExamplePath("spec.json"), "vlans/any/id"});
  EXPECT_EQ(range.out,
            "{\"version\": 1, \"path\": \"vlans/any/id\", \"values\": null, \"range\": [1,4094], "
            "\"description\": null}\n");
  ToolRun text = Run({"values", "--spec", ExamplePath("spec.json"), "system/hostname"});
  EXPECT_EQ(text.out,
            "{\"version\": 1, \"path\": \"system/hostname\", \"values\": null, \"range\": null, "
            "\"description\": \"string\"}\n");
  std::string const list = Temp("list.json", R"({"l": {"mode": "value-list", "$item": {"mode": "value",
      "type": "integer"}}})");
  ToolRun none = Run({"values", "--spec", list, "l", "--json"});
  // With no values, range or description to offer the status is 1, but the document is still
  // printed in full with nulls, so a reader can parse it either way.
  EXPECT_EQ(none.status, 1) << none.out << none.err;
  EXPECT_EQ(none.out,
            "{\"version\": 1, \"path\": \"l\", \"values\": null, \"range\": null, \"description\": "
            "null}\n");
  // A path that names no parameter is refused as param refuses it.
  for (char const* path : {"vlans", "nothing/here"}) {
    SCOPED_TRACE(path);
    ToolRun refused = Run({"values", "--spec", ExamplePath("spec.json"), path});
    // Status 2 tells a wrong path from a parameter that merely has nothing to list, which gave 1
    // above.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind("validator values: ", 0), 0u) << refused.err;
  }

  ToolRun spec = Run({"spec", "--spec", ExamplePath("spec.json"), "vlans/any/id"});
  EXPECT_EQ(spec.status, 0) << spec.err;
  EXPECT_NE(spec.out.find("4094"), std::string::npos) << spec.out;
  // The plain form prints nothing for an unknown path and leaves the answer to the status; with
  // --json the same lookup prints a document holding null.
  ToolRun missing = Run({"spec", "--spec", ExamplePath("spec.json"), "vlans/any/nothing"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  ToolRun json = Run({"spec", "--spec", ExamplePath("spec.json"), "vlans/any/nothing", "--json"});
  EXPECT_EQ(json.out, "{\"version\": 1, \"path\": \"vlans/any/nothing\", \"specification\": null}\n");
}

// Converts texts to booleans into a new file, turns that file back in place, and then checks that
// each kind of failure leaves the file it was to replace as it was.
TEST_F(Tool, ConvertWritesCompletelyOrNotAtAll) {
  std::string spec = Temp("spec.json", R"({"a": {"mode": "value", "type": "boolean"},
      "b": {"mode": "value", "type": "boolean"}})");
  std::string config = Temp("config.json", R"({"a": "true", "b": "false"})");
  std::string out = root_.Path("/work/out.json");

  ToolRun to_booleans = Run({"convert", "--to", "booleans", "--spec", spec, config, "-o", out});
  EXPECT_EQ(to_booleans.status, 0) << to_booleans.err;
  // With -o the result goes to the file, and standard output stays empty.
  EXPECT_EQ(to_booleans.out, "");
  ToolRun printed = Run({"check", out, "--spec", spec});  // the output parses
  EXPECT_EQ(printed.status, 0) << printed.err;
  std::string written = ReadFile(out);
  EXPECT_NE(written.find("true"), std::string::npos);
  // The word true must be there, but not in quotes: that is the difference between the boolean and
  // the text.
  EXPECT_EQ(written.find("\"true\""), std::string::npos) << written;

  // In place, back to texts.
  ToolRun in_place = Run({"convert", "--to=strings", "--spec", spec, out, "--output", out});
  EXPECT_EQ(in_place.status, 0) << in_place.err;
  EXPECT_NE(ReadFile(out).find("\"true\""), std::string::npos);

  // An invalid configuration is not converted, not even in part.
  std::string broken = Temp("broken.json", R"({"a": "true", "b": "yes"})");
  std::string before = ReadFile(broken);
  ToolRun partial = Run({"convert", "--to", "booleans", "--spec", spec, broken, "-o", broken});
  // An invalid value gives 1, while the input that does not parse, further down, gives 2.
  EXPECT_EQ(partial.status, 1);
  EXPECT_EQ(partial.err, "validator convert: " + broken +
                             ": b: invalid boolean parameter value; nothing written\n");
  EXPECT_EQ(partial.out, "");
  EXPECT_EQ(ReadFile(broken), before);
  std::string unparsable = Temp("unparsable.json", R"({"a": "true",)");
  // Names the input as the output again: a file that cannot be parsed must survive with its exact
  // content.
  ToolRun bad = Run({"convert", "--to", "booleans", "--spec", spec, unparsable, "-o", unparsable});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(ReadFile(unparsable), R"({"a": "true",)");

  // The folder does not exist, and the tool must report that instead of claiming success.
  ToolRun no_dir = Run({"convert", "--to", "booleans", "--spec", spec, config, "-o",
                       root_.Path("/work/no/such/dir/out.json")});
  EXPECT_EQ(no_dir.status, 2);
  ToolRun wrong = Run({"convert", "--to", "yaml", "--spec", spec, config});
  EXPECT_EQ(wrong.status, 2);
}

// Replacing a file by writing a new one and renaming it would lose the mode unless it is carried
// over.
TEST_F(Tool, ConvertKeepsPermissionsOfReplacedFile) {
  std::string spec = Temp("spec.json", R"({"a": {"mode": "value", "type": "boolean"}})");
  std::string config = Temp("config.json", R"({"a": "true"})");
  // 0640 differs from the 0644 a new file usually gets and from the 0600 of a typical temporary
  // file, so either one would be noticed.
  ASSERT_EQ(chmod(config.c_str(), 0640), 0);
  ToolRun result = Run({"convert", "--to", "booleans", "--spec", spec, config, "-o", config});
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat info;
  ASSERT_EQ(stat(config.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(Tool, MonitorChecksDocumentOrNode) {
  std::string spec = Temp("spec.json", R"({"radio": {"mode": "object", "attributes": {
      "band": {"mode": "value", "type": "integer", "range": [1, 3]}}}})");
  // noise and extra are not in the specification. The document still passes, so monitor judges
  // only what is described.
  std::string doc = Temp("doc.json", R"({"radio": {"band": 2, "noise": -90}, "extra": 1})");
  std::string bad = Temp("bad.json", R"({"radio": {"band": 7}})");
  EXPECT_EQ(Run({"monitor", doc, "--spec", spec}).status, 0);
  ToolRun whole = Run({"monitor", bad, "--spec", spec});
  EXPECT_EQ(whole.status, 1);
  // Unlike check, monitor prints no file, line or column; a line starts with the path of the
  // value.
  EXPECT_EQ(whole.out,
            "radio/band: invalid integer parameter value - out of range [1..3] (value \"7\")\n"
            "  allowed: 1 to 3\n");
  // With --path only that node is judged, and the report is the reason alone, without the
  // "allowed:" line of the whole document. The path works with a leading slash, as here, and
  // without one, as below.
  ToolRun node = Run({"monitor", bad, "--spec", spec, "--path", "/radio/band"});
  EXPECT_EQ(node.status, 1);
  EXPECT_EQ(node.out, "radio/band: invalid integer parameter value - out of range [1..3] (value \"7\")\n");
  EXPECT_EQ(Run({"monitor", doc, "--spec", spec, "--path", "radio"}).status, 0);
  // A node the document lacks gives 2, not 0, so a mistyped path cannot pass for a valid one.
  EXPECT_EQ(Run({"monitor", doc, "--spec", spec, "--path", "/radio/none"}).status, 2);
}

}  // namespace
