// Which specification applies to a document: the client's settings, the
// nearest project file, patterns, and what a document is by its content.

#include "project.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "uri.h"

namespace validator_lsp {
namespace {

using libvalidator::testing::DeviceRoot;
using libvalidator::testing::Json;

// Checks how a document gets its role and settings, and the path and URI helpers this rests on.
// Project files are written below a temporary root, documents are handed over as parsed trees, and
// `assign` must return the role and the resolved specification path. `read_settings` turns a
// settings object into absolute paths and appends what is wrong to a list of problems; the
// client's settings in the role table come from it too. The URI test needs no files.
char const kSpecification[] =
    R"({"system": {"mode": "object", "attributes": {}}, "x": {"mode": "value", "type": "integer"}})";
// The object `system` has a member `mode` here too, but the document must still count as a
// configuration: a member of that name is not enough to make a specification.
char const kConfiguration[] = R"({"system": {"mode": "open"}, "x": 1})";

class Project : public ::testing::Test {
 protected:
  std::string Write(std::string const& name, std::string const& content) {
    return root_.Write("/work/" + name, content);
  }
  std::string Path(std::string const& name) const { return root_.Path("/work/" + name); }

  // GoogleTest builds a new fixture for each TEST_F, so project files written by one test are not
  // in the root object of the next.
  DeviceRoot root_;
};

struct RoleCase {
  char const* document;
  char const* text;
  bool client;  // the client's settings apply
  Role role;
  char const* specification;  // below /work, "" for none
};

// The two project files are the only files written. The documents themselves exist just as text,
// so their roles must come from path, settings and parsed content.
TEST_F(Project, AssignsEachDocumentItsRole) {
  Write(".validator.json", R"({"specification": "spec.json", "limits": "limits.json"})");
  // Both members are relative to `sites`: the specification becomes /work/site-spec.json, and the
  // pattern takes sites/a/ap-1.json but not sites/a/notes.json, which therefore gets no role and
  // no specification.
  Write("sites/.validator.json",
        R"({"specification": "../site-spec.json", "files": ["*/ap-*.json"]})");
  std::vector<SettingsProblem> problems;
  // The pattern takes client/ap.json but not ap.json, so the last row passes these settings and
  // still expects the project file's spec.json.
  auto const client_tree = Json(R"({"specification": "other.json", "files": ["client/*"]})");
  Settings const client = read_settings(client_tree.get(), Path(""), problems);
  RoleCase const cases[] = {
      {"ap.json", kConfiguration, false, Role::configuration, "spec.json"},
      {"deep/er/ap.json", kConfiguration, false, Role::configuration, "spec.json"},
      {"spec.json", kSpecification, false, Role::specification, "spec.json"},
      // a specification by its content, wherever it is
      {"drafts/new.json", kSpecification, false, Role::specification, "spec.json"},
      {"spec.json", "{ broken", false, Role::specification, "spec.json"},
      {"limits.json", R"({"ports": {}})", false, Role::surroundings, "spec.json"},
      {".validator.json", "{}", false, Role::project, ""},
      // the nearest project file decides, with its patterns
      {"sites/a/ap-1.json", kConfiguration, false, Role::configuration, "site-spec.json"},
      {"sites/a/notes.json", kConfiguration, false, Role::unknown, ""},
      // the client's settings, for the documents their patterns take
      {"client/ap.json", kConfiguration, true, Role::configuration, "other.json"},
      {"ap.json", kConfiguration, true, Role::configuration, "spec.json"},
  };
  for (RoleCase const& c : cases) {
    SCOPED_TRACE(c.document);
    // The text "{ broken" is no JSON, so that row can get its role only from its path, which the
    // project file names as the specification.
    libvalidator::Tree const tree(cfg_parse_buffer(c.text));
    Assignment const assigned = assign(Path(c.document), c.client ? &client : nullptr, tree.get());
    EXPECT_EQ(assigned.role, c.role);
    // `Path("")` would give the folder itself, so a row without a specification is compared with
    // the empty string instead.
    EXPECT_EQ(assigned.settings.specification, *c.specification ? Path(c.specification) : "");
  }
}

TEST_F(Project, ReadsTheSettingsFormAndSaysWhatIsWrong) {
  std::vector<SettingsProblem> problems;
  // Relative members are joined to /p/q and folded, so "../l.json" gives /p/l.json, while the
  // absolute "/etc/rt" stays as it is. None of these files exists; resolving them is work on the
  // text alone.
  auto const tree = Json(R"({"specification": "s.json", "limits": "../l.json", "strict": true,
                             "route-tables": "/etc/rt", "files": ["a/*.json"], "colour": 1})");
  Settings const settings = read_settings(tree.get(), "/p/q", problems);
  EXPECT_EQ(settings.specification, "/p/q/s.json");
  EXPECT_EQ(settings.limits, "/p/l.json");
  EXPECT_EQ(settings.route_tables, "/etc/rt");
  EXPECT_TRUE(settings.strict);
  EXPECT_EQ(settings.files, std::vector<std::string>{"/p/q/a/*.json"});
  // An unknown member is reported without being an error, and the members beside it still take
  // effect.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].member, "colour");
  EXPECT_FALSE(problems[0].error);

  problems.clear();
  // Three members of the wrong type give three errors, and the two values checked stay empty
  // rather than half read.
  auto const wrong = Json(R"({"specification": 5, "strict": "yes", "files": "a.json"})");
  Settings const none = read_settings(wrong.get(), "/p", problems);
  EXPECT_EQ(none.specification, "");
  EXPECT_TRUE(none.files.empty());
  ASSERT_EQ(problems.size(), 3u);
  for (SettingsProblem const& problem : problems) EXPECT_TRUE(problem.error) << problem.member;
}

TEST_F(Project, AProjectFileThatCannotServeSaysWhy) {
  struct Case {
    char const* text;
    char const* problem;
  } const cases[] = {
      {"{ nope", "line 1, column 3: "},
      {"[1]", "not a JSON object"},
      {R"({"limits": "l.json"})", "it names no \"specification\""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case overwrites the same file, so `assign` must see its present content and not that of
    // the case before.
    Write(".validator.json", c.text);
    Assignment const assigned = assign(Path("ap.json"), nullptr, nullptr);
    EXPECT_EQ(assigned.role, Role::unknown);
    // `rfind(..., 0)` yields 0 only for a prefix. The message must begin with the project file's
    // path; for "{ nope" the place follows, column 3 being the "n" after the brace and the space.
    EXPECT_EQ(assigned.problem.rfind(Path(".validator.json") + ": " + c.problem, 0), 0u)
        << assigned.problem;
  }
}

// An empty path stands for a URI that names no local file: another host, or a scheme other than
// file.
TEST(Uri, FileUrisAndPaths) {
  struct Case {
    char const* uri;
    char const* path;
  } const cases[] = {
      {"file:///a/b.json", "/a/b.json"},
      {"file:///a%20b/c%C3%A9.json", "/a b/c\xc3\xa9.json"},
      {"file://localhost/a.json", "/a.json"},
      {"file://elsewhere/a.json", ""},
      {"untitled:Untitled-1", ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(uri_path(c.uri), c.path);
  }
  EXPECT_EQ(path_uri("/a b/c\xc3\xa9.json"), "file:///a%20b/c%C3%A9.json");
  // Unescaped, "#" would start a fragment, "?" a query and "%" an escape, so the round trip fails
  // unless `path_uri` encodes all three.
  EXPECT_EQ(uri_path(path_uri("/x/#%?.json")), "/x/#%?.json");
  EXPECT_EQ(absolute_path("../b/./c.json", "/x/y"), "/x/b/c.json");
  // A ".." at the root has nothing to remove and stays at the root.
  EXPECT_EQ(absolute_path("/../a", "/x"), "/a");
  EXPECT_EQ(parent_folder("/a.json"), "/");
}

}  // namespace
}  // namespace validator_lsp
