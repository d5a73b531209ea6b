/*
 * Keeps a log of the requests it accepts and plays back prepared answers in place of a device.
 * Each of the three request forms first checks its availability flag, so a refused request leaves
 * no trace in the log. Callbacks go the other way, straight into the channel.
 */
#include "host/RecordingHost.h"

#include "host/QXUtils.h"

bool RecordingHost::actionVoid(int action, const std::string& argument) {
    if (!_available[static_cast<int>(Form::Void)]) return false;
    _requests.push_back({Form::Void, action, 0, argument});
    return true;
}

bool RecordingHost::actionVoidCallback(int action, int tag, const std::string& argument) {
    if (!_available[static_cast<int>(Form::Callback)]) return false;
    _requests.push_back({Form::Callback, action, tag, argument});
    return true;
}

std::string RecordingHost::actionRetString(int action, const std::string& argument) {
    if (!_available[static_cast<int>(Form::Result)]) return {};
    _requests.push_back({Form::Result, action, 0, argument});
    auto queued = _queued.find(action);
    // A drained queue stays in the map, so it must be tested for emptiness too; after its last
    // answer the fixed one applies again.
    if (queued != _queued.end() && !queued->second.empty()) {
        std::string answer = std::move(queued->second.front());
        queued->second.pop_front();
        return answer;
    }
    auto fixed = _answers.find(action);
    return fixed != _answers.end() ? fixed->second : std::string();
}

void RecordingHost::setMethodAvailable(Form form, bool available) { _available[static_cast<int>(form)] = available; }

void RecordingHost::sendCallback(int tag, const char* value, int action) { QXUtils::nativeCallback(tag, value, action); }

// Returns copies in the order sent, which stay valid after clear().
std::vector<RecordingHost::Request> RecordingHost::requestsFor(int action) const {
    std::vector<Request> out;
    for (const Request& r : _requests)
        if (r.action == action) out.push_back(r);
    return out;
}
