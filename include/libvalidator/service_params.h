#ifndef LIBVALIDATOR_SERVICE_PARAMS_H_
#define LIBVALIDATOR_SERVICE_PARAMS_H_

// Service parameters with rules of their own: "strong-password",
// "priority_order", "wds-mac-addr", "logfile_path", "oneOf" and "mesh-port".
// Every validator has the registered signature (value, spec, root, parent,
// name, strong, cause) and returns true when valid, false after writing
// cause.reason.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// "strong-password": a stored secret is decrypted through the active cipher
// provider first ("decryption failed (cannot open board dev)" when that
// fails); the plain text is wiped and freed right after the check and never
// appears in a reason. Then __validate_password.
LIBVALIDATOR_EXPORT bool validate_password(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                           lcw_data_t* parent, char const* name, bool strong,
                                           Cause& cause);
// Policy check of a plain password. Without an enabled policy
// "/authentication/password-validation" in `root`, only the specification's
// length and pattern rules apply; with it, also its "min-length" and
// "character-classes-count" (both must be positive: "minimum password length
// and character class must exist").
LIBVALIDATOR_EXPORT bool __validate_password(char const* text, lcw_data_t* root, lcw_data_t* spec,
                                             Cause& cause);
// At least `min_length` bytes ("The password must be at least %zu characters
// long") and at least `classes` character classes (a six-line message).
LIBVALIDATOR_EXPORT bool validate_strong_password(char const* text, unsigned long min_length,
                                                  int classes, Cause& cause);
// Number (0..4) of the classes lower-case letter, upper-case letter, digit and
// special symbol (one of !@#$%*()_+={}:.,[]/^~-) that `text` has.
LIBVALIDATOR_EXPORT int get_classes_count(char const* text, Cause& cause);

// "priority_order": the siblings "mac", "ip" and "vlan" must all exist and
// hold a decimal number without leading zero inside the specification's
// two-element "range".
LIBVALIDATOR_EXPORT bool validate_priority_order(lcw_data_t* value, lcw_data_t* spec,
                                                 lcw_data_t* root, lcw_data_t* parent,
                                                 char const* name, bool strong, Cause& cause);

// "wds-mac-addr": the string rules of the specification, then the address must
// be unique (ignoring letter case) among the eight WDS links of the radio
// named by the parent's "basic" (else "radio"). A duplicate sets
// cause.keep_reason so "error-description" does not hide it.
LIBVALIDATOR_EXPORT bool validate_wds_mac_addr(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                               lcw_data_t* parent, char const* name, bool strong,
                                               Cause& cause);
// "mac-addr" of /interface/<radio>-wds<index>/<last> in `root`: a text inside
// the tree, or null when missing, not 17 characters long, or when the path
// does not fit 255 bytes.
LIBVALIDATOR_EXPORT char const* get_wds_mac_addr(lcw_data_t* root, char const* radio, int index,
                                                 char const* last);

// "logfile_path": "syslog", empty, or an absolute path that after textual
// normalisation stays out of /bin/ and out of /dev/ except /dev/console,
// /dev/null and /dev/pts...; the file system is not consulted.
LIBVALIDATOR_EXPORT bool validate_logfile_path(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                               lcw_data_t* parent, char const* name, bool strong,
                                               Cause& cause);

// "oneOf": valid when one of the parameter specifications in the array
// "oneOf" accepts the value (an empty or missing array accepts everything);
// otherwise the reason is the one the last alternative left.
LIBVALIDATOR_EXPORT bool validate_oneof(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                        lcw_data_t* parent, char const* name, bool strong,
                                        Cause& cause);

// "mesh-port": accepted without a check.
LIBVALIDATOR_EXPORT bool validate_mesh_port(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                            lcw_data_t* parent, char const* name, bool strong,
                                            Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SERVICE_PARAMS_H_
