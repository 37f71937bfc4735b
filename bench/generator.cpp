/*
 * Builds synthetic access-point configurations from a seed and writes them as JSON text.
 * make_config and make_limits fill a tree of Node values, drawing what varies from a shared
 * Random, and serialize turns a tree into either a plain form or a peer form. make_dataset runs
 * that path once for n units and also counts the leaf values. make_broken_cases regenerates a
 * one-unit configuration for each case, changes it through an edit and serializes both forms. The
 * number and order of draws decide the output, so adding or moving one draw changes the values
 * generated after it.
 */
#include "generator.h"

#include <functional>
#include <tuple>
#include <utility>

namespace bench {
namespace {

// A small JSON model, so one tree gives both encodings.
struct Member;
// Tagged value: kind says which of the other fields counts, and the writers ignore the rest.
// Children are held by value, so copying a Node copies its whole subtree. A default Node is an
// empty object.
struct Node {
  enum Kind { kBool, kInt, kText, kArray, kObject, kList } kind = kObject;
  bool flag = false;
  long long number = 0;
  std::string text;
  std::vector<Node> items;       // kArray
  std::vector<Member> members;   // kObject, kList (items keyed by their name)

  Node& add(std::string key, Node value);
  Node& at(std::string const& key);
};
// Contains a Node by value and so has to follow its definition; Node can refer back only through a
// vector. Node::add and Node::at are defined below this point because they need the complete type.
struct Member {
  std::string key;
  Node value;
};

// Appends without looking for an existing key, so insertion order becomes output order and a
// repeated key would be written twice. The returned reference points into the members vector: a
// later add on the same parent may reallocate it. Callers therefore finish one child before they
// add its sibling.
Node& Node::add(std::string key, Node value) {
  members.push_back(Member{std::move(key), std::move(value)});
  return members.back().value;
}
Node& Node::at(std::string const& key) {
  // Linear search; the first match wins if a key occurs twice.
  for (Member& m : members)
    if (m.key == key) return m.value;
  // A missing key is created as an empty object instead of being reported. A mistyped key in an
  // edit would thus add a member and leave the intended one unchanged.
  return add(key, Node{});
}

// These helpers set the kind and at most the one field that goes with it; other fields keep their
// defaults.
Node boolean(bool v) { Node n; n.kind = Node::kBool; n.flag = v; return n; }
Node integer(long long v) { Node n; n.kind = Node::kInt; n.number = v; return n; }
Node text(std::string v) { Node n; n.kind = Node::kText; n.text = std::move(v); return n; }
Node object() { return Node{}; }
Node list() { Node n; n.kind = Node::kList; return n; }
Node array() { Node n; n.kind = Node::kArray; return n; }
Node int_array(std::vector<int> const& values) {
  Node n = array();
  for (int v : values) n.items.push_back(integer(v));
  return n;
}

// splitmix64: the same sequence everywhere, unlike the standard distributions.
class Random {
 public:
  // Any seed works, zero included, because next() adds its constant before mixing.
  explicit Random(uint64_t seed) : state_(seed) {}
  // The state only ever advances by a fixed odd step, wrapping modulo 2^64; the shifts and
  // multiplications scramble a copy. One call is one draw.
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Needs high >= low: with high == low - 1 the divisor would be zero. For between(17, 23) the
  // span is 7, so remainders 0 to 6 map to 17 to 23. Equal bounds give that value but still use up
  // a draw.
  int between(int low, int high) {  // inclusive
    return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1));
  }
  bool coin() { return next() & 1; }
  // Takes one draw per character, so the length also decides how far the sequence moves on. The
  // alphabet must not be empty, since its size is the divisor.
  std::string word(int length, char const* alphabet) {
    std::string s;
    std::string const chars(alphabet);
    for (int i = 0; i < length; ++i) s += chars[next() % chars.size()];
    return s;
  }

 private:
  uint64_t state_;
};

// Includes the digits as well, 62 characters in total, none of which needs escaping in JSON.
char const kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
char const kHex[] = "0123456789abcdef";

// Escapes quotes and backslashes only. Control characters would be copied raw, so text put into
// the tree must not contain them.
void write_escaped(std::string const& s, std::string& out) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// peer: object lists become arrays of their items, as the peer's JSON
// encoding of YANG lists has it.
void write(Node const& n, bool peer, std::string& out) {
  switch (n.kind) {
    case Node::kBool:
      out += n.flag ? "true" : "false";
      return;
    case Node::kInt:
      out += std::to_string(n.number);
      return;
    case Node::kText:
      write_escaped(n.text, out);
      return;
    case Node::kArray: {
      out += '[';
      for (size_t i = 0; i < n.items.size(); ++i) {
        if (i) out += ',';
        write(n.items[i], peer, out);
      }
      out += ']';
      return;
    }
    case Node::kObject:
    case Node::kList: {
      // In array form the member keys are dropped, which is why list items repeat their key in a
      // "name" member. A list with key "vlan-0" is written as {"vlan-0":{"name":"vlan-0",...}} in
      // the plain form and as [{"name":"vlan-0",...}] for the peer.
      bool const as_array = peer && n.kind == Node::kList;
      out += as_array ? '[' : '{';
      for (size_t i = 0; i < n.members.size(); ++i) {
        if (i) out += ',';
        if (!as_array) {
          write_escaped(n.members[i].key, out);
          out += ':';
        }
        write(n.members[i].value, peer, out);
      }
      out += as_array ? ']' : '}';
      return;
    }
  }
}

std::string serialize(Node const& root, bool peer) {
  std::string out;
  if (!peer) {
    write(root, false, out);
    return out;
  }
  // The peer qualifies top-level members with the module name.
  Node qualified = object();
  // Works on copies of the subtrees, so the caller's tree can still be written in the other form.
  // "system" becomes "bench-ap:system", while names below it stay unprefixed.
  for (Member const& m : root.members) qualified.add("bench-ap:" + m.key, m.value);
  write(qualified, true, out);
  return out;
}

// Counts leaves recursively: an array of four numbers adds 4, an empty array or object adds 0, and
// an empty text still adds 1. Member keys are not counted, but the "name" inside a list item is.
int count_parameters(Node const& n) {
  switch (n.kind) {
    case Node::kArray: {
      int total = 0;
      for (Node const& item : n.items) total += count_parameters(item);
      return total;
    }
    case Node::kObject:
    case Node::kList: {
      int total = 0;
      for (Member const& m : n.members) total += count_parameters(m.value);
      return total;
    }
    default:
      return 1;
  }
}

// Sizes for one unit, multiplied by n in the builders; one unit has 3 * 16 = 48 VAPs. The radio
// count is also the divisor that picks the band in radio(), so raising it would send the extra
// radios to the 6 GHz branch. The broken cases address fixed items such as rule-7 and need these
// counts to stay large enough.
constexpr int kRadiosPerUnit = 3;
constexpr int kVapsPerRadio = 16;
constexpr int kVlansPerUnit = 64;
constexpr int kNtpKeysPerUnit = 8;
constexpr int kRoutesPerUnit = 64;
constexpr int kHostsPerUnit = 64;
constexpr int kAclRulesPerUnit = 128;
constexpr int kCountriesPerUnit = 12;

// Counts in letter pairs: 0 is AA, 27 is BB, and the codes repeat from 676 on. The first letter is
// made a string because adding two chars would be integer arithmetic.
std::string country_code(int i) {
  return std::string(1, static_cast<char>('A' + (i / 26) % 26)) +
         static_cast<char>('A' + i % 26);
}

// Does no range check; callers have to keep each part within 0 to 255.
std::string ipv4(int a, int b, int c, int d) {
  return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
         std::to_string(d);
}

std::string mac(Random& random) {
  std::string s;
  for (int i = 0; i < 6; ++i) {
    if (i) s += ':';
    s += random.word(2, kHex);
  }
  // Locally administered unicast.
  s[1] = "26ae"[random.next() % 4];
  return s;
}

// The lengths of these tables are repeated as literal divisors where they are used, so a new entry
// is not picked until its divisor changes too. The order of the security modes matters as well:
// broken cases rely on VAP 1 being wpa2-personal and VAP 2 wpa3-personal.
char const* const kSecurityModes[] = {"open", "wpa2-personal", "wpa3-personal",
                                      "wpa2-wpa3-personal", "wpa2-enterprise"};
char const* const kPmf[] = {"disabled", "optional", "required"};
char const* const kLogLevels[] = {"error", "warning", "notice", "info"};
int const kMasks[] = {8, 16, 20, 24, 25, 26, 27, 28, 30, 32};

std::string netmask(int bits) {
  // Zero is handled apart because shifting a 32-bit value by 32 is undefined. For 20 bits the
  // shift is 12, giving 0xFFFFF000 or 255.255.240.0.
  uint32_t const mask = bits == 0 ? 0 : ~0u << (32 - bits);
  return ipv4(mask >> 24, (mask >> 16) & 255, (mask >> 8) & 255, mask & 255);
}

// The index modulo 3 picks the band, so radios 0, 3 and 6 are 2.4 GHz. The channels used in each
// branch also occur in the matching band and width lists of make_limits.
Node radio(int index, int country, Random& random) {
  Node r = object();
  r.add("name", text("radio" + std::to_string(index)));
  r.add("enabled", boolean(true));
  switch (index % kRadiosPerUnit) {
    case 0: {  // 2.4 GHz, fixed channel
      // With 20 MHz width these three channels do not overlap.
      int const channels[] = {1, 6, 11};
      r.add("band", text("2.4GHz"));
      r.add("bandwidth", integer(20));
      r.add("beacon-interval", integer(100));
      r.add("dtim-period", integer(random.between(1, 3)));
      r.add("country", text(country_code(country)));
      r.add("control-sideband", text("lower"));
      r.add("dfs", text("off"));
      r.add("auto-channel", boolean(false));
      r.add("use-limit-channels", boolean(false));
      r.add("channel", integer(channels[random.next() % 3]));
      r.add("limit-channels", text("1 6 11"));
      break;
    }
    case 1: {  // 5 GHz, automatic channel inside a DFS-enabled list
      r.add("band", text("5GHz"));
      r.add("bandwidth", integer(80));
      r.add("beacon-interval", integer(100));
      r.add("dtim-period", integer(random.between(1, 3)));
      r.add("country", text(country_code(country)));
      r.add("control-sideband", text("lower"));
      r.add("dfs", text("auto"));
      r.add("auto-channel", boolean(true));
      r.add("use-limit-channels", boolean(true));
      // A channel is stored even though automatic selection is on; it is also the first entry of
      // the limit list.
      r.add("channel", integer(36));
      r.add("limit-channels", text("36 40 44 48 52 56 60 64 100 104 108 112"));
      break;
    }
    default: {  // 6 GHz, wide fixed channel
      int const channels[] = {1, 37, 69, 93};
      r.add("band", text("6GHz"));
      r.add("bandwidth", integer(160));
      r.add("beacon-interval", integer(100));
      r.add("dtim-period", integer(1));
      r.add("country", text(country_code(country)));
      r.add("control-sideband", text("upper"));
      r.add("dfs", text("off"));
      r.add("auto-channel", boolean(false));
      r.add("use-limit-channels", boolean(false));
      r.add("channel", integer(channels[random.next() % 4]));
      r.add("limit-channels", text(""));
      break;
    }
  }
  return r;
}

// slot restarts at 0 for each radio, while vap_index runs on across them. The slot goes into the
// names, and the index drives whatever must differ between VAPs or cycle over them.
Node vap(int radio_index, int slot, int vap_index, int vlans, Random& random) {
  std::string const id = std::to_string(radio_index) + "-" + std::to_string(slot);
  Node v = object();
  v.add("name", text("vap-" + id));
  // Disabled for one value in eight, so about 7 of 8 VAPs are enabled.
  v.add("enabled", boolean(random.between(0, 7) != 0));
  v.add("radio", text("radio" + std::to_string(radio_index)));
  // Stays under the 32-byte SSID limit: in one unit the longest is 5 + 4 + 1 + 12 = 22 characters.
  v.add("ssid", text("Site " + id + " " + random.word(random.between(2, 12), kLetters)));
  v.add("hidden", boolean(random.between(0, 5) == 0));
  int const vlan = random.between(0, vlans - 1);
  // Refers to a VLAN by name; the index lies below the number of VLANs that make_config creates,
  // so the target exists.
  v.add("vlan", text("vlan-" + std::to_string(vlan)));
  v.add("max-clients", integer(random.between(1, 512)));

  Node& security = v.add("security", object());
  // Cycles by index and not by chance, so the mode of a given VAP is the same for every seed.
  char const* mode = kSecurityModes[vap_index % 5];
  security.add("mode", text(mode));
  // 8 to 63 characters is the length range of a WPA passphrase. Open and enterprise VAPs get one
  // too.
  security.add("passphrase", text(random.word(random.between(8, 63), kLetters)));
  // WPA3-Personal requires protected management frames, so that mode gets a fixed value and makes
  // no draw here.
  security.add("pmf", text(std::string(mode) == "wpa3-personal" ? "required"
                                                                 : kPmf[random.next() % 3]));
  Node& roaming = v.add("roaming", object());
  bool const fast = random.coin();
  roaming.add("fast-transition", boolean(fast));
  // The domain is filled exactly when fast transition is on. That takes four more draws, so the
  // coin also shifts the values that follow.
  roaming.add("mobility-domain", text(fast ? random.word(4, kHex) : ""));

  Node allowed = array();
  // VLAN ids are index + 2, so the first entry is the VAP's own VLAN. With vlan 60 of 64 the ids
  // are 62, 5, 12 and 19; the remainder wraps them back to existing VLANs. Steps of 7 keep the
  // four distinct.
  for (int i = 0; i < 4; ++i) allowed.items.push_back(integer(2 + (vlan + i * 7) % vlans));
  v.add("allowed-vlans", std::move(allowed));
  // The range starts at a multiple of 10 from 100 to 500 and ends 1 to 9 higher. The single id
  // before it lies between 2 and 99, so the two parts cannot overlap. VLAN 60 with low 340 and a
  // draw of 5 gives "62,340-345".
  int const low = 100 + random.between(0, 40) * 10;
  v.add("trunk", text(std::to_string(2 + vlan % 98) + "," + std::to_string(low) + "-" +
                      std::to_string(low + random.between(1, 9))));
  Node& radius = v.add("radius", object());
  // The index is split over two octets: VAP 250 gets 21 in the second and 0 in the third.
  radius.add("server", text(ipv4(10, 20 + vap_index / 250, vap_index % 250, 10)));
  // Unique per VAP, which the duplicate port case depends on. It fits a 16-bit port up to index
  // 45535.
  radius.add("auth-port", integer(20000 + vap_index));
  radius.add("secret", text(random.word(random.between(8, 40), kLetters)));
  radius.add("nas-id", text("nas-" + id));
  return v;
}

// Builds the limits for the same country codes that make_config gives its radios. The channel
// lists are the same for each country; only the power limits vary, with one draw per country.
Node make_limits(int n, Random& random) {
  // Turns name and channel pairs into an object, keeping the order in which they are written.
  auto lists = [](std::vector<std::pair<char const*, std::vector<int>>> const& named) {
    Node channels = object();
    for (auto const& [name, values] : named) channels.add(name, int_array(values));
    return channels;
  };
  std::vector<int> const g2 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  std::vector<int> const g5_20 = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104,
                                  108, 112, 116, 120, 124, 128, 132, 136, 140};
  std::vector<int> const g5_80 = {36,  40,  44,  48,  52,  56,  60,  64,
                                  100, 104, 108, 112, 116, 120, 124, 128};
  std::vector<int> const g6_20 = {1,  5,  9,  13, 17, 21, 25, 29, 33, 37, 41, 45,
                                  49, 53, 57, 61, 65, 69, 73, 77, 81, 85, 89, 93};
  Node limits = object();
  Node& validation = limits.add("validation-attrs", object());
  validation.add("force-extended-channels", boolean(false));
  Node& ports = limits.add("ports", object());
  Node& tcp = ports.add("tcp", object());
  tcp.add("port-min", integer(1025));
  tcp.add("port-max", integer(65535));
  tcp.add("blacklist", int_array({1900, 5000, 8080, 8443}));
  tcp.add("whitelist", int_array({80, 443}));
  Node& udp = ports.add("udp", object());
  udp.add("port-min", integer(1025));
  udp.add("port-max", integer(65535));
  udp.add("blacklist", int_array({1812, 1813, 5353}));
  udp.add("whitelist", int_array({123, 514}));

  Node& locales = limits.add("locales", object());
  // Must cover the same count as countries in make_config, or a radio could name a country without
  // a locale.
  for (int c = 0; c < kCountriesPerUnit * n; ++c) {
    Node& locale = locales.add(country_code(c), object());
    int const power = random.between(17, 23);
    locale.add("tx-power-min", integer(1));
    locale.add("tx-power-max", integer(power));
    Node& b2 = locale.add("2g", object());
    b2.add("tx-power-min", integer(1));
    b2.add("tx-power-max", integer(power));
    b2.add("eirp-max", integer(20));
    b2.add("channels", lists({{"5", g2},
                              {"10", g2},
                              {"20", g2},
                              {"40L", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                              {"40U", {5, 6, 7, 8, 9, 10, 11, 12, 13}},
                              {"CF", g2},
                              {"40CF", {3, 4, 5, 6, 7, 8, 9, 10, 11}}}));
    Node& b5 = locale.add("5g", object());
    b5.add("tx-power-min", integer(1));
    // Based on the country's single power draw, so 5 GHz ranges from 20 to 26 where the other
    // bands have 17 to 23.
    b5.add("tx-power-max", integer(power + 3));
    b5.add("eirp-max", integer(30));
    b5.add("channels",
           lists({{"20", g5_20},
                  {"40L", {36, 44, 52, 60, 100, 108, 116, 124, 132}},
                  {"40U", {40, 48, 56, 64, 104, 112, 120, 128, 136}},
                  {"CF", g5_20},
                  {"40CF", {38, 46, 54, 62, 102, 110, 118, 126, 134}},
                  {"80", g5_80},
                  {"80CF", {42, 58, 106, 122}},
                  {"160", g5_80},
                  {"160CF", {50, 114}}}));
    Node& b6 = locale.add("6g", object());
    b6.add("tx-power-min", integer(1));
    b6.add("tx-power-max", integer(power));
    b6.add("eirp-max", integer(23));
    b6.add("channels",
           lists({{"20", g6_20},
                  {"CF", g6_20},
                  {"40L", {1, 9, 17, 25, 33, 41, 49, 57, 65, 73, 81, 89}},
                  {"40U", {5, 13, 21, 29, 37, 45, 53, 61, 69, 77, 85, 93}},
                  {"40CF", {3, 11, 19, 27, 35, 43, 51, 59, 67, 75, 83, 91}},
                  {"80", g6_20},
                  {"80CF", {7, 23, 39, 55, 71, 87}},
                  {"160", g6_20},
                  {"160CF", {15, 47, 79}},
                  {"320L", {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61}},
                  {"320U", {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61}},
                  {"320CF", {31}}}));
  }
  return limits;
}

// Fills the tree section by section. Each section reference is last used before the next add on
// its parent, because that add may move the earlier sections. With n = 0 the scaled lists stay
// empty, and the loops that would divide by a zero VLAN or country count never run.
Node make_config(int n, Random& random) {
  Node config = object();
  Node& system = config.add("system", object());
  system.add("hostname", text("ap-" + random.word(6, "abcdefghijklmnopqrstuvwxyz0123456789")));
  system.add("location", text("Building " + random.word(1, "ABCDEFGH") + ", floor " +
                              std::to_string(random.between(1, 12))));
  system.add("log-level", text(kLogLevels[random.next() % 4]));
  system.add("timezone", text("Europe/Berlin"));

  int const vlans = kVlansPerUnit * n;
  Node& vlan_list = config.add("vlans", list());
  for (int i = 0; i < vlans; ++i) {
    Node& v = vlan_list.add("vlan-" + std::to_string(i), object());
    v.add("name", text("vlan-" + std::to_string(i)));
    // Ids start at 2, so vlan-3 has id 5; vap() uses the same offset for its allowed VLANs.
    v.add("id", integer(2 + i));
    v.add("tagged", boolean(i != 0));
    v.add("description", text(random.coin() ? "" : "segment " + random.word(8, kLetters)));
  }

  Node& wlan = config.add("wlan", object());
  Node& radios = wlan.add("radios", list());
  int const radio_count = kRadiosPerUnit * n;
  int const countries = kCountriesPerUnit * n;
  // Steps through the countries by five: in one unit the three radios get codes 0, 5 and 10. The
  // remainder keeps the code within the generated locales.
  for (int r = 0; r < radio_count; ++r)
    radios.add("radio" + std::to_string(r), radio(r, (r * 5) % countries, random));
  Node& vaps = wlan.add("vaps", list());
  // Equals r * 16 + s. For the first radio it matches the slot, so position 5 in the list is
  // vap-0-5.
  int vap_index = 0;
  for (int r = 0; r < radio_count; ++r)
    for (int s = 0; s < kVapsPerRadio; ++s, ++vap_index)
      vaps.add("vap-" + std::to_string(r) + "-" + std::to_string(s),
               vap(r, s, vap_index, vlans, random));

  Node& management = config.add("management", object());
  Node& web = management.add("web", object());
  web.add("enabled", boolean(true));
  web.add("session-timeout", integer(900));
  // 80 and 443 lie below the TCP port-min of 1025 in make_limits but are in its whitelist; the SSH
  // port 2222 is within the normal range.
  web.add("http-port", integer(80));
  web.add("https-port", integer(443));
  Node& ssh = management.add("ssh", object());
  ssh.add("enabled", boolean(false));
  ssh.add("port", integer(2222));
  Node& keys = management.add("ntp-keys", list());
  for (int i = 0; i < kNtpKeysPerUnit * n; ++i) {
    Node& k = keys.add("key-" + std::to_string(i), object());
    k.add("name", text("key-" + std::to_string(i)));
    k.add("key-id", integer(1 + i));
    k.add("key-type", text(random.coin() ? "sha1" : "md5"));
  }
  Node servers = array();
  // Even entries are host names and odd ones addresses, so a unit has two of each.
  for (int i = 0; i < 4 * n; ++i)
    servers.items.push_back(text(i % 2 ? ipv4(192, 0, 2, 100 + i % 100)
                                       : std::to_string(i) + ".pool.example.net"));
  management.add("ntp-servers", std::move(servers));

  Node& network = config.add("network", object());
  Node& v4 = network.add("ipv4", object());
  v4.add("address", text("192.0.2.10"));
  v4.add("netmask", text("255.255.255.0"));
  v4.add("gateway", text("192.0.2.1"));
  Node& v6 = network.add("ipv6", object());
  v6.add("address", text("2001:db8:10::a"));
  v6.add("delegated-prefix", text("2001:db8:10::/56"));
  Node dns = array();
  for (int i = 0; i < 3; ++i) dns.items.push_back(text(ipv4(192, 0, 2, 53 + i)));
  network.add("dns-servers", std::move(dns));
  network.add("domain", text("site" + std::to_string(random.between(1, 99)) + ".example.net"));
  Node& routes = network.add("static-routes", list());
  for (int i = 0; i < kRoutesPerUnit * n; ++i) {
    Node& route = routes.add("route-" + std::to_string(i), object());
    // The divisor is the length of kMasks.
    int const bits = kMasks[random.next() % 10];
    route.add("name", text("route-" + std::to_string(i)));
    // Route 300 gets 101 in the second octet and 44 in the third, so destinations stay distinct
    // for 25600 routes.
    route.add("destination", text(ipv4(10, 100 + i / 256 % 100, i % 256, 0)));
    route.add("netmask", text(netmask(bits)));
    route.add("gateway", text(ipv4(192, 0, 2, random.between(1, 254))));
    route.add("metric", integer(random.between(0, 255)));
  }
  Node& hosts = network.add("hosts", list());
  for (int i = 0; i < kHostsPerUnit * n; ++i) {
    std::string const name = "host-" + std::to_string(i);
    Node& host = hosts.add(name, object());
    host.add("name", text(name));
    // Spreads the index over three octets: host 300 ends in 1 and 44. The second octet stays
    // within 16 to 31, the private block.
    host.add("address", text(ipv4(172, 16 + i / 65536 % 16, i / 256 % 256, i % 256)));
    host.add("mac", text(mac(random)));
  }

  Node& acl = config.add("acl", list());
  for (int i = 0; i < kAclRulesPerUnit * n; ++i) {
    std::string const name = "rule-" + std::to_string(i);
    Node& rule = acl.add(name, object());
    rule.add("name", text(name));
    rule.add("action", text(random.coin() ? "permit" : "deny"));
    rule.add("protocol", text(random.coin() ? "tcp" : "udp"));
    rule.add("source", text(ipv4(198, 51, 100, random.between(1, 254))));
    rule.add("destination-port", integer(random.between(1, 65535)));
    rule.add("source-mac", text(mac(random)));
  }
  return config;
}

// Same lookup as at(), written so that the edits below show where a list item is selected by key.
Node& item(Node& node, std::string const& key) { return node.at(key); }

}  // namespace

// Both configuration texts come from one tree, so they hold the same values. The count covers the
// configuration only, not the limits.
Dataset make_dataset(int n, uint64_t seed) {
  Random random(seed);
  // The configuration has to be drawn first. make_broken_cases also starts it from a fresh Random,
  // so with n = 1 and the same seed both begin from the same configuration.
  Node const config = make_config(n, random);
  Node const limits = make_limits(n, random);
  Dataset data;
  data.config = serialize(config, false);
  data.peer = serialize(config, true);
  data.limits = serialize(limits, false);
  data.parameters = count_parameters(config);
  return data;
}

// Each entry holds a name, the path of the change and the edit itself. The path is only passed on
// to the result and does not steer the edit, so the two must be kept in step by hand.
std::vector<BrokenCase> make_broken_cases(uint64_t seed) {
  using Edit = std::function<void(Node&)>;
  // Selects by position without a bounds check; one unit has positions 0 to 47. Edits capture this
  // helper by reference, so they must not outlive the function.
  auto vap_at = [](Node& c, int index) -> Node& {
    return c.at("wlan").at("vaps").members[static_cast<size_t>(index)].value;
  };
  std::vector<std::tuple<std::string, std::string, Edit>> const edits = {
      {"hostname pattern", "system/hostname",
       [](Node& c) { c.at("system").at("hostname") = text("-ap"); }},
      {"unknown enumeration value", "system/log-level",
       [](Node& c) { c.at("system").at("log-level") = text("verbose"); }},
      {"VLAN id above range", "vlans/vlan-3/id",
       [](Node& c) { item(c.at("vlans"), "vlan-3").at("id") = integer(5000); }},
      {"VLAN description too long", "vlans/vlan-3/description",
       [](Node& c) {
         // Generated descriptions have at most 16 characters; this one has 65.
         item(c.at("vlans"), "vlan-3").at("description") = text(std::string(65, 'd'));
       }},
      {"beacon interval below range", "wlan/radios/radio0/beacon-interval",
       [](Node& c) {
         item(c.at("wlan").at("radios"), "radio0").at("beacon-interval") = integer(20);
       }},
      {"bandwidth not allowed", "wlan/radios/radio1/bandwidth",
       [](Node& c) { item(c.at("wlan").at("radios"), "radio1").at("bandwidth") = integer(30); }},
      {"2.4 GHz channel outside the plan", "wlan/radios/radio0/channel",
       [](Node& c) { item(c.at("wlan").at("radios"), "radio0").at("channel") = integer(14); }},
      {"limit channels with a doubled blank", "wlan/radios/radio0/limit-channels",
       [](Node& c) {
         item(c.at("wlan").at("radios"), "radio0").at("limit-channels") = text("1  6");
       }},
      {"VAP on a missing radio", "wlan/vaps/vap-0-5/radio",
       [&](Node& c) { vap_at(c, 5).at("radio") = text("radio99"); }},
      {"VAP on a missing VLAN", "wlan/vaps/vap-0-5/vlan",
       [&](Node& c) { vap_at(c, 5).at("vlan") = text("no-such-vlan"); }},
      {"max clients zero", "wlan/vaps/vap-0-5/max-clients",
       [&](Node& c) { vap_at(c, 5).at("max-clients") = integer(0); }},
      {"SSID too long", "wlan/vaps/vap-0-5/ssid",
       [&](Node& c) { vap_at(c, 5).at("ssid") = text(std::string(33, 's')); }},
      {"short passphrase", "wlan/vaps/vap-0-1/security/passphrase", [&](Node& c) {
         vap_at(c, 1).at("security").at("passphrase") = text("short");  // wpa2-personal
       }},
      {"WPA3 without protected management frames", "wlan/vaps/vap-0-2/security/pmf",
       [&](Node& c) { vap_at(c, 2).at("security").at("pmf") = text("optional"); }},
      {"fast transition without mobility domain", "wlan/vaps/vap-0-7/roaming/fast-transition",
       [&](Node& c) {
         // Both members are set because the seed decides whether this VAP had fast transition on.
         // Without that, the case could depend on the coin.
         Node& roaming = vap_at(c, 7).at("roaming");
         roaming.at("fast-transition") = boolean(true);
         roaming.at("mobility-domain") = text("");
       }},
      {"mobility domain pattern", "wlan/vaps/vap-0-7/roaming/mobility-domain", [&](Node& c) {
         Node& roaming = vap_at(c, 7).at("roaming");
         // Fast transition is switched on so that the domain is in use; "xyz1" has the usual four
         // characters but is not hexadecimal.
         roaming.at("fast-transition") = boolean(true);
         roaming.at("mobility-domain") = text("xyz1");
       }},
      {"allowed VLAN zero", "wlan/vaps/vap-0-3/allowed-vlans",
       [&](Node& c) { vap_at(c, 3).at("allowed-vlans").items[1] = integer(0); }},
      {"trunk VLAN group syntax", "wlan/vaps/vap-0-3/trunk",
       [&](Node& c) { vap_at(c, 3).at("trunk") = text("10,,20"); }},
      {"RADIUS server address", "wlan/vaps/vap-0-4/radius/server", [&](Node& c) {
         vap_at(c, 4).at("radius").at("server") = text("10.0.0.256");
       }},
      {"duplicate RADIUS port", "wlan/vaps/vap-0-9/radius/auth-port", [&](Node& c) {
         // VAP 8 has port 20008, which replaces 20009 here.
         vap_at(c, 9).at("radius").at("auth-port") = vap_at(c, 8).at("radius").at("auth-port");
       }},
      {"duplicate NTP key id", "management/ntp-keys/key-3/key-id", [](Node& c) {
         Node& keys = c.at("management").at("ntp-keys");
         // key-3 takes over id 3 from key-2 in place of its own 4.
         keys.members[3].value.at("key-id") = keys.members[2].value.at("key-id");
       }},
      {"session timeout below range", "management/web/session-timeout",
       [](Node& c) { c.at("management").at("web").at("session-timeout") = integer(10); }},
      {"IPv6 prefix length", "network/ipv6/delegated-prefix", [](Node& c) {
         // An IPv6 address has 128 bits, so 129 is one more than a prefix can cover.
         c.at("network").at("ipv6").at("delegated-prefix") = text("2001:db8::/129");
       }},
      {"DNS server address", "network/dns-servers",
       [](Node& c) { c.at("network").at("dns-servers").items[0] = text("192.0.2"); }},
      {"route metric above range", "network/static-routes/route-1/metric", [](Node& c) {
         item(c.at("network").at("static-routes"), "route-1").at("metric") = integer(300);
       }},
      {"host MAC address", "network/hosts/host-1/mac", [](Node& c) {
         // Five octets instead of six.
         item(c.at("network").at("hosts"), "host-1").at("mac") = text("00:11:22:33:44");
       }},
      {"ACL port above range", "acl/rule-7/destination-port", [](Node& c) {
         item(c.at("acl"), "rule-7").at("destination-port") = integer(70000);
       }},
      {"ACL rule name pattern", "acl/rule7/name", [](Node& c) {
         Node& acl = c.at("acl");
         // Key and name change together so that they still agree and only the missing dash is new.
         // The peer form drops the key and shows the change through the name alone. The reported
         // path uses the new key.
         acl.members[7].key = "rule7";
         acl.members[7].value.at("name") = text("rule7");
       }},
  };
  std::vector<BrokenCase> cases;
  for (auto const& [name, path, edit] : edits) {
    // Created anew for each case, so every edit starts from the same configuration and earlier
    // edits leave no trace.
    Random random(seed);
    Node config = make_config(1, random);
    edit(config);
    cases.push_back(BrokenCase{name, path, serialize(config, false), serialize(config, true)});
  }
  return cases;
}

}  // namespace bench
