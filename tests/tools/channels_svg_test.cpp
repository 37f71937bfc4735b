// `validator channels --svg` and `--countries`: the picture holds the plan's
// numbers and renders.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>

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

struct Bar {
  int channel, low, high;
  bool dfs;
  double width;
  std::string tx_power, eirp;
};

std::string Attribute(xmlNode* node, char const* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<xmlChar const*>(name));
  std::string text = value ? reinterpret_cast<char const*>(value) : "";
  xmlFree(value);
  return text;
}

void Collect(xmlNode* node, std::vector<Bar>& bars, int& power_texts) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::string const name = reinterpret_cast<char const*>(node->name);
    std::string const kind = Attribute(node, "class");
    if (name == "rect" && kind == "channel")
      bars.push_back({std::atoi(Attribute(node, "data-channel").c_str()),
                      std::atoi(Attribute(node, "data-low").c_str()),
                      std::atoi(Attribute(node, "data-high").c_str()),
                      Attribute(node, "data-dfs") == "true",
                      std::atof(Attribute(node, "width").c_str()),
                      Attribute(node, "data-tx-power-max"), Attribute(node, "data-eirp-max")});
    if (name == "text" && kind == "power") ++power_texts;
    Collect(node->children, bars, power_texts);
  }
}

class ChannelsPicture : public ::testing::Test {
 protected:
  void SetUp() override { root_.Write("/work/.keep", ""); }
  DeviceRoot root_;
};

TEST_F(ChannelsPicture, DrawsThePlanItPrints) {
  struct Case {
    std::vector<std::string> setting;
  } const cases[] = {
      {{"--country", "DE", "--band", "5", "--bandwidth", "20", "--dfs"}},
      {{"--country", "DE", "--band", "5", "--bandwidth", "80", "--dfs"}},
      {{"--country", "US", "--band", "2", "--bandwidth", "40", "--sideband", "upper"}},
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
    libvalidator::Tree plan(cfg_parse_buffer(run.out.c_str()));
    ASSERT_NE(plan, nullptr) << run.out;
    lcw_data_t* channels = cfg_get_subtree(plan.get(), "channels");

    std::string const text = ReadFile(svg);
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "plan.svg", nullptr,
                                XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << text;
    std::vector<Bar> bars;
    int power_texts = 0;
    Collect(xmlDocGetRootElement(doc), bars, power_texts);
    xmlFreeDoc(doc);

    ASSERT_EQ(static_cast<int>(bars.size()), cfg_get_array_length(channels));
    ASSERT_FALSE(bars.empty());
    double const mhz_width = (bars[0].width + 2) / (bars[0].high - bars[0].low);
    for (int i = 0; i < cfg_get_array_length(channels); ++i) {
      lcw_data_t* row = cfg_get_array_element(channels, i);
      Bar const* bar = nullptr;
      for (Bar const& candidate : bars)
        if (candidate.channel == cfg_get_int_param(row, "channel")) bar = &candidate;
      ASSERT_NE(bar, nullptr) << cfg_get_int_param(row, "channel");
      EXPECT_EQ(bar->low, cfg_get_int_param(row, "low"));
      EXPECT_EQ(bar->high, cfg_get_int_param(row, "high"));
      EXPECT_EQ(bar->dfs, cfg_get_boolean_param(row, "dfs") != 0);
      // A bar as wide as its channel, on one scale for all.
      EXPECT_NEAR(bar->width + 2, mhz_width * (bar->high - bar->low), 0.01);
      EXPECT_EQ(bar->tx_power, std::to_string(cfg_get_int_param(plan.get(), "tx-power-max")));
      if (cfg_contain_param(plan.get(), "eirp-max"))
        EXPECT_EQ(bar->eirp, std::to_string(cfg_get_int_param(plan.get(), "eirp-max")));
    }
    // Wide enough for its title: a plan of one wide block drew a narrow
    // picture that cut the title off.
    std::string const title_start = "class=\"title\"";
    size_t const title_at = text.find(title_start);
    ASSERT_NE(title_at, std::string::npos);
    size_t const open = text.find('>', title_at) + 1;
    std::string const title = text.substr(open, text.find('<', open) - open);
    double const picture_width = std::stod(text.substr(text.find("width=\"") + 7));
    EXPECT_GE(picture_width, 8.0 * static_cast<double>(title.size()) / 1.1) << title;

    // The limits are written on every bar: tx power and EIRP, a line each.
    int const limits = cfg_contain_param(plan.get(), "eirp-max") ? 2 : 1;
    EXPECT_EQ(power_texts, limits * static_cast<int>(bars.size()));
    EXPECT_NE(text.find("tx \xe2\x89\xa4 " +
                        std::to_string(cfg_get_int_param(plan.get(), "tx-power-max")) + " dBm"),
              std::string::npos);
  }
}

TEST_F(ChannelsPicture, TheExamplesGermanFiveGigahertzPlanRenders) {
  std::string const svg = root_.Path("/work/de.svg");
  std::string const png = root_.Path("/work/de.png");
  ToolRun const run =
      RunTool(root_, {"channels", "--limits", ExamplePath("limits.json"), "--country", "DE",
                      "--band", "5", "--bandwidth", "20", "--dfs", "--svg", svg});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string const renderer = LIBVALIDATOR_RSVG_CONVERT;
  ASSERT_FALSE(renderer.empty())
      << "rsvg-convert is missing: scripts/install-deps.sh --tests installs it";
  std::string const command = "'" + renderer + "' -o '" + png + "' '" + svg + "' 2>&1";
  int const status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  EXPECT_EQ(ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(ChannelsPicture, NothingIsWrittenWithoutAPlan) {
  std::string const svg = root_.Path("/work/none.svg");
  struct Case {
    std::vector<std::string> args;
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
    SCOPED_TRACE(c.args[5]);
    ToolRun const run = RunTool(root_, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(ReadFile(svg), "");
  }
  ToolRun const sideband =
      RunTool(root_, {"channels", "--limits", ExamplePath("limits.json"), "--country", "DE",
                      "--band", "5", "--bandwidth", "40", "--sideband", "middle"});
  EXPECT_EQ(
      sideband.err.rfind("validator channels: --sideband must be lower or upper, not 'middle'", 0),
      0u);
}

TEST_F(ChannelsPicture, APictureThatCannotBeWrittenIsNamedOnce) {
  std::string const svg = root_.Path("/no/such/dir/x.svg");
  ToolRun const run = RunTool(root_, {"channels", "--limits", ExamplePath("limits.json"), "--country",
                                      "DE", "--band", "5", "--bandwidth", "20", "--svg", svg});
  EXPECT_EQ(run.status, 2);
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
  EXPECT_EQ(none.status, 4);
  EXPECT_NE(none.err.find("no limits file"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace libvalidator
