// The program's application wrapper: the desktop host answers the game's host
// actions for as long as the application runs, and the script runner reads
// its journal (expect-host).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "host/DesktopHost.h"
#include "platform/runner/RunnerTarget.h"

namespace tpapp {

class HostedApplication final : public eng::Application {
public:
    explicit HostedApplication(std::unique_ptr<eng::Application> inner, DesktopHostOptions hostOptions = {});
    ~HostedApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override { _inner->applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { _inner->applicationWillEnterForeground(); }

    DesktopHost& host() { return *_host; }

private:
    std::unique_ptr<DesktopHost> _host;
    std::unique_ptr<eng::Application> _inner;
};

// expect-host over the running program's desktop host; empty before launch.
class DesktopHostJournal final : public platform::HostJournal {
public:
    void setHost(const DesktopHost* host) { _host = host; }
    std::vector<platform::HostRequest> requests() const override;

private:
    const DesktopHost* _host = nullptr;
};

}  // namespace tpapp
