// validator: the library's checks from the command line.

#include <cstdio>
#include <cstring>

#include "commands.h"

namespace validator_tool {

namespace {

const Command kCommands[] = {
    {"check", cmd_check, "check a configuration against a specification"},
    {"param", cmd_param, "check one parameter value given as text"},
    {"values", cmd_values, "list the valid values of a parameter"},
    {"spec", cmd_spec, "show the specification of a configuration path"},
    {"convert", cmd_convert, "rewrite a configuration's booleans"},
    {"monitor", cmd_monitor, "check a monitoring document"},
    {"encrypt", cmd_encrypt, "encrypt the secrets of a configuration"},
    {"decrypt", cmd_decrypt, "decrypt the secrets of a configuration"},
    {"channels", cmd_channels, "show the allowed channels of a regulatory plan"},
    {"lint", cmd_lint, "report the mistakes of a specification"},
    {"types", cmd_types, "describe the registered types"},
    {"doc", cmd_doc, "write an HTML reference of a specification"},
};

void usage(FILE* out) {
  std::fprintf(out, "usage: validator COMMAND [OPTIONS] ...\n       validator --version\n\ncommands:\n");
  for (Command const& command : kCommands)
    std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
  std::fprintf(out,
               "\n'validator COMMAND --help' describes a command. A file named '-' is read\n"
               "from standard input. Exit status: 0 valid or done, 1 invalid, 2 usage\n"
               "errors and unreadable or unparsable input.\n");
}

}  // namespace
}  // namespace validator_tool

int main(int argc, char** argv) {
  using namespace validator_tool;
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    usage(stdout);
    return 0;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("validator %s\n", LIBVALIDATOR_VERSION);
    return 0;
  }
  for (Command const& command : kCommands)
    if (!std::strcmp(argv[1], command.name)) return command.run(argc - 1, argv + 1);
  std::fprintf(stderr, "validator: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}
