/*
 * Runs a Node script on files from a temporary directory and turns its output lines into answers
 * for the tests. The two judging functions write their input through Scratch, pass the paths to
 * Run and check that as many answers came back as questions were asked. They report failures as
 * gtest expectations, so they need a running test around them, and callers ask AjvReady first so
 * that a machine without Node or ajv skips.
 */
#include "ajv_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "libvalidator/json_text.h"

namespace libvalidator {
namespace testing {

namespace {

// A directory of its own for one run's files, removed with it.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/libvalidator-schema-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array. If it fails, dir_ stays empty
    // and the destructor removes nothing.
    if (mkdtemp(pattern)) dir_ = pattern;
  }
  ~Scratch() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string Write(char const* name, std::string const& content) const {
    std::string const path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Node opens the path.
    std::ofstream(path) << content;
    return path;
  }

 private:
  std::string dir_;
};

std::vector<std::string> Run(std::string const& arguments, std::string* errors) {
  std::string const command = std::string(LIBVALIDATOR_NODE) + " " + LIBVALIDATOR_AJV_JUDGE + " " +
                              LIBVALIDATOR_AJV_DIR + " " + arguments + " 2>&1";
  std::vector<std::string> lines;
  FILE* out = popen(command.c_str(), "r");
  // No error text is set here; the callers notice by the count of answers.
  if (!out) return lines;
  std::string text;
  char buffer[65536];
  // Reads to the end before pclose, so the child cannot hang on a full pipe.
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  int const status = pclose(out);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // After a failure the output, stderr included, is a message and not verdicts, so no line of it
  // is passed on.
  if (status != 0) {
    *errors = text.substr(0, 4000);
    lines.clear();
  }
  return lines;
}

}  // namespace

bool AjvReady(std::string* why) {
  std::string const node = LIBVALIDATOR_NODE;
  // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing.
  if (node.empty() || node.find("NOTFOUND") != std::string::npos) {
    *why = "no node found when the build was configured (scripts/install-deps.sh --tests)";
    return false;
  }
  if (access((std::string(LIBVALIDATOR_AJV_DIR) + "/dist/2020.js").c_str(), R_OK) != 0) {
    *why = std::string("no ajv at ") + LIBVALIDATOR_AJV_DIR + " (scripts/install-deps.sh --tests)";
    return false;
  }
  return true;
}

std::vector<std::string> AjvJudge(std::string const& schema, std::vector<std::string> const& documents) {
  if (documents.empty()) return {};
  Scratch scratch;
  std::string cases;
  // One document per line, so a document must not contain a raw newline.
  for (std::string const& document : documents) cases += document + "\n";
  std::string errors;
  std::vector<std::string> verdicts =
      Run("schema " + scratch.Write("schema.json", schema) + " " + scratch.Write("cases.jsonl", cases), &errors);
  EXPECT_TRUE(errors.empty()) << errors;
  EXPECT_EQ(verdicts.size(), documents.size());
  // Callers index verdicts by document, so a partial answer is dropped whole.
  if (verdicts.size() != documents.size()) verdicts.clear();
  return verdicts;
}

std::vector<bool> EcmaMatches(std::vector<std::pair<std::string, std::vector<std::string>>> const& cases) {
  Scratch scratch;
  std::string lines;
  size_t count = 0;
  for (auto const& [pattern, texts] : cases) {
    std::string line = "{\"source\": ";
    json_append_quoted(line, pattern, JsonBytes::keep);
    line += ", \"texts\": [";
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i) line += ", ";
      json_append_quoted(line, texts[i], JsonBytes::keep);
    }
    lines += line + "]}\n";
    count += texts.size();
  }
  std::string errors;
  std::vector<std::string> const out = Run("patterns " + scratch.Write("patterns.jsonl", lines), &errors);
  EXPECT_TRUE(errors.empty()) << errors;
  std::vector<bool> matches;
  // The answers are flat across patterns: two patterns with 3 and 2 texts give 5 entries.
  for (std::string const& line : out) matches.push_back(line == "1");
  EXPECT_EQ(matches.size(), count);
  return matches;
}

}  // namespace testing
}  // namespace libvalidator
