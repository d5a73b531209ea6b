// The program `tumblepaw`: the window shell, or the headless one with
// --headless, running the game (splash, then title) or, with --demo, the
// samples catalogue.
#include "platform/desktop/DesktopShell.h"
#include "app/main/GameCommands.h"
#include "app/main/HostedApplication.h"
#include "app/main/LayoutNodeLookup.h"
#include "app/application/GameApplication.h"
#include "app/samples/SamplePages.h"
#include "app/samples/SamplesApplication.h"
#include "app/samples/SamplesNodeLookup.h"
#include "platform/headless/HeadlessShell.h"
#include "platform/shell/ProgramOptions.h"
#include "platform/runner/CommandTable.h"

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // Decoded pictures (megabytes each) come and go with every scene: served
    // by their own mappings, they go back to the system when freed, instead
    // of staying in the heap (whose threshold otherwise grows to 32 MB).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    platform::ProgramOptions options;
    std::string error;
    if (!platform::parseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(platform::programUsage(), stdout);
        std::printf("sample pages (--demo PAGE): %s\n", tpsamples::samplePageNames().c_str());
        std::puts("script commands (one a line, '#' starts a comment, design points):");
        platform::CommandTable table;
        platform::addStandardCommands(table);
        tpapp::addGameCommands(table);
        for (const std::string& name : table.names()) {
            std::printf("    %s\n", platform::CommandTable::usage(*table.find(name)).c_str());
        }
        std::puts("    include FILE    (the lines of FILE, a script beside this one, in its place)");
        return 0;
    }
    platform::ShellSetup setup;
    setup.addCommands = tpapp::addGameCommands;
    tpapp::DesktopHostJournal journal;
    setup.hostJournal = &journal;
    tpapp::LayoutNodeLookup layoutKeys;
    tpsamples::SamplesNodeLookup sampleKeys(&layoutKeys);
    setup.nodeLookup = &layoutKeys;
    std::function<std::unique_ptr<eng::Application>()> makeInner;
    if (options.demo) {
        const int page = tpsamples::findSamplePage(options.demoPage);
        if (page < 0) {
            std::fprintf(stderr, "tumblepaw: no sample page '%s' (pages: %s, or their numbers from 1)\n",
                         options.demoPage.c_str(), tpsamples::samplePageNames().c_str());
            return 2;
        }
        setup.nodeLookup = &sampleKeys;
        makeInner = [page, seed = options.seed] {
            tpsamples::SamplesOptions samples;
            samples.seed = seed;
            samples.firstPage = page;
            return std::make_unique<tpsamples::SamplesApplication>(samples);
        };
    } else {
        makeInner = [] { return std::make_unique<GameApplication>(); };
    }
    DesktopHostOptions hostOptions;
    if (options.monkeySeconds >= 0.0) {
        // The monkey's questions are answered at random, the quit prompt
        // always with no: a quit would end the soak.
        auto random = std::make_shared<std::mt19937>(options.seed);
        hostOptions.presenter = [random](const std::string& message, bool yesNo) {
            if (!yesNo) return true;
            if (message == DesktopHost::kQuitQuestion) return false;
            return ((*random)() & 1u) != 0;
        };
    }
    // The desktop host answers the application's host actions.
    setup.makeApplication = [&journal, makeInner, hostOptions](const platform::ProgramOptions&)
        -> std::unique_ptr<eng::Application> {
        auto app = std::make_unique<tpapp::HostedApplication>(makeInner(), hostOptions);
        journal.setHost(&app->host());
        return app;
    };
    return options.headless ? platform::runHeadless(options, setup) : platform::runWindow(options, setup);
}
