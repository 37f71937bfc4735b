#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_COMMANDS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_COMMANDS_H_

// Subcommands of the `validator` tool. Each lives in a file of its own and
// returns the process exit status (errors.h): 0 valid / done, 1 invalid,
// 2 usage or input errors, 3 the specification at fault, 4 the surroundings
// at fault. argv[0] is the subcommand's name.

namespace validator_tool {

struct Command {
  char const* name;
  int (*run)(int argc, char** argv);
  char const* summary;
};

int cmd_check(int argc, char** argv);
int cmd_param(int argc, char** argv);
int cmd_values(int argc, char** argv);
int cmd_spec(int argc, char** argv);
int cmd_convert(int argc, char** argv);
int cmd_monitor(int argc, char** argv);
int cmd_encrypt(int argc, char** argv);
int cmd_decrypt(int argc, char** argv);
int cmd_channels(int argc, char** argv);
int cmd_lint(int argc, char** argv);
int cmd_types(int argc, char** argv);
int cmd_doc(int argc, char** argv);
int cmd_schema(int argc, char** argv);
int cmd_lsp(int argc, char** argv);
int cmd_help(int argc, char** argv);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_COMMANDS_H_
