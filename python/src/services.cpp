// The module's functions: secrets of a configuration, and channel plans.

#include <pybind11/stl.h>

#include <climits>

#include "libvalidator/channel_plan.h"
#include "libvalidator/crypto.h"
#include "python/src/arguments.h"
#include "python/src/convert.h"
#include "python/src/inputs.h"
#include "python/src/session_options.h"

namespace libvalidator {
namespace python {

namespace {

// A configuration argument as a tree of its own, which must be an object.
Tree configuration_tree(py::handle config) {
  // take() looks at the Python object and so needs the GIL, while read() below runs without it. A
  // failed read therefore comes back as a flag and a ReadError, which raise() turns into a Python
  // exception once the block has ended and the GIL is held again.
  Input input = take(config, "configuration");
  Tree tree;
  ReadError error;
  bool ok;
  {
    py::gil_scoped_release unlocked;
    ok = read(input, tree, error);
  }
  if (!ok) raise(error);
  // Valid JSON need not be an object: a file that holds [1, 2] is read without error and is
  // refused here, before the tree reaches a provider's walk.
  if (cfg_get_type(tree.get()) != ELEMENT_OBJECT)
    throw py::value_error("the configuration is not a JSON object");
  return tree;
}

// An error number of 0 makes raise_environment() build the exception from the message alone, so
// the empty path is not used. This needs the GIL, which is why the callers below test the
// provider's result after their unlocked block.
[[noreturn]] void board_device_unusable() {
  raise_environment(0, "the board device cannot be opened (is the board driver loaded?)", "");
}

// Encrypts in place on a tree that configuration_tree() built for this call, guided by the
// specification's tree, and converts that tree back into Python data. Errors come in the order of
// the steps: a bad cipher name first, then the configuration, then the specification, and last a
// negative result from the provider.
py::object encrypt(py::handle config, py::handle spec, py::handle cipher) {
  crypto_provider const* chosen = provider(cipher_argument(cipher));
  Tree tree = configuration_tree(config);
  Tree spec_tree = specification_tree(spec);
  int result;
  {
    py::gil_scoped_release unlocked;
    // Through the provider's own table: the process's active provider stays.
    result = chosen->encrypt_config(tree.get(), spec_tree.get());
  }
  if (result < 0) board_device_unusable();
  return from_tree(tree.get());
}

// Takes no specification, unlike encrypt(): `force` chooses whether crypt_force_encrypted or
// crypt_encrypted is asked of the provider. The flag is checked before the configuration is read,
// so a wrong argument costs no file access.
py::object decrypt(py::handle config, py::handle cipher, py::handle force_argument) {
  crypto_provider const* chosen = provider(cipher_argument(cipher));
  bool const force = flag_argument(force_argument, "force");
  Tree tree = configuration_tree(config);
  int result;
  {
    py::gil_scoped_release unlocked;
    result = chosen->decrypt_config(tree.get(), force ? crypt_force_encrypted : crypt_encrypted);
  }
  if (result < 0) board_device_unusable();
  return from_tree(tree.get());
}

// Checks the arguments one after another, so the first bad one is reported, then looks the plan up
// without the GIL and builds the rows after taking it back.
py::list channels(py::handle country, py::handle band, py::handle bandwidth, py::handle limits,
                  py::handle sideband, py::handle center_frequency, py::handle dfs,
                  py::handle extended_channels) {
  PlanRequest request;
  request.country = text_argument(country, "country");
  // The full int range lets band=7 through here, so that it gets the message below, which names
  // the valid bands, rather than a range error.
  request.band = int_argument(band, "band", INT_MIN, INT_MAX);
  if (request.band != 2 && request.band != 5 && request.band != 6)
    throw py::value_error("band must be 2, 5 or 6");
  // The plan says which widths it has; the library's text names the others.
  request.bandwidth = int_argument(bandwidth, "bandwidth", INT_MIN, INT_MAX);
  request.sideband = choice_argument(sideband, "sideband", {"lower", "upper"});
  request.center_frequency = flag_argument(center_frequency, "center_frequency");
  request.dfs = flag_argument(dfs, "dfs");
  request.extended_channels = flag_argument(extended_channels, "extended_channels");
  std::string const path = path_argument(limits, "limits", true);
  ChannelPlan plan;
  {
    py::gil_scoped_release unlocked;
    plan = channel_plan(path, request);
  }
  // An unreadable file is tested before a missing plan, since `found` says something only once the
  // file was read. The two end in different exceptions, EnvironmentError and ValueError.
  if (!plan.limits_readable) raise_environment(0, plan.reason, "");
  if (!plan.found) throw py::value_error(plan.reason);
  py::object const none = py::none();
  py::list out;
  for (PlanChannel const& c : plan.channels) {
    py::dict row;
    row["channel"] = c.channel;
    // A center channel of 0 means the entry has none. The power entries further down use flags
    // instead, because 0 is a value they can hold.
    row["center_channel"] = c.center_channel != 0 ? py::object(py::int_(c.center_channel)) : none;
    row["frequency_range"] =
        c.has_range ? py::object(py::make_tuple(c.range.low, c.range.high)) : none;
    row["dfs"] = c.dfs;
    // Taken from the plan and not from the channel, so the rows repeat the same figures. One flag
    // covers both the lowest and the highest power.
    row["tx_power_min"] = plan.has_tx_power ? py::object(py::int_(plan.tx_power_min)) : none;
    row["tx_power_max"] = plan.has_tx_power ? py::object(py::int_(plan.tx_power_max)) : none;
    row["eirp_max"] = plan.has_eirp_max ? py::object(py::int_(plan.eirp_max)) : none;
    out.append(row);
  }
  return out;
}

// Gives the codes in the order in which plan_countries() filled the vector, without sorting them
// or dropping duplicates.
py::list countries(py::handle limits) {
  std::string const path = path_argument(limits, "limits", true);
  std::vector<std::string> codes;
  bool ok;
  {
    py::gil_scoped_release unlocked;
    ok = plan_countries(path, codes);
  }
  if (!ok)
    raise_environment(0, "cannot read limits file " + (path.empty() ? "(the device's)" : path), "");
  // As every text the module gives: any bytes come back, and go in again.
  py::list out;
  for (std::string const& code : codes) out.append(text(code));
  return out;
}

}  // namespace

// Each function takes *args and **kwargs and lets bind_arguments() sort them against a table of
// names, defaults and a flag that is true for the parameters the signature puts after the `*`. The
// values come back in table order, so the a[i] passed on must follow any change to a table.
void bind_services(py::module_& module) {
  module.def("encrypt_config",
             [](py::args args, py::kwargs kwargs) {
               std::vector<py::object> const a = bind_arguments(
                   "encrypt_config", {{"config"}, {"spec"}, {"cipher", py::str("aes")}}, args, kwargs);
               return encrypt(a[0], a[1], a[2]);
             },
             R"(encrypt_config(config, spec, cipher="aes") -> dict

A copy of `config` with every value that `spec` marks "encrypted"
stored in its encrypted form ("encrypted:" or "force_encrypted:" and the
cipher text). config and spec are each a dict, a JSON text or a path;
cipher is "aes" (the library's own), "basic" (the board driver) or
"default". Returns a new dict; the arguments are not changed.

As in the library's walk, some marked values stay in clear: the elements
of value lists, and with "aes" secrets longer than 64 bytes (`validator
encrypt` lists them).

Raises EnvironmentError when the board device cannot be opened (cipher
"basic"), SpecificationError for a spec that is not a JSON object.)");
  module.def("decrypt_config",
             [](py::args args, py::kwargs kwargs) {
               std::vector<py::object> const a = bind_arguments(
                   "decrypt_config",
                   {{"config"}, {"cipher", py::str("aes")}, {"force", py::bool_(false), true}}, args,
                   kwargs);
               return decrypt(a[0], a[1], a[2]);
             },
             R"(decrypt_config(config, cipher="aes", *, force=False) -> dict

A copy of `config` with every "encrypted:" value opened, and with
force=True every "force_encrypted:" value too. The result holds the
secrets in clear: keep it out of logs and files others can read. A value
the cipher cannot open stays as it was.

Raises EnvironmentError when the board device cannot be opened.)");
  module.def("channels",
             [](py::args args, py::kwargs kwargs) {
               std::vector<py::object> const a = bind_arguments(
                   "channels",
                   {{"country"},
                    {"band"},
                    {"bandwidth"},
                    {"limits", py::none(), true},
                    {"sideband", py::str("lower"), true},
                    {"center_frequency", py::bool_(false), true},
                    {"dfs", py::bool_(false), true},
                    {"extended_channels", py::bool_(false), true}},
                   args, kwargs);
               return channels(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
             },
             R"(channels(country, band, bandwidth, *, limits=None, sideband="lower",
         center_frequency=False, dfs=False, extended_channels=False) -> list[dict]

The channels the regulatory plan of a limits file allows for one radio
setting, as a list of dicts in the plan's order:

    {"channel": 36, "center_channel": 42 or None,
     "frequency_range": (5170, 5250) or None (MHz), "dfs": False,
     "tx_power_min": 0, "tx_power_max": 23, "eirp_max": 30}

The three power entries are the plan's own (the same in every row; None
when the plan gives none). Channels blocked by DFS are left out; dfs=True
lets radar-range channels in. band is 2 (2.4 GHz), 5 or 6; bandwidth in MHz;
sideband "lower" or "upper" (40 and 320 MHz). limits: path of the limits
file (None: the device's "/defaults/limits.json").

Raises ValueError with the library's text ("unsupported configuration:
...") when the file has no plan for the setting, EnvironmentError when the
limits file cannot be read.)");
  module.def("countries",
             [](py::args args, py::kwargs kwargs) {
               std::vector<py::object> const a =
                   bind_arguments("countries", {{"limits", py::none()}}, args, kwargs);
               return countries(a[0]);
             },
             R"(countries(limits=None) -> list[str]

The country codes (keys under "locales") of a limits file, in file
order. Raises EnvironmentError when the file cannot be read.)");
}

}  // namespace python
}  // namespace libvalidator
