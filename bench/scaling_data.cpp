/*
 * Generates a configuration as JSON text, together with the limits and the specification it is
 * checked against. make_scaled_data drives a Writer through nested open and close calls; the
 * Writer appends to the text and records where each simple value lies. Names, references, ports
 * and ids are computed from loop counters alone, so the output depends on N and nothing else. The
 * formulas have to agree with the ranges, patterns and references in scaled_spec and with the port
 * limits, or the data would be refused.
 */
#include "scaling_data.h"

#include <cstdio>

namespace bench {
namespace {

// VAPs and WDS links multiply with the radios, the others with N directly: N = 2 gives 6 radios,
// 48 VAPs, 24 WDS links and 64 VLANs.
constexpr int kRadiosPerUnit = 3;
constexpr int kVapsPerRadio = 8;
constexpr int kWdsPerRadio = 4;
constexpr int kVlansPerUnit = 32;
constexpr int kServicesPerUnit = 16;
constexpr int kNtpKeysPerUnit = 8;

// Writes one JSON object member by member and notes every value's path.
class Writer {
 public:
  explicit Writer(ScaledData& data) : data_(data) { data_.config = "{"; }

  // Each open needs its own close, which drops the key from the path again. The new object has no
  // members yet, so its first one gets no comma.
  void open(std::string const& key) {
    member(key);
    data_.config += '{';
    path_.push_back(key);
    first_ = true;
  }
  void close() {
    data_.config += '}';
    path_.pop_back();
    // The enclosing object now holds at least the object just closed, so its next member needs a
    // comma, even if the closed one was empty.
    first_ = false;
  }
  void text(std::string const& key, std::string const& value) { raw(key, quote(value)); }
  void number(std::string const& key, long value) { raw(key, std::to_string(value)); }
  // Half of the booleans are texts, as configurations written by hand hold
  // them; the boolean conversions rewrite one form into the other.
  void flag(std::string const& key, bool value, bool as_text) {
    raw(key, as_text ? quote(value ? "true" : "false") : (value ? "true" : "false"));
  }
  void finish() { data_.config += '}'; }

 private:
  // Nothing is escaped, so keys and texts must not contain quotes, backslashes or control
  // characters.
  static std::string quote(std::string const& s) { return '"' + s + '"'; }

  void member(std::string const& key) {
    if (!first_) data_.config += ',';
    first_ = false;
    data_.config += quote(key) + ':';
  }
  void raw(std::string const& key, std::string const& json) {
    member(key);
    ScaledValue value;
    for (std::string const& part : path_) value.path += "/" + part;
    value.path += "/" + key;
    // The offset is taken after the comma and key are written, so it points at the value itself,
    // and the length includes a text's quotes. At N = 1 the first value, /system/hostname, has
    // offset 22 and length 13.
    value.offset = data_.config.size();
    value.length = json.size();
    data_.config += json;
    data_.values.push_back(std::move(value));
    ++data_.parameters;
  }

  ScaledData& data_;
  std::vector<std::string> path_;
  bool first_ = true;
};

std::string mac(int radio, int link) {
  // Seventeen characters and the terminating null. The radio number fills two bytes and the link
  // the last two, in mixed letter case: radio 1, link 2 gives 02:5e:00:01:A2:22.
  char text[18];
  std::snprintf(text, sizeof text, "02:5e:%02x:%02x:%02X:%02x", (radio >> 8) & 255, radio & 255,
                0xa0 + link, link * 17);
  return text;
}

std::string limits_file() {
  return R"({"validation-attrs": {"force-extended-channels": false},
 "ports": {"tcp": {"port-min": 1025, "port-max": 65535, "blacklist": [1900, 5000, 8443], "whitelist": [22]},
           "udp": {"port-min": 1025, "port-max": 65535, "blacklist": [1812, 1813, 5353], "whitelist": [123, 514]}}})";
}

}  // namespace

ScaledData make_scaled_data(int n) {
  ScaledData data;
  data.limits = limits_file();
  Writer w(data);

  w.open("system");
  w.text("hostname", "ap-scaled-" + std::to_string(n));
  w.number("http-port", 80);
  w.number("https-port", 443);
  w.close();

  int const vlans = kVlansPerUnit * n;
  w.open("vlans");
  for (int i = 0; i < vlans; ++i) {
    std::string const name = "vlan-" + std::to_string(i);
    w.open(name);
    w.text("name", name);
    // The ids run from 2 to 32 * N + 1, which stays within the specification's limit of 4094 up to
    // N = 127.
    w.number("id", 2 + i);
    w.flag("tagged", i != 0, i % 2 == 1);
    w.close();
  }
  w.close();

  int const radios = kRadiosPerUnit * n;
  int vap_number = 0;
  w.open("interface");
  for (int r = 0; r < radios; ++r) {
    std::string const radio = "wlan" + std::to_string(r);
    w.open(radio);
    w.text("name", radio);
    w.open("wlan");
    w.open("radio");
    // Bands repeat in threes: wlan0 gets 2, wlan1 gets 5, wlan2 gets 6 and wlan3 gets 2 again.
    w.number("band", r % 3 == 0 ? 2 : r % 3 == 1 ? 5 : 6);
    w.flag("enabled", true, r % 2 == 0);
    w.close();
    w.close();
    w.close();
  }
  // A second pass over the radios, so all radio entries stand in the text before the first VAP or
  // WDS link. vap_number runs on across radios, while v starts again at each.
  for (int r = 0; r < radios; ++r) {
    std::string const radio = "wlan" + std::to_string(r);
    for (int v = 0; v < kVapsPerRadio; ++v, ++vap_number) {
      std::string const name = radio + "-vap" + std::to_string(v);
      // The step of 7 spreads the VAPs over the VLANs, and the remainder keeps each reference on
      // one that exists: at N = 1, VAP 5 gets 35 % 32, vlan-3.
      std::string const vlan = "vlan-" + std::to_string((vap_number * 7) % vlans);
      w.open(name);
      w.text("name", name);
      w.open("vap");
      w.text("ssid", "Site " + std::to_string(r) + "." + std::to_string(v));
      w.flag("enabled", v != 7, vap_number % 3 == 0);
      w.text("vlan", vlan);
      w.text("bridge", vlan);
      // The remainder is at most 511, so the value stays in the specification's range of 1 to 512:
      // VAP 14 gets 1 + 518 % 512 = 7.
      w.number("max-clients", 1 + (vap_number * 37) % 512);
      w.open("ap-security");
      // Pairs of an open VAP and its OWE partner.
      w.text("mode", v % 2 ? "owe" : "open");
      // Flipping the lowest bit pairs 0 with 1, 2 with 3 and so on, so partners name each other.
      // This needs an even kVapsPerRadio; with an odd one the last VAP would name an interface
      // that does not exist.
      w.text("owe-transition-interface", radio + "-vap" + std::to_string(v ^ 1));
      w.close();
      w.open("radius");
      w.text("server", "10.20." + std::to_string(vap_number / 250) + "." +
                           std::to_string(vap_number % 250 + 1));
      // Even ports for authentication and odd ones for accounting, so no two VAPs share a port.
      // Starting at 10000 keeps them above port-min and the blacklisted UDP ports.
      w.number("auth-port", 10000 + 2 * vap_number);
      w.number("acct-port", 10001 + 2 * vap_number);
      w.close();
      w.close();
      w.close();
    }
    for (int link = 0; link < kWdsPerRadio; ++link) {
      std::string const name = radio + "-wds" + std::to_string(link);
      w.open(name);
      w.text("name", name);
      w.open("wds");
      w.text("radio", radio);
      w.text("mac-addr", mac(r, link));
      w.close();
      w.close();
    }
  }
  w.close();

  w.open("services");
  for (int s = 0; s < kServicesPerUnit * n; ++s) {
    std::string const name = "service-" + std::to_string(s);
    w.open(name);
    w.text("name", name);
    w.number("port", 20000 + s);
    w.close();
  }
  w.close();

  w.open("ntp-keys");
  for (int k = 0; k < kNtpKeysPerUnit * n; ++k) {
    std::string const name = "key-" + std::to_string(k);
    w.open(name);
    w.text("name", name);
    // Every eighth key is switched off and repeats the id before it, which
    // such a key may.
    bool const off = k % 8 == 7;
    // Key 6 has id 7 and key 7, switched off, repeats it; key 8 goes on with 9, so the active
    // keys' ids stay unique.
    w.number("key-id", off ? k : 1 + k);
    w.text("key-type", off ? "off" : k % 2 ? "md5" : "sha1");
    w.close();
  }
  w.close();

  // Closes the outermost brace, which the Writer's constructor opened; every open must have been
  // closed by now.
  w.finish();
  return data;
}

std::string const& scaled_spec() {
  // In a raw string the doubled backslashes reach the JSON text unchanged, and JSON parsing
  // reduces each pair to the single one that the pattern needs.
  static std::string const spec = R"({
  "system": {"mode": "object", "attributes": {
    "hostname": {"mode": "value", "type": "string", "minimal-length": 1, "maximal-length": 63,
                 "pattern": "[A-Za-z0-9]([A-Za-z0-9\\-]*[A-Za-z0-9])?"},
    "http-port": {"mode": "value", "type": "http-port"},
    "https-port": {"mode": "value", "type": "https-port"}}},
  "vlans": {"mode": "object-list", "max-elements": 4094, "$item": {"mode": "object", "key": "name",
    "attributes": {
      "name": {"mode": "value", "type": "string", "minimal-length": 1, "maximal-length": 32,
               "pattern": "[A-Za-z0-9_\\-]+"},
      "id": {"mode": "value", "type": "integer", "range": [1, 4094]},
      "tagged": {"mode": "value", "type": "boolean"}}}},
  "interface": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
    "name": {"mode": "value", "type": "string", "pattern": "wlan[0-9]+(-vap[0-9]+|-wds[0-9]+)?"},
    "wlan": {"mode": "object", "attributes": {
      "radio": {"mode": "object", "attributes": {
        "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
        "enabled": {"mode": "value", "type": "boolean"}}}}},
    "vap": {"mode": "object", "attributes": {
      "ssid": {"mode": "value", "type": "string", "minimal-length": 1, "maximal-length": 32,
               "pattern": "[ -~]+"},
      "enabled": {"mode": "value", "type": "boolean"},
      "vlan": {"mode": "value", "type": "enum", "$ref": "/vlans"},
      "bridge": {"mode": "value", "type": "string", "can-be-empty": 1, "$ref": "/vlans"},
      "max-clients": {"mode": "value", "type": "integer", "range": [1, 512]},
      "ap-security": {"mode": "object", "attributes": {
        "mode": {"mode": "value", "type": "enum", "range": ["open", "owe"]},
        "owe-transition-interface": {"mode": "value", "type": "owe-transition-interface"}}},
      "radius": {"mode": "object", "attributes": {
        "server": {"mode": "value", "type": "inet:ip-address"},
        "auth-port": {"mode": "value", "type": "udp-port"},
        "acct-port": {"mode": "value", "type": "udp-port"}}}}},
    "wds": {"mode": "object", "attributes": {
      "radio": {"mode": "value", "type": "enum", "$ref": "/interface"},
      "mac-addr": {"mode": "value", "type": "wds-mac-addr",
                   "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"}}}}}},
  "services": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
    "name": {"mode": "value", "type": "string", "pattern": "[a-z0-9\\-]+"},
    "port": {"mode": "value", "type": "tcp-port"}}}},
  "ntp-keys": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
    "name": {"mode": "value", "type": "string", "pattern": "[a-z0-9\\-]+"},
    "key-id": {"mode": "value", "type": "ntp-key-id"},
    "key-type": {"mode": "value", "type": "enum", "range": ["off", "md5", "sha1"]}}}}
})";
  return spec;
}

}  // namespace bench
