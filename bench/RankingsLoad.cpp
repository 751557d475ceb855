// Load on running rankings servers: concurrent loopback clients submit every recording of a
// folder once (distinct valid runs: the server refuses a run that plays the same as a ranked one)
// and time each from sending to its rank. Prints one line of figures; bench/rankings-load.sh
// starts the servers and the database around it.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Endpoint {
    std::string host;
    int port = 0;
};

struct Options {
    std::string recordings;
    std::vector<Endpoint> servers;
    int clients = 8;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--recordings")
            options.recordings = value;
        else if (option == "--server") {
            // The last colon splits host from port, so a host that holds colons itself stays
            // whole: "::1:8080" gives "::1" and 8080.
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos)
                return false;
            options.servers.push_back({value.substr(0, colon), std::stoi(value.substr(colon + 1))});
        } else if (option == "--clients")
            options.clients = std::stoi(value);
        else
            return false;
    }
    return !options.recordings.empty() && !options.servers.empty() && options.clients > 0;
}

// Reads each entry whole and in binary, so the bytes posted are those on disk. A folder that can't
// be opened yields an empty list, which main reports as no recordings.
std::vector<std::string> readRecordings(const std::string& folder) {
    std::vector<std::string> texts;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::stringstream text;
        text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

// Takes its own copy, so sorting leaves the caller's list in order of arrival. With ten values,
// share 0.50 picks index 5 and 0.99 picks index 9; the clamp keeps a share of 1 on the last value.
double percentile(std::vector<double> sorted, double share) {
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(
            "usage: pelagor_rankings_load --recordings FOLDER --server HOST:PORT [--server ...] [--clients "
            "N]\n",
            stderr);
        return 2;
    }
    const std::vector<std::string> runs = readRecordings(options.recordings);
    if (runs.empty()) {
        std::fprintf(stderr, "pelagor_rankings_load: no recordings in %s\n", options.recordings.c_str());
        return 1;
    }

    // Guards the latencies, both counters and the refusal messages while clients run. The summary
    // reads them without it, after every thread has been joined.
    std::mutex mutex;
    std::vector<double> latencies;
    int ranked = 0, refused = 0;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    // The index is captured by value because the loop moves on while threads start; the rest is by
    // reference and outlives them through the joins below.
    for (int c = 0; c < options.clients; ++c)
        clients.emplace_back([&, c] {
            // Clients are dealt to servers in turn: with two servers, even clients use the first
            // and odd ones the second.
            const Endpoint& server = options.servers[c % options.servers.size()];
            httplib::Client client(server.host, server.port);
            client.set_read_timeout(120);
            const std::string path = "/api/v1/runs?name=bench" + std::to_string(c) +
                                     "&token=bench-install-token-" + std::to_string(1000 + c);
            // Strides split the runs without overlap or a shared queue: of 8 clients, client 2
            // sends runs 2, 10, 18 and so on. A client numbered past the last run sends nothing.
            for (size_t r = c; r < runs.size(); r += options.clients) {
                const std::string& body = runs[r];
                const auto sent = std::chrono::steady_clock::now();
                const auto reply = client.Post(path.c_str(), body, "application/octet-stream");
                // Taken before the lock, so waiting for other clients doesn't count as server
                // time.
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                        .count();
                std::lock_guard lock(mutex);
                // Only status 201 counts as ranked and adds a latency. No answer, such as after a
                // read timeout, counts as refused and prints status 0.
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
    std::printf(
        "servers %zu  clients %d  ranked %d  refused %d  wall %.2f s  ranked/s %.1f  p50 %.1f ms  p99 %.1f "
        "ms\n",
        options.servers.size(), options.clients, ranked, refused, seconds, ranked / seconds,
        percentile(latencies, 0.50), percentile(latencies, 0.99));
    // A single refusal fails the whole load run.
    return refused == 0 ? 0 : 1;
}
