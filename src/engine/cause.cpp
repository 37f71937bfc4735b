/*
 * Manages the one tree a Cause owns, its description, and fills in its limits and error texts.
 * Copying duplicates that tree and destruction releases it, so two Causes do not share one. The
 * limits come from the surroundings' tree, while the list of keys in path is turned into readable
 * text only on request.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/surroundings.h"
#include "libvalidator/cause.h"

namespace libvalidator {

Cause::Cause() = default;

// Members are listed by hand here and in operator=, so a new member of Cause has to be added to
// both; otherwise a copy would silently miss it.
Cause::Cause(const Cause& other)
    : accept_unspecified(other.accept_unspecified),
      reserved_flag(other.reserved_flag),
      keep_reason(other.keep_reason),
      bool_conversion(other.bool_conversion),
      description(other.description ? cfg_deep_copy(other.description) : nullptr),
      tcp_ports(other.tcp_ports),
      udp_ports(other.udp_ports),
      force_extended_channels(other.force_extended_channels),
      path(other.path),
      route_tables(other.route_tables),
      observer(other.observer),
      ntp_key_ids(other.ntp_key_ids),
      path_string(other.path_string),
      reason(other.reason) {}

Cause& Cause::operator=(const Cause& other) {
  if (this == &other) return *this;
  accept_unspecified = other.accept_unspecified;
  reserved_flag = other.reserved_flag;
  keep_reason = other.keep_reason;
  bool_conversion = other.bool_conversion;
  // Each Cause owns exactly one description tree: the target gets a copy.
  lcw_data_t* copy = other.description ? cfg_deep_copy(other.description) : nullptr;
  if (description) cfg_release(description);
  description = copy;
  tcp_ports = other.tcp_ports;
  udp_ports = other.udp_ports;
  force_extended_channels = other.force_extended_channels;
  path = other.path;
  route_tables = other.route_tables;
  observer = other.observer;
  ntp_key_ids = other.ntp_key_ids;
  path_string = other.path_string;
  reason = other.reason;
  return *this;
}

Cause::~Cause() {
  if (description) cfg_release(description);
}

// Without a limits tree the Cause keeps the values it had. With a tree that lacks
// "validation-attrs", force_extended_channels becomes true.
void Cause::init_attrs() {
  // Held to the end of the function, because the subtrees below point into the tree it keeps
  // alive.
  std::shared_ptr<lcw_data_t> const file_tree = surroundings::limits();
  lcw_data_t* limits = file_tree.get();
  if (!limits) return;
  if (lcw_data_t* ports = cfg_get_subtree(limits, "ports")) {
    tcp_ports.init("tcp", ports);
    udp_ports.init("udp", ports);
  }
  if (lcw_data_t* attrs = cfg_get_subtree(limits, "validation-attrs"))
    force_extended_channels = cfg_get_boolean_param(attrs, "force-extended-channels") != 0;
  else
    force_extended_channels = true;
}

// Formats twice: the first pass only measures, the second writes. A result of "abc" measures 3 and
// gets 4 bytes, one for the terminating zero. If a pass or the allocation fails, the old reason
// stays. The text is built apart from reason, so an argument may point into the old reason.
void Cause::set_reason_fmt(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The first vsnprintf uses up its va_list, so the second pass needs a copy taken beforehand.
  va_list again;
  va_copy(again, args);
  int const length = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  if (length >= 0) {
    std::unique_ptr<char, decltype(&std::free)> text(
        static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1)), &std::free);
    if (text && std::vsnprintf(text.get(), static_cast<size_t>(length) + 1, fmt, again) >= 0)
      reason.assign(text.get(), static_cast<size_t>(length));
  }
  va_end(again);
}

std::string stack_print(std::list<std::string> const& path) {
  std::string joined;
  for (std::string const& key : path) {
    // The address test finds the first key even when it is empty: the keys "" and "a" give "/a",
    // where a test of joined alone would give "a".
    if (!joined.empty() || &key != &path.front()) joined += '/';
    joined += key;
  }
  return joined;
}

void stack_print_to_cause(Cause& cause) { cause.path_string = stack_print(cause.path); }

}  // namespace libvalidator
