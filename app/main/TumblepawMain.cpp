// The program `tumblepaw`: the window shell, or the headless one with
// --headless, running the application object.
#include "platform/desktop/DesktopShell.h"
#include "app/main/HostedApplication.h"
#include "app/main/LayoutNodeLookup.h"
#include "app/demo/FrameworkDemo.h"
#include "platform/headless/HeadlessShell.h"
#include "platform/shell/ProgramOptions.h"
#include "platform/runner/CommandTable.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::ProgramOptions options;
    std::string error;
    if (!platform::parseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(platform::programUsage(), stdout);
        std::puts("script commands (one a line, '#' starts a comment, design points):");
        platform::CommandTable table;
        platform::addStandardCommands(table);
        for (const std::string& name : table.names()) {
            std::printf("    %s\n", platform::CommandTable::usage(*table.find(name)).c_str());
        }
        return 0;
    }
    platform::ShellSetup setup;
    tpapp::DesktopHostJournal journal;
    setup.hostJournal = &journal;
    tpapp::LayoutNodeLookup layoutKeys;
    setup.nodeLookup = &layoutKeys;
    // The framework demo until the game's application object takes its place;
    // the desktop host answers its host actions.
    setup.makeApplication = [&journal](const platform::ProgramOptions&) -> std::unique_ptr<eng::Application> {
        auto app = std::make_unique<tpapp::HostedApplication>(std::make_unique<tpdemo::FrameworkDemoApplication>());
        journal.setHost(&app->host());
        return app;
    };
    return options.headless ? platform::runHeadless(options, setup) : platform::runWindow(options, setup);
}
