// A host for tests: records every request, answers result requests from a
// table and sends callbacks into the channel on demand.
//
// Answers: a queued one-shot answer for the action first (in queue order),
// then the fixed answer of the action, then the empty string. A method can be
// made "missing" per form to exercise the channel's not-found path.
//
//   RecordingHost host;
//   QXUtils::setHost(&host);
//   host.setAnswer(33, "Desktop");
//   QXUtils::showMessage("hello");
//   EXPECT_EQ(host.last()->action, 7);
//   host.sendCallback(3, "Y", 3);   // as the device would
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/Host.h"

class RecordingHost final : public Host {
public:
    enum class Form { Void, Callback, Result };
    struct Request {
        Form form = Form::Void;
        int action = 0;
        int tag = 0;  // callback form only
        std::string argument;
    };

    bool actionVoid(int action, const std::string& argument) override;
    bool actionVoidCallback(int action, int tag, const std::string& argument) override;
    std::string actionRetString(int action, const std::string& argument) override;

    void setAnswer(int action, std::string answer) { _answers[action] = std::move(answer); }
    void queueAnswer(int action, std::string answer) { _queued[action].push_back(std::move(answer)); }
    void setMethodAvailable(Form form, bool available);

    // Calls the channel's native callback entry point, as a device host would.
    // A null value stands for a null string from the host.
    void sendCallback(int tag, const char* value, int action);

    const std::vector<Request>& requests() const { return _requests; }
    std::vector<Request> requestsFor(int action) const;
    const Request* last() const { return _requests.empty() ? nullptr : &_requests.back(); }
    std::size_t count() const { return _requests.size(); }
    void clear() { _requests.clear(); }

private:
    std::vector<Request> _requests;
    std::map<int, std::string> _answers;
    std::map<int, std::deque<std::string>> _queued;
    bool _available[3] = {true, true, true};
};
