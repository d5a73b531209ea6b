// The host: the service layer of the device that answers numbered actions.
//
// The channel (QXUtils) reaches the host only through this interface, in the
// three forms of the wire contract: fire-and-forget, with a later callback,
// and with an immediate string answer. A host answers a callback by calling
// QXUtils::nativeCallback(tag, value, action) on the main thread, exactly as
// the JVM host does through its native entry point.
//
// Backends: JniHost (static methods of the JVM class qx/utils/QXUtils),
// DesktopHost (answers in-process what a desktop can and journals every
// request) and RecordingHost (tests). One host is installed at a time with
// QXUtils::setHost; the installer owns it.
#pragma once

#include <string>

class Host {
public:
    virtual ~Host() = default;

    // False when the host has no such method; the request is then dropped.
    virtual bool actionVoid(int action, const std::string& argument) = 0;
    virtual bool actionVoidCallback(int action, int tag, const std::string& argument) = 0;
    // The answer; empty when the method is missing or the host answers nothing.
    virtual std::string actionRetString(int action, const std::string& argument) = 0;

    // Called once per frame on the main thread for hosts that answer later
    // (a dialog closed, a video finished). The default does nothing.
    virtual void update() {}
};
