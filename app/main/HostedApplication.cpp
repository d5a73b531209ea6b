#include "app/main/HostedApplication.h"

#include "engine/core/Director.h"
#include "host/QXUtils.h"

namespace tpapp {

HostedApplication::HostedApplication(std::unique_ptr<eng::Application> inner, DesktopHostOptions hostOptions)
    // Made after the shell has set the writable folder, where the journal goes.
    : _host(std::make_unique<DesktopHost>(std::move(hostOptions))), _inner(std::move(inner)) {}

HostedApplication::~HostedApplication() {
    // The application goes first: its destructor may still send requests.
    _inner.reset();
    QXUtils::setHost(nullptr);
    _host->detach();
}

bool HostedApplication::applicationDidFinishLaunching() {
    _host->attach(eng::Director::instance().getScheduler());
    QXUtils::setHost(_host.get());
    return _inner->applicationDidFinishLaunching();
}

std::vector<platform::HostRequest> DesktopHostJournal::requests() const {
    std::vector<platform::HostRequest> out;
    if (!_host) return out;
    for (const DesktopHost::Request& r : _host->requests()) {
        platform::HostRequest request;
        request.code = r.action;
        request.argument = r.argument;
        out.push_back(std::move(request));
    }
    return out;
}

}  // namespace tpapp
