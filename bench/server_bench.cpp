// Load on sweetfall-server over loopback: N simulated players at once, each registering and then
// pushing level results back to back on its own keep-alive connection. Prints pushes per second
// and the latency percentiles, then stops the server and checks that the stored results are
// exactly the acknowledged pushes. Bounded in count (players x pushes) and in time.
//
//   server_bench [--players N] [--pushes K] [--seconds S] [--server-cpus 0,1]
//
// SQLite always; PostgreSQL too when SWEETFALL_TEST_PG holds an address (its schema is emptied).
// --server-cpus pins the server alone, e.g. to two cores, leaving the players the rest.

#include <httplib.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "server/Crypto.h"
#include "server/Database.h"
#include "server/ServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// Defaults for a run without options: 32 players with 200 pushes each ask for 6400 pushes. The run
// ends at whichever comes first, the push count or the seconds. An empty serverCpus leaves the
// server unpinned.
struct Config {
    int players = 32;
    int pushes = 200;
    double seconds = 60;
    std::string serverCpus;
};

// Written by one player thread alone and read after the join, so it needs no lock. Latencies cover
// failed pushes too, but not the registration.
struct PlayerResult {
    std::vector<double> latenciesMs;
    int64_t acknowledged = 0;
    int64_t failed = 0;
};

// Affinity belongs to a thread on Linux, so setting it for the pid alone would move only the main
// thread. Each entry under /proc/<pid>/task is therefore set in turn, and threads started later
// inherit the mask of their creator. The list must hold decimal numbers, because stoi throws on
// anything else.
void PinProcess(pid_t pid, const std::string& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream in(cpus);
    for (std::string cpu; std::getline(in, cpu, ',');) CPU_SET(std::stoi(cpu), &set);
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof set, &set);
}

// Builds a form body: {a,1},{b,2} becomes a=1&b=2. Only values are encoded, so keys must already
// be plain form names.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body += '&';
        body += k + "=" + httplib::detail::encode_query_param(v);
    }
    return body;
}

// Body of one player thread: it registers once, then pushes until its count or the deadline is
// reached. The seed shifts levels and scores so that players do not send identical sequences.
void Player(const server::ServerProcess& srv, const Config& cfg, Clock::time_point deadline, int seed,
            PlayerResult& out) {
    const std::string key = server::Base64NoPadding("org.sweetfall.game");
    httplib::Client http(srv.host(), srv.port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(30, 0);
    auto reg = http.Post("/TumbleTileQuest/CreateUser.php", Form({{"keycode", key}, {"country_code", "rd"}}),
                         "application/x-www-form-urlencoded");
    if (!reg || reg->status != 200) {
        std::fprintf(stderr, "registration failed: %s\n",
                     reg ? (std::to_string(reg->status) + " " + reg->body).c_str()
                         : httplib::to_string(reg.error()).c_str());
        // Without an account no push can be sent, so the whole quota counts as failed and no
        // latency is recorded.
        out.failed += cfg.pushes;
        return;
    }
    const auto record = nlohmann::json::parse(reg->body);
    const std::string id = std::to_string(record["index_id"].get<int>());
    const std::string secret = record["player_secret"];
    out.latenciesMs.reserve(cfg.pushes);
    // The deadline is checked between pushes only. A request already sent is waited for, so the
    // run can last somewhat longer than cfg.seconds.
    for (int i = 0; i < cfg.pushes && Clock::now() < deadline; ++i) {
        // Levels stay within 1 to 3000 and wrap around: player 2 has seed 262 and starts at level
        // 263.
        const int level = 1 + (i + seed) % 3000;
        const std::string body = Form({{"keycode", key},
                                       {"index_id", id},
                                       {"level", std::to_string(level)},
                                       {"score", std::to_string(1000 + (i * 7919 + seed) % 90000)},
                                       {"star", std::to_string(i % 9000)},
                                       {"coin", std::to_string(i * 3)},
                                       {"highest_level", std::to_string(std::min(level + 1, 3001))},
                                       {"player_secret", secret}});
        // The clock starts after the body is built, so the latency holds the HTTP round trip and
        // not the formatting.
        const auto start = Clock::now();
        auto r =
            http.Post("/TumbleTileQuest/PushLevelComplete.php", body, "application/x-www-form-urlencoded");
        out.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Status 200 alone is not enough, the body must match as well. This count is later
        // compared with the stored rows, so a reply with any other body must not enter it.
        if (r && r->status == 200 && r->body == "5011")
            ++out.acknowledged;
        else
            ++out.failed;
    }
}

// Returns false when a stored count differs from the acknowledged one.
bool Run(const char* name, const Config& cfg, const std::filesystem::path& dataDir,
         const std::string& database) {
    // The database must hold no results yet, because the final check compares its total row count
    // with the pushes of this run alone.
    server::ServerProcess srv({dataDir, database, "", {}, 30});
    if (!cfg.serverCpus.empty()) {
        httplib::Client(srv.host(), srv.port()).Get("/health");  // the worker threads exist now
        PinProcess(srv.pid(), cfg.serverCpus);
    }
    // Sized in full before any thread starts: each thread keeps a reference to its own element,
    // which a later resize would invalidate.
    std::vector<PlayerResult> results(cfg.players);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cfg.seconds));
    // p is captured by value because the loop goes on changing it while threads start. The other
    // captures are references to locals, which the join below keeps alive long enough.
    for (int p = 0; p < cfg.players; ++p)
        threads.emplace_back([&, p] { Player(srv, cfg, deadline, p * 131, results[p]); });
    for (auto& t : threads) t.join();
    // The time runs from before the first thread starts, so registrations are part of it and of
    // the pushes per second.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    int64_t acknowledged = 0, failed = 0;
    for (const auto& r : results) {
        all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
        acknowledged += r.acknowledged;
        failed += r.failed;
    }
    std::sort(all.begin(), all.end());
    // Takes the sample at index q * size of the sorted list: with 250 samples, p99 is index 247.
    // The min keeps the index in range if q reaches 1, and an empty list gives 0.
    auto pct = [&](double q) {
        return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(q * all.size()))];
    };
    // The server is stopped before counting, so the count shows what is in the store once the
    // server is gone, not what it still held in memory.
    const int status = srv.Stop(30);

    // Stays -1 when the count throws. No acknowledged total can be negative, so the check below
    // then fails.
    int64_t stored = -1;
    try {
        auto db = server::Database::Open(database, dataDir);
        db->Transact(server::Access::Read, [&](server::Session& s) {
            stored = s.Exec("SELECT COUNT(*) FROM results").at(0).Int(0);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: cannot count the stored results: %s\n", name, e.what());
    }
    std::printf(
        "%-10s %d players x %d pushes: %lld acknowledged, %lld failed in %.2f s = %.0f pushes/s; "
        "latency p50 %.2f ms, p99 %.2f ms, max %.2f ms; stored %lld; server exit %d\n",
        name, cfg.players, cfg.pushes, static_cast<long long>(acknowledged), static_cast<long long>(failed),
        elapsed, acknowledged / elapsed, pct(0.50), pct(0.99), all.empty() ? 0.0 : all.back(),
        static_cast<long long>(stored), status);
    std::fflush(stdout);
    // Failed pushes alone do not fail the run; a count mismatch or a nonzero server exit does.
    const bool ok = stored == acknowledged && status == 0;
    if (!ok)
        std::fprintf(stderr, "%s: stored results (%lld) differ from acknowledged pushes (%lld)\n", name,
                     static_cast<long long>(stored), static_cast<long long>(acknowledged));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Config cfg;
    // Options come as name and value pairs, hence the step of two. Numbers outside the limits are
    // clamped, not rejected: --players 1000 runs with 512.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--players")
            cfg.players = std::clamp(std::stoi(value), 1, 512);
        else if (arg == "--pushes")
            cfg.pushes = std::clamp(std::stoi(value), 1, 100000);
        else if (arg == "--seconds")
            cfg.seconds = std::clamp(std::stod(value), 1.0, 600.0);
        else if (arg == "--server-cpus")
            cfg.serverCpus = value;
        else {
            std::fprintf(
                stderr, "usage: server_bench [--players N] [--pushes K] [--seconds S] [--server-cpus 0,1]\n");
            return 2;
        }
    }
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/sweetfall-server-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    bool ok = Run("sqlite", cfg, dir, "");
    std::filesystem::remove_all(dir);

    if (const char* pg = std::getenv("SWEETFALL_TEST_PG")) {
        {
            // Erases everything in the public schema, so the address must name a database that can
            // be lost. Rows of an earlier run would break the count in Run. The enclosing block
            // closes this connection before the server starts.
            pqxx::connection c(pg);
            pqxx::work w(c);
            w.exec("DROP SCHEMA IF EXISTS public CASCADE");
            w.exec("CREATE SCHEMA public");
            w.commit();
        }
        char pgDir[] = "/tmp/sweetfall-server-bench-XXXXXX";
        if (!mkdtemp(pgDir)) return 1;
        // Run stands first so that PostgreSQL is still measured after a SQLite failure; && ok then
        // keeps that failure in the exit code.
        ok = Run("postgresql", cfg, pgDir, pg) && ok;
        std::filesystem::remove_all(pgDir);
    }
    return ok ? 0 : 1;
}
