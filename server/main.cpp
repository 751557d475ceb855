// pelagor-server: world rankings that rank only runs it has replayed itself.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "RunApi.h"
#include "RunStore.h"
#include "RunVerifier.h"
#include "ServerLimits.h"
#include "VerifyWorkers.h"

namespace {

// Defaults for the options left out. resources has no usable one: parseOptions fails while it is
// empty.
struct ServerOptions {
    std::string db = "sqlite:pelagor-rankings.db";
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string resources;
    int workers = 1;
    int submitsPerMinute = limits::kDefaultSubmitsPerMinute;
    int replaySeconds = limits::kMaxReplaySeconds;
};

constexpr const char* kUsage =
    "usage: pelagor-server --resources DIR [--db sqlite:FILE|postgresql://...] [--listen HOST:PORT]\n"
    "                      [--workers N] [--rate SUBMITS_PER_MINUTE] [--replay-seconds N]\n";

bool parseNumber(const char* text, int lowest, int highest, int& value) {
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so 80x leaves end on the x and is
    // refused. A number too large for long comes back as LONG_MAX and fails the range check. value
    // is written only on success.
    const long parsed = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || parsed < lowest || parsed > highest)
        return false;
    value = int(parsed);
    return true;
}

bool parseListen(const std::string& text, ServerOptions& options) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    options.host = text.substr(0, colon);
    return parseNumber(text.c_str() + colon + 1, 0, 65535, options.port);
}

bool parseOptions(int argc, char** argv, ServerOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Every option takes a value, so one at the end without it is a usage error. When an
        // option is repeated, the last one counts.
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--db")
            options.db = value;
        else if (option == "--listen")
            ok = parseListen(value, options);
        else if (option == "--resources")
            options.resources = value;
        else if (option == "--workers")
            ok = parseNumber(value, 1, 256, options.workers);
        else if (option == "--rate")
            ok = parseNumber(value, 1, 1'000'000, options.submitsPerMinute);
        else if (option == "--replay-seconds")
            ok = parseNumber(value, 1, 600, options.replaySeconds);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "pelagor-server: bad option %s %s\n", option.c_str(), value);
            return false;
        }
    }
    return !options.resources.empty();
}

// A signal handler can capture nothing, so it reaches the server through this pointer, which main
// sets before it installs the handlers.
httplib::Server* runningServer = nullptr;

}  // namespace

int main(int argc, char** argv) {
    // Checked before the ordinary options, which a replay child does not have to satisfy.
    if (argc > 1 && std::strcmp(argv[1], kReplayChildOption) == 0)
        return replayChildMain(argc, argv);
    ServerOptions options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    std::unique_ptr<RunStore> store = openRunStore(options.db, error);
    if (!store) {
        std::fprintf(stderr, "pelagor-server: %s\n", error.c_str());
        return 1;
    }
    // A client that hangs up mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const ReplayBounds bounds{limits::kMaxRunFrames, options.replaySeconds, limits::kMaxReplayMemory};
    // Store, workers, api and server are destroyed in reverse order, so the workers are joined
    // while the store they refer to still exists.
    VerifyWorkers workers(*store, options.resources, bounds, options.workers);
    RunApi api(*store, workers, options.submitsPerMinute);
    httplib::Server server;
    api.route(server);
    runningServer = &server;
    for (const int quit : {SIGINT, SIGTERM}) std::signal(quit, [](int) { runningServer->stop(); });
    // Port 0 asks for any free port; httplib answers -1 when it cannot bind.
    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(options.host);
    else if (!server.bind_to_port(options.host, port))
        port = -1;
    if (port < 0) {
        std::fprintf(stderr, "pelagor-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // Tests and scripts read the port from this line when they asked for any.
    std::printf("pelagor-server listening on %s:%d\n", options.host.c_str(), port);
    // Output to a pipe is buffered, and the call below does not return until the server stops, so
    // without the flush a reader would keep waiting for the port.
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
