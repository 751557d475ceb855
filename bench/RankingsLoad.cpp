// Load on running rankings servers: concurrent loopback clients each submit distinct valid runs
// (one recorded run under different dates, which change the high scores' day but not the play)
// and time each from sending to its rank. Prints one line of figures; bench/rankings-load.sh
// starts the servers and the database around it.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SessionRecording.h"

namespace {

struct Endpoint {
    std::string host;
    int port = 0;
};

struct Options {
    std::string recording;
    std::vector<Endpoint> servers;
    int clients = 8;
    int runsPerClient = 20;
    int firstDay = 0;  // distinct days per benchmark run keep its runs new to the database
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--recording") options.recording = value;
        else if (option == "--server") {
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos) return false;
            options.servers.push_back({value.substr(0, colon), std::stoi(value.substr(colon + 1))});
        } else if (option == "--clients") options.clients = std::stoi(value);
        else if (option == "--runs-per-client") options.runsPerClient = std::stoi(value);
        else if (option == "--first-day") options.firstDay = std::stoi(value);
        else return false;
    }
    return !options.recording.empty() && !options.servers.empty() && options.clients > 0;
}

// The run dated day days after 1 January 2001 (days of 28 per month keep every date real).
std::string runOnDay(SessionRecording recording, int day) {
    recording.date[0] = 2001 + day / (12 * 28);
    recording.date[1] = 1 + day / 28 % 12;
    recording.date[2] = 1 + day % 28;
    return formatRecording(recording);
}

double percentile(std::vector<double> sorted, double share) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs("usage: pelagor_rankings_load --recording FILE --server HOST:PORT [--server ...] "
                   "[--clients N] [--runs-per-client N] [--first-day N]\n",
                   stderr);
        return 2;
    }
    std::stringstream text;
    text << std::ifstream(options.recording, std::ios::binary).rdbuf();
    SessionRecording recording;
    std::string error;
    if (!parseRecording(text.str(), recording, error)) {
        std::fprintf(stderr, "pelagor_rankings_load: %s: %s\n", options.recording.c_str(), error.c_str());
        return 1;
    }

    std::mutex mutex;
    std::vector<double> latencies;
    int ranked = 0, refused = 0;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < options.clients; ++c)
        clients.emplace_back([&, c] {
            const Endpoint& server = options.servers[c % options.servers.size()];
            httplib::Client client(server.host, server.port);
            client.set_read_timeout(120);
            const std::string path = "/api/v1/runs?name=bench" + std::to_string(c) +
                                     "&token=bench-install-token-" + std::to_string(1000 + c);
            for (int r = 0; r < options.runsPerClient; ++r) {
                const std::string body = runOnDay(recording, options.firstDay + c * options.runsPerClient + r);
                const auto sent = std::chrono::steady_clock::now();
                const auto reply = client.Post(path.c_str(), body, "application/octet-stream");
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                std::lock_guard lock(mutex);
                if (reply && reply->status == 201) {
                    ++ranked;
                    latencies.push_back(ms);
                } else {
                    ++refused;
                    if (refused <= 3)
                        std::fprintf(stderr, "refused: %d %s\n", reply ? reply->status : 0,
                                     reply ? reply->body.c_str() : "no answer");
                }
            }
        });
    for (std::thread& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("servers %zu  clients %d  ranked %d  refused %d  wall %.2f s  ranked/s %.1f  p50 %.1f ms  p99 %.1f ms\n",
                options.servers.size(), options.clients, ranked, refused, seconds, ranked / seconds,
                percentile(latencies, 0.50), percentile(latencies, 0.99));
    return refused == 0 ? 0 : 1;
}
