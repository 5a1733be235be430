#!/usr/bin/env python3
# Plays every shipped level with the human-like bot over a number of seeds and prints the win
# rate per level as a table, then draws it as a PNG plot. Each run starts at its level (--level),
# ends on its first verdict (--verdicts 1), is headless and has its own temporary data folder.
#
#   tools/balance.sh                         # every level, 20 seeds, 6 runs at a time
#   tools/balance.sh --seeds 5 --levels Level1,Level2 --jobs 3 --plot /tmp/b.png
#
# The level list is read from assets/Configs/LevelsConfig.json: the tutorial, then the main list.
# A run without a verdict within --seconds of game time counts as neither a win nor a loss and
# shows in the "none" column. "saved" is the mean number of civilians alive at the verdicts, of
# the level's civilians: it tells a close fight from an easy one where the win rate alone does not.
import argparse
import concurrent.futures
import json
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import assetjson  # noqa: E402  the assets' JSON with comments

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Targets for a shipped ladder, as percentages.
TUTORIAL_MIN = 95
FIRST_MAIN_MIN = 90
FLOOR = 40
STEP_BACK_MAX = 10  # a level may be easier than the one two before it by at most this


def read_levels(text):
    """Level names in play order from a LevelsConfig file's text: (tutorial, main)."""
    data = assetjson.loads(text)

    def names(key):
        result = []
        for ref in data.get(key, []):
            if not isinstance(ref, str) or not ref.startswith("@"):
                raise ValueError(f"LevelsConfig: {key} entry {ref!r} is not a @reference")
            result.append(ref.rsplit("/", 1)[-1])
        return result

    return names("tutorial"), names("main")


def parse_run(stdout, level):
    """(result, saved, civilians) from one run's --events output for `level`: result 'win',
    'fail' or None (no verdict), then the civilians alive at the verdict and all the level had
    (None without a verdict).

    Only the first verdict counts; one for another level means the run did not start where it
    was asked to, which is an error, not a result."""
    for line in stdout.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            event = json.loads(line)
        except json.JSONDecodeError:
            continue
        if not isinstance(event, dict) or event.get("event") != "verdict":
            continue
        if event.get("level") != level:
            raise ValueError(f"asked for {level}, the verdict was for {event.get('level')!r}")
        result = event.get("result")
        if result not in ("win", "fail"):
            raise ValueError(f"{level}: verdict result {result!r} is neither win nor fail")
        saved, civilians = event.get("saved"), event.get("civilians")
        if not all(isinstance(n, int) and not isinstance(n, bool) for n in (saved, civilians)) \
                or not 0 <= saved <= civilians:
            raise ValueError(f"{level}: verdict without a count of saved civilians: {line}")
        return result, saved, civilians
    return None, None, None


def summarise(results):
    """Rows (level, wins, fails, none, rate %, saved) in the given level order from each level's
    list of parse_run results; the rate is over all runs, saved is (mean saved, most civilians)
    over the runs with a verdict, or None."""
    rows = []
    for level, outcomes in results.items():
        wins = sum(1 for r, _, _ in outcomes if r == "win")
        fails = sum(1 for r, _, _ in outcomes if r == "fail")
        none = len(outcomes) - wins - fails
        rate = 100.0 * wins / len(outcomes) if outcomes else 0.0
        given = [(n, all_) for r, n, all_ in outcomes if r is not None]
        saved = (sum(n for n, _ in given) / len(given), max(a for _, a in given)) if given else None
        rows.append((level, wins, fails, none, rate, saved))
    return rows


def format_table(rows):
    width = max([len("level")] + [len(r[0]) for r in rows])
    lines = [f"{'level':<{width}}  wins  fails  none  win rate     saved"]
    for level, wins, fails, none, rate, saved in rows:
        shown = "-" if saved is None else f"{saved[0]:.1f} of {saved[1]}"
        lines.append(f"{level:<{width}}  {wins:>4}  {fails:>5}  {none:>4}  {rate:>6.0f} %  "
                     f"{shown:>8}")
    return "\n".join(lines)


def goal_notes(rows, tutorial):
    """Where the rates miss the ladder's targets, one line each."""
    notes = []
    main = [r for r in rows if r[0] not in tutorial]
    for level, _, _, _, rate, _ in rows:
        if level in tutorial and rate < TUTORIAL_MIN:
            notes.append(f"{level}: {rate:.0f} % is under {TUTORIAL_MIN} % for a tutorial level")
    if main and main[0][4] < FIRST_MAIN_MIN:
        notes.append(f"{main[0][0]}: {main[0][4]:.0f} % is under {FIRST_MAIN_MIN} % for the first")
    for level, _, _, _, rate, _ in main:
        if rate < FLOOR:
            notes.append(f"{level}: {rate:.0f} % is under the floor of {FLOOR} %")
    for i in range(2, len(main)):
        before, now = main[i - 2], main[i]
        if now[4] - before[4] > STEP_BACK_MAX:
            notes.append(f"{now[0]}: {now[4]:.0f} % is easier than {before[0]} "
                         f"({before[4]:.0f} %) by more than {STEP_BACK_MAX} points")
    return notes


def plot(rows, path, seeds):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    names = [r[0] for r in rows]
    rates = [r[4] for r in rows]
    fig, ax = plt.subplots(figsize=(max(6, 0.6 * len(rows) + 2), 4), dpi=100)
    kept = [100.0 * r[5][0] / r[5][1] if r[5] and r[5][1] else 0.0 for r in rows]
    ax.bar(range(len(rows)), rates, color="#3b7dd8", label="win rate")
    ax.plot(range(len(rows)), kept, color="#e67e22", marker="o", label="civilians saved")
    ax.axhline(FLOOR, color="#c0392b", linestyle="--", linewidth=1)
    ax.legend(loc="lower left")
    ax.set_xticks(range(len(rows)), names, rotation=45, ha="right")
    ax.set_ylim(0, 105)
    ax.set_ylabel("%")
    ax.set_title(f"Human-like bot, {seeds} seeds per level")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def find_program(build):
    if build:
        candidates = [pathlib.Path(build) / "aegis"]
    else:
        candidates = [ROOT / "build" / "release" / "aegis", ROOT / "build" / "debug" / "aegis"]
    for c in candidates:
        if c.is_file():
            return c
    raise SystemExit("balance: no aegis program in " + " or ".join(map(str, candidates)) +
                     "; build it first (cmake --build --preset release)")


def play(program, level, seed, seconds):
    """One run: the level's first verdict for this seed, or None."""
    with tempfile.TemporaryDirectory(prefix="aegis-balance-") as data:
        args = [str(program), "--headless", "--events", "--bot=human", "--seed", str(seed),
                "--level", level, "--verdicts", "1", "--seconds", str(seconds),
                "--data-dir", data]
        done = subprocess.run(args, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        tail = done.stderr.strip().splitlines()[-1:] or ["no message"]
        raise RuntimeError(f"{level} seed {seed}: aegis exited with {done.returncode}: {tail[0]}")
    return parse_run(done.stdout, level)


def main(argv):
    ap = argparse.ArgumentParser(description="Win rate per level of the human-like bot.")
    ap.add_argument("--seeds", type=int, default=20, help="seeds per level (1..N)")
    ap.add_argument("--levels", default="", help="comma-separated level names (default: all)")
    ap.add_argument("--jobs", type=int, default=6, help="runs at a time")
    ap.add_argument("--build", default="", help="folder of the aegis program")
    ap.add_argument("--seconds", type=float, default=600, help="game time a run may take")
    ap.add_argument("--plot", default="balance.png", help="PNG written with the rates")
    ap.add_argument("--no-plot", action="store_true", help="print the table only")
    opt = ap.parse_args(argv)
    if opt.seeds < 1 or opt.jobs < 1:
        ap.error("--seeds and --jobs want 1 or more")
    if not opt.no_plot:
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            raise SystemExit("balance: the plot needs matplotlib (python3-matplotlib; "
                             "tools/install-deps.sh test installs it), or pass --no-plot")

    config = ROOT / "assets" / "Configs" / "LevelsConfig.json"
    tutorial, main_levels = read_levels(config.read_text(encoding="utf-8"))
    levels = tutorial + main_levels
    if opt.levels:
        asked = [n.strip() for n in opt.levels.split(",") if n.strip()]
        unknown = [n for n in asked if n not in levels]
        if unknown:
            raise SystemExit(f"balance: no level {', '.join(unknown)} in {config} "
                             f"(it has {', '.join(levels)})")
        levels = [n for n in levels if n in asked]
    program = find_program(opt.build)

    results = {level: [] for level in levels}
    with concurrent.futures.ThreadPoolExecutor(max_workers=opt.jobs) as pool:
        futures = {pool.submit(play, program, level, seed, opt.seconds): level
                   for level in levels for seed in range(1, opt.seeds + 1)}
        try:
            for f in concurrent.futures.as_completed(futures):
                results[futures[f]].append(f.result())
        except (RuntimeError, ValueError) as e:
            for f in futures:
                f.cancel()
            raise SystemExit(f"balance: {e}")

    rows = summarise(results)
    print(format_table(rows))
    for note in goal_notes(rows, set(tutorial)):
        print("note: " + note)
    if not opt.no_plot:
        plot(rows, opt.plot, opt.seeds)
        print(f"plot: {opt.plot}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
