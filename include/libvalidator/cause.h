#ifndef LIBVALIDATOR_CAUSE_H_
#define LIBVALIDATOR_CAUSE_H_

// The result and context of one validation run, and the small per-run stores
// it carries.

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Port limits of one protocol from the limits file, with the ports already
// accepted during the current run.
class LIBVALIDATOR_EXPORT PortsSpec {
 public:
  std::vector<int> busy_ports;  // accepted so far, in order of acceptance
  std::vector<int> blacklist;   // never accepted
  std::vector<int> whitelist;   // accepted although outside the range
  int port_min = 0;
  int port_max = 0;

  PortsSpec() = default;
  PortsSpec(const PortsSpec&) = default;
  PortsSpec& operator=(const PortsSpec&);
  ~PortsSpec();

  // (Re)fills from the member `name` ("tcp" or "udp") of the limits file's
  // "ports" object; without that member the range is 0..0 with empty lists.
  void init(char const* name, lcw_data_t* ports);
  bool is_port_busy(int port) const;
  bool port_is_in_range(int port) const;
  bool port_is_in_whitelist(int port) const;
  bool port_is_in_blacklist(int port) const;
  void add_port(int port);  // no duplicate test: callers test first
};

// Element callbacks for cfg_iterate_array: append the integer element to the
// PortsSpec's blacklist / whitelist; 1 (stop) for an element that is not an
// integer or a null PortsSpec.
LIBVALIDATOR_EXPORT int fill_blacklist(void* element, void* ports_spec);
LIBVALIDATOR_EXPORT int fill_whitelist(void* element, void* ports_spec);

// Cache of the system's policy-routing table names, loaded on first lookup.
class LIBVALIDATOR_EXPORT RouteTableDB {
 public:
  std::set<std::string> tables;  // empty: not loaded yet

  void populate_cache();
  // Loads the names first when none are cached.
  bool is_valid_route_table_str(std::string const& name);
};

class Cause;
using Observer = std::function<void(char const*, lcw_data_t*, lcw_data_t*, Cause const&)>;

class LIBVALIDATOR_EXPORT Cause {
 public:
  bool accept_unspecified = true;  // unspecified elements pass unchecked
  bool reserved_flag = false;
  bool keep_reason = false;        // "error-description" no longer replaces reason
  int32_t bool_conversion = 0;     // 0 none, 1 to JSON booleans, 2 to texts
  lcw_data_t* description = nullptr;  // owned; released by the destructor
  PortsSpec tcp_ports;
  PortsSpec udp_ports;
  bool force_extended_channels = false;
  std::list<std::string> path;     // keys from the root to the element checked
  RouteTableDB route_tables;
  Observer observer;               // called on entry to every element when set
  std::vector<int32_t> ntp_key_ids;
  std::string path_string;         // `path` joined by "/"
  std::string reason;              // failure text; meaningful after a false result

  Cause();
  // Copies deep-copy `description`, so each Cause owns its own tree.
  Cause(const Cause& other);
  Cause& operator=(const Cause& other);
  ~Cause();

  // Reads the limits file (LIMIT_FILE, else "/defaults/limits.json") into the
  // port specifications and force_extended_channels. A missing or unreadable
  // file leaves the Cause unchanged.
  void init_attrs();
  // printf-style assignment to `reason`; unchanged when formatting fails.
  void set_reason_fmt(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

// Elements of `path` joined by "/", without leading or trailing "/".
LIBVALIDATOR_EXPORT std::string stack_print(std::list<std::string> const& path);
// path_string = stack_print(path).
LIBVALIDATOR_EXPORT void stack_print_to_cause(Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_CAUSE_H_
