// The built-in forms (addresses and names, VLAN groups, password classes,
// limit channels) are read by linear scanners; each must answer what its
// XML Schema pattern answers through libxml2, on every input where libxml2
// decides: exhaustive short texts, random texts, generated lists, zones of
// letters and digits from all of Unicode, and the fuzz corpora.

#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libvalidator/address.h"
#include "libvalidator/channels.h"
#include "libvalidator/service_params.h"
#include "libvalidator/uri.h"
#include "libvalidator/vlan.h"
#include "support/test_support.h"
#include "types/address_patterns.h"

namespace libvalidator {
namespace {

namespace patterns = address_patterns;
using testing::Json;
using testing::ReadFile;
using libvalidator::Tree;

// The patterns of the forms that have no pattern left in the library.
char const kLimitChannels[] = "((([0-9]?[0-9]?[0-9] )*[0-9]?[0-9]?[0-9])|())";
#define VID "([1-9]|[1-9][0-9]|[1-9][0-9]{2}|[1-3][0-9]{3}|40[0-8][0-9]|409[0-4])"
char const kVlanGroup[] = VID "(-" VID ")?(," VID "(-" VID ")?)*";
#undef VID
char const* const kClasses[] = {"(.*[a-z].*)", "(.*[A-Z].*)", "(.*[0-9].*)",
                                "(.*[!@#$%*()_+={}:.,\\[\\]/\\^~-].*)"};
char const kVlanFormReason[] =
    "must be VID (ex.: 4094), range of VIDs (ex.: 1-4094) or enumeration of ranges and VIDs "
    "(ex.: 1-2048,2049,2050-4094)";

enum class Answer { yes, no, undecided };

// libxml2 itself, on well-formed UTF-8 (the library refuses anything else
// before matching).
class Reference {
 public:
  Answer match(char const* pattern, std::string const& text) {
    auto& regexp = compiled_[pattern];
    if (!regexp) regexp.reset(xmlRegexpCompile(reinterpret_cast<xmlChar const*>(pattern)));
    int const result = xmlRegexpExec(regexp.get(), reinterpret_cast<xmlChar const*>(text.c_str()));
    return result == 1 ? Answer::yes : result == 0 ? Answer::no : Answer::undecided;  // -1 gave up, -4 not an XML character
  }
  bool yes(char const* pattern, std::string const& text) {
    Answer const answer = match(pattern, text);
    EXPECT_NE(answer, Answer::undecided) << pattern << " on \"" << text << "\"";
    return answer == Answer::yes;
  }

 private:
  struct Free {
    void operator()(xmlRegexp* regexp) const { xmlRegFreeRegexp(regexp); }
  };
  std::map<std::string, std::unique_ptr<xmlRegexp, Free>> compiled_;
};

bool WellFormed(std::string const& text) {
  // As the library reads it: a text that is not well-formed UTF-8 matches no
  // pattern, without asking libxml2.
  size_t i = 0;
  auto const* bytes = reinterpret_cast<unsigned char const*>(text.c_str());
  while (bytes[i]) {
    unsigned const lead = bytes[i++];
    if (lead < 0x80) continue;
    int length = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : -1;
    if (length < 0) return false;
    unsigned code = lead & (0x3f >> length);
    unsigned const minimum = length == 1 ? 0x80 : length == 2 ? 0x800 : 0x10000;
    for (int k = 0; k < length; ++k, ++i) {
      if ((bytes[i] & 0xc0) != 0x80) return false;
      code = (code << 6) | (bytes[i] & 0x3f);
    }
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
  }
  return true;
}

std::string Utf8(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
  return out;
}

// Every text of up to `length` characters over `alphabet`.
std::vector<std::string> Exhaustive(std::vector<std::string> const& alphabet, int length) {
  std::vector<std::string> all = {""};
  size_t begin = 0;
  for (int n = 0; n < length; ++n) {
    size_t const end = all.size();
    for (size_t i = begin; i < end; ++i)
      for (std::string const& piece : alphabet) all.push_back(all[i] + piece);
    begin = end;
  }
  return all;
}

std::vector<std::string> Random(std::vector<std::string> const& alphabet, int count, int longest,
                                unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    int const length = static_cast<int>(random() % static_cast<unsigned>(longest + 1));
    std::string text;
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  return texts;
}

// The payloads of the fuzz seeds: every corpus file without its selector
// bytes, and its blank-separated words.
std::vector<std::string> Corpora() {
  std::vector<std::string> texts;
  std::string const root = testing::SourcePath("fuzz/corpus");
  for (char const* target : {"text", "param"}) {
    for (auto const& entry : std::filesystem::directory_iterator(root + "/" + target)) {
      std::string const data = ReadFile(entry.path().string());
      size_t const skip = std::string(target) == "text" ? 1 : 2;
      if (data.size() < skip) continue;
      std::string const text = data.substr(skip).c_str();
      texts.push_back(text);
      size_t start = 0;
      while (start < text.size()) {
        size_t const end = std::min(text.find(' ', start), text.size());
        texts.push_back(text.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  return texts;
}

// Letters, digits and other characters from across Unicode, for zones.
std::vector<std::string> ZoneCharacters() {
  std::vector<std::string> pieces;
  unsigned const codes[] = {'a', 'Z', '5', '_', '-', '.', ':', '%', ' ', 0xe9, 0x2c6, 0x300, 0x391, 0x3c9, 0x416,
                            0x5d0, 0x627, 0x660, 0x6f5, 0x905, 0x966, 0x1d2c, 0x2070, 0x2160, 0x2460, 0x3007,
                            0x4e2d, 0xac00, 0xff10, 0xff21, 0x10400, 0x1d7ce, 0x20000, 0x2028, 0xb2, 0xbc};
  for (unsigned code : codes) pieces.push_back(Utf8(code));
  return pieces;
}

Tree Holder(std::string const& text) {
  Tree holder(cfg_get_empty());
  cfg_set_param(holder.get(), "v", text.c_str());
  return holder;
}

using Validator = bool (*)(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool, Cause&);

bool Validate(Validator validator, std::string const& text) {
  Tree holder = Holder(text);
  Tree spec = Json("{}");
  Cause cause;
  return testing::CheckMember(validator, holder.get(), "v", cause, spec.get(), nullptr, false);
}

void Quiet(void*, xmlErrorPtr) {}

class BuiltinForms : public ::testing::Test {
 protected:
  // libxml2 reports characters outside XML on standard error.
  void SetUp() override { xmlSetStructuredErrorFunc(nullptr, Quiet); }
  void TearDown() override { xmlSetStructuredErrorFunc(nullptr, nullptr); }
  Reference xml_;
};

TEST_F(BuiltinForms, AddressesAgreeWithTheirPatterns) {
  std::vector<std::string> texts = Exhaustive({"1", "0", "2", "5", ".", ":", "%", "a", "f", "/"}, 5);
  auto add = [&](std::vector<std::string> const& more) { texts.insert(texts.end(), more.begin(), more.end()); };
  add(Random({"0", "1", "2", "5", "9", "25", "255", "."}, 4000, 20, 1));
  add(Random({"1", "f", "ffff", "0", ":", "::", ".", "255", "%", "a", "/", "12", "128", "g"}, 20000, 24, 2));
  add(Random(ZoneCharacters(), 3000, 6, 3));
  for (std::string const& zone : Random(ZoneCharacters(), 3000, 8, 4))
    for (char const* address : {"10.0.0.1%", "fe80::1%", "1:2:3:4:5:6:7:8%", "::ffff:1.2.3.4%", "%", "1:%"})
      texts.push_back(address + zone);
  texts.push_back("fe80::1%" + std::string(300, 'e'));
  texts.push_back("10.0.0.1%" + std::string(300, '7'));
  add(Corpora());
  for (std::string const& text : texts) {
    if (!WellFormed(text)) continue;
    SCOPED_TRACE(text);
    bool const v4 = xml_.yes(patterns::kIpv4, text);
    bool const v6 = xml_.yes(patterns::kIpv6Strict, text) && xml_.yes(patterns::kIpv6Structure, text);
    bool const prefix =
        xml_.yes(patterns::kIpv6PrefixStrict, text) && xml_.yes(patterns::kIpv6PrefixStructure, text);
    EXPECT_EQ(Validate(validate_ip_address, text), text.empty() || v4);
    EXPECT_EQ(Validate(validate_ipv6_address, text), v6);
    EXPECT_EQ(Validate(validate_ipv6_address_no_zone, text), v6 && xml_.yes(patterns::kNoZone, text));
    EXPECT_EQ(Validate(validate_ipv6_prefix, text), prefix);
    EXPECT_EQ(validate_uri_host(text), v4 || xml_.yes(patterns::kDomainName, text) || v6);
  }
}

TEST_F(BuiltinForms, NamesAgreeWithTheirPattern) {
  std::vector<std::string> texts = Exhaustive({"a", "Z", "0", "_", "-", ".", "%", "\xc3\xa9"}, 5);
  auto add = [&](std::vector<std::string> const& more) { texts.insert(texts.end(), more.begin(), more.end()); };
  add(Random({"a", "b0", "_", "-", ".", "..", "x-y", "9"}, 20000, 40, 5));
  // Labels at and past the 63-character limit, alone and among others.
  for (size_t length : {61u, 62u, 63u, 64u, 65u}) {
    std::string const label = "a" + std::string(length - 2, '-') + "b";
    for (std::string const& text : {label, label + ".", "x." + label, label + ".x", "_" + label.substr(1)})
      texts.push_back(text);
  }
  add(Corpora());
  for (std::string const& text : texts) {
    if (!WellFormed(text)) continue;
    SCOPED_TRACE(text);
    bool const name = xml_.yes(patterns::kDomainName, text);
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    // The name checks refuse texts over 253 bytes, and the domain check
    // non-ASCII ones, before the pattern.
    EXPECT_EQ(Validate(validate_domain_name, text), text.empty() || (text.size() <= 253 && ascii && name));
    EXPECT_EQ(Validate(validate_hostname, text), text.empty() || (text.size() <= 253 && name));
  }
}

TEST_F(BuiltinForms, VlanGroupsAgreeWithTheirPattern) {
  std::vector<std::string> texts = Exhaustive({"1", "0", "4", "9", "-", ","}, 6);
  auto add = [&](std::vector<std::string> const& more) { texts.insert(texts.end(), more.begin(), more.end()); };
  add(Random({"1", "40", "4094", "4095", "409", "0", "-", ",", "10", "999", "5000", " "}, 20000, 12, 6));
  add(Corpora());
  for (std::string const& text : texts) {
    if (!WellFormed(text)) continue;
    SCOPED_TRACE(text);
    Tree holder = Holder(text);
    Cause cause;
    testing::CheckMember(validate_vlan_group, holder.get(), "v", cause, nullptr, nullptr, false);
    bool const form = text.empty() || xml_.yes(kVlanGroup, text);
    EXPECT_EQ(cause.reason != kVlanFormReason, form) << cause.reason;
  }
}

TEST_F(BuiltinForms, PasswordClassesAgreeWithTheirPatterns) {
  std::vector<std::string> texts;
  for (int c = 1; c < 128; ++c) {
    std::string const one(1, static_cast<char>(c));
    for (std::string const& text : {one, "a" + one, one + "A", "1" + one + "!"}) texts.push_back(text);
  }
  std::vector<std::string> alphabet = {"a",  "Z", "5", "!",        "\n",           "\r",           "\t",
                                       "\x01", " ", "~", "\xc3\xa9", "\xe4\xb8\xad", "\xef\xbf\xbe", "\\"};
  std::vector<std::string> more = Random(alphabet, 20000, 10, 7);
  texts.insert(texts.end(), more.begin(), more.end());
  for (std::string const& text : texts) {
    if (!WellFormed(text)) continue;
    SCOPED_TRACE(text);
    // A class counts only where the pattern matches; libxml2 refuses or
    // gives up on the characters that are not XML characters, which counts
    // as no match.
    int expected = 0;
    for (char const* pattern : kClasses) expected += xml_.match(pattern, text) == Answer::yes;
    Cause cause;
    EXPECT_EQ(get_classes_count(text.c_str(), cause), expected);
  }
}

TEST_F(BuiltinForms, LimitChannelsAgreeWithTheirPatternWhereLibxml2Decides) {
  std::vector<std::string> texts = Exhaustive({"1", "0", "9", " ", "a"}, 7);
  auto add = [&](std::vector<std::string> const& more) { texts.insert(texts.end(), more.begin(), more.end()); };
  add(Random({"1", "36", "165", "1000", " ", "  ", "+", "\t"}, 20000, 8, 8));
  // Lists of up to 300 entries, whole and with one fault at a random place.
  std::mt19937 random(9);
  for (int entries = 1; entries <= 300; entries += entries < 20 ? 1 : 17) {
    std::string list;
    for (int i = 0; i < entries; ++i) list += (i ? " " : "") + std::to_string(random() % 1000);
    texts.push_back(list);
    for (char const* fault : {"  ", "x", "1000", " 0001"}) {
      // A refused list makes libxml2 backtrack over every entry before the
      // fault, for half a second past a dozen; long lists get it early on.
      std::string broken = list;
      size_t const room = entries <= 8 ? broken.size() : 3;
      broken.insert(random() % (room + 1), fault);
      texts.push_back(broken);
    }
  }
  add(Corpora());
  for (std::string const& text : texts) {
    if (!WellFormed(text)) continue;
    SCOPED_TRACE(text);
    Answer const answer = xml_.match(kLimitChannels, text);
    ASSERT_NE(answer, Answer::undecided);
    Cause cause;
    EXPECT_EQ(is_limit_channels(reinterpret_cast<unsigned char const*>(text.c_str()), cause), answer == Answer::yes);
  }

  // Where libxml2 gives up (a refused list of 20 and of 300 two-digit
  // entries, with a trailing blank), no cut of the digit runs makes a list,
  // and the scanner refuses.
  for (int entries : {20, 300}) {
    std::string text;
    for (int i = 0; i < entries; ++i) text += "36 ";
    SCOPED_TRACE(entries);
    Answer const answer = xml_.match(kLimitChannels, text);
    EXPECT_NE(answer, Answer::yes);
    Cause cause;
    EXPECT_FALSE(is_limit_channels(reinterpret_cast<unsigned char const*>(text.c_str()), cause));
  }
}

}  // namespace
}  // namespace libvalidator
