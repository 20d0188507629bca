// A DDE client conversation with a server such as Program Manager: opened on a service and topic,
// then used for execute transactions until closed.
#pragma once
#include <string>

namespace tarnel {

class DdeConversation {
public:
    virtual ~DdeConversation() = default;
    // Connects to the service on the topic, closing any conversation open before; false when no
    // server answers.
    virtual bool Open(const std::string& service, const std::string& topic) = 0;
    virtual bool IsOpen() const = 0;
    // Hands the whole command text (UTF-8) to the server as one execute transaction, in Unicode.
    // True once the server has acknowledged it; false with no conversation, for a text that is not
    // well-formed UTF-8 (never sent), when the transaction could not be started, when the server
    // never answered, and when it refused the command or was busy.
    virtual bool Execute(const std::string& command) = 0;
    // Ends the conversation; nothing happens when none is open.
    virtual void Close() = 0;
};

}  // namespace tarnel
