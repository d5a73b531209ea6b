// The pages of the samples catalogue, in the order the catalogue turns them:
// each shows one feature of the engine or the framework.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Node;
}

namespace tpsamples {

struct SamplePage {
    const char* name;   // what --demo and scripts call it
    const char* title;  // the catalogue's heading for it
    eng::Node* (*create)(unsigned seed);  // auto-released; null when it cannot be built
};

const std::vector<SamplePage>& samplePages();

// A page whose controls scripts reach by key (tap-key, expect-node), through
// SamplesNodeLookup.
class SamplePageKeys {
public:
    virtual ~SamplePageKeys() = default;
    // Null for a key the page does not know.
    virtual eng::Node* nodeForKey(std::string_view key) const = 0;
};

// The index of the page called `name`, or of the page numbered `name`
// (1 is the first); -1 when there is none. An empty name is the first page.
int findSamplePage(std::string_view name);

// "evening, buttons, ...": every page name, for messages.
std::string samplePageNames();

}  // namespace tpsamples
