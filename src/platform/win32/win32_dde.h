// A Unicode DDE client conversation through the DDE management library of user32. Create and use
// it on the user-interface thread: the library's instance belongs to the thread that made it.
#pragma once
#include "platform/dde.h"
#include "platform/win32/owners.h"

namespace tarnel {

class Win32DdeConversation : public DdeConversation {
public:
    bool Open(const std::string& service, const std::string& topic) override;
    bool IsOpen() const override;
    bool Execute(const std::string& command) override;
    void Close() override;

private:
    bool StartInstance();

    DdeInstance instance_;  // declared first, so that it goes after the conversation
    DdeConversationHandle conversation_;
};

}  // namespace tarnel
