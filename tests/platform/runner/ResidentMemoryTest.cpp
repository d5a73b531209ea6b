// The share of the GL driver's code in the resident memory, read from smaps.
#include "platform/runner/ResidentMemory.h"

#include <gtest/gtest.h>

namespace {

using platform::ResidentMemory;

TEST(ResidentMemoryTest, OnlyTheDriversLibrariesCount) {
    // A header line with an address range opens each mapping, and the Rss line after it belongs to
    // that mapping. The program's own 40 kB, the unnamed mapping's 1000 kB and the heap's 27216 kB
    // must stay out of the sum.
    const char* smaps =
        "5644520000-5644530000 r-xp 00000000 08:01 1234    /work/build/tumblepaw\n"
        "Size:                 64 kB\n"
        "Rss:                  40 kB\n"
        "7fe7a0000000-7fe7a4000000 r-xp 00100000 08:01 99   /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
        "Size:              65536 kB\n"
        "Rss:               57664 kB\n"
        "Pss:               57664 kB\n"
        "VmFlags: rd ex mr mw me\n"
        "7fe7a4000000-7fe7a4100000 rw-p 00000000 00:00 0\n"
        "Rss:                1000 kB\n"
        "7fe7b0000000-7fe7b0800000 r-xp 00000000 08:01 77   /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so\n"
        "Rss:                7788 kB\n"
        "7fe7b1000000-7fe7b1001000 rw-p 00000000 00:00 0    [heap]\n"
        "Rss:               27216 kB\n"
        "7fe7c0000000-7fe7c0100000 r-xp 00000000 08:01 78   /usr/lib/libgallium-24.0.so\n"
        "Rss:                 300 kB";  // the last line without its newline
    // Only Rss counts: adding the Size or Pss lines of the first library would give far more than
    // 65752.
    EXPECT_EQ(ResidentMemory::driverCodeKbIn(smaps), 57664 + 7788 + 300);
    EXPECT_EQ(ResidentMemory::driverCodeKbIn(""), 0);
    // An Rss line with no mapping before it has no owner and adds nothing.
    EXPECT_EQ(ResidentMemory::driverCodeKbIn("garbage\nRss: 12 kB\n-\n:"), 0);

    // The decision rests on the file name, so a folder called libLLVMish does not make the program
    // inside it a driver.
    for (auto [path, driver] : {std::pair{"/usr/lib/libLLVM.so.18.1", true},
                                {"/usr/lib/dri/radeonsi_dri.so", true},
                                {"/usr/lib/libGLX_mesa.so.0", false},
                                {"/home/me/libLLVMish/tumblepaw", false},
                                {"/usr/lib/libstdc++.so.6", false}})
        EXPECT_EQ(ResidentMemory::isDriverCode(path), driver) << path;
}

TEST(ResidentMemoryTest, TheSummarySaysThePeakAndTheDriversShare) {
    // Kilobytes are divided by 1024: 184320 gives 180.0 MB and 66560 gives 65.0 MB, leaving 115.0
    // MB. With no driver code the bracket is left out.
    EXPECT_EQ((ResidentMemory{.peakKb = 102400, .driverCodeKb = 0}).describe(), "peak resident memory 100.0 MB");
    EXPECT_EQ((ResidentMemory{.peakKb = 184320, .driverCodeKb = 66560}).describe(),
              "peak resident memory 180.0 MB (the GL driver's code 65.0 MB of it: 115.0 MB without)");
    EXPECT_GT(ResidentMemory::now().peakKb, 0);
}

}  // namespace
