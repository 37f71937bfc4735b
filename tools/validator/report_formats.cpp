/*
 * Turns units of results into the output format chosen on the command line. use_format_of runs
 * first and also installs the callback that renders a failure in that format; make_writer then
 * gives a writer whose begin, unit and end return pieces of text that the caller joins in that
 * order. The text, JSON, JSON Lines and GitHub writers are defined here, while SARIF and JUnit
 * come from their own factories.
 */
#include "report_formats.h"

#include <set>

#include "color.h"
#include "json_out.h"
#include "ci_formats.h"

namespace validator_tool {

namespace {

// Set by use_format_of and read later by its failure callback, which captures nothing and so needs
// the value to outlive that call.
Format chosen_format = Format::text;

// GitHub's escapes: of a message, and of a property (file, title).
std::string github_data(std::string const& text) {
  std::string out;
  // One pass over the text, so the percent signs that the escapes bring in are not escaped again:
  // "100%" and a newline become "100%25%0A".
  for (char const c : well_formed_utf8(text)) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

// Properties are separated by commas and ended by colons, so both are escaped on top of the
// message's escapes. Those contain neither character, which lets the two passes run one after the
// other: "a,b:1" becomes "a%2Cb%3A1".
std::string github_property(std::string const& text) {
  std::string out;
  for (char const c : github_data(text)) {
    switch (c) {
      case ':': out += "%3A"; break;
      case ',': out += "%2C"; break;
      default: out += c;
    }
  }
  return out;
}

// Builds one workflow command line, such as "::error
// file=a.json,line=3,col=5,title=type::message". Empty strings and numbers of 0 or less leave
// their property out, and a column without a line is dropped too.
std::string annotation(char const* level, std::string const& file, int line, int column,
                       std::string const& title, std::string const& message) {
  std::string properties;
  auto add = [&](char const* name, std::string const& value) {
    // A space sets the first property off from the level, a comma each later one from its
    // neighbour.
    properties += (properties.empty() ? " " : ",") + std::string(name) + "=" + value;
  };
  // Standard input is no file of the repository.
  if (!file.empty() && file != "<stdin>") add("file", github_property(file));
  if (line > 0) {
    add("line", std::to_string(line));
    if (column > 0) add("col", std::to_string(column));
  }
  if (!title.empty()) add("title", github_property(title));
  return std::string("::") + level + properties + "::" + github_data(message) + "\n";
}

class TextWriter final : public ReportWriter {
 public:
  std::string unit(Unit const& unit) override { return unit.text; }
  std::string end(Totals const&) override { return std::string(); }
};

// With several configurations the pieces form one document: begin opens the array, unit adds the
// reports and end closes it, so all three must be called, in that order. With a single one, the
// unit's JSON is the whole document and the other two return nothing.
class JsonWriter final : public ReportWriter {
 public:
  explicit JsonWriter(WriterSetup const& setup) : setup_(setup) {}
  std::string begin() override {
    return setup_.several ? "{\"version\": " + std::to_string(kJsonVersion) + ", \"reports\": [\n"
                          : std::string();
  }
  std::string unit(Unit const& unit) override {
    if (!setup_.several) return unit.json + "\n";
    // The separator goes before a report, not after it, since a unit can't know whether another
    // follows; this keeps a trailing comma out of the array.
    std::string const out = (first_ ? "" : ",\n") + unit.json;
    first_ = false;
    return out;
  }
  std::string end(Totals const& totals) override {
    if (!setup_.several) return std::string();
    // Without any unit the line break from begin already stands before the bracket, so none is
    // added.
    std::string out = std::string(first_ ? "" : "\n") + "], \"summary\": " + totals_json(totals);
    // Inserted as it is: `members` must already be valid JSON members without a comma at either
    // end.
    if (!setup_.members.empty()) out += ", " + setup_.members;
    return out + "}\n";
  }

 private:
  WriterSetup setup_;
  bool first_ = true;
};

// Each unit's JSON must hold no line break, as one line is one document. The summary line has its
// own "summary" member, which tells it from the reports.
class JsonLinesWriter final : public ReportWriter {
 public:
  explicit JsonLinesWriter(WriterSetup const& setup) : setup_(setup) {}
  std::string unit(Unit const& unit) override { return unit.json + "\n"; }
  std::string end(Totals const& totals) override {
    if (!setup_.several) return std::string();
    return json_document().raw("summary", totals_json(totals)).str() + "\n";
  }

 private:
  WriterSetup setup_;
};

class GithubWriter final : public ReportWriter {
 public:
  explicit GithubWriter(WriterSetup const& setup) : setup_(setup) {}
  std::string unit(Unit const& unit) override {
    std::string out;
    // `noted_` lives as long as the writer, so a note repeated by many units is shown once per
    // run. The message alone is compared, not the kind; entries are not filtered this way.
    for (ToolError const& note : unit.notes)
      if (noted_.insert(note.message).second) out += annotation("error", "", 0, 0, kind_name(note.kind), note.message);
    if (unit.unreadable)
      out += annotation("error", unit.file, unit.error.line, unit.error_column, "input",
                        unit.error.message);
    for (Entry const& entry : unit.entries)
      out += annotation(entry.warning ? "warning" : "error", unit.file, entry.line, entry.column,
                        entry.rule, entry_message(entry));
    return out;
  }
  std::string end(Totals const& totals) override {
    return annotation("notice", "", 0, 0, std::string("validator ") + setup_.command, totals.text);
  }

 private:
  WriterSetup setup_;
  std::set<std::string> noted_;
};

}  // namespace

// For path "a/b", reason "too long" and detail "max 5" this gives "a/b: too long (max 5)".
std::string entry_message(Entry const& entry) {
  std::string message = entry.path.empty() ? entry.reason : entry.path + ": " + entry.reason;
  if (!entry.detail.empty()) message += " (" + entry.detail + ")";
  return message;
}

std::string totals_json(Totals const& totals) {
  JsonObject object;
  for (auto const& [name, count] : totals.counts)
    object.number(name.c_str(), static_cast<long long>(count));
  return object.str();
}

// Names must match exactly, case included; `format` is left untouched when none does.
bool parse_format(std::string const& name, Format& format) {
  static struct {
    char const* name;
    Format format;
  } const names[] = {{"text", Format::text},   {"json", Format::json},   {"jsonl", Format::jsonl},
                     {"sarif", Format::sarif}, {"junit", Format::junit}, {"github", Format::github}};
  for (auto const& entry : names)
    if (name == entry.name) {
      format = entry.format;
      return true;
    }
  return false;
}

std::string failure_document(Format format, char const* command, ToolError const& error) {
  switch (format) {
    case Format::text: return std::string();
    case Format::json:
    case Format::jsonl: return json_document().raw("error", error_json(error)).str() + "\n";
    case Format::github:
      return annotation("error", error.file, error.line, error.column, kind_name(error.kind),
                        error.message);
    case Format::sarif: return sarif_failure(command, error);
    case Format::junit: return junit_failure(command, error);
  }
  return std::string();
}

// Scans the raw arguments without judging them. The last format option wins, so "--format=junit
// --json" gives json, and an unknown name falls back to text even after a good one. A final
// "--format" without a name changes nothing.
Format use_format_of(int argc, char** argv, char const* command) {
  static char const* command_name = nullptr;
  command_name = command;
  Format format = Format::text;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    // What follows "--" is an operand, even if it looks like an option.
    if (arg == "--") break;
    if (arg == "--json") format = Format::json;
    std::string name;
    if (arg.compare(0, 9, "--format=") == 0)
      name = arg.substr(9);
    else if (arg == "--format" && i + 1 < argc)
      name = argv[++i];
    else
      continue;
    if (!parse_format(name, format)) format = Format::text;
  }
  chosen_format = format;
  if (format != Format::text) set_color(ColorWhen::never);
  if (format == Format::json || format == Format::jsonl) set_json_output(true);
  // Runs when a failure is reported, which may be long after this function returned; hence the
  // static copies of the format and the command. A null `from` means the command given here.
  set_failure_document([](char const* from, ToolError const& error) {
    return failure_document(chosen_format, from ? from : command_name, error);
  });
  return format;
}

// The JSON, JSON Lines and GitHub writers keep their own copy of the setup, but the `command`
// pointer in it is copied as a pointer, so its string must outlive the writer.
std::unique_ptr<ReportWriter> make_writer(WriterSetup const& setup) {
  switch (setup.format) {
    case Format::json: return std::make_unique<JsonWriter>(setup);
    case Format::jsonl: return std::make_unique<JsonLinesWriter>(setup);
    case Format::github: return std::make_unique<GithubWriter>(setup);
    case Format::sarif: return make_sarif_writer(setup);
    case Format::junit: return make_junit_writer(setup);
    case Format::text: break;
  }
  return std::make_unique<TextWriter>();
}

}  // namespace validator_tool
