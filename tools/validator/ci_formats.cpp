/*
 * Turns check results into two machine formats, SARIF JSON and JUnit XML, behind the ReportWriter
 * interface: begin, then unit for each file, then end. The SARIF writer returns its results as
 * units arrive and keeps back the tables that they index, which end prints after them. The JUnit
 * writer returns nothing until end, because the suite's counts stand ahead of the cases. The two
 * failure functions build a whole document for a run that broke off, from the same head and tail
 * pieces, so both paths give the same document shape.
 */
#include "ci_formats.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "json_out.h"
#include "markup.h"

namespace validator_tool {

namespace {

// Leaves four brackets open: the document, the runs array, the one run and its results array.
// sarif_tail closes them in reverse, so a change to the nesting here needs the matching change
// there.
constexpr char kSarifHead[] =
    "{\"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\", \"version\": \"2.1.0\", "
    "\"runs\": [{\"results\": [";
// Stands in uriBaseId for the working directory; sarif_tail maps the same key to the real
// directory under originalUriBaseIds.
constexpr char kSourceRoot[] = "%SRCROOT%";

// Doubles the buffer from 4096 bytes until the path fits, the last try being 2 MiB. Other getcwd
// failures run through the same loop and also end in an empty string, which callers take as "not
// known": absolute paths then stay absolute and no base URI is written.
std::string working_directory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// A path as the path of a URI: unreserved characters and "/" as they are,
// every other byte percent-encoded.
std::string uri_path(std::string const& path) {
  static char const hex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a plain char of 0x80 or more can be negative, and c >> 4 would then
  // index before the table. A space (0x20) becomes "%20", and the UTF-8 bytes C3 A9 become
  // "%C3%A9".
  for (unsigned char const c : path) {
    bool const plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The artifactLocation of a file: relative to the working directory where
// it lies below it, else its absolute file URI; standard input has none.
std::string artifact_location(std::string const& file, std::string const& cwd, int index) {
  JsonObject object;
  if (file == "<stdin>") {
    object.raw("description", JsonObject().text("text", "standard input").str());
  } else if (!file.empty() && file[0] == '/') {
    // The closing slash keeps a sibling from matching: with cwd "/work", "/work/a.json" gives
    // "a.json", while "/work2/a.json" gets an absolute URI. The root already ends in its slash and
    // takes no second one.
    std::string const below = cwd == "/" ? cwd : cwd + "/";
    if (!cwd.empty() && file.compare(0, below.size(), below) == 0)
      object.text("uri", uri_path(file.substr(below.size()))).text("uriBaseId", kSourceRoot);
    else
      object.text("uri", "file://" + uri_path(file));
  } else {
    // A name that is not absolute is taken as below the working directory already; leading "./"
    // pairs go, so "././a.json" and "a.json" give the same URI.
    std::string relative = file;
    while (relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
    object.text("uri", uri_path(relative)).text("uriBaseId", kSourceRoot);
  }
  // A negative index leaves the member out, for the entries of the artifacts table itself and for
  // notifications.
  if (index >= 0) object.number("index", static_cast<long long>(index));
  return object.str();
}

// Line and column count from 1, and 0 means not known. Without a line there is no region at all,
// even if a column is given; without a column the region names just the line.
std::string physical_location(std::string const& file, std::string const& cwd, int index, int line,
                              int column) {
  JsonObject object;
  object.raw("artifactLocation", artifact_location(file, cwd, index));
  if (line > 0) {
    JsonObject region;
    region.number("startLine", static_cast<long long>(line));
    if (column > 0) region.number("startColumn", static_cast<long long>(column));
    object.raw("region", region.str());
  }
  return object.str();
}

std::string message(std::string const& text) { return JsonObject().text("text", text).str(); }

// Passes -1 as the artifact index, so a notification stands without the artifacts table;
// sarif_failure relies on that, as its table is empty.
std::string notification(ToolError const& error, std::string const& cwd) {
  JsonObject object;
  object.text("level", "error").raw("message", message(error.message));
  object.raw("descriptor", JsonObject().text("id", kind_name(error.kind)).str());
  if (!error.file.empty())
    object.raw("locations",
               "[" + JsonObject()
                         .raw("physicalLocation",
                              physical_location(error.file, cwd, -1, error.line, error.column))
                         .str() +
                   "]");
  return object.str();
}

// `rules` is finished JSON, an array, and goes in unquoted.
std::string tool_json(std::string const& rules) {
  JsonObject driver;
  driver.text("name", "validator").text("version", LIBVALIDATOR_VERSION).raw("rules", rules);
  return JsonObject().raw("driver", driver.str()).str();
}

// An invalid configuration still counts as a successful execution: the tool did its work and the
// findings tell the rest. Other statuses say that the run itself failed.
std::string invocation(int status, std::vector<std::string> const& notifications) {
  JsonObject object;
  object.boolean("executionSuccessful", status == kExitValid || status == kExitInvalid);
  object.number("exitCode", static_cast<long long>(status));
  object.raw("toolExecutionNotifications", json_array(notifications));
  return "[" + object.str() + "]";
}

// The tool and its rules can follow the results because members of a JSON object have no order.
// That lets results be written before the set of rules they name is known. The arguments, apart
// from `cwd`, are finished JSON; empty `properties` are left out.
std::string sarif_tail(std::string const& rules, std::string const& artifacts,
                       std::string const& invocations, std::string const& properties,
                       std::string const& cwd) {
  std::string out = "], \"tool\": " + tool_json(rules) + ", \"artifacts\": " + artifacts +
                    ", \"invocations\": " + invocations +
                    ", \"columnKind\": \"unicodeCodePoints\"";
  if (!cwd.empty()) {
    std::string const base = cwd == "/" ? "file:///" : "file://" + uri_path(cwd) + "/";
    out += ", \"originalUriBaseIds\": {\"" + std::string(kSourceRoot) +
           "\": " + JsonObject().text("uri", base).str() + "}";
  }
  if (!properties.empty()) out += ", \"properties\": " + properties;
  return out + "}]}\n";
}

class SarifWriter final : public ReportWriter {
 public:
  explicit SarifWriter(WriterSetup const& setup) : setup_(setup), cwd_(working_directory()) {}

  std::string begin() override { return kSarifHead; }

  // Registers the file even when it has no findings, so the artifacts table also lists valid
  // files. The returned text continues the results array that begin opened.
  std::string unit(Unit const& unit) override {
    int const artifact = artifact_index(unit.file);
    // Notes are told apart by message alone: one that comes back with many files is reported once,
    // with the place of its first occurrence.
    for (ToolError const& note : unit.notes)
      if (noted_.insert(note.message).second) notifications_.push_back(notification(note, cwd_));
    std::string out;
    // A file that could not be read has no finding of its own, so one is made up from the error
    // under the rule "input", and it then takes the same way as the others.
    if (unit.unreadable) {
      Entry entry;
      entry.rule = "input";
      entry.reason = unit.error.message;
      entry.line = unit.error.line;
      entry.column = unit.error_column;
      entry.properties = JsonObject().raw("error", error_json(unit.error)).str();
      out += separator() + result(entry, unit.file, artifact);
    }
    for (Entry const& entry : unit.entries) out += separator() + result(entry, unit.file, artifact);
    return out;
  }

  std::string end(Totals const& totals) override {
    std::string properties = "{\"summary\": " + totals_json(totals);
    // `members` is a fragment of JSON members without braces, such as "\"specification\": {...}",
    // so it can be joined on after the summary.
    if (!setup_.members.empty()) properties += ", " + setup_.members;
    properties += "}";
    return sarif_tail(json_array(rules_), json_array(artifacts_),
                      invocation(totals.status, notifications_), properties, cwd_);
  }

 private:
  // The flag lives in the writer, not in unit, since all units share one array: the very first
  // result gets a newline, later ones a comma as well, and a unit without results leaves the flag
  // as it is.
  std::string separator() {
    bool const first = first_;
    first_ = false;
    return first ? "\n" : ",\n";
  }

  // The index is the table's size before the append, hence the entry's position in the printed
  // array. Entries are only appended, so indexes already handed out in earlier results stay right.
  int artifact_index(std::string const& file) {
    auto const found = artifact_of_.find(file);
    if (found != artifact_of_.end()) return found->second;
    int const index = static_cast<int>(artifacts_.size());
    artifacts_.push_back(JsonObject().raw("location", artifact_location(file, cwd_, -1)).str());
    artifact_of_.emplace(file, index);
    return index;
  }

  // Works as artifact_index does: if "mode" comes first and "key" second, they get 0 and 1, and a
  // later "mode" gets 0 again. Without a rule_text function the rule's own name is its
  // description.
  int rule_index(std::string const& rule) {
    auto const found = rule_of_.find(rule);
    if (found != rule_of_.end()) return found->second;
    int const index = static_cast<int>(rules_.size());
    std::string const text = setup_.rule_text ? setup_.rule_text(rule) : rule;
    rules_.push_back(JsonObject().text("id", rule).raw("shortDescription", message(text)).str());
    rule_of_.emplace(rule, index);
    return index;
  }

  std::string result(Entry const& entry, std::string const& file, int artifact) {
    // A finding without a rule goes under the command's name, so ruleId and the rules table do not
    // get an empty id.
    std::string const rule = entry.rule.empty() ? std::string(setup_.command) : entry.rule;
    JsonObject location;
    location.raw("physicalLocation",
                 physical_location(file, cwd_, artifact, entry.line, entry.column));
    if (!entry.path.empty())
      location.raw("logicalLocations",
                   "[" + JsonObject().text("fullyQualifiedName", entry.path).text("kind", "member").str() +
                       "]");
    JsonObject object;
    object.text("ruleId", rule).number("ruleIndex", static_cast<long long>(rule_index(rule)));
    object.text("level", entry.warning ? "warning" : "error");
    object.raw("message", message(entry_message(entry)));
    object.raw("locations", "[" + location.str() + "]");
    if (!entry.properties.empty()) object.raw("properties", entry.properties);
    return object.str();
  }

  WriterSetup setup_;
  std::string cwd_;
  bool first_ = true;
  std::vector<std::string> rules_;
  std::map<std::string, int> rule_of_;
  std::vector<std::string> artifacts_;
  std::map<std::string, int> artifact_of_;
  std::vector<std::string> notifications_;
  std::set<std::string> noted_;
};

// Brings its own quotes, so callers write it straight after the equals sign.
std::string attribute(std::string const& text) { return "\"" + markup_text(text, false) + "\""; }

// Both texts pass through markup_text here, so callers hand them over as plain text.
std::string element(char const* name, std::string const& type, std::string const& message_text,
                    std::string const& body) {
  return std::string("      <") + name + " type=" + attribute(type) +
         " message=" + attribute(message_text) + ">" + markup_text(body, false) + "</" + name +
         ">\n";
}

// The document has a single suite, so the same counts go on both the outer and the inner element.
// `tests` comes from the caller rather than from the totals.
std::string suite_head(std::string const& name, Totals const& totals, size_t tests) {
  std::string counts = " tests=\"" + std::to_string(tests) + "\" failures=\"" +
                       std::to_string(totals.failed) + "\" errors=\"" +
                       std::to_string(totals.errors) + "\"";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=" +
                    attribute(name) + counts + ">\n  <testsuite name=" + attribute(name) + counts +
                    " skipped=\"0\">\n    <properties>\n";
  for (auto const& [key, count] : totals.counts)
    out += "      <property name=" + attribute(key) + " value=\"" + std::to_string(count) + "\"/>\n";
  out += "      <property name=\"exit-status\" value=\"" + std::to_string(totals.status) + "\"/>\n";
  return out + "    </properties>\n";
}

constexpr char kSuiteTail[] = "  </testsuite>\n</testsuites>\n";

// Holds the text of the cases in memory until end, so its size grows with the number of files and
// findings.
class JunitWriter final : public ReportWriter {
 public:
  explicit JunitWriter(WriterSetup const& setup)
      : name_(std::string("validator ") + setup.command),
        classname_(std::string("validator.") + setup.command) {}

  // The suite's counts come first in the document: the cases wait for them.
  std::string unit(Unit const& unit) override {
    // Counts valid files too, as each unit becomes one test case.
    ++tests_;
    std::string body;
    std::string out;
    for (ToolError const& note : unit.notes)
      body += element("error", kind_name(note.kind), note.message, note.message);
    if (unit.unreadable)
      body += element("error", "input", unit.error.message,
                      place(unit.file, unit.error.line, unit.error.column) + ": " + unit.error.message);
    for (Entry const& entry : unit.entries) {
      // A warning must not turn the case into a failure, so its text is put aside for system-out,
      // which follows the failures and errors.
      if (entry.warning) {
        out += entry.text;
        continue;
      }
      // Findings of a file without a verdict are errors, not failures: they do not show that the
      // configuration is wrong.
      body += element(unit.judged ? "failure" : "error", entry.rule, entry_message(entry), entry.text);
    }
    if (!out.empty()) body += "      <system-out>" + markup_text(out, false) + "</system-out>\n";
    cases_ += "    <testcase classname=" + attribute(classname_) + " name=" + attribute(unit.file);
    // An empty body means nothing to report, and the case closes itself; test reports read that as
    // passed.
    cases_ += body.empty() ? "/>\n" : ">\n" + body + "    </testcase>\n";
    return std::string();
  }

  std::string end(Totals const& totals) override {
    return suite_head(name_, totals, tests_) + cases_ + kSuiteTail;
  }

 private:
  std::string name_;
  std::string classname_;
  size_t tests_ = 0;
  std::string cases_;
};

}  // namespace

std::unique_ptr<ReportWriter> make_sarif_writer(WriterSetup const& setup) {
  return std::make_unique<SarifWriter>(setup);
}

std::unique_ptr<ReportWriter> make_junit_writer(WriterSetup const& setup) {
  return std::make_unique<JunitWriter>(setup);
}

// The results array stays empty, as the tail follows the head directly; the reason is the one
// notification. The command goes unused, since the tool's name in SARIF is fixed.
std::string sarif_failure(char const*, ToolError const& error) {
  std::string const cwd = working_directory();
  return kSarifHead + sarif_tail("[]", "[]", invocation(exit_status(error.kind), {notification(error, cwd)}),
                                 "", cwd);
}

// Makes up a suite of one case with one error. `command` may be null and then counts as empty; an
// error without a file gives the case the suite's name, and one without a place leaves out the
// "PLACE: " prefix.
std::string junit_failure(char const* command, ToolError const& error) {
  std::string const name = std::string("validator ") + (command ? command : "");
  Totals totals;
  totals.errors = 1;
  totals.status = exit_status(error.kind);
  std::string const shown = place(error.file, error.line, error.column);
  return suite_head(name, totals, 1) + "    <testcase classname=" +
         attribute(std::string("validator.") + (command ? command : "")) +
         " name=" + attribute(error.file.empty() ? name : error.file) + ">\n" +
         element("error", kind_name(error.kind), error.message,
                 (shown.empty() ? "" : shown + ": ") + error.message) +
         "    </testcase>\n" + kSuiteTail;
}

}  // namespace validator_tool
