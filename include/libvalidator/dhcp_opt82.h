#ifndef LIBVALIDATOR_DHCP_OPT82_H_
#define LIBVALIDATOR_DHCP_OPT82_H_

// Custom formats of the DHCP option 82 circuit id ("dhcp-opt-82-custom-cid")
// and remote id ("dhcp-opt-82-custom-rid"). In a format text "$" and "%" open
// and close placeholders ("%ssid%"); a doubled delimiter is a literal one.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Registered validators (value, spec, root, parent, name, strong, cause);
// they read only the value's text. CID texts are at most 52 bytes, RID texts
// at most 63. False after writing cause.reason.
LIBVALIDATOR_EXPORT bool validate_dhcp_opt_82_custom_cid(lcw_data_t* value, lcw_data_t* spec,
                                                         lcw_data_t* root, lcw_data_t* parent,
                                                         char const* name, bool strong,
                                                         Cause& cause);
LIBVALIDATOR_EXPORT bool validate_dhcp_opt_82_custom_rid(lcw_data_t* value, lcw_data_t* spec,
                                                         lcw_data_t* root, lcw_data_t* parent,
                                                         char const* name, bool strong,
                                                         Cause& cause);

// The shared check: placeholders left to right, then an unclosed one, then
// the length (the text must be shorter than `limit` bytes). An empty text is
// valid; empty name sets make every other text invalid without a reason.
LIBVALIDATOR_EXPORT bool validate_dhcp_opt_82_custom(
    std::string const& text, std::unordered_set<std::string> const& any_delimiter_names,
    std::unordered_set<std::string> const& percent_names, Cause& cause, unsigned int limit);
// Placeholder name -> '*' (either delimiter) or '%' (only "%").
LIBVALIDATOR_EXPORT std::unordered_map<std::string, char> build_placeholder_rules(
    std::unordered_set<std::string> const& any_delimiter_names,
    std::unordered_set<std::string> const& percent_names);
// True when `name` has a rule that allows `delimiter`; otherwise false with
// "invalid placeholder '%s'" or "invalid delimiter '%c' for this placeholder '%s'".
LIBVALIDATOR_EXPORT bool is_valid_placeholder(std::string const& name, char delimiter,
                                              std::unordered_map<std::string, char> const& rules,
                                              Cause& cause);
// True when the scan ended outside a placeholder; otherwise false with
// "unclosed placeholder '%s'" or, for an empty name, "missing placeholder".
LIBVALIDATOR_EXPORT bool check_unclosed_placeholder(bool inside, std::string const& name,
                                                    Cause& cause);
// True when `text` has fewer than `limit` bytes; otherwise false with
// "invalid string length, maximal-length is '%d'" (limit - 1).
LIBVALIDATOR_EXPORT bool validate_opt_82_length(std::string const& text, unsigned int limit,
                                                Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_DHCP_OPT82_H_
