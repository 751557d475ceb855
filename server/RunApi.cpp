/*
 * Serves the HTTP side of the rankings: taking in runs, listing boards and handing out recordings.
 * A submission passes the flood gates and the checks, is stored as queued, and then holds its
 * request open while the workers verify it. The verdict comes back through the store, which is
 * read again after each wait, and not from the workers directly. Errors leave as a JSON object
 * with an error field.
 */
#include "RunApi.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "ServerLimits.h"
#include "SubmissionChecks.h"
#include "app/Difficulty.h"
#include "app/GameShape.h"

namespace {

using nlohmann::json;

void answer(httplib::Response& response, int status, const json& body) {
    response.status = status;
    // Invalid UTF-8 cannot reach a reply: names are checked, and anything else is replaced.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& error) {
    answer(response, status, {{"error", error}});
}

// A whole decimal number from lowest to highest; none for anything else.
std::optional<long> numberParam(const httplib::Request& request, const char* key, long lowest, long highest,
                                std::optional<long> fallback = std::nullopt) {
    // The fallback covers an absent parameter only; a malformed one gives none, so limit=abc is an
    // error and not the default.
    if (!request.has_param(key))
        return fallback;
    const std::string text = request.get_param_value(key);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so for "12x" the end
    // falls short of the text and the value is rejected. A number too large for long sets the
    // error.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

}  // namespace

// The handlers keep this pointer, so the RunApi must outlive the server's listening.
void RunApi::route(httplib::Server& server) {
    server.set_payload_max_length(limits::kMaxBodyBytes);
    server.Post("/api/v1/runs", [this](const httplib::Request& q, httplib::Response& r) { submit(q, r); });
    server.Get("/api/v1/rankings",
               [this](const httplib::Request& q, httplib::Response& r) { rankings(q, r); });
    // At most 18 digits fit a 64-bit long, so the handler's conversion cannot overflow. Longer or
    // non-numeric ids do not match and end as 404.
    server.Get(R"(/api/v1/runs/(\d{1,18}))",
               [this](const httplib::Request& q, httplib::Response& r) { recording(q, r); });
    server.Get("/healthz", [this](const httplib::Request&, httplib::Response& r) {
        const bool up = store_.healthy();
        answer(r, up ? 200 : 503, {{"ok", up}});
    });
    // The library calls this for every error status, including those set by the handlers above. A
    // reply that already has a body keeps it, apart from 413, which gets the same text either way.
    server.set_error_handler([](const httplib::Request&, httplib::Response& r) {
        if (r.status == 413)
            refuse(r, 413, "the body is over the 1 MiB a run may have");
        else if (r.body.empty())
            refuse(r, r.status, "no such resource");
    });
    // Exceptions from the store end up here; their text is kept out of the reply.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr) {
        refuse(r, 500, "the server failed on this request");
    });
}

void RunApi::submit(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.get_param_value("name"), token = request.get_param_value("token");
    // The address is counted first, and an attempt it refuses is not counted against the token.
    // Both gates come before the hashing and the database work.
    if (!byAddress_.admit(request.remote_addr) || !byToken_.admit(token))
        return refuse(response, 429, "too many submissions in the last minute");
    if (request.body.size() > limits::kMaxBodyBytes)
        return refuse(response, 413, "the body is over the 1 MiB a run may have");
    if (!isValidName(name))
        return refuse(response, 422, "the name must be 1 to 16 printable characters");
    if (!isValidToken(token))
        return refuse(response, 422, "the token must be 16 to 64 letters, digits, - or _");
    // The store is given a digest of the token, not the token itself.
    if (!store_.claimName(name, tokenDigest(token)))
        return refuse(response, 403, "the name belongs to another token");
    const std::optional<long> id = store_.enqueue({name, recordingDigest(request.body), request.body});
    if (!id)
        return refuse(response, 422, "an identical run is already stored");
    // Woken only after the run is stored, so a worker that looks at once can find it.
    workers_.wake();
    answerVerdict(*id, response);
}

// Looks before it waits, so a verdict already reached is answered at once. The deadline is checked
// between waits, so a reply can come later than it by as long as one wait lasts.
void RunApi::answerVerdict(long id, httplib::Response& response) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits::kWaitForVerdictSeconds);
    for (;;) {
        const RunStatus status = store_.status(id);
        if (status.state == RunStatus::State::Ranked) {
            const RankedRun& run = status.run;
            // Levels are stored from 0 and shown from 1, so index 4 is answered as level 5.
            return answer(response, 201,
                          {{"id", run.id},
                           {"level", run.level + 1},
                           {"difficulty", run.difficulty},
                           {"score", run.score},
                           {"rank", run.rank}});
        }
        if (status.state == RunStatus::State::Refused)
            return refuse(response, 422, status.error);
        // Running out of time does not withdraw the run: it stays in the queue, and its id lets
        // the client ask for the recording once it is ranked.
        if (status.state == RunStatus::State::Missing || std::chrono::steady_clock::now() > deadline)
            return refuse(response, 503, "the run is queued but not verified yet; id " + std::to_string(id));
        workers_.waitForProgress();
    }
}

void RunApi::rankings(const httplib::Request& request, httplib::Response& response) {
    const std::optional<long> level = numberParam(request, "level", 1, game_shape::kLastLevelIndex + 1);
    const std::optional<long> limit =
        numberParam(request, "limit", 1, limits::kMaxRankingsLimit, limits::kDefaultRankingsLimit);
    const std::string difficulty =
        request.has_param("difficulty") ? request.get_param_value("difficulty") : "normal";
    // Empty when a value was malformed or out of range, or when level was left out, as it has no
    // fallback.
    if (!level || !limit)
        return refuse(response, 400, "level must be 1 to 36 and limit 1 to 100");
    const std::span<const Difficulty::ModeRow> modes = Difficulty::modes();
    if (std::none_of(modes.begin(), modes.end(),
                     [&](const Difficulty::ModeRow& m) { return difficulty == m.word; }))
        return refuse(response, 400, "difficulty must be easy, normal or hard");
    // Made an array from the start, so a board without runs is answered as [] and not null.
    json runs = json::array();
    for (const RankedRun& run : store_.rankings(int(*level - 1), difficulty, int(*limit)))
        runs.push_back({{"rank", run.rank},
                        {"name", run.name},
                        {"score", run.score},
                        {"date", run.date},
                        {"id", run.id}});
    answer(response, 200, {{"level", *level}, {"difficulty", difficulty}, {"runs", runs}});
}

// A run that is still waiting or was refused gets the same 404 as an unknown id.
void RunApi::recording(const httplib::Request& request, httplib::Response& response) {
    long id = 0;
    const std::string text = request.matches[1];
    std::from_chars(text.data(), text.data() + text.size(), id);
    const std::optional<std::string> body = store_.recording(id);
    if (!body)
        return refuse(response, 404, "no ranked run has this id");
    response.set_content(*body, "application/octet-stream");
}
