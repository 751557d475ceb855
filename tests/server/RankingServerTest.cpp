// Whole submissions through HTTP to the real server, on SQLite and on a real PostgreSQL: a
// valid run is ranked, hostile ones are refused with their status and reason.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "HeadlessRun.h"
#include "ServerLimits.h"
#include "ServerProcess.h"
#include "SessionRecording.h"

namespace {

using nlohmann::json;
using server_test::PostgresCluster;
using server_test::ServerProcess;

// The default token of submit(). The name ownership test also searches the database files for
// exactly these characters, so it must stay distinctive.
constexpr const char* kToken = "install-token-0001";
// Low enough that a test floods it in a moment; high enough for every other test's submissions.
constexpr int kRate = 24;

// A pilot's run of the first level for 15000 frames, recorded once per test process; the
// careful pilot's is the run the issue names.
const std::string& pilotRun(const std::string& pilot) {
    // Each run is recorded on the first request for its pilot and then kept. A failed recording is
    // kept as an empty string and not tried again. A std::map does not move its elements, so a
    // returned reference stays good while other pilots are added.
    static std::map<std::string, std::string> runs;
    if (!runs.count(pilot)) {
        headless::GameRun run;
        const std::string file = run.path("run.rec").string();
        const int status =
            run.exec({"--pilot", pilot, "--start-level", "0", "--frames", "15000", "--record", file});
        // The file must be read here: when run goes out of scope its destructor deletes the
        // scratch folder.
        runs[pilot] = status == 0 ? headless::GameRun::read(file) : "";
    }
    return runs[pilot];
}

const std::string& validRun() {
    return pilotRun("careful");
}

SessionRecording parsed(const std::string& text) {
    // A parse failure fails the test but does not stop it; the caller still gets whatever was
    // filled in.
    SessionRecording recording;
    std::string error;
    EXPECT_TRUE(parseRecording(text, recording, error)) << error;
    return recording;
}

// Status 0 with a null body means that no HTTP reply came, so it can match none of the expected
// statuses.
struct Reply {
    int status = 0;
    json body;
};

Reply submit(int port, const std::string& recording, const std::string& name = "Ace",
             const std::string& token = kToken) {
    httplib::Client client("127.0.0.1", port);
    // The reply to an accepted run carries its rank, so it comes only once the run is verified;
    // allow a minute for that.
    client.set_read_timeout(60);
    // The query goes through the library's encoder, so names with quotes, markup or non-ASCII
    // letters survive the URL.
    const httplib::Params query = {{"name", name}, {"token", token}};
    const auto reply = client.Post(("/api/v1/runs?" + httplib::detail::params_to_query_str(query)).c_str(),
                                   recording, "application/octet-stream");
    if (!reply)
        return {};
    // With nullptr and false, a body that is not JSON becomes a discarded value instead of an
    // exception, and the status can still be compared.
    return {reply->status, json::parse(reply->body, nullptr, false)};
}

json getJson(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.Get(path.c_str());
    return reply ? json::parse(reply->body, nullptr, false) : json();
}

PostgresCluster& cluster() {
    // Made on the first call, so a process that runs only SQLite tests starts no PostgreSQL. Later
    // tests share the cluster, and it is stopped when the process exits.
    static PostgresCluster shared;
    return shared;
}

// Each test gets a database of its own on the backend named by the parameter.
class RankingServer : public testing::TestWithParam<std::string> {
  protected:
    // A failed ASSERT or a skip in here keeps the test body from running, so the bodies can count
    // on a recorded valid run and a filled db_.
    void SetUp() override {
        ASSERT_FALSE(validRun().empty()) << "the autopilot's run could not be recorded";
        static int counter = 0;
        // Tests of one process share a cluster, so the counter gives each its own database name.
        const std::string name = "rankings_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        if (GetParam() == "sqlite") {
            db_ = "sqlite:" + scratch_.path(name + ".db").string();
            return;
        }
        if (!cluster().installed())
            GTEST_SKIP() << "PostgreSQL is not installed (Debian's postgresql package)";
        ASSERT_TRUE(cluster().started()) << cluster().log();
        ASSERT_TRUE(cluster().createDatabase(name));
        db_ = cluster().url(name);
    }

    // Holds the SQLite file. The ServerProcess is a local of each test body, so its server has
    // been stopped and waited for before this folder is deleted.
    headless::GameRun scratch_;
    std::string db_;
};

TEST_P(RankingServer, RanksAValidRunAndServesItsRecording) {
    ServerProcess server(db_, {"--rate", std::to_string(kRate)});
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(getJson(server.port(), "/healthz")["ok"], true);

    const Reply ranked = submit(server.port(), validRun());
    ASSERT_EQ(ranked.status, 201) << ranked.body.dump();
    const SessionRecording recording = parsed(validRun());
    ASSERT_TRUE(recording.claim);
    // The claim counts levels from 0 and the API from 1: the run started with --start-level 0 is
    // ranked, and queried below, as level 1.
    EXPECT_EQ(ranked.body["level"], recording.claim->level + 1);
    EXPECT_EQ(ranked.body["score"], recording.claim->score);
    EXPECT_EQ(ranked.body["difficulty"], "normal");
    EXPECT_EQ(ranked.body["rank"], 1);

    const json board = getJson(server.port(), "/api/v1/rankings?level=1&difficulty=normal&limit=5");
    ASSERT_EQ(board["runs"].size(), 1u) << board.dump();
    EXPECT_EQ(board["runs"][0]["name"], "Ace");
    EXPECT_EQ(board["runs"][0]["id"], ranked.body["id"]);
    EXPECT_EQ(board["runs"][0]["score"], recording.claim->score);

    httplib::Client client("127.0.0.1", server.port());
    const auto watched = client.Get(("/api/v1/runs/" + ranked.body["id"].dump()).c_str());
    ASSERT_TRUE(watched);
    // The stored recording must come back byte for byte, not merely parse to the same run.
    EXPECT_EQ(watched->body, validRun());
}

// A copy of the valid run with its events or claim changed and sealed again, as a cheat would.
std::string resealed(const std::function<void(SessionRecording&)>& change) {
    // Parsing and formatting again keeps the altered run well formed, so it has to be refused for
    // what it says and not as damaged.
    SessionRecording recording = parsed(validRun());
    change(recording);
    return formatRecording(recording);
}

std::string anotherVersion() {
    std::string text = validRun();
    // The newlines on both sides make this match a whole line. Were the line absent, find would
    // give npos and replace would throw, so a run with its version unchanged is never sent.
    const std::string line = std::string("\nversion ") + recordingVersion() + "\n";
    text.replace(text.find(line), line.size(), "\nversion 0.0.1\n");
    return text;
}

TEST_P(RankingServer, RefusesHostileSubmissionsWithTheirReason) {
    ServerProcess server(db_, {"--rate", std::to_string(kRate)});
    ASSERT_NE(server.port(), 0);
    // This run has to be ranked first: the duplicate cases depend on its being stored, and it is
    // the one row counted at the end. With the 14 cases below it makes 15 submissions, under the
    // 24 that kRate allows.
    ASSERT_EQ(submit(server.port(), validRun()).status, 201);
    struct Case {
        const char* what;
        std::string body;
        std::string name;
        int status;
        // A fragment the reply's error text must contain, so a refusal with the right status but
        // for another cause still fails.
        const char* reason;
    };
    // The long name has 17 characters and comes with the run already stored, so its expected
    // reason also fixes that names are judged before duplicates. The oversized body is one byte
    // past the limit.
    const Case cases[] = {
        {"forged score", resealed([](SessionRecording& r) { r.claim->score += 50000; }), "Ace", 422,
         "claims level 1 normal with"},
        {"forged difficulty", resealed([](SessionRecording& r) { r.claim->difficulty = "hard"; }), "Ace", 422,
         "claims level 1 hard with"},
        {"changed input", resealed([](SessionRecording& r) {
             // Touches after frame 600 move to x = 20 while the claim stays as it was, so the
             // replay no longer ends as claimed.
             for (SessionRecording::Event& e : r.events)
                 if (e.frame > 600)
                     e.location.x = 20;
         }),
         "Ace", 422, "its replay ends"},
        {"another run's input under this claim",
         resealed([](SessionRecording& r) { r.events = parsed(pilotRun("weave")).events; }), "Ace", 422,
         "claims level 1 normal with"},
        {"no claim", resealed([](SessionRecording& r) { r.claim.reset(); }), "Ace", 422,
         "claims no finished battle"},
        {"another version", anotherVersion(), "Ace", 422, "made by version 0.0.1"},
        {"damaged", validRun().substr(0, validRun().size() / 2), "Ace", 422, "damaged recording"},
        {"identical run", validRun(), "Ace", 422, "identical run"},
        {"same play, another day",
         resealed([](SessionRecording& r) { r.date[0] = 2031, r.date[1] = 2, r.date[2] = 3; }), "Ace", 422,
         "plays the same"},
        {"same play, a tap after the results", resealed([](SessionRecording& r) {
             // One more touch on the recording's last frame. The text is no longer identical, so
             // this run can be matched only by how it plays.
             r.events.push_back({r.frames - 1, SessionRecording::Event::Kind::Began, 0, {240, 400}});
         }),
         "Ace", 422, "plays the same"},
        {"too long", resealed([](SessionRecording& r) { r.frames = 200000; }), "Ace", 422,
         "more than a level can last"},
        {"ends in no battle", resealed([](SessionRecording& r) {
             // A short run without touches. Its claim is left in, so the refusal must come from
             // the replay and not from a missing claim.
             r.frames = 600;
             r.events.clear();
         }),
         "Ace", 422, "ends in no finished battle"},
        {"name too long", validRun(), "Seventeen-chars-x", 422, "1 to 16 printable"},
        {"oversized body", std::string(limits::kMaxBodyBytes + 1, 'x'), "Ace", 413, "1 MiB"},
    };
    for (const Case& c : cases) {
        const Reply reply = submit(server.port(), c.body, c.name);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body.dump();
        EXPECT_NE(reply.body.value("error", "").find(c.reason), std::string::npos)
            << c.what << ": " << reply.body.dump();
    }
    // None of them reached the board.
    EXPECT_EQ(getJson(server.port(), "/api/v1/rankings?level=1")["runs"].size(), 1u);
}

TEST_P(RankingServer, FloodsAreRefusedPerAddress) {
    ServerProcess server(db_, {"--rate", std::to_string(kRate)});
    ASSERT_NE(server.port(), 0);
    // Fresh tokens each time: the address alone is over its limit.
    std::vector<int> statuses;
    // Runs kRate + 1 times, with i from 0 to 24. The first 24 are refused as junk with 422 yet
    // still use up the allowance, and the 25th gets 429.
    for (int i = 0; i <= kRate; ++i)
        statuses.push_back(submit(server.port(), "junk", "Ace" + std::to_string(i),
                                  "flood-token-" + std::to_string(1000 + i))
                               .status);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 422), kRate);
    EXPECT_EQ(statuses.back(), 429);
}

TEST_P(RankingServer, ANameBelongsToTheTokenThatFirstUsedIt) {
    ServerProcess server(db_, {"--rate", std::to_string(kRate)});
    ASSERT_NE(server.port(), 0);
    ASSERT_EQ(submit(server.port(), validRun(), "Ace", kToken).status, 201);
    // The weave run is not yet ranked here and is accepted elsewhere under a fitting token, so the
    // name alone explains the 403.
    const Reply taken = submit(server.port(), pilotRun("weave"), "Ace", "another-install-0002");
    EXPECT_EQ(taken.status, 403) << taken.body.dump();
    // A name is stored as given: other scripts and markup are the client's to show escaped.
    const std::string markup = "<b>\"Zoë\"</b>";
    // The same second token is accepted under a free name: the 403 barred the name, not the token.
    // The markup is 12 characters, or 13 bytes in UTF-8, so it fits within 16 either way.
    const Reply odd = submit(server.port(), pilotRun("novice"), markup, "another-install-0002");
    ASSERT_EQ(odd.status, 201) << odd.body.dump();
    const json board = getJson(server.port(), "/api/v1/rankings?level=1");
    ASSERT_EQ(board["runs"].size(), 2u);
    // Relies on the novice's run outscoring the careful pilot's: the later submission takes first
    // place and moves the earlier one to rank 2.
    const json& best = board["runs"][0];
    EXPECT_EQ(best["name"], markup);
    EXPECT_EQ(best["rank"], 1);
    EXPECT_EQ(best["score"], parsed(pilotRun("novice")).claim->score);
    EXPECT_EQ(board["runs"][1]["rank"], 2);
    if (GetParam() == "sqlite") {
        // The database and its write-ahead log, where the latest rows may still be.
        for (const char* suffix : {"", "-wal"}) {
            // Dropping the 7 characters of "sqlite:" leaves the file's path. A log that does not
            // exist reads as empty and passes.
            std::ifstream file(db_.substr(std::string("sqlite:").size()) + suffix, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find(kToken), std::string::npos) << "the store keeps tokens only as digests";
        }
    }
}

TEST_P(RankingServer, RankingsRefuseParametersOutOfRange) {
    ServerProcess server(db_);
    ASSERT_NE(server.port(), 0);
    // Level and limit are each tried below and above their range, then a level that is no number
    // and an unknown difficulty. The last query shows that level has no default.
    for (const char* query : {"level=0", "level=37", "level=1&limit=0", "level=1&limit=101", "level=x",
                              "level=1&difficulty=insane", "limit=5"}) {
        httplib::Client client("127.0.0.1", server.port());
        const auto reply = client.Get((std::string("/api/v1/rankings?") + query).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << query;
    }
}

// The parameter also becomes the test name's suffix, for which GoogleTest accepts only letters,
// digits and underscores. SetUp takes any value other than "sqlite" to mean PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Store, RankingServer, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Several processes on one PostgreSQL: a run sent to one is verified by whichever worker takes
// it and shows on the other's board.
TEST(RankingServerProcesses, ShareOnePostgresQueue) {
    ASSERT_FALSE(validRun().empty());
    if (!cluster().installed())
        GTEST_SKIP() << "PostgreSQL is not installed (Debian's postgresql package)";
    ASSERT_TRUE(cluster().started()) << cluster().log();
    const std::string name = "rankings_shared_" + std::to_string(getpid());
    ASSERT_TRUE(cluster().createDatabase(name));
    // Each constructor waits for its server's first line of output, so the second process starts
    // after the first is listening.
    ServerProcess first(cluster().url(name), {"--workers", "2"}),
        second(cluster().url(name), {"--workers", "2"});
    ASSERT_NE(first.port(), 0);
    ASSERT_NE(second.port(), 0);
    const std::vector<std::string> pilots = {"weave", "novice", "casual", "skilled"};
    // Record the runs before any thread exists: pilotRun fills its map without a lock, and the
    // senders then only look entries up. A failed ASSERT here also leaves no unjoined thread,
    // whose destructor would end the process.
    for (const std::string& pilot : pilots) ASSERT_FALSE(pilotRun(pilot).empty()) << pilot;
    std::vector<std::thread> senders;
    // Sized up front so that each thread writes only its own element, with no lock and no
    // reallocation.
    std::vector<int> statuses(pilots.size());
    std::vector<std::string> answers(pilots.size());
    for (size_t i = 0; i < pilots.size(); ++i)
        senders.emplace_back([&, i] {
            // Even indexes go to the second server and odd ones to the first: weave and casual to
            // the second, novice and skilled to the first.
            const Reply reply = submit(i % 2 ? first.port() : second.port(), pilotRun(pilots[i]));
            statuses[i] = reply.status;
            answers[i] = reply.body.dump();
        });
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(statuses, std::vector<int>(pilots.size(), 201)) << testing::PrintToString(answers);
    // Only the first server is asked, so the two runs sent to the second must show here too. All
    // four share one name and token, so the board keeps a row per run, not per name.
    EXPECT_EQ(getJson(first.port(), "/api/v1/rankings?level=1")["runs"].size(), 4u);
}

// A recorded session names its first finished battle; a recording without the line (as older
// builds wrote) still plays back.
TEST(RecordingClaim, NamesTheFirstBattleAndOlderRecordingsStillReplay) {
    ASSERT_FALSE(validRun().empty());
    const SessionRecording recording = parsed(validRun());
    ASSERT_TRUE(recording.claim);
    EXPECT_EQ(recording.claim->level, 0);
    EXPECT_EQ(recording.claim->difficulty, "normal");
    EXPECT_GT(recording.claim->score, 0);

    SessionRecording older = recording;
    older.claim.reset();
    const std::string olderText = formatRecording(older);
    // Makes sure the replay below really gets a file without the claim line.
    EXPECT_EQ(olderText.find("\nclaim "), std::string::npos);
    headless::GameRun run;
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the game starts.
    std::ofstream(run.path("old.rec"), std::ios::binary) << olderText;
    EXPECT_EQ(run.exec({"--replay", run.path("old.rec").string()}), 0) << run.stderrText();
}

}  // namespace
