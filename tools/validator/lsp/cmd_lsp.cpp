// validator lsp: the language server, on standard input and output.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "../commands.h"
#include "../tool_common.h"
#include "server.h"

namespace validator_tool {

namespace {

// The help is kept in two parts because kInputsHelp, the text on the input options, is placed
// between them.
constexpr char kHelp[] =
    "usage: validator lsp [--stdio] [--max-input-size SIZE]\n"
    "\n"
    "Serves the Language Server Protocol on standard input and output, for\n"
    "editors: every finding of a configuration's check at its value, the lint\n"
    "of a specification at its places, hover (a member's type, description and\n"
    "allowed values; what an attribute means) and completion (member names,\n"
    "enum and reference values; attributes, types and modes).\n"
    "\n"
    "The specification that applies to a JSON document comes from the client's\n"
    "settings, {\"specification\": PATH, \"limits\": PATH, \"strict\": BOOL,\n"
    "\"files\": [PATTERN...]} as initializationOptions or through\n"
    "workspace/didChangeConfiguration (paths relative to the workspace), else\n"
    "from the nearest project file .validator.json in the document's folder or\n"
    "a parent, of the same form (paths relative to its folder). A document\n"
    "that reads as a specification is linted.\n"
    "\n"
    "  --stdio   accepted, for clients that pass it: standard input and output\n"
    "            are the only transport\n";

constexpr char kExitHelp[] =
    "\n"
    "A document larger than the input size limit is refused with a message.\n"
    "\n"
    "Exit status: 0 after shutdown and exit, 1 when the input ends or exit\n"
    "comes without shutdown, 2 usage errors.\n";

}  // namespace

// A status of 0 or more from parse ends the command with that status; a negative one means that
// the server should start. --stdio is accepted but not looked at afterwards.
int cmd_lsp(int argc, char** argv) {
  Args args;
  if (int const status =
          CommandLine("lsp", {{"--stdio", false}}, std::string(kHelp) + kInputsHelp + kExitHelp)
              .inputs()
              .positionals(0, 0, "expected no operands")
              .parse(argc, argv, args);
      status >= 0)
    return status;
  // A client that goes away is seen as a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Standard output carries the protocol alone: anything else printed there
  // goes to standard error.
  int const protocol = ::dup(STDOUT_FILENO);
  // The order matters: the client's output is first copied to a new descriptor, and only then is
  // standard output pointed at standard error. The other way round, the copy would lead to
  // standard error and the client would get no answer.
  if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::perror("validator lsp");
    return kExitUsage;
  }
  // Runs after the redirection, so that whatever the library might print while starting cannot get
  // between the protocol's messages.
  init_library();
  // The server writes to the copy, since STDOUT_FILENO now leads to standard error. What run()
  // returns becomes the command's exit status.
  return validator_lsp::Server(STDIN_FILENO, protocol, args.max_input_size).run();
}

}  // namespace validator_tool
