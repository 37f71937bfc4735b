// validator encrypt / validator decrypt: a configuration's secrets through
// the library's cipher providers.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "libvalidator/crypto.h"
#include "plain_secrets.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

// Encrypts or decrypts the secrets of a configuration in place and writes the tree out. Both
// commands parse their arguments, choose the cipher, load their input, run the library call and
// end in the same writing helper. The chosen cipher is state held by the library, so it must be
// set before the call that uses it. Encryption is guided by a specification and is followed by a
// search for secrets still in clear, which decides the exit status and how the output is
// protected; decryption needs no specification and treats its output as secret.
constexpr char kEncryptHelp[] =
    "usage: validator encrypt CONFIG --spec SPEC [-o OUT] [--algo aes|basic|default]\n"
    "                         [--allow-plain] [--follow-symlinks]\n"
    "                         [--max-input-size SIZE]\n"
    "\n"
    "Encrypts every value of CONFIG that SPEC marks \"encrypted\" (1 gives\n"
    "\"encrypted:\", 2 \"force_encrypted:\") and prints the result, or writes it to\n"
    "OUT (completely or not at all; OUT may be CONFIG itself). Values already\n"
    "stored encrypted, empty values and values inside value lists stay as they\n"
    "are; with aes, a secret longer than 64 bytes stays plain. Each marked value\n"
    "left in clear is listed on standard error (its path and why); the output is\n"
    "written all the same, readable by its owner only.\n"
    "\n"
    "  --algo aes         the library's own AES cipher\n"
    "  --algo basic       the board driver's cipher, through the board device\n"
    "  --algo default     the provider /defaults/libvalidator.json chooses (default)\n"
    "  --allow-plain      values left in clear are no failure\n"
    "  --follow-symlinks  write to what OUT links to (refused otherwise)\n"
    "\n"
    "  --json             print JSON only: the configuration, or with -o\n"
    "                     {\"version\": 1, \"written\": OUT}; errors as an error\n"
    "                     document\n";

constexpr char kEncryptExitHelp[] =
    "\n"
    "Exit status: 0 done, 1 values left in clear (without --allow-plain), 2 usage\n"
    "errors, unreadable input or an output that cannot be written, 4 a board\n"
    "device that cannot be opened (nothing written).\n";

constexpr char kDecryptHelp[] =
    "usage: validator decrypt CONFIG [--force] [-o OUT] [--algo aes|basic|default]\n"
    "                         [--follow-symlinks] [--max-input-size SIZE]\n"
    "\n"
    "Opens every \"encrypted:\" value of CONFIG, and with --force every\n"
    "\"force_encrypted:\" value too, and prints the result, or writes it to OUT\n"
    "(completely or not at all; OUT may be CONFIG itself). The output holds the\n"
    "secrets in clear, so OUT ends readable by its owner only. A value the\n"
    "cipher cannot open stays as it was.\n"
    "\n"
    "  --algo aes|basic|default  as for 'validator encrypt'\n"
    "  --follow-symlinks         write to what OUT links to (refused otherwise)\n"
    "  --json                    as for 'validator encrypt'\n";

constexpr char kDecryptExitHelp[] =
    "\n"
    "Exit status: 0 done, 2 usage errors, unreadable input or an output that\n"
    "cannot be written, 4 a board device that cannot be opened (nothing\n"
    "written).\n";

// Both commands come here when the library call returns a negative number. They call it before
// write_result, which is what makes "nothing was written" true.
int board_device_error(char const* command) {
  ToolError error;
  error.kind = ErrorKind::surroundings;
  error.message = "the board device cannot be opened (is the board driver loaded?); nothing was written";
  return report_error(command, error);
}

// `secret`: the output holds secrets in clear.
bool write_result(char const* command, Args const& args, lcw_data_t* config, bool secret) {
  std::string error;
  std::string const out = args.value("--output", "-");
  OutputOptions options;
  // Passed on to write_output, which handles the file's protection; encrypt sets it when a secret
  // stayed in clear, decrypt sets it on each run.
  options.secret = secret;
  options.follow_symlinks = args.has("--follow-symlinks");
  options.command = command;
  // A failure is reported here, so the callers turn false into an exit status without printing
  // anything more.
  bool const ok = write_output(out, document_text(config, out), error, options);
  if (!ok)
    output_error(command, out, error);
  else if (json_output() && out != "-")
    std::printf("%s\n", json_document().text("written", out).str().c_str());
  return ok;
}

}  // namespace

int cmd_encrypt(int argc, char** argv) {
  Args args;
  if (int const status = CommandLine("encrypt",
                                     {{"--spec", true},
                                      {"--algo", true},
                                      {"--output", true, "-o"},
                                      {"--allow-plain", false},
                                      {"--follow-symlinks", false}},
                                     std::string(kEncryptHelp) + kInputsHelp + kEncryptExitHelp)
                             .inputs()
                             .positionals(1, 1, "expected one CONFIG file")
                             .spec_required()
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  int status = kExitValid;
  // On failure the status to return has been set by choose_cipher. The call stands before the
  // files are loaded, so a bad cipher choice ends the command without reading them.
  if (!choose_cipher(args, "encrypt", status)) return status;

  Tree spec = load_json_object(args.value("--spec"), "specification", args.max_input_size);
  if (spec == nullptr) return kExitUsage;
  Tree config = load_json_object(args.positional[0], "configuration", args.max_input_size);
  if (config == nullptr) return kExitUsage;

  // A negative result returns at once, because the tree may not hold the encrypted values and must
  // not reach the output.
  if (libvalidator::encrypt_config(config.get(), spec.get()) < 0) return board_device_error("encrypt");
  // The search has to follow the encryption: run earlier, it would see secrets that are about to
  // be encrypted. The last argument says whether the active provider is the AES one, found by
  // comparing addresses, because that cipher leaves a secret longer than 64 bytes plain and the
  // reason given depends on it.
  std::vector<PlainSecret> const plain =
      find_plain_secrets(config.get(), spec.get(), libvalidator::get_crypto() == &libvalidator::crypto_aes);
  // The list goes to standard error even with --allow-plain, which changes the exit status and not
  // the messages; standard output stays free for the configuration.
  for (PlainSecret const& value : plain)
    std::fprintf(stderr, "validator encrypt: %s: %s\n", value.path.c_str(), value.reason.c_str());
  if (!write_result("encrypt", args, config.get(), !plain.empty())) return kExitUsage;
  // The output exists by now in either case. With two values left in clear the result is
  // kExitInvalid, or kExitValid if --allow-plain was given; with none left it is kExitValid
  // regardless of the option.
  return plain.empty() || args.has("--allow-plain") ? kExitValid : kExitInvalid;
}

int cmd_decrypt(int argc, char** argv) {
  Args args;
  if (int const status = CommandLine("decrypt",
                                     {{"--force", false},
                                      {"--algo", true},
                                      {"--output", true, "-o"},
                                      {"--follow-symlinks", false}},
                                     std::string(kDecryptHelp) + kInputsHelp + kDecryptExitHelp)
                             .inputs()
                             .positionals(1, 1, "expected one CONFIG file")
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  int status = kExitValid;
  if (!choose_cipher(args, "decrypt", status)) return status;

  Tree config = load_json_object(args.positional[0], "configuration", args.max_input_size);
  if (config == nullptr) return kExitUsage;

  // Without --force the mode passed is crypt_encrypted, so values stored as "force_encrypted:"
  // keep their stored form; with it they are opened too.
  libvalidator::CryptMode const allowed =
      args.has("--force") ? libvalidator::crypt_force_encrypted : libvalidator::crypt_encrypted;
  if (libvalidator::decrypt_config(config.get(), allowed) < 0) return board_device_error("decrypt");
  // The secret flag is true even if nothing was opened, since a configuration without encrypted
  // values may hold its secrets in clear already.
  return write_result("decrypt", args, config.get(), true) ? kExitValid : kExitUsage;
}

}  // namespace validator_tool
