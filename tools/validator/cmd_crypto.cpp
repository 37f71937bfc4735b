// validator encrypt / validator decrypt: a configuration's secrets through
// the library's cipher providers.

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/crypto.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kEncryptHelp[] =
    "usage: validator encrypt CONFIG --spec SPEC [-o OUT] [--algo aes|basic|default]\n"
    "\n"
    "Encrypts every value of CONFIG that SPEC marks \"encrypted\" (1 gives\n"
    "\"encrypted:\", 2 \"force_encrypted:\") and prints the result, or writes it to\n"
    "OUT (completely or not at all; OUT may be CONFIG itself). Values already\n"
    "stored encrypted, empty values and values inside value lists stay as they\n"
    "are; with aes, a secret longer than 64 bytes stays plain.\n"
    "\n"
    "  --algo aes      the library's own AES cipher\n"
    "  --algo basic    the board driver's cipher, through the board device\n"
    "  --algo default  the provider /defaults/libvalidator.json chooses (default)\n"
    "\n"
    "Exit status: 0 done, 2 usage errors, unreadable input, a board device that\n"
    "cannot be opened or an output that cannot be written.\n";

constexpr char kDecryptHelp[] =
    "usage: validator decrypt CONFIG [--force] [-o OUT] [--algo aes|basic|default]\n"
    "\n"
    "Opens every \"encrypted:\" value of CONFIG, and with --force every\n"
    "\"force_encrypted:\" value too, and prints the result, or writes it to OUT\n"
    "(completely or not at all; OUT may be CONFIG itself; a new OUT is readable\n"
    "by its owner only). The output holds the secrets in clear. A value the\n"
    "cipher cannot open stays as it was.\n"
    "\n"
    "  --algo aes|basic|default  as for 'validator encrypt'\n"
    "\n"
    "Exit status: 0 done, 2 usage errors, unreadable input, a board device that\n"
    "cannot be opened or an output that cannot be written.\n";

int board_device_error(char const* command) {
  std::fprintf(stderr,
               "validator %s: the board device cannot be opened (is the board driver loaded?); "
               "nothing was written\n",
               command);
  return kExitUsage;
}

bool write_result(char const* command, Args const& args, lcw_data_t* config, bool private_file) {
  std::string const out = args.value("--output", "-");
  std::string error;
  // A new file holding secrets in clear is made readable by its owner only;
  // an existing file keeps its permissions.
  mode_t const saved_mask = private_file ? ::umask(077) : 0;
  bool const ok = write_output(out, to_json(config), error);
  if (private_file) ::umask(saved_mask);
  if (!ok) std::fprintf(stderr, "validator %s: %s: %s\n", command, out.c_str(), error.c_str());
  return ok;
}

}  // namespace

int cmd_encrypt(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse_args(argc, argv, {{"--spec", true}, {"--algo", true}, {"--output", true, "-o"}}, args, error))
    return usage_error("encrypt", error);
  if (args.help) {
    std::fputs(kEncryptHelp, stdout);
    return kExitValid;
  }
  if (args.positional.size() != 1) return usage_error("encrypt", "expected one CONFIG file");
  if (!args.has("--spec")) return usage_error("encrypt", "--spec SPEC is required");
  int status = kExitValid;
  if (!choose_cipher(args, "encrypt", status)) return status;

  Tree spec = load_json_object(args.value("--spec"), "specification");
  if (spec == nullptr) return kExitUsage;
  Tree config = load_json_object(args.positional[0], "configuration");
  if (config == nullptr) return kExitUsage;

  if (libvalidator::encrypt_config(config.get(), spec.get()) < 0) return board_device_error("encrypt");
  return write_result("encrypt", args, config.get(), false) ? kExitValid : kExitUsage;
}

int cmd_decrypt(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse_args(argc, argv, {{"--force", false}, {"--algo", true}, {"--output", true, "-o"}}, args, error))
    return usage_error("decrypt", error);
  if (args.help) {
    std::fputs(kDecryptHelp, stdout);
    return kExitValid;
  }
  if (args.positional.size() != 1) return usage_error("decrypt", "expected one CONFIG file");
  int status = kExitValid;
  if (!choose_cipher(args, "decrypt", status)) return status;

  Tree config = load_json_object(args.positional[0], "configuration");
  if (config == nullptr) return kExitUsage;

  libvalidator::CryptMode const allowed =
      args.has("--force") ? libvalidator::crypt_force_encrypted : libvalidator::crypt_encrypted;
  if (libvalidator::decrypt_config(config.get(), allowed) < 0) return board_device_error("decrypt");
  return write_result("decrypt", args, config.get(), true) ? kExitValid : kExitUsage;
}

}  // namespace validator_tool
