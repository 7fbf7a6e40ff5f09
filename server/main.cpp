// sweetfall-server: the game server and the score server of Sweetfall.
//
//   sweetfall-server --data-dir DIR --port N [--bind 127.0.0.1] [--score-secret S] [--database URL]
//
// Port 0 picks a free port. When ready it prints one line "listening on HOST:PORT"; SIGTERM or
// SIGINT stops it after the requests in progress are answered. The score secret, the database
// address and the package id may also come from the environment, under the names the game's
// own settings use (SWEETFALL_strScoreSecretKey, SWEETFALL_strPackageId) and
// SWEETFALL_DATABASE_URL: that keeps secrets out of the process list and lets one environment
// serve both.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "server/Content.h"
#include "server/Database.h"
#include "server/Routes.h"
#include "server/Schema.h"
#include "server/Store.h"

namespace {

struct Options {
    std::filesystem::path dataDir;
    int port = -1;
    std::string bind = "127.0.0.1";
    std::string scoreSecret;
    std::string database;
    std::string packageId;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "sweetfall-server: %s\n"
                 "usage: sweetfall-server --data-dir DIR --port N [--bind 127.0.0.1] [--score-secret S] "
                 "[--database postgresql://...]\n",
                 why);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    if (const char* s = std::getenv("SWEETFALL_strScoreSecretKey")) o.scoreSecret = s;
    if (const char* p = std::getenv("SWEETFALL_strPackageId")) o.packageId = p;
    if (const char* d = std::getenv("SWEETFALL_DATABASE_URL")) o.database = d;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") Usage("the reference game server");
        if (i + 1 >= argc) Usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--data-dir") {
            o.dataDir = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || port < 0 || port > 65535) Usage("--port takes 0 to 65535");
            o.port = static_cast<int>(port);
        } else if (arg == "--bind") {
            o.bind = value;
        } else if (arg == "--score-secret") {
            o.scoreSecret = value;
        } else if (arg == "--database") {
            o.database = value;
        } else {
            Usage(("unknown option " + arg).c_str());
        }
    }
    if (o.dataDir.empty()) Usage("--data-dir is required");
    if (o.port < 0) Usage("--port is required");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);

    // Every thread started from here on inherits the mask; one thread waits for the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-answer must not end the server

    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "sweetfall-server: cannot create %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::unique_ptr<server::Database> db;
    server::Settings settings;
    if (!options.packageId.empty()) settings.packageId = options.packageId;
    try {
        db = server::Database::Open(options.database, options.dataDir);
        server::Migrate(*db);
        settings.content = server::Content::Load(options.dataDir, settings.packageId);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sweetfall-server: %s\n", e.what());
        return 1;
    }
    if (!options.scoreSecret.empty()) settings.scoreSecret = options.scoreSecret;
    server::Store store(*db);
    try {
        store.PruneRankings();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sweetfall-server: pruning old rankings failed: %s\n", e.what());
    }

    httplib::Server http;
    http.new_task_queue = [] { return new httplib::ThreadPool(64); };
    http.set_keep_alive_max_count(1000);
    // An idle connection holds a worker and delays a stop by up to this long.
    http.set_keep_alive_timeout(2);
    http.set_tcp_nodelay(true);             // small answers leave at once instead of waiting for the next ACK
    http.set_payload_max_length(1u << 20);  // analytics batches; form posts stop at httplib's 8 KiB
    // httplib listens with a backlog of 5; players arriving together would find the queue full.
    int listenSocket = -1;
    http.set_socket_options([&listenSocket](socket_t sock) {
        httplib::default_socket_options(sock);
        listenSocket = sock;
    });
    server::InstallRoutes(http, store, settings);

    int port = options.port;
    if (port == 0) {
        port = http.bind_to_any_port(options.bind);
    } else if (!http.bind_to_port(options.bind, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "sweetfall-server: cannot listen on %s:%d\n", options.bind.c_str(),
                     options.port);
        return 1;
    }

    if (listenSocket >= 0) ::listen(listenSocket, SOMAXCONN);

    std::thread waiter([&http, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        http.stop();
    });

    std::printf("listening on %s:%d\n", options.bind.c_str(), port);
    std::fflush(stdout);
    const bool ok = http.listen_after_bind();
    if (!ok) pthread_kill(waiter.native_handle(), SIGTERM);  // the loop ended by itself: free the waiter
    waiter.join();
    return ok || !http.is_running() ? 0 : 1;
}
