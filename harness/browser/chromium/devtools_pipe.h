// Chromium's DevTools protocol over the pipes that --remote-debugging-pipe
// gives it: the browser reads commands from its descriptor 3 and writes
// replies and events to its descriptor 4, each message a JSON object ended by
// a NUL byte. A thread reads everything the browser writes, for as long as it
// writes, so that the browser never waits on a full pipe; replies are kept by
// their command's id until asked for, and events are dropped.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace harness {

struct DevToolsPipe {
    int toBrowser = -1;   // our end of the browser's descriptor 3
    int fromBrowser = -1; // our end of its descriptor 4
    int nextId = 1;
    std::thread reader;
    std::mutex lock;
    std::condition_variable arrived;
    std::map<int, nlohmann::json> replies; // by id, until taken
    bool ended = false;                    // the browser closed its end, or stop was asked
    bool stop = false;
    std::string session; // the page's, once attached (attachToPage)
    ~DevToolsPipe();
};

// The two pipes for a browser: `childEnds` are to be inherited as its 3 and
// 4 (Command::inherit), then closed by the caller once it has started. All
// four are close-on-exec. Returns nullptr if the pipes cannot be made.
std::shared_ptr<DevToolsPipe> makeDevToolsPipe(int childEnds[2]);
// Starts reading once the browser runs (and its ends are closed here).
void startReadingDevTools(DevToolsPipe &pipe);

// Sends `method` with `params` (to the target of `session` when not empty)
// and returns at once with the command's id, or 0 with a problem when the
// browser's pipe is closed.
int devToolsSend(DevToolsPipe &pipe, const std::string &method, const nlohmann::json &params,
                 const std::string &session, std::string &problem);
// Waits up to `seconds` for the reply to command `id` (sent as `method`).
// Returns the reply's "result", or sets `problem` (the protocol's error, a
// closed pipe, no reply in time) and returns null.
nlohmann::json devToolsReply(DevToolsPipe &pipe, int id, const std::string &method, double seconds,
                             std::string &problem);
// Both: sends and waits for the reply.
nlohmann::json devToolsCall(DevToolsPipe &pipe, const std::string &method,
                            const nlohmann::json &params, const std::string &session,
                            double seconds, std::string &problem);

// Attaches to the page target, the browser's first target of type "page"
// that is not one of its own pages (chrome://, devtools://),
// waiting up to `seconds` for it; returns the session id, or "" with a
// problem.
std::string attachToPage(DevToolsPipe &pipe, double seconds, std::string &problem);

} // namespace harness
