/*
 * Sends commands to the browser as JSON, each ended by a zero byte, and matches the answers to
 * them by id. The caller's thread writes a command and then waits on `arrived`, while a second
 * thread reads what the browser writes and files each answer in `replies`; `lock` guards that map,
 * `stop` and `ended`. Reading has to be started before a reply is awaited, or the wait can only
 * time out. Sending and awaiting are separate steps, so several commands can be under way at once.
 */
#include "harness/browser/chromium/devtools_pipe.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "harness/system/clock.h"
#include "harness/system/descriptors.h"

namespace harness {

namespace {

// The reader's loop: every message the browser writes, until it closes its
// end or the pipe object goes. Replies are kept by id; events are dropped.
void readMessages(DevToolsPipe &pipe) {
    // Kept across reads, as one read may end inside a message or hold several: after `{A}\0{B`, A
    // is handled and `{B` waits for the rest.
    std::string pending;
    char buffer[65536];
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(pipe.lock);
            if (pipe.stop) break;
        }
        pollfd p{pipe.fromBrowser, POLLIN, 0};
        // The limit of 100 ms lets the loop see `stop` while the browser is silent; the
        // destructor's join depends on it.
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        const ssize_t n = ready > 0 ? read(pipe.fromBrowser, buffer, sizeof buffer) : -1;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, size_t(n));
        size_t end;
        while ((end = pending.find('\0')) != std::string::npos) {
            // With exceptions off, a broken message becomes a discarded value, which is no object
            // and is skipped below; an exception leaving this thread would end the program.
            nlohmann::json message =
                nlohmann::json::parse(pending.begin(), pending.begin() + long(end), nullptr, false);
            pending.erase(0, end + 1);
            // Events have no id.
            if (!message.is_object() || !message.contains("id") ||
                !message["id"].is_number_integer())
                continue;
            const int id = message["id"].get<int>();
            std::lock_guard<std::mutex> guard(pipe.lock);
            pipe.replies[id] = std::move(message);
            pipe.arrived.notify_all();
        }
    }
    // Set after the last reply is stored, so a waiter woken by `ended` still finds an answer that
    // came before the end.
    std::lock_guard<std::mutex> guard(pipe.lock);
    pipe.ended = true;
    pipe.arrived.notify_all();
}

} // namespace

// The reader uses this object and its descriptor, so it is joined before either goes.
DevToolsPipe::~DevToolsPipe() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    if (reader.joinable()) reader.join();
    if (toBrowser >= 0) close(toBrowser);
    if (fromBrowser >= 0) close(fromBrowser);
}

// `childEnds` gets the end the browser reads commands from, then the one it writes replies to. The
// caller closes both once the browser has them: a copy left open here would hide the browser's
// exit from the reader. On failure they are left untouched.
std::shared_ptr<DevToolsPipe> makeDevToolsPipe(int childEnds[2]) {
    int commands[2], replies[2];
    if (pipe2(commands, O_CLOEXEC) != 0) return nullptr;
    if (pipe2(replies, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        return nullptr;
    }
    auto pipe = std::make_shared<DevToolsPipe>();
    pipe->toBrowser = commands[1];
    pipe->fromBrowser = replies[0];
    childEnds[0] = commands[0];
    childEnds[1] = replies[1];
    return pipe;
}

void startReadingDevTools(DevToolsPipe &pipe) {
    pipe.reader = std::thread(readMessages, std::ref(pipe));
}

// Returns the command's id, or 0 on failure, so `nextId` must start above 0. Neither the counter
// nor the write is under `lock`: commands come from one thread at a time.
int devToolsSend(DevToolsPipe &pipe, const std::string &method, const nlohmann::json &params,
                 const std::string &session, std::string &problem) {
    const int id = pipe.nextId++;
    nlohmann::json command = {{"id", id}, {"method", method}, {"params", params}};
    if (!session.empty()) command["sessionId"] = session;
    if (!writeAll(pipe.toBrowser, command.dump() + std::string(1, '\0'))) {
        problem = method + ": the browser's pipe is closed";
        return 0;
    }
    return id;
}

nlohmann::json devToolsReply(DevToolsPipe &pipe, int id, const std::string &method, double seconds,
                             std::string &problem) {
    std::unique_lock<std::mutex> guard(pipe.lock);
    const double deadline = now() + seconds;
    while (!pipe.replies.count(id) && !pipe.ended && now() < deadline)
        pipe.arrived.wait_for(guard, std::chrono::milliseconds(100));
    const auto found = pipe.replies.find(id);
    if (found == pipe.replies.end()) {
        problem = method + (pipe.ended ? ": the browser closed its pipe"
                                       : ": no reply within " + std::to_string(seconds) + " s");
        return nullptr;
    }
    const nlohmann::json reply = std::move(found->second);
    pipe.replies.erase(found);
    if (reply.contains("error")) {
        problem = method + ": " + reply["error"].dump();
        return nullptr;
    }
    // An answer without a result becomes an empty object, as callers take null for failure.
    return reply.value("result", nlohmann::json::object());
}

nlohmann::json devToolsCall(DevToolsPipe &pipe, const std::string &method,
                            const nlohmann::json &params, const std::string &session,
                            double seconds, std::string &problem) {
    const int id = devToolsSend(pipe, method, params, session, problem);
    return id ? devToolsReply(pipe, id, method, seconds, problem) : nullptr;
}

std::string attachToPage(DevToolsPipe &pipe, double seconds, std::string &problem) {
    const double deadline = now() + seconds;
    for (;;) {
        // Asked again until a page turns up, as a browser just started may not have one yet. Each
        // call gets at least 1 s, even with 0.2 s left, so the whole can outlast `seconds`.
        const nlohmann::json targets =
            devToolsCall(pipe, "Target.getTargets", nlohmann::json::object(), "",
                         std::max(deadline - now(), 1.0), problem);
        if (targets.is_null()) return "";
        for (const nlohmann::json &t : targets.value("targetInfos", nlohmann::json::array())) {
            // The page, not one of the browser's own (chrome://...).
            const std::string url = t.value("url", "");
            if (t.value("type", "") != "page" || url.rfind("chrome", 0) == 0 ||
                url.rfind("devtools", 0) == 0)
                continue;
            const nlohmann::json attached =
                devToolsCall(pipe, "Target.attachToTarget",
                             {{"targetId", t.value("targetId", "")}, {"flatten", true}}, "",
                             std::max(deadline - now(), 1.0), problem);
            if (attached.is_null()) return "";
            return attached.value("sessionId", "");
        }
        if (now() > deadline) {
            problem = "Chromium shows no page target";
            return "";
        }
        nap(0.05);
    }
}

} // namespace harness
