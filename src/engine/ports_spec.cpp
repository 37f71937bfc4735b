/*
 * Holds the port range and the busy, blacklisted and whitelisted ports of one protocol, and
 * answers whether a port belongs to them. init fills the range and the two configured lists from
 * the ports tree, while busy ports arrive one at a time through add_port. Because init clears all
 * of it, busy ports must be added after it. The queries are independent of each other; combining
 * them into a verdict is left to the caller.
 */
#include <algorithm>

#include "libvalidator/cause.h"

namespace libvalidator {

// Copies field by field, so a field added to the class must be added here too.
PortsSpec& PortsSpec::operator=(const PortsSpec& other) {
  busy_ports = other.busy_ports;
  blacklist = other.blacklist;
  whitelist = other.whitelist;
  port_min = other.port_min;
  port_max = other.port_max;
  return *this;
}

PortsSpec::~PortsSpec() = default;

void PortsSpec::init(char const* name, lcw_data_t* ports) {
  busy_ports.clear();
  blacklist.clear();
  whitelist.clear();
  // These zeros stay when the protocol has no entry, leaving a range that contains only port 0.
  port_min = 0;
  port_max = 0;
  lcw_data_t* protocol = cfg_get_subtree(ports, name);
  if (!protocol) return;
  port_min = cfg_get_int_param(protocol, "port-min");
  port_max = cfg_get_int_param(protocol, "port-max");
  // The first element that is not an integer ends each list.
  if (lcw_data_t* list = cfg_get_subtree(protocol, "blacklist"))
    cfg_iterate_array(list, fill_blacklist, this);
  if (lcw_data_t* list = cfg_get_subtree(protocol, "whitelist"))
    cfg_iterate_array(list, fill_whitelist, this);
}

bool PortsSpec::is_port_busy(int port) const {
  return std::find(busy_ports.begin(), busy_ports.end(), port) != busy_ports.end();
}

// Both ends belong to the range: with 1024 to 2048, both 1024 and 2048 are accepted.
bool PortsSpec::port_is_in_range(int port) const { return port_min <= port && port <= port_max; }

bool PortsSpec::port_is_in_whitelist(int port) const {
  return std::find(whitelist.begin(), whitelist.end(), port) != whitelist.end();
}

bool PortsSpec::port_is_in_blacklist(int port) const {
  return std::find(blacklist.begin(), blacklist.end(), port) != blacklist.end();
}

void PortsSpec::add_port(int port) { busy_ports.push_back(port); }

namespace {

// A nonzero result stops the iteration, and ports appended before that stay in the list.
int append_port(void* element, std::vector<int>& list) {
  int port = 0;
  if (!cfg_object_to_int(static_cast<lcw_data_t*>(element), &port)) return 1;
  list.push_back(port);
  return 0;
}

}  // namespace

// `ports_spec` is the object that init passes as `this`; the untyped parameters fit the callback
// that cfg_iterate_array takes.
int fill_blacklist(void* element, void* ports_spec) {
  if (ports_spec == nullptr) return 1;
  return append_port(element, static_cast<PortsSpec*>(ports_spec)->blacklist);
}

int fill_whitelist(void* element, void* ports_spec) {
  if (ports_spec == nullptr) return 1;
  return append_port(element, static_cast<PortsSpec*>(ports_spec)->whitelist);
}

}  // namespace libvalidator
