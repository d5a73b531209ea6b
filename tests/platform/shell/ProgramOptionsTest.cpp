// The command line of the program, parsed without looking at any file.
#include "platform/shell/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform;

// Feeds argument lists to parseProgramOptions and checks either the filled ProgramOptions fields
// or the error text. The accepted command lines come first, then the defaults an empty one leaves,
// then a table of refused ones. A new ProgramOptions is used for each parse, so no value can come
// from an earlier line.
TEST(ProgramOptions, ParsesTheCommandLine) {
    // The list is taken by value, so putting the program name in front leaves the caller's table
    // as it was. The name fills slot 0 as in argv and is counted in the size passed on.
    auto parse = [](std::vector<const char*> args, ProgramOptions& o, std::string& error) {
        args.insert(args.begin(), "tumblepaw");
        return parseProgramOptions(int(args.size()), args.data(), o, error);
    };
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--script", "s.txt", "--out=o", "--frames", "600", "--size", "1280x720",
                       "--seed", "42", "--assets", "a", "--writable", "w", "--screenshot", "x.png"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.outDir, "o");
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.writable, "w");
    EXPECT_EQ(o.screenshot, "x.png");

    // The page of --demo is optional: a following plain word is taken as the page, but
    // "--headless" stays an option of its own and the page is empty.
    for (const auto& [args, page] : std::vector<std::pair<std::vector<const char*>, const char*>>{
             {{"--demo"}, ""},
             {{"--demo", "labels"}, "labels"},
             {{"--demo=3", "--headless"}, "3"},
             {{"--demo", "--headless"}, ""},
         }) {
        ProgramOptions d;
        ASSERT_TRUE(parse(args, d, error)) << error;
        EXPECT_TRUE(d.demo);
        EXPECT_EQ(d.demoPage, page);
    }

    ProgramOptions monkey;
    ASSERT_TRUE(parse({"--headless", "--monkey", "3600", "--seed", "7"}, monkey, error)) << error;
    EXPECT_EQ(monkey.monkeySeconds, 3600.0);
    EXPECT_EQ(monkey.seed, 7u);

    // The defaults for monkeySeconds and frames are negative, which the options themselves refuse
    // below ("-1", "-3"), so not given stays distinct from any accepted value.
    ProgramOptions defaults;
    ASSERT_TRUE(parse({}, defaults, error));
    EXPECT_LT(defaults.monkeySeconds, 0.0);
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_EQ(defaults.width, 1024);
    EXPECT_FALSE(defaults.demo);

    struct Case { std::vector<const char*> args; const char* error; };
    // Value errors are tried with --headless where the option needs it, so that rule is not what
    // gets reported. The seed 4294967296 is 2^32, one more than 32 unsigned bits hold, and must be
    // refused, not wrapped to 0.
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "unknown option '--bogus' (see --help)"},
             {{"--size", "1024"}, "--size must be WIDTHxHEIGHT"},
             {{"--size", "0x768"}, "--size must be WIDTHxHEIGHT"},
             {{"--size", "99999x768"}, "--size must be WIDTHxHEIGHT"},
             {{"--frames", "-3"}, "--frames must be a whole number"},
             {{"--frames", "ten"}, "--frames must be a whole number"},
             {{"--seed", "4294967296"}, "--seed must be a whole number"},
             {{"--headless", "--script"}, "--script needs a value"},
             {{"--headless", "--out="}, "--out needs a non-empty value"},
             {{"--headless=yes"}, "--headless takes no value"},
             {{"--script", "s.txt"}, "--script needs --headless"},
             {{"--demo="}, "--demo= needs a page"},
             {{"--monkey", "60"}, "--monkey needs --headless"},
             {{"--headless", "--monkey", "-1"}, "--monkey must be a number of seconds"},
             {{"--headless", "--monkey", "90000"}, "--monkey must be a number of seconds"},
             {{"--headless", "--monkey", "1m"}, "--monkey must be a number of seconds"},
             {{"--headless", "--monkey", "60", "--script", "s"}, "--monkey and --script do not go together"},
         }) {
        ProgramOptions bad;
        std::string message;
        EXPECT_FALSE(parse(c.args, bad, message)) << c.error;
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
}

}  // namespace
