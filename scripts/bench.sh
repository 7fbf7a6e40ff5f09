#!/usr/bin/env bash
# Builds the optimised binaries and prints the performance figures side by side: the
# in-process ones from Google Benchmark (bench/), the process ones by running the game (start,
# memory, frame times, CPU at rest under Xvfb, read from /proc; the window's mapping as xev
# sees it). Run it before and after a change on the same machine and compare.
#
#   scripts/bench.sh              # build, then measure everything
#   scripts/bench.sh --no-build   # measure what build/release holds
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--no-build" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j"${JOBS:-6}" >/dev/null
fi

exec python3 - build/release <<'EOF'
import json, os, queue, re, shutil, signal, statistics, subprocess, sys, tempfile, threading, time

B = sys.argv[1]
GAME = f"{B}/app/sweetfall"
HEADLESS = f"{B}/app/sweetfall-headless"
rows = []

def row(figure, value, aim):
    rows.append((figure, value, aim))
    print(f"  {figure}: {value}", file=sys.stderr, flush=True)

def bench(binary, name):
    out = subprocess.run([binary, f"--benchmark_filter={name}", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)["benchmarks"][0]

def wall_ms(cmd, runs):
    # Exec to exit, by the wall clock: the median of many runs.
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - t0) * 1e3)
    return statistics.median(times)

def cpu_seconds(pid):
    # utime + stime of the process, from /proc/PID/stat (fields 14 and 15, in clock ticks).
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

class Display:
    """A private Xvfb server for the window figures. It is kept from resetting when its last
    client leaves (-noreset), as a desktop session's server never does: otherwise each start
    measured after the previous one, or after an xwininfo poll, waits some 30-40 ms for the
    server to start over."""
    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = os.read(r, 16).decode().strip()
        os.close(r)
        self.env = dict(os.environ, DISPLAY=f":{number}")
        return self
    def __exit__(self, *a):
        self.proc.terminate()
        self.proc.wait()

def data_dir():
    return tempfile.mkdtemp(prefix="sweetfall-bench-")

print("measuring (a few minutes)...", file=sys.stderr)

turn = bench(f"{B}/bench/bench_play", "BM_AutoplayTurn")
row("one autoplay turn, headless, median", f"{turn['median_us']:.0f} µs (p99 {turn['p99_us']:.0f} µs)", "≤ 30 µs (never above 100 µs)")
if shutil.which("valgrind"):
    # Instructions rather than time: the same on an idle or a loaded machine, so two revisions
    # compare even where the timings move. Only the turns are counted (BM_AutoplayTurn runs 300).
    out = os.path.join(tempfile.mkdtemp(prefix="sweetfall-bench-"), "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                    "--toggle-collect=PlayDriver::RunUntilSettled*", "--toggle-collect=PlayDriver::Swap*",
                    f"{B}/bench/bench_play", "--benchmark_filter=BM_AutoplayTurn"],
                   capture_output=True, check=True)
    with open(out) as f:
        total = int(re.search(r"^summary: (\d+)", f.read(), re.M).group(1))
    row("instructions of one autoplay turn, mean (callgrind)", f"{total / 300 / 1e6:.2f} M", "—")
game = bench(f"{B}/bench/bench_play", "BM_HeadlessGameLevel2")
row("whole headless game in-process (level 2), median", f"{game['median_ms']:.2f} ms", "≤ 3 ms")

row("start of a headless run (`sweetfall-headless --help`)", f"{wall_ms([HEADLESS, '--help'], 40):.1f} ms", "≤ 5 ms")
row("start of a run with the frontend loaded (`sweetfall --help`)", f"{wall_ms([GAME, '--help'], 40):.1f} ms", "—")

if os.path.exists(f"{B}/bench/bench_level"):
    # The same level's frames without a window, in the thread's CPU time: steadier than the window run.
    level = bench(f"{B}/bench/bench_level", "BM_LevelTwoFrames")
    row("frame CPU of level 2 in-process (`bench_level`), p99", f"{level['p99_ms']:.2f} ms (median {level['median_ms']:.2f} ms)", "≤ 2 ms")

with Display() as x:
    soft = dict(x.env, SDL_RENDER_DRIVER="software")
    d = data_dir()
    out = subprocess.run([GAME, "--data-dir", d, "--level", "2", "--seed", "3", "--autoplay", "--window", "540x960",
                          "--frames", "900", "--frame-stats"], env=soft, capture_output=True, text=True, check=True).stdout
    m = re.search(r"median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms", out)
    row("frame CPU during a cascade, software renderer, p99", f"{float(m.group(2)):.2f} ms (median {float(m.group(1)):.2f} ms)", "≤ 2 ms")
    shutil.rmtree(d, ignore_errors=True)

    def at_rest(args, env):
        d = data_dir()
        p = subprocess.Popen([GAME, "--data-dir", d, "--window", "540x960"] + args, env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(12)  # the entrance is over (level 2's target card and first lesson take ~9 s)
        c0, t0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(10)
        c1, t1 = cpu_seconds(p.pid), time.monotonic()
        rss = 0
        with open(f"/proc/{p.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1]) / 1024
        p.send_signal(signal.SIGTERM)
        p.wait()
        shutil.rmtree(d, ignore_errors=True)
        return 100 * (c1 - c0) / (t1 - t0), rss

    # The default is what a player gets (on a software OpenGL driver, SDL's software renderer);
    # the last row names OpenGL, to see what it would cost here.
    for label, env, extra in (("software renderer", soft, []), ("default renderer", x.env, []),
                              ("OpenGL named (`--renderer opengl`)", x.env, ["--renderer", "opengl"])):
        board, _ = at_rest(extra + ["--level", "2", "--seed", "3"], env)
        world, _ = at_rest(extra + ["--scene", "2.MapScene_World1"], env)
        row(f"CPU at rest over 10 s, {label}: a level / the map", f"{board:.1f} % / {world:.1f} % of a core", "≤ 2 %")

    d = data_dir()
    p = subprocess.Popen([GAME, "--data-dir", d, "--level", "2", "--seed", "3", "--autoplay", "--window", "540x960",
                          "--frames", "2400"], env=soft, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    row("resident memory after a whole level (peak, software renderer)", f"{usage.ru_maxrss / 1024:.0f} MB", "≤ 40 MB")
    shutil.rmtree(d, ignore_errors=True)

    # Exec to the window's being mapped, as the server tells a client watching the root
    # window (xev), rather than polled (each xwininfo poll is a client of its own and ~10 ms).
    watch = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=x.env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    maps = queue.Queue()
    def read_maps():
        for line in watch.stdout:
            if line.startswith("MapNotify"):
                maps.put(time.monotonic())
    threading.Thread(target=read_maps, daemon=True).start()
    time.sleep(0.5)  # xev has chosen its events
    times = []
    for _ in range(10):
        d = data_dir()
        t0 = time.monotonic()
        p = subprocess.Popen([GAME, "--data-dir", d, "--window", "540x960", "--level", "2"], env=soft,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            times.append((maps.get(timeout=5) - t0) * 1e3)
        except queue.Empty:
            pass
        time.sleep(0.3)
        p.terminate()
        p.wait()
        shutil.rmtree(d, ignore_errors=True)
    watch.kill()
    row("window mapped after exec, median of 10", f"{statistics.median(times):.0f} ms" if times else "n/a", "keep ≤ 50 ms")

print()
print(f"| Figure | Measured | Aim |")
print(f"|---|---|---|")
for figure, value, aim in rows:
    print(f"| {figure} | {value} | {aim} |")
EOF
