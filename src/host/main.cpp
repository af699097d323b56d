/*
 * Parses the command line, runs a conversion or an inspection, and turns the outcome into the exit
 * code of the process. CLI11 writes its results straight into local variables and into the option
 * sets of both requests, so the requests are complete only after parsing has returned. Wrong usage
 * surfaces as a parse error, while an exception from the work itself goes to `fail` with the name
 * of the input.
 */
#include <CLI/CLI.hpp>
#include <csignal>

#include "commands.h"
#include "console.h"
#include "user_options.h"

namespace host {
namespace {

void addSetOption(CLI::App& command, VORNOptions& options) {
  // Keeps a reference to the request's options, so the request must live until parsing is over.
  const auto add = [&options](const std::vector<std::string>& settings) {
    try {
      for (const std::string& setting : settings) addUserOption(options, setting);
    } catch (const std::invalid_argument& error) {
      // A ValidationError is a ParseError too, so the handler in `run` counts a bad setting as
      // wrong usage.
      throw CLI::ValidationError("--set", error.what());
    }
  };
  // Each --set takes one value. A vector option would otherwise swallow the file names that follow
  // it.
  command.add_option_function<std::vector<std::string>>("--set", add, "Gives the documents an option")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
}

Exit run(int argc, char** argv) {
  CLI::App app("Converts and inspects Parasolid models.", "vorn");
  // Exactly one subcommand, so when `convert` was not parsed, `inspect` was.
  app.require_subcommand(1);
  app.footer(
      describeUserOptions() +
      "\nExit codes: 0 done; 1 failed, nothing written; 2 wrong usage; 3 written, but parts are missing.");

  std::string in, out;
  ConvertRequest conversion;
  CLI::App& convertCommand =
      *app.add_subcommand("convert", "Converts between Parasolid and STEP (.step, .stp) files");
  convertCommand.add_option("IN", in, "The file to read")->required();
  convertCommand.add_option("OUT", out, "The file to write; its extension gives the format")
      ->required()
      ->check([](const std::string& path) {
        return VORNFilePath(path).has_extension() ? "" : "needs an extension";
      });
  addSetOption(convertCommand, conversion.options);
  convertCommand.add_flag("--rebuild", conversion.rebuild,
                          "Builds Parasolid bodies anew instead of copying them");
  convertCommand.add_flag("--quiet", conversion.quiet,
                          "Tells only of a failure, and of what is missing or faulty");

  InspectRequest inspection;
  CLI::App& inspectCommand = *app.add_subcommand("inspect", "Reports what a Parasolid file holds");
  inspectCommand.add_option("FILE", in, "The file to read")->required();
  addSetOption(inspectCommand, inspection.options);
  inspectCommand.add_flag("--measure", inspection.measure, "Also checks and measures the bodies");
  inspectCommand.add_flag("--json", inspection.json, "Prints JSON");

  try {
    app.parse(argc, argv);
    // The STEP connector counts on the other side to split closed faces and to heal.
    if (connectorFor(in) == stepConnector && connectorFor(out) == stepConnector)
      throw CLI::ValidationError("IN or OUT must be a Parasolid file");
  } catch (const CLI::ParseError& error) {
    // --help arrives here as well, as an exception with code 0; `exit` prints the help or the
    // error.
    return app.exit(error) == 0 ? Exit::Done : Exit::WrongUsage;
  }
  conversion.in = inspection.file = in;
  conversion.out = out;
  try {
    return convertCommand.parsed() ? convert(conversion) : inspect(inspection);
  } catch (const std::exception& error) {
    return fail(in, error.what());
  }
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is then a write error like any other
#endif
  return static_cast<int>(host::run(argc, argv));
}
