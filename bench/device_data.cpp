#include "device_data.h"

#include <cstdio>
#include <map>
#include <optional>

#include "libvalidator/crypto.h"

namespace bench {
namespace {

constexpr int kVapsPerRadio = 3;
constexpr int kWdsLinks = 2;  // on the 5 GHz radio of each unit
constexpr int kVlansPerUnit = 4;
constexpr int kVlanGroupsPerUnit = 2;
constexpr int kRoutesPerUnit = 2;
constexpr int kServicesPerUnit = 2;
constexpr int kNtpKeysPerUnit = 2;
constexpr int kMeshPortsPerUnit = 2;
char const* const kCountries[] = {"DE", "US", "FR", "JP"};

// Replacements by path ("interface/wlan0/name"): a JSON text, or nothing to
// leave the member out.
using Edits = std::map<std::string, std::optional<std::string>>;

// Writes the configuration as text in one pass, counting the simple values
// and applying the edits of a broken variant on the way.
class Document {
 public:
  explicit Document(Edits const& edits) : edits_(edits) { text_ = "{"; }

  void begin(std::string const& key) {
    key_of(key);
    text_ += '{';
    path_.push_back(key);
    fresh_ = true;
  }
  void end() {
    text_ += '}';
    path_.pop_back();
    fresh_ = false;
  }
  void put(std::string const& key, std::string const& json) { emit(key, json, 1); }
  void text(std::string const& key, std::string const& value) { put(key, quoted(value)); }
  void number(std::string const& key, long value) { put(key, std::to_string(value)); }
  void flag(std::string const& key, bool value) { put(key, value ? "true" : "false"); }
  // A value list of JSON texts; each element counts as a value.
  void list(std::string const& key, std::vector<std::string> const& elements) {
    std::string json = "[";
    for (size_t i = 0; i < elements.size(); ++i) json += (i ? "," : "") + elements[i];
    emit(key, json + "]", static_cast<int>(elements.size()));
  }

  DeviceData finish() {
    text_ += '}';
    return DeviceData{std::move(text_), values_};
  }

  static std::string quoted(std::string const& value) {
    std::string json = "\"";
    for (char c : value) {
      if (c == '"' || c == '\\') json += '\\';
      json += c;
    }
    return json + '"';
  }

 private:
  std::string where(std::string const& key) const {
    std::string path;
    for (std::string const& part : path_) path += part + "/";
    return path + key;
  }
  void key_of(std::string const& key) {
    if (!fresh_) text_ += ',';
    fresh_ = false;
    text_ += quoted(key) + ':';
  }
  void emit(std::string const& key, std::string const& json, int values) {
    auto const edit = edits_.find(where(key));
    if (edit != edits_.end() && !edit->second) return;
    key_of(key);
    text_ += edit != edits_.end() ? *edit->second : json;
    values_ += values;
  }

  Edits const& edits_;
  std::vector<std::string> path_;
  std::string text_;
  bool fresh_ = true;
  int values_ = 0;
};

// A secret as the device stores it.
std::string stored(std::string const& plain) {
  char cipher[257];
  if (!libvalidator::pw_encrypt(plain.c_str(), cipher)) return plain;
  return std::string("encrypted:") + cipher;
}

std::string quad(int a, int b, int c, int d) {
  return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
         std::to_string(d);
}

// What a radio of each band holds; the channels alternate between units.
struct RadioProfile {
  int band;
  char const* work_mode;
  int bandwidth;
  char const* dfs;
  bool auto_channel;  // and use-limit-channels
  int channels[2];
  char const* limit_channels;
  int tx_power, eirp, dtim_period;
  char const* antenna;
  char const* custom_gain;  // only for the "custom" antenna
  char const* cable_loss;
  char const* rate;
  char const* wds_rate;
  char const* max_rate;
  std::vector<char const*> supported, basic;  // legacy rates
  std::vector<char const*> vht, he;           // MCS limits per stream count
  bool mcs_limit;
};

// 2.4 GHz; 5 GHz with DFS and automatic channel selection inside its limit
// channels; 6 GHz at 160 MHz.
RadioProfile const kRadios[] = {
    {2, "bgnax", 20, "off", false, {1, 6}, "1 6 11", 17, 20, 1, "custom", "3.0", "1.0",
     "MCS7", "OFDM54", "MCS7",
     {"rate-1", "rate-2", "rate-5", "rate-11", "rate-6", "rate-12", "rate-24", "rate-54"},
     {"rate-1", "rate-2", "rate-6"}, {"mcs9", "mcs8"}, {"mcs11", "off"}, false},
    {5, "anacax", 80, "auto", true, {52, 36}, "36 40 44 48 52 56 60 64", 20, 26, 2, "sector-90",
     nullptr, "2.5", "NSS2-MCS9", "HE-NSS2-MCS11", "NSS4-MCS9",
     {"rate-1", "rate-2", "rate-5", "rate-11", "rate-6", "rate-12", "rate-24", "rate-54"},
     {"rate-6", "rate-12", "rate-24"}, {"mcs9", "mcs9", "off", "off"}, {"mcs11", "mcs9", "mcs7", "off"},
     true},
    {6, "ax", 160, "off", false, {37, 69}, "", 14, 23, 1, "omni-dual-band", nullptr, "0.5",
     "HE-NSS1-MCS7", "HE-NSS2-MCS9", "HE-NSS2-MCS11", {"rate-6", "rate-12", "rate-24"}, {"rate-6"},
     {"mcs9"}, {"mcs11", "mcs11"}, true},
};

void flags(Document& d, char const* key, std::vector<char const*> const& names) {
  d.begin(key);
  for (char const* name : names) d.flag(name, true);
  d.end();
}

void mcs_limits(Document& d, char const* key, std::vector<char const*> const& limits) {
  d.begin(key);
  for (size_t i = 0; i < limits.size(); ++i) {
    d.begin(std::to_string(i + 1));
    d.text("mcs-limit", limits[i]);
    d.end();
  }
  d.end();
}

// Radio r, of unit r / 3.
void radio(Document& d, int r) {
  int const unit = r / 3;
  RadioProfile const& p = kRadios[r % 3];
  std::string const name = "wlan" + std::to_string(r);
  d.begin(name);
  d.text("name", name);
  d.begin("wlan");
  d.begin("radio");
  d.flag("enabled", true);
  d.number("band", p.band);
  d.text("country", kCountries[unit % 4]);
  d.text("work-mode", p.work_mode);
  d.number("bandwidth", p.bandwidth);
  d.text("control-sideband", "lower");
  d.text("dfs", p.dfs);
  d.flag("auto-channel", p.auto_channel);
  d.flag("use-limit-channels", p.auto_channel);
  d.number("channel", p.channels[unit % 2]);
  d.text("limit-channels", p.limit_channels);
  d.number("tx-power", p.tx_power);
  d.number("eirp", p.eirp);
  d.number("beacon-interval", 100);
  d.number("dtim-period", p.dtim_period + unit % 2);
  d.begin("antenna");
  d.text("type", p.antenna);
  if (p.custom_gain) d.text("custom-gain", p.custom_gain);
  d.text("cable-loss", p.cable_loss);
  d.end();
  d.text("rate", p.rate);
  d.text("wds-rate", p.wds_rate);
  d.text("max-rate", p.max_rate);
  d.begin("legacy-rates");
  flags(d, "supported", p.supported);
  flags(d, "basic", p.basic);
  d.end();
  mcs_limits(d, "vht-mcs", p.vht);
  mcs_limits(d, "he-mcs", p.he);
  d.begin("mcs-limit");
  d.flag("enabled", p.mcs_limit);
  d.end();
  d.begin("maximal-rate-tx");
  d.flag("enable", false);
  d.text("rate", p.max_rate);
  d.end();
  d.begin("minimal-rate-tx");
  d.flag("enable", false);
  d.text("rate", "");
  d.end();
  d.end();
  d.end();
  d.end();
}

// VAP v of radio r: 0 is open with its OWE partner 1; 2 has a passphrase.
void vap(Document& d, int r, int v, int vap_index, int vlans) {
  std::string const radio_name = "wlan" + std::to_string(r);
  std::string const name = radio_name + "-vap" + std::to_string(v);
  d.begin(name);
  d.text("name", name);
  d.begin("vap");
  d.flag("enabled", vap_index % 7 != 6);
  char const* const purpose[] = {"Guest", "Guest OWE", "Staff"};
  d.text("ssid", std::string("Site ") + std::to_string(r / 3) + " " + purpose[v]);
  d.flag("hidden", v == 1);
  d.text("vlan", "vlan-" + std::to_string((vap_index * 3) % vlans));
  // Above 256 only the board's fragment allows.
  d.number("max-clients", v == 2 ? 300 : 64 + vap_index % 64);
  d.begin("ap-security");
  std::string const partner = radio_name + "-vap" + std::to_string(v ^ 1);
  if (v == 2) {
    char const* const modes[] = {"wpa2-personal", "wpa3-personal", "wpa2-wpa3-personal"};
    char const* const mode = modes[r % 3];
    std::string const passphrase = "Corr3ct-Horse-" + std::to_string(vap_index) + "-Battery";
    d.text("mode", mode);
    d.text("owe-transition-interface", "none");
    d.text("passphrase", vap_index % 2 ? stored(passphrase) : passphrase);
    d.text("pmf", r % 3 == 1 ? "required" : "optional");
  } else {
    d.text("mode", v ? "owe" : "open");
    d.text("owe-transition-interface", partner);
    d.text("passphrase", "");
    d.text("pmf", v ? "required" : "optional");
  }
  d.end();
  d.begin("radius");
  d.text("server", quad(10, 20 + vap_index / 250, vap_index % 250, 10));
  d.number("auth-port", 10000 + vap_index);
  std::string const secret = "radius-secret-" + std::to_string(vap_index);
  d.text("secret", vap_index % 3 ? secret : stored(secret));
  d.end();
  d.begin("roaming");
  d.flag("fast-transition", v == 2);
  d.text("mobility-domain", v == 2 ? "4f2a" : "");
  d.end();
  int const low = 1000 + (vap_index % 300) * 10;
  d.text("trunk", std::to_string(2 + vap_index % 900) + "," + std::to_string(low) + "-" +
                      std::to_string(low + 9));
  if (v == 0) {
    bool const external = (r / 3) % 2 == 0;
    d.text("verification-mode", external ? "external-portal" : "internal");
    d.begin("captive-portal");
    d.begin("redirect");
    d.text("url", external ? "https://portal.example.net/welcome?ssid=<SSID>&client=<CLIENT_MAC>"
                           : "http://10.0.0.1:8080/login");
    d.end();
    d.end();
  } else {
    d.text("verification-mode", "none");
  }
  d.end();
  d.end();
}

std::string wds_mac(int r, int link) {
  char text[18];
  std::snprintf(text, sizeof text, "02:5e:%02x:%02x:a0:%02X", (r >> 8) & 255, r & 255, link);
  return text;
}

void wds(Document& d, int r, int link) {
  std::string const radio_name = "wlan" + std::to_string(r);
  std::string const name = radio_name + "-wds" + std::to_string(link);
  d.begin(name);
  d.text("name", name);
  d.begin("wds");
  d.flag("enabled", true);
  d.text("radio", radio_name);
  d.text("mac-addr", wds_mac(r, link));
  std::string const key = "wds-link-key-" + std::to_string(r) + "-" + std::to_string(link);
  d.text("key", link ? stored(key) : key);
  d.end();
  d.end();
}

DeviceData make(int n, Edits const& edits) {
  Document d(edits);
  d.begin("system");
  d.text("hostname", "ap-hall-" + std::to_string(n));
  d.text("location", "Building A, hall " + std::to_string(n) + ", ceiling");
  d.text("deployment", "venue");
  d.text("log-level", "notice");
  d.text("led-mode", "locate");
  d.text("timezone", "Europe/Berlin");
  d.end();

  d.begin("authentication");
  d.begin("password-validation");
  d.flag("enable", true);
  d.number("min-length", 10);
  d.number("character-classes-count", 3);
  d.end();
  d.text("admin-password", stored("Hall-Admin-2024"));
  d.begin("users");
  char const* const users[][3] = {{"operator", "operator", "Night-Shift-42"},
                                  {"monitor", "monitor", "Read0nly-Watch"}};
  for (auto const& user : users) {
    d.begin(user[0]);
    d.text("name", user[0]);
    d.text("role", user[1]);
    d.text("password", user[0][0] == 'o' ? stored(user[2]) : user[2]);
    d.end();
  }
  d.end();
  d.end();

  int const radios = 3 * n;
  int const vlans = kVlansPerUnit * n;
  d.begin("interface");
  int vap_index = 0;
  for (int r = 0; r < radios; ++r) {
    radio(d, r);
    for (int v = 0; v < kVapsPerRadio; ++v) vap(d, r, v, vap_index++, vlans);
    if (r % 3 == 1)
      for (int link = 0; link < kWdsLinks; ++link) wds(d, r, link);
  }
  d.end();

  d.begin("vlans");
  for (int i = 0; i < vlans; ++i) {
    std::string const name = "vlan-" + std::to_string(i);
    d.begin(name);
    d.text("name", name);
    d.number("id", 2 + i);
    d.flag("tagged", i != 0);
    d.text("description", i % 2 ? "" : "segment " + std::to_string(i));
    d.end();
  }
  d.end();

  d.begin("vlan-groups");
  for (int i = 0; i < kVlanGroupsPerUnit * n; ++i) {
    std::string const name = "group-" + std::to_string(i);
    int const low = 2 + (i * 37) % 3000;
    d.begin(name);
    d.text("name", name);
    d.text("vlans", std::to_string(low) + "-" + std::to_string(low + 15) + "," +
                        std::to_string(low + 20) + "," + std::to_string(low + 30) + "-" +
                        std::to_string(low + 40));
    d.end();
  }
  d.end();

  d.begin("network");
  d.begin("ipv4");
  d.text("address", "192.0.2.10");
  d.text("netmask", "255.255.255.0");
  d.text("gateway", "192.0.2.1");
  d.list("dns-servers", {Document::quoted("192.0.2.53"), Document::quoted("resolver.example.net")});
  d.end();
  d.begin("ipv6");
  d.text("address", "2001:db8:10::a");
  d.text("gateway", "fe80::1%br0");
  d.text("delegated-prefix", "2001:db8:10::/56");
  d.end();
  d.text("domain", "hall.example.net");
  d.text("dhcp-hostname", "ap-hall-" + std::to_string(n));
  d.text("dns-server", "2001:db8:10::53");
  d.end();

  d.begin("routes");
  char const* const tables[] = {"main", "guest", "100", "vpn"};
  unsigned const masks[] = {0xffffff00, 0xffff0000, 0xfffffff0};
  for (int i = 0; i < kRoutesPerUnit * n; ++i) {
    std::string const name = "route-" + std::to_string(i);
    unsigned const mask = masks[i % 3];
    d.begin(name);
    d.text("name", name);
    d.text("destination", quad(10, 100 + i / 256 % 100, i % 256, 0));
    d.text("netmask", quad(mask >> 24, (mask >> 16) & 255, (mask >> 8) & 255, mask & 255));
    d.text("gateway", quad(192, 0, 2, 1 + i % 250));
    d.text("table", tables[i % 4]);
    d.number("metric", 10 + i % 200);
    d.end();
  }
  d.end();

  d.begin("dhcp-servers");
  for (int i = 0; i < n; ++i) {
    std::string const name = "pool-" + std::to_string(i);
    d.begin(name);
    d.text("name", name);
    d.flag("enable", true);
    d.text("start-ip", quad(192, 168, i % 250, 100));
    d.text("end-ip", quad(192, 168, i % 250, 199));
    d.number("lease-time", 3600);
    d.begin("option-82");
    d.text("circuit-id", "%ap-mac%;%ssid%;$vlan-id$");
    d.text("remote-id", i % 2 ? "%client-mac%-%ap-location%" : "$client-mac$");
    d.end();
    d.end();
  }
  d.end();

  d.begin("management");
  d.begin("web");
  d.flag("enabled", true);
  d.number("session-timeout", 900);
  d.number("http-port", 80);
  d.number("https-port", 443);
  d.end();
  d.begin("ssh");
  d.flag("enabled", true);
  d.number("port", 2222);
  d.end();
  d.begin("services");
  for (int i = 0; i < kServicesPerUnit * n; ++i) {
    std::string const name = "service-" + std::to_string(i);
    d.begin(name);
    d.text("name", name);
    d.number("port", 20000 + i);
    d.end();
  }
  d.end();
  d.begin("syslog");
  d.text("server", "logs.example.net");
  d.number("server-port", 5514);
  d.text("log-file", "/var/log/ap.log");
  d.end();
  d.begin("ntp");
  d.list("servers", {Document::quoted("0.pool.example.net"), Document::quoted("192.0.2.123")});
  d.begin("keys");
  for (int i = 0; i < kNtpKeysPerUnit * n; ++i) {
    std::string const name = "key-" + std::to_string(i);
    std::string const key = "NtpKey" + std::to_string(1000 + i);
    d.begin(name);
    d.text("name", name);
    d.number("key-id", 1 + i);
    d.text("key-type", i % 2 ? "md5" : "sha1");
    d.text("key", i % 2 ? stored(key) : key);
    d.end();
  }
  d.end();
  d.end();
  d.end();

  d.begin("mesh");
  d.flag("enabled", true);
  std::vector<std::string> ports;
  for (int i = 0; i < kMeshPortsPerUnit * n; ++i) ports.push_back(Document::quoted("eth" + std::to_string(i + 1)));
  d.list("ports", ports);
  d.end();

  d.begin("qos");
  d.begin("classification");
  d.number("mac", 1);
  d.number("ip", 2);
  d.number("vlan", 3);
  d.end();
  d.end();
  return d.finish();
}

}  // namespace

DeviceData make_device_data(int n) { return make(n, {}); }

std::vector<DeviceBrokenCase> make_device_broken_cases() {
  struct Case {
    char const* family;
    char const* path;  // the first finding's
    Edits edits;
    bool schema;  // the library's JSON Schema export refuses it too
  };
  std::string const radio0 = "interface/wlan0/wlan/radio/";
  std::string const radio1 = "interface/wlan1/wlan/radio/";
  std::string const vap0 = "interface/wlan0-vap0/vap/";
  std::string const vap1 = "interface/wlan0-vap1/vap/";
  std::string const vap2 = "interface/wlan0-vap2/vap/";
  auto q = [](char const* text) { return std::optional<std::string>(Document::quoted(text)); };
  auto at = [](std::string const& prefix, char const* rest) { return prefix + rest; };
  std::vector<Case> const cases = {
      // The value's own form, which a JSON Schema says too.
      {"integer", "vlans/vlan-1/id", {{"vlans/vlan-1/id", "5000"}}, true},
      {"boolean", "interface/wlan0/wlan/radio/enabled", {{at(radio0, "enabled"), q("yes")}}, true},
      {"enum", "system/log-level", {{"system/log-level", q("verbose")}}, true},
      {"string", "system/timezone", {{"system/timezone", q("Europe/")}}, true},
      {"inet:ip-address", "network/ipv4/gateway", {{"network/ipv4/gateway", q("192.0.2.256")}}, true},
      {"priority_order", "qos/classification/mac", {{"qos/classification/vlan", "4"}}, true},
      {"limit-channels", "interface/wlan0/wlan/radio/limit-channels",
       {{at(radio0, "limit-channels"), q("1  6")}}, true},
      {"vlan-group", "vlan-groups/group-0/vlans", {{"vlan-groups/group-0/vlans", q("10,,20")}}, true},
      {"he-operations", "interface/wlan0/wlan/radio/he-mcs/1/mcs-limit",
       {{at(radio0, "he-mcs/1/mcs-limit"), q("mcs8")}}, false},
      {"dhcp-server", "dhcp-servers/pool-0", {{"dhcp-servers/pool-0/end-ip", std::nullopt}}, true},
      {"condition", "interface/wlan0-vap2/vap/ap-security/passphrase",
       {{at(vap2, "ap-security/passphrase"), q("short")}}, false},
      {"condition-description", "interface/wlan1-vap1/vap/ap-security/pmf",
       {{"interface/wlan1-vap1/vap/ap-security/pmf", q("optional")}}, true},
      {"switch-type", "interface/wlan0/wlan/radio/bandwidth", {{at(radio0, "bandwidth"), "80"}}, false},
      {"switch-board", "interface/wlan0-vap2/vap/max-clients", {{at(vap2, "max-clients"), "600"}}, true},
      // Forms a JSON Schema may or may not express.
      {"inet:domain-name", "network/domain", {{"network/domain", q("-bad.example.net")}}, true},
      {"inet:host", "network/ipv4/dns-servers",
       {{"network/ipv4/dns-servers", "[\"192.0.2.53\",\"bad host\"]"}}, true},
      {"hostname", "system/hostname", {{"system/hostname", q("ap hall")}}, true},
      {"netmask", "routes/route-0/netmask", {{"routes/route-0/netmask", q("255.0.255.0")}}, false},
      {"logfile_path", "management/syslog/log-file", {{"management/syslog/log-file", q("/dev/sda")}}, false},
      {"redirect-url", "interface/wlan0-vap0/vap/captive-portal/redirect/url",
       {{at(vap0, "captive-portal/redirect/url"), q("ftp://portal/")}}, false},
      {"inet:ipv6-address", "network/ipv6/gateway", {{"network/ipv6/gateway", q("fe80::1::2")}}, false},
      {"inet:ipv6-address-no-zone", "network/ipv6/address",
       {{"network/ipv6/address", q("2001:db8::a%eth0")}}, true},
      {"inet:ipv6-prefix", "network/ipv6/delegated-prefix",
       {{"network/ipv6/delegated-prefix", q("2001:db8::/129")}}, false},
      {"oneOf", "network/dns-server", {{"network/dns-server", q("dns server")}}, true},
      {"dhcp-opt-82-custom-cid", "dhcp-servers/pool-0/option-82/circuit-id",
       {{"dhcp-servers/pool-0/option-82/circuit-id", q("$ssid$")}}, false},
      {"dhcp-opt-82-custom-rid", "dhcp-servers/pool-0/option-82/remote-id",
       {{"dhcp-servers/pool-0/option-82/remote-id", q("%vlan-id%")}}, false},
      // Rules that read other parameters, the surroundings or secrets.
      {"channel-list", "interface/wlan0/wlan/radio/channel", {{at(radio0, "channel"), "14"}}, false},
      {"rate-list", "interface/wlan0/wlan/radio/rate", {{at(radio0, "rate"), q("NSS1-MCS7")}}, false},
      {"wds-rate-list", "interface/wlan0/wlan/radio/wds-rate",
       {{at(radio0, "wds-rate"), q("NSS1-MCS7")}}, false},
      {"max-rate-list", "interface/wlan1/wlan/radio/max-rate", {{at(radio1, "max-rate"), q("DSSS2")}}, false},
      {"tx-power", "interface/wlan1/wlan/radio/tx-power", {{at(radio1, "tx-power"), "25"}}, true},
      {"cable-loss", "interface/wlan1/wlan/radio/antenna/cable-loss",
       {{at(radio1, "antenna/cable-loss"), q("15.0")}}, false},
      {"owe-transition-interface", "interface/wlan0-vap1/vap/ap-security/owe-transition-interface",
       {{at(vap1, "ap-security/owe-transition-interface"), q("wlan1-vap0")}}, false},
      {"tcp-port", "management/services/service-1/port", {{"management/services/service-1/port", "2222"}},
       false},
      {"udp-port", "interface/wlan0-vap1/vap/radius/auth-port", {{at(vap1, "radius/auth-port"), "10000"}},
       false},
      {"http-port", "management/web/http-port", {{"management/web/http-port", "22"}}, true},
      {"https-port", "management/web/https-port", {{"management/web/https-port", "444"}}, true},
      {"ntp-key-id", "management/ntp/keys/key-1/key-id", {{"management/ntp/keys/key-1/key-id", "1"}}, false},
      {"wds-mac-addr", "interface/wlan1-wds0/wds/mac-addr",
       {{"interface/wlan1-wds1/wds/mac-addr", Document::quoted(wds_mac(1, 0))}}, false},
      {"route-table", "routes/route-1/table", {{"routes/route-1/table", q("office")}}, false},
      {"strong-password", "authentication/users/monitor/password",
       {{"authentication/users/monitor/password", q("Sh0rt-pw")}}, false},
      {"vht-operations", "interface/wlan1/wlan/radio/vht-mcs/1/mcs-limit",
       {{at(radio1, "vht-mcs/1/mcs-limit"), q("off")}}, false},
      {"enable-mcs-limit", "interface/wlan1/wlan/radio/mcs-limit/enabled",
       {{at(radio1, "maximal-rate-tx/enable"), "true"}}, false},
      {"rate-set", "interface/wlan0/wlan/radio/legacy-rates",
       {{at(radio0, "legacy-rates/supported/rate-6"), "false"}}, false},
      {"$ref", "interface/wlan0-vap0/vap/vlan", {{at(vap0, "vlan"), q("no-such-vlan")}}, false},
      {"encrypted", "interface/wlan1-vap2/vap/ap-security/passphrase",
       {{"interface/wlan1-vap2/vap/ap-security/passphrase", Document::quoted(stored("short"))}}, false},
      {"key", "interface", {{"interface/wlan0-vap1/name", q("wlan0-vap9")}}, false},
      {"not-empty-when-true", "interface/wlan0-vap0/vap/roaming/fast-transition",
       {{at(vap0, "roaming/fast-transition"), "true"}}, false},
  };
  std::vector<DeviceBrokenCase> broken;
  for (Case const& c : cases) broken.push_back({c.family, c.path, make(1, c.edits).config, c.schema});
  return broken;
}

std::string device_limits() {
  std::string const g2 = "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]";
  std::string const g5 = "[36, 40, 44, 48, 52, 56, 60, 64, 100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 140]";
  std::string const g5_80 = "[36, 40, 44, 48, 52, 56, 60, 64, 100, 104, 108, 112, 116, 120, 124, 128]";
  std::string const g6 = "[1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61, 65, 69, 73, 77, 81, 85, 89, 93]";
  std::string locales;
  for (char const* country : kCountries) {
    if (!locales.empty()) locales += ",\n";
    locales += std::string("  \"") + country + R"(": {"tx-power-min": 1, "tx-power-max": 20,
    "2g": {"tx-power-min": 1, "tx-power-max": 20, "eirp-max": 20, "channels": {
      "20": )" + g2 + R"(, "40L": [1, 2, 3, 4, 5, 6, 7, 8, 9], "40U": [5, 6, 7, 8, 9, 10, 11, 12, 13],
      "CF": )" + g2 + R"(, "40CF": [3, 4, 5, 6, 7, 8, 9, 10, 11]}},
    "5g": {"tx-power-min": 1, "tx-power-max": 23, "eirp-max": 30, "channels": {
      "20": )" + g5 + R"(, "CF": )" + g5 + R"(,
      "40L": [36, 44, 52, 60, 100, 108, 116, 124, 132], "40U": [40, 48, 56, 64, 104, 112, 120, 128, 136],
      "40CF": [38, 46, 54, 62, 102, 110, 118, 126, 134],
      "80": )" + g5_80 + R"(, "80CF": [42, 58, 106, 122], "160": )" + g5_80 + R"(, "160CF": [50, 114]}},
    "6g": {"tx-power-min": 1, "tx-power-max": 23, "eirp-max": 23, "channels": {
      "20": )" + g6 + R"(, "CF": )" + g6 + R"(, "80": )" + g6 + R"(, "80CF": [7, 23, 39, 55, 71, 87],
      "160": )" + g6 + R"(, "160CF": [15, 47, 79]}}})";
  }
  return R"({"validation-attrs": {"force-extended-channels": false},
 "ports": {"tcp": {"port-min": 1025, "port-max": 65535, "blacklist": [1900, 5000, 8080, 8443], "whitelist": [80, 443]},
           "udp": {"port-min": 1025, "port-max": 65535, "blacklist": [1812, 1813, 5353], "whitelist": [123, 514]}},
 "locales": {
)" + locales + "}}\n";
}

std::string device_antenna_types() {
  return R"({"internal": {"wlan0": {"antenna-gain": 3.0}, "wlan1": {"antenna-gain": 4.0}},
 "omni-dual-band": {"wlan0": {"antenna-gain": 4.0}, "wlan1": {"antenna-gain": 5.5}},
 "sector-90": {"wlan0": {"antenna-gain": 14.0}, "wlan1": {"antenna-gain": 16.0}},
 "panel-directional": {"wlan0": {"antenna-gain": 19.0}, "wlan1": {"antenna-gain": 23.0}}}
)";
}

std::string device_route_tables() {
  return "#\n# reserved values\n#\n255\tlocal\n254\tmain\n253\tdefault\n0\tunspec\n"
         "#\n# this site\n#\n100\tguest\n0x70\tvpn\n";
}

std::string device_library_settings() { return "{\"default-crypto\": \"aes\"}\n"; }

std::string device_board_info() {
  return std::string("{\"board-type\": \"") + kDeviceBoard + "\"}\n";
}

}  // namespace bench
