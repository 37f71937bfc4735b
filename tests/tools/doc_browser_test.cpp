// The HTML reference of the example specification in a real browser:
// Debian's headless Chromium renders it (a screenshot, narrow and wide) and
// its DOM holds every element of the specification. Skipped when Chromium
// is not installed.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace testing {
namespace {

// Generates the HTML reference with the doc command and loads it into headless Chromium, once to
// dump the DOM and twice to take screenshots. SetUp writes the page from the example
// specification, a broken configuration and the limits, and Chromium then opens that page with the
// switches a test adds. The DOM test walks the specification itself to learn which paths the page
// must show; the screenshot test reads the image size from the PNG header.
constexpr char kChromium[] = "/usr/bin/chromium";

class DocInBrowser : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so the tests never start a browser that is
  // not there.
  void SetUp() override {
    if (access(kChromium, X_OK) != 0) GTEST_SKIP() << kChromium << " is not installed";
    page_dir_ = root_.Path("/work/doc");
    ToolRun const doc = RunTool(root_, {"doc", SourcePath("examples/spec.json"), "-o", page_dir_, "--config",
                                        SourcePath("examples/config-broken.json"), "--limits",
                                        SourcePath("examples/limits.json")});
    ASSERT_EQ(doc.status, 0) << doc.err;
  }

  // Chromium with a profile of its own, nothing fetched, nothing synced.
  ToolRun Chromium(std::vector<std::string> const& extra, std::string const& page = "index.html") {
    std::vector<std::string> args = {kChromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + root_.Path("/work/profile-" + std::to_string(runs_++))};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium's sandbox refuses to start as root
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("file://" + page_dir_ + "/" + page);
    return RunProgram(root_, args, 120);
  }

  DeviceRoot root_;
  std::string page_dir_;
  // Counts the launches to give each one a new profile directory, so no run meets the state or the
  // lock of an earlier one.
  int runs_ = 0;
};

// Width and height of a PNG file, from its header; 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(std::string const& data) {
  // 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type and 4 each for width
  // and height; anything shorter could not be read below.
  if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  // PNG numbers are big-endian. The bytes 00 00 01 86 give 256 + 134 = 390. Without the cast to
  // unsigned char, 0x86 could be sign-extended and overwrite the higher bytes.
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3]));
  };
  return {be32(16), be32(20)};
}

TEST_F(DocInBrowser, DomHoldsEveryElementAndTheRefusedValue) {
  ToolRun const dom = Chromium({"--dump-dom"});
  ASSERT_EQ(dom.status, 0) << dom.err;
  Tree const spec = Json(ReadFile(SourcePath("examples/spec.json")));
  std::vector<std::string> paths;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(lcw_data_t*, std::string const&)> walk = [&](lcw_data_t* members, std::string const& prefix) {
    Lcw::cfg_iterate_objects(members, [&](char const* name, lcw_data_t* element) {
      paths.push_back(prefix + name);
      std::string const mode = cfg_get_param(element, "mode") ? cfg_get_param(element, "mode") : "";
      if (mode == "object") walk(cfg_get_subtree(element, "attributes"), prefix + name + "/");
      if (mode == "object-list")
        walk(cfg_get_subtree(cfg_get_subtree(element, "$item"), "attributes"), prefix + name + "/*/");
      return Lcw::Continue;
    });
  };
  walk(spec.get(), "");
  for (std::string const& path : paths) {
    SCOPED_TRACE(path);
    // The code tags around the path make this an exact match, so "a" is not found merely because
    // "a/b" is there.
    EXPECT_NE(dom.out.find("<code>" + path + "</code>"), std::string::npos);
  }
  // The refused value comes from the broken configuration that SetUp passed to the doc command.
  EXPECT_NE(dom.out.find("class=\"parameter refused\""), std::string::npos);
  EXPECT_NE(dom.out.find("invalid integer parameter value - out of range [1..4094]"), std::string::npos);
}

// The colours the browser gives the values of the parameter that holds the
// refused one: the page has no script, so a copy of it with one writes each
// value's computed colour into the DOM.
TEST_F(DocInBrowser, OnlyTheRefusedValueIsColoured) {
  std::string page = ReadFile(page_dir_ + "/index.html");
  size_t const end = page.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  page.insert(end,
              "<script>for (const li of document.querySelectorAll('ul.values > li'))"
              " li.setAttribute('data-color', getComputedStyle(li).color);</script>\n");
  root_.Write(page_dir_.substr(root_.dir().size()) + "/probe.html", page);
  ToolRun const dom = Chromium({"--dump-dom"}, "probe.html");
  ASSERT_EQ(dom.status, 0) << dom.err;
  auto const color = [&](std::string const& path) {
    size_t const code = dom.out.find("<code>" + path + "</code>");
    if (code == std::string::npos) return "no value " + path;
    size_t const item = dom.out.rfind("<li", code);
    size_t const at = dom.out.find("data-color=\"", item);
    if (at == std::string::npos || at > code) return "no colour for " + path;
    return dom.out.substr(at + 12, dom.out.find('"', at + 12) - at - 12);
  };
  EXPECT_EQ(color("vlans/guest/id"), "rgb(164, 0, 28)");    // refused
  EXPECT_EQ(color("vlans/staff/id"), "rgb(29, 29, 31)");    // valid, beside it
  EXPECT_EQ(color("vlans/management/id"), "rgb(29, 29, 31)");
}

TEST_F(DocInBrowser, RendersOnANarrowAndAWideScreen) {
  for (auto const& size : {std::make_pair(390, 1600), std::make_pair(1280, 900)}) {
    SCOPED_TRACE(size.first);
    std::string const shot = root_.Path("/work/shot-" + std::to_string(size.first) + ".png");
    ToolRun const run = Chromium({"--hide-scrollbars", "--screenshot=" + shot,
                                  "--window-size=" + std::to_string(size.first) + "," + std::to_string(size.second)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::pair<uint32_t, uint32_t> const png = PngSize(ReadFile(shot));
    // The picture must have exactly the size of the window asked for, in both directions.
    EXPECT_EQ(png.first, static_cast<uint32_t>(size.first));
    EXPECT_EQ(png.second, static_cast<uint32_t>(size.second));
  }
}

}  // namespace
}  // namespace testing
}  // namespace libvalidator
