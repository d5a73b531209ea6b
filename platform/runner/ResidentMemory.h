// The process's resident memory, for the summaries of long headless runs.
//
// The peak is the kernel's high-water mark (VmHWM). Part of it, on a machine
// without a GPU, is the software GL driver's own code: the pages of its
// libraries (llvmpipe's LLVM, the DRI driver) that compiling and running its
// shaders has touched. A phone's GPU driver does not cost the game that, so
// the summary says how much of the peak it is.
//
//   ResidentMemory memory = ResidentMemory::now();
//   std::puts(memory.describe().c_str());
//   // peak resident memory 178.3 MB (the GL driver's code 65.9 MB of it: 112.4 MB without)
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct ResidentMemory {
    long long peakKb = 0;        // VmHWM, else ru_maxrss
    long long driverCodeKb = 0;  // resident pages of the GL driver's libraries, now

    static ResidentMemory now();
    // Reads the driver's share from the text of a /proc/PID/smaps file.
    static long long driverCodeKbIn(std::string_view smaps);
    // True for a mapped file that is the GL driver's code.
    static bool isDriverCode(std::string_view path);

    std::string describe() const;
};

}  // namespace platform
