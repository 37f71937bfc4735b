// `validator channels --svg` and `--countries`: the picture holds the plan's
// numbers and renders.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::ExamplePath;
using testing::ReadFile;
using testing::RunTool;
using testing::ToolRun;

// Runs the channels tool, reads back the SVG it wrote and holds the picture against the JSON plan
// printed by the same run. Collect walks the parsed XML and turns a g element into a Bar, with
// TextOf reading its labels as Text values; the first test then matches bars to plan rows by
// channel number. The remaining tests check that rsvg-convert can turn the picture into a PNG,
// which statuses and messages failures give, and what --countries prints.
struct Text {
  std::string content;
  double x = 0, y = 0;
  bool rotated = false;  // written downwards
  std::string center_channel;  // data-center-channel
};

// One channel's group: its bar and what is written on it.
struct Bar {
  // Read with atoi, so a missing attribute gives 0. high minus low is the span in MHz that the
  // bar's width is measured against.
  int channel = 0, low = 0, high = 0;
  bool dfs = false;
  double x = 0, y = 0, width = 0, height = 0;
  // Kept as text, so that an absent attribute stays empty and differs from a limit of 0.
  std::string tx_power, eirp;
  std::vector<Text> power;
  std::vector<Text> centers;
};

// xmlGetProp returns an allocated string, which is copied and then freed here. A missing attribute
// gives null and ends up as an empty string, so callers cannot tell the two apart.
std::string Attribute(xmlNode* node, char const* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<xmlChar const*>(name));
  std::string text = value ? reinterpret_cast<char const*>(value) : "";
  xmlFree(value);
  return text;
}

// atof never fails: a missing or non-numeric attribute reads as 0, and anything after the leading
// number is ignored.
double Number(xmlNode* node, char const* name) { return std::atof(Attribute(node, name).c_str()); }

Text TextOf(xmlNode* node) {
  Text text;
  xmlChar* content = xmlNodeGetContent(node);
  text.content = content ? reinterpret_cast<char const*>(content) : "";
  xmlFree(content);
  std::string const transform = Attribute(node, "transform");
  text.rotated = transform.find("rotate(90)") != std::string::npos;
  text.x = Number(node, "x");
  text.y = Number(node, "y");
  // sscanf stores values as it matches: "translate(120.5 40) rotate(90)" sets x to 120.5 and y to
  // 40. A transform that does not begin with translate matches nothing and leaves the x and y
  // attributes read above in place.
  if (!transform.empty()) std::sscanf(transform.c_str(), "translate(%lf %lf)", &text.x, &text.y);
  text.center_channel = Attribute(node, "data-center-channel");
  return text;
}

// Appends to bars in document order and adds to power_texts, so the caller must start power_texts
// at 0. The loop handles siblings and the recursion handles depth. A g without a channel rect
// still adds a Bar, so a stray group shows up in the count compared with the plan.
void Collect(xmlNode* node, std::vector<Bar>& bars, int& power_texts) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::string const name = reinterpret_cast<char const*>(node->name);
    if (name == "g") {
      Bar bar;
      for (xmlNode* part = node->children; part; part = part->next) {
        // libxml2 keeps the whitespace between tags as nodes named "text", the same name as SVG's
        // text element, so the node type has to be checked before the name.
        if (part->type != XML_ELEMENT_NODE) continue;
        std::string const part_name = reinterpret_cast<char const*>(part->name);
        std::string const kind = Attribute(part, "class");
        if (part_name == "rect" && kind == "channel") {
          bar.channel = std::atoi(Attribute(part, "data-channel").c_str());
          bar.low = std::atoi(Attribute(part, "data-low").c_str());
          bar.high = std::atoi(Attribute(part, "data-high").c_str());
          bar.dfs = Attribute(part, "data-dfs") == "true";
          bar.x = Number(part, "x");
          bar.y = Number(part, "y");
          bar.width = Number(part, "width");
          bar.height = Number(part, "height");
          bar.tx_power = Attribute(part, "data-tx-power-max");
          bar.eirp = Attribute(part, "data-eirp-max");
        }
        if (part_name == "text" && kind == "power") bar.power.push_back(TextOf(part));
        if (part_name == "text" && kind == "center") bar.centers.push_back(TextOf(part));
      }
      power_texts += static_cast<int>(bar.power.size());
      bars.push_back(bar);
      // The group's direct children have been read; going deeper would count nested groups as bars
      // of their own.
      continue;
    }
    // Any other element, such as the svg root, may hold groups further down.
    Collect(node->children, bars, power_texts);
  }
}

class ChannelsPicture : public ::testing::Test {
 protected:
  // Writing a placeholder makes the directory the pictures go into; the tool itself reports an
  // error when the directory is missing.
  void SetUp() override { root_.Write("/work/.keep", ""); }
  DeviceRoot root_;
};

TEST_F(ChannelsPicture, DrawsThePlanItPrints) {
  struct Case {
    std::vector<std::string> setting;
    bool across;  // the power limits fit across the bars
  } const cases[] = {
      {{"--country", "DE", "--band", "5", "--bandwidth", "20", "--dfs"}, false},
      {{"--country", "DE", "--band", "5", "--bandwidth", "80", "--dfs"}, true},
      {{"--country", "DE", "--band", "5", "--bandwidth", "160", "--dfs"}, true},
      {{"--country", "US", "--band", "2", "--bandwidth", "40", "--sideband", "upper"}, true},
  };
  for (Case const& c : cases) {
    std::string joined;
    for (std::string const& arg : c.setting) joined += arg + " ";
    SCOPED_TRACE(joined);
    std::string const svg = root_.Path("/work/plan.svg");
    std::vector<std::string> args = {"channels", "--limits", ExamplePath("limits.json"),
                                     "--json",   "--svg",    svg};
    args.insert(args.end(), c.setting.begin(), c.setting.end());
    ToolRun const run = RunTool(root_, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The Tree keeps the parsed plan alive for the whole case, as channels and its rows are read
    // from within it.
    libvalidator::Tree plan(cfg_parse_buffer(run.out.c_str()));
    ASSERT_NE(plan, nullptr) << run.out;
    lcw_data_t* channels = cfg_get_subtree(plan.get(), "channels");

    std::string const text = ReadFile(svg);
    // XML_PARSE_NONET keeps the parser off the network. Without the recovery option, text that is
    // not well-formed gives null, so this also checks the syntax of the picture.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "plan.svg", nullptr,
                                XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << text;
    std::vector<Bar> bars;
    int power_texts = 0;
    Collect(xmlDocGetRootElement(doc), bars, power_texts);
    // The bars hold copies of their strings and numbers, so the document can go before they are
    // compared.
    xmlFreeDoc(doc);

    // Together with the lookup by channel below, equal counts rule out both a missing bar and an
    // extra one, given that channel numbers differ.
    ASSERT_EQ(static_cast<int>(bars.size()), cfg_get_array_length(channels));
    ASSERT_FALSE(bars.empty());
    int const bandwidth = cfg_get_int_param(plan.get(), "bandwidth");
    // Picture units per MHz, taken from the first bar. A bar is drawn 2 units narrower than its
    // channel, so these are added back: a width of 78 for an 80 MHz channel gives (78 + 2) / 80 =
    // 1.
    double const mhz_width = (bars[0].width + 2) / (bars[0].high - bars[0].low);
    for (int i = 0; i < cfg_get_array_length(channels); ++i) {
      lcw_data_t* row = cfg_get_array_element(channels, i);
      Bar const* bar = nullptr;
      // Matching by number leaves the drawing order free.
      for (Bar const& candidate : bars)
        if (candidate.channel == cfg_get_int_param(row, "channel")) bar = &candidate;
      ASSERT_NE(bar, nullptr) << cfg_get_int_param(row, "channel");
      EXPECT_EQ(bar->low, cfg_get_int_param(row, "low"));
      EXPECT_EQ(bar->high, cfg_get_int_param(row, "high"));
      EXPECT_EQ(bar->dfs, cfg_get_boolean_param(row, "dfs") != 0);
      // A bar as wide as its channel, on one scale for all.
      EXPECT_NEAR(bar->width + 2, mhz_width * (bar->high - bar->low), 0.01);
      // The limit stands once at the top of the plan, not in each row, so every bar must repeat
      // the same value.
      EXPECT_EQ(bar->tx_power, std::to_string(cfg_get_int_param(plan.get(), "tx-power-max")));
      if (cfg_contain_param(plan.get(), "eirp-max"))
        EXPECT_EQ(bar->eirp, std::to_string(cfg_get_int_param(plan.get(), "eirp-max")));
      double const middle = bar->x + bar->width / 2;
      // The limits across the bar, centred and inside it, where they fit.
      for (Text const& power : bar->power) {
        EXPECT_EQ(power.rotated, !c.across) << power.content;
        // A turned label is only checked for being turned; the position checks below are for text
        // written across.
        if (!c.across) continue;
        EXPECT_NEAR(power.x, middle, 0.1) << power.content;
        // In SVG y grows downwards, so this puts the text below the bar's top edge and the next
        // line keeps it above the bottom edge.
        EXPECT_GT(power.y, bar->y);
        EXPECT_LT(power.y, bar->y + bar->height);
      }
      // A bonded channel names its centre channel, at its middle.
      if (bandwidth >= 40) {
        ASSERT_EQ(bar->centers.size(), 1u);
        EXPECT_EQ(bar->centers[0].center_channel, std::to_string(cfg_get_int_param(row, "center-channel")));
        EXPECT_EQ(bar->centers[0].content, "centre " + bar->centers[0].center_channel);
        EXPECT_NEAR(bar->centers[0].x, middle, 0.1);
        EXPECT_LT(bar->centers[0].y, bar->y + bar->height);
      } else {
        // A 20 MHz channel is not bonded and must carry no centre label.
        EXPECT_TRUE(bar->centers.empty());
      }
    }
    // Wide enough for its title: a plan of one wide block drew a narrow
    // picture that cut the title off.
    std::string const title_start = "class=\"title\"";
    size_t const title_at = text.find(title_start);
    ASSERT_NE(title_at, std::string::npos);
    // open is the first character after the title's tag, and the title runs up to the next "<".
    size_t const open = text.find('>', title_at) + 1;
    std::string const title = text.substr(open, text.find('<', open) - open);
    // Takes the first width in the file as the picture's own, so the svg element's width must come
    // before any other. stod stops at the closing quote.
    double const picture_width = std::stod(text.substr(text.find("width=\"") + 7));
    // Reckons 8 units per byte of title with some slack: a title of 55 bytes needs at least 8 * 55
    // / 1.1 = 400.
    EXPECT_GE(picture_width, 8.0 * static_cast<double>(title.size()) / 1.1) << title;

    // The limits are written on every bar: tx power and EIRP, a line each.
    int const limits = cfg_contain_param(plan.get(), "eirp-max") ? 2 : 1;
    EXPECT_EQ(power_texts, limits * static_cast<int>(bars.size()));
    // The escaped bytes are the less-than-or-equal sign in UTF-8.
    EXPECT_NE(text.find("tx \xe2\x89\xa4 " +
                        std::to_string(cfg_get_int_param(plan.get(), "tx-power-max")) + " dBm"),
              std::string::npos);
  }
}

TEST_F(ChannelsPicture, TheExamplesGermanFiveGigahertzPlansRender) {
  std::string const renderer = LIBVALIDATOR_RSVG_CONVERT;
  // A missing renderer fails the test instead of skipping it.
  ASSERT_FALSE(renderer.empty())
      << "rsvg-convert is missing: scripts/install-deps.sh --tests installs it";
  for (char const* bandwidth : {"20", "80"}) {
    SCOPED_TRACE(bandwidth);
    std::string const svg = root_.Path(std::string("/work/de-") + bandwidth + ".svg");
    std::string const png = root_.Path(std::string("/work/de-") + bandwidth + ".png");
    ToolRun const run =
        RunTool(root_, {"channels", "--limits", ExamplePath("limits.json"), "--country", "DE",
                        "--band", "5", "--bandwidth", bandwidth, "--dfs", "--svg", svg});
    ASSERT_EQ(run.status, 0) << run.err;
    // The single quotes hold paths with spaces together for the shell; a path must not contain a
    // single quote itself.
    std::string const command = "'" + renderer + "' -o '" + png + "' '" + svg + "' 2>&1";
    int const status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so WEXITSTATUS means something only
    // once WIFEXITED has ruled out an end by signal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    // These eight bytes open every PNG file; they prove the format, not what the image shows.
    EXPECT_EQ(ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

TEST_F(ChannelsPicture, NothingIsWrittenWithoutAPlan) {
  std::string const svg = root_.Path("/work/none.svg");
  struct Case {
    std::vector<std::string> args;
    // Status 1 is for a country the limits file does not list, 2 for a wrong argument or a picture
    // that cannot be written.
    int status;
  } const cases[] = {
      {{"--country", "XX", "--band", "5", "--bandwidth", "20", "--svg", svg}, 1},
      {{"--country", "DE", "--band", "5", "--bandwidth", "33", "--svg", svg}, 2},
      {{"--country", "DE", "--band", "5", "--bandwidth", "20", "--sideband", "middle", "--svg",
        svg},
       2},
      {{"--country", "DE", "--band", "5", "--bandwidth", "20", "--svg",
        root_.Path("/no/such/dir/x.svg")},
       2},
  };
  for (Case const& c : cases) {
    std::vector<std::string> args = {"channels", "--limits", ExamplePath("limits.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Index 5 is the bandwidth in each of the cases.
    SCOPED_TRACE(c.args[5]);
    ToolRun const run = RunTool(root_, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(ReadFile(svg), "");
  }
  ToolRun const sideband =
      RunTool(root_, {"channels", "--limits", ExamplePath("limits.json"), "--country", "DE",
                      "--band", "5", "--bandwidth", "40", "--sideband", "middle"});
  // rfind at position 0 compares only the start, so more text may follow the message.
  EXPECT_EQ(
      sideband.err.rfind("validator channels: --sideband must be lower or upper, not 'middle'", 0),
      0u);
}

TEST_F(ChannelsPicture, APictureThatCannotBeWrittenIsNamedOnce) {
  std::string const svg = root_.Path("/no/such/dir/x.svg");
  ToolRun const run = RunTool(root_, {"channels", "--limits", ExamplePath("limits.json"), "--country",
                                      "DE", "--band", "5", "--bandwidth", "20", "--svg", svg});
  EXPECT_EQ(run.status, 2);
  // Compares the whole error output, so a second report of the same failure would show.
  EXPECT_EQ(run.err, "validator channels: " + svg + ": No such file or directory\n");
}

TEST_F(ChannelsPicture, CountriesOfTheLimitsFile) {
  ToolRun const text =
      RunTool(root_, {"channels", "--countries", "--limits", ExamplePath("limits.json")});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "ALL\nUS\nDE\nGB\nJP\nRU\n");
  ToolRun const json =
      RunTool(root_, {"channels", "--countries", "--limits", ExamplePath("limits.json"), "--json"});
  EXPECT_EQ(json.out, "{\"countries\": [\"ALL\", \"US\", \"DE\", \"GB\", \"JP\", \"RU\"]}\n");
  // Without --limits the device's file is used; there is none below the root.
  ToolRun const none = RunTool(root_, {"channels", "--countries"});
  // Status 4 rather than 2: the arguments are fine, but a file they depend on is not there.
  EXPECT_EQ(none.status, 4);
  EXPECT_NE(none.err.find("no limits file"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace libvalidator
