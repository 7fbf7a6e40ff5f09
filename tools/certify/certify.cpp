// certify: plays level documents with the autoplay bot, many seeds each, in parallel worker
// processes, and says on which turn each game met every target.
//
//   certify [--seeds K] [--first-seed S] [--moves M] [--workers N] [--content DIR] FILE.json ...
//
// One line per level on standard output, in the order given:
//   level=12 moves=25 seeds=20 wins=14 crashes=0 turns=9,17,-1,...
// turns lists, per seed, the turn on which the last target was met (-1: not within the moves).
// --moves replaces the document's moves (a generous number shows how many moves each game
// needed; a game with fewer moves plays the same until they run out). A worker that crashes
// counts its game as lost (crashes=) and is replaced. Progress and the time left go to stderr.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/PlayDriver.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Options {
    int seeds = 20;
    int firstSeed = 1;
    int moves = -1;
    int workers = 0;
    std::string content = SWEETFALL_CONTENT_DIR;
    std::vector<std::string> files;
};

struct Job {
    size_t level;  // index into the files
    int seed;
};

int LevelNumber(const std::string& file) {
    std::string stem = fs::path(file).stem().string();
    bool digits = !stem.empty() && stem.size() < 6 &&
                  std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::stoi(stem) : 9999;
}

bool TargetsMet(Board& b) {
    for (int k = 1; k <= 4; ++k)
        if (b.TargetLeft(k) > 0) return false;
    return true;
}

// One game: the turn on which every target was met, or -1.
int PlayOne(const std::string& text, int level, int seed) {
    engine::Engine engine(engine::Engine::Options{uint64_t(seed), 720, 1280});
    engine::PlayerPrefs::UseMemory();
    PlayScene::Register();
    PlayScene::EnsureControllers();
    LevelLoader::instance->level = level;
    if (!LevelLoader::instance->LoadLevelText(text)) return -1;
    engine.LoadScene(PlayScene::kName);
    PlayDriver driver(engine);
    AutoPlay::Chooser bot{uint64_t(seed)};
    if (!driver.WaitUntilPlayable()) return -1;
    for (int turn = 1;; ++turn) {
        std::optional<AutoPlay::Move> move;
        // A board without a move reshuffles by itself; give it a moment.
        for (int tries = 0; tries < 3 && driver.AcceptsSwap() && !(move = bot.ChooseMove(*driver.board()));
             ++tries)
            engine.RunUntil([] { return false; }, 2.0);
        if (!driver.AcceptsSwap() || !move || !driver.Swap(move->r, move->c, move->dir)) return -1;
        if (!driver.RunUntilSettled()) return -1;
        Board* b = driver.board();
        if (!b) return -1;
        if (TargetsMet(*b)) return turn;
    }
}

// A worker: reads "index seed" lines, answers "index seed turn" lines.
[[noreturn]] void Worker(int in, int out, const std::vector<std::string>& texts,
                         const std::vector<int>& levels, const std::string& content) {
    engine::Debug::SetStderr(false);
    engine::Resources::SetContentRoot(content);
    FILE* rd = fdopen(in, "r");
    char line[128];
    while (std::fgets(line, sizeof line, rd)) {
        size_t index = 0;
        int seed = 0;
        if (std::sscanf(line, "%zu %d", &index, &seed) != 2 || index >= texts.size()) break;
        int turn = PlayOne(texts[index], levels[index], seed);
        char answer[128];
        int n = std::snprintf(answer, sizeof answer, "%zu %d %d\n", index, seed, turn);
        if (::write(out, answer, size_t(n)) != n) break;
    }
    std::fflush(nullptr);
    ::_exit(0);
}

struct WorkerProc {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    std::string buffer;
    std::deque<Job> running;  // sent and not answered, oldest first
};

std::string Clock(double seconds) {
    long s = long(seconds + 0.5);
    char out[32];
    if (s >= 3600)
        std::snprintf(out, sizeof out, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(out, sizeof out, "%ld:%02ld", s / 60, s % 60);
    return out;
}

int Usage() {
    std::fputs(
        "usage: certify [--seeds K] [--first-seed S] [--moves M] [--workers N] [--content DIR] FILE.json "
        "...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Screen::drawn = false;  // nothing draws: effects keep their timing, skip their poses
    Options o;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        auto number = [&](int& into, int least) {
            if (k + 1 >= argc) return false;
            char* end = nullptr;
            long v = std::strtol(argv[++k], &end, 10);
            if (!end || *end || v < least || v > 1000000) return false;
            into = int(v);
            return true;
        };
        if (a == "--seeds") {
            if (!number(o.seeds, 1)) return Usage();
        } else if (a == "--first-seed") {
            if (!number(o.firstSeed, 0)) return Usage();
        } else if (a == "--moves") {
            if (!number(o.moves, 1)) return Usage();
        } else if (a == "--workers") {
            if (!number(o.workers, 1)) return Usage();
        } else if (a == "--content" && k + 1 < argc) {
            o.content = argv[++k];
        } else if (a.rfind("--", 0) == 0) {
            return Usage();
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) return Usage();
    if (o.workers == 0) o.workers = int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));

    // Every document is read once, before the workers start, with its moves replaced if asked.
    std::vector<std::string> texts;
    std::vector<int> levels, moves;
    for (const std::string& file : o.files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        json doc = json::parse(s.str(), nullptr, false);
        if (!in || !doc.is_object() || !doc.contains("properties") || !doc["properties"].is_object()) {
            std::fprintf(stderr, "certify: %s is no level document\n", file.c_str());
            return 2;
        }
        if (o.moves > 0) doc["properties"]["moves"] = std::to_string(o.moves);
        const json& m = doc["properties"]["moves"];
        moves.push_back(m.is_string()   ? std::atoi(m.get<std::string>().c_str())
                        : m.is_number() ? m.get<int>()
                                        : 0);
        texts.push_back(doc.dump());
        levels.push_back(LevelNumber(file));
    }

    std::deque<Job> queue;
    for (size_t l = 0; l < texts.size(); ++l)
        for (int s = o.firstSeed; s < o.firstSeed + o.seeds; ++s) queue.push_back({l, s});
    const size_t total = queue.size();
    std::vector<std::vector<int>> turns(texts.size(), std::vector<int>(size_t(o.seeds), -1));
    std::vector<int> crashes(texts.size(), 0);
    o.workers = int(std::min<size_t>(size_t(o.workers), total));

    ::signal(SIGPIPE, SIG_IGN);
    auto spawn = [&](WorkerProc& w) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) {
            std::perror("certify: pipe");
            std::exit(2);
        }
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            Worker(down[0], up[1], texts, levels, o.content);
        }
        ::close(down[0]);
        ::close(up[1]);
        w = WorkerProc{};
        w.pid = pid;
        w.toChild = down[1];
        w.fromChild = up[0];
    };
    // Two games in flight per worker, so it never waits for the next one.
    auto feed = [&](WorkerProc& w) {
        while (w.running.size() < 2 && !queue.empty()) {
            Job j = queue.front();
            queue.pop_front();
            std::string line = std::to_string(j.level) + " " + std::to_string(j.seed) + "\n";
            if (::write(w.toChild, line.data(), line.size()) != ssize_t(line.size())) {
                queue.push_front(j);
                return;
            }
            w.running.push_back(j);
        }
        if (queue.empty() && w.running.empty() && w.toChild >= 0) {
            ::close(w.toChild);
            w.toChild = -1;
        }
    };

    std::vector<WorkerProc> workers(size_t(o.workers));
    for (auto& w : workers) {
        spawn(w);
        feed(w);
    }
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    auto lastDraw = start - std::chrono::seconds(1);
    // On a terminal the bar redraws in place; in a log, one line every ten seconds.
    const bool terminal = ::isatty(2);
    auto draw = [&](bool final) {
        auto now = std::chrono::steady_clock::now();
        if (!final &&
            now - lastDraw < (terminal ? std::chrono::milliseconds(250) : std::chrono::milliseconds(10000)))
            return;
        lastDraw = now;
        double elapsed = std::chrono::duration<double>(now - start).count();
        double left = done ? elapsed * double(total - done) / double(done) : 0;
        const int width = 30;
        int filled = int(double(width) * double(done) / double(total));
        std::fprintf(stderr, "%s[%s%s] %zu/%zu games %3.0f%%  %s elapsed, %s left  %s", terminal ? "\r" : "",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), done, total,
                     100.0 * double(done) / double(total), Clock(elapsed).c_str(),
                     final ? "0:00" : Clock(left).c_str(), terminal ? "" : "\n");
        if (final && terminal) std::fputc('\n', stderr);
    };

    while (done < total) {
        std::vector<pollfd> fds;
        for (auto& w : workers) fds.push_back({w.fromChild, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 250) < 0) continue;
        for (size_t k = 0; k < workers.size(); ++k) {
            WorkerProc& w = workers[k];
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = ::read(w.fromChild, buf, sizeof buf);
            if (n > 0) {
                w.buffer.append(buf, size_t(n));
                size_t nl;
                while ((nl = w.buffer.find('\n')) != std::string::npos) {
                    size_t index = 0;
                    int seed = 0, turn = -1;
                    std::sscanf(w.buffer.c_str(), "%zu %d %d", &index, &seed, &turn);
                    w.buffer.erase(0, nl + 1);
                    if (!w.running.empty()) w.running.pop_front();
                    turns[index][size_t(seed - o.firstSeed)] = turn;
                    ++done;
                }
                feed(w);
                continue;
            }
            // The worker ended: its oldest game crashed it (lost); the rest go back in the queue.
            int status = 0;
            ::waitpid(w.pid, &status, 0);
            ::close(w.fromChild);
            if (w.toChild >= 0) ::close(w.toChild);
            if (!w.running.empty()) {
                Job crashed = w.running.front();
                w.running.pop_front();
                crashes[crashed.level] += 1;
                ++done;
                for (auto it = w.running.rbegin(); it != w.running.rend(); ++it) queue.push_front(*it);
            }
            if (!queue.empty()) {
                spawn(w);
                feed(w);
            } else {
                w.fromChild = -1;  // poll skips negative descriptors
            }
        }
        draw(false);
    }
    draw(true);
    for (auto& w : workers) {
        if (w.toChild >= 0) ::close(w.toChild);
        if (w.pid > 0) ::waitpid(w.pid, nullptr, 0);
    }

    for (size_t l = 0; l < texts.size(); ++l) {
        int wins = int(std::count_if(turns[l].begin(), turns[l].end(), [](int t) { return t > 0; }));
        std::string list;
        for (int t : turns[l]) list += (list.empty() ? "" : ",") + std::to_string(t);
        std::printf("level=%d moves=%d seeds=%d wins=%d crashes=%d turns=%s\n", levels[l], moves[l], o.seeds,
                    wins, crashes[l], list.c_str());
    }
    return 0;
}
