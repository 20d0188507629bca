// A server link turned into the request for its server file: the file in the server directory that
// holds the same server, or a new one written there.
#pragma once
#include <string>

#include "core/text/ansi_code_page.h"
#include "core/startup/server_link.h"
#include "core/startup/server_request.h"
#include "platform/files.h"

namespace tarnel {

// `serverDir` ends in a backslash. A server file there whose IP (in any letter case) and port are
// the link's is used as it is; the first one the system lists wins. Otherwise a new file is
// created there under the first name of ServerLinkFileStem's series the system takes as new, and
// written whole or removed again; its name line is the link's name or "HOST:PORT". The request
// opens that file as the shell's open command would; a check link adds "/C". Server files that
// cannot be read are passed over. A refused search of the directory throws its IoError; a file
// that cannot be created or written throws ServerFileError.
ServerRequest ServerLinkRequest(const ServerLink& link, const std::string& serverDir, Files& files,
                                const AnsiCodePage& codePage);

}  // namespace tarnel
