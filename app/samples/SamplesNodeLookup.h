// Script keys of the samples catalogue: "samples-previous" and "samples-next"
// name its two buttons; a page with keys of its own (SamplePageKeys) answers
// next; any other key goes to the lookup behind it (the layouts' keys), so
// the layout page's widgets answer too.
#pragma once

#include "platform/runner/RunnerTarget.h"

namespace tpsamples {

class SamplesNodeLookup final : public platform::NodeLookup {
public:
    static constexpr const char* kPreviousKey = "samples-previous";
    static constexpr const char* kNextKey = "samples-next";

    explicit SamplesNodeLookup(platform::NodeLookup* behind = nullptr) : _behind(behind) {}
    std::optional<platform::NodeProbe> findNode(std::string_view key) override;

private:
    platform::NodeLookup* _behind;
};

}  // namespace tpsamples
