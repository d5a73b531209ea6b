// A page whose controls scripts reach by name: the samples' lookup asks the
// page shown for every key that is not the catalogue's own, so `tap-key
// dialog-ok` taps the dialog page's "ok" and `expect-node dialog visible`
// checks that the dialog is up.
#pragma once

#include <string_view>

namespace eng {
class Node;
}

namespace tpsamples {

class SampleKeys {
public:
    virtual ~SampleKeys() = default;
    // The node called `key` on this page, or null.
    virtual eng::Node* nodeForKey(std::string_view key) const = 0;
};

}  // namespace tpsamples
