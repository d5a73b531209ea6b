// The subcommands of tumblepaw-tool, one file each, listed in one table.
//
// A subcommand is a function taking the arguments after its name (argv[0] is
// the subcommand name) and answering the process exit code. Adding one means
// writing its file and adding a row to the table in Subcommands.cpp.
#pragma once

#include <vector>

namespace tptool {

using SubcommandFn = int (*)(int argc, char** argv);

struct Subcommand {
    const char* name;
    const char* summary;
    SubcommandFn run;
};

const std::vector<Subcommand>& subcommands();

int runCheckAssets(int argc, char** argv);
int runContactSheet(int argc, char** argv);
int runTable(int argc, char** argv);
int runPlaytest(int argc, char** argv);

}  // namespace tptool
