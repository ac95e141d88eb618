#!/usr/bin/python3
"""The difficulty curve: every level played by the autoplayer at human speed, drawn as the
smallest share of a customer's timer left against the level, one line per family, with the
20 % line the hardest levels must stay above.

  tools/curve/curve.py [--game build/release/teller-rush] [--lines FILE] [--out docs/curve.png]

Without --lines it runs the game (a fresh save in a temporary folder, seed 7); with it, it
reads lines the autoplayer printed before. Prints the table of levels in Markdown. It runs
on Debian's own Python, which has the python3-matplotlib that tools/setup installs.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

LINE = re.compile(r"^level (\d+): served (\d+) of (\d+), least time left (\d+)%, stars (\d), (won|lost)(?: \((.*)\))?$")


def game_constant(name):
    """A level count the game defines once, in progress/ContentRules.h."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "progress", "ContentRules.h")
    with open(header) as f:
        return int(re.search(r"\b" + name + r"\s*=\s*(\d+);", f.read()).group(1))


ATM_LEVELS = game_constant("kFirstBankLevel")
LEVELS = game_constant("kLevelCount")
FLOOR = 20


def read_lines(args):
    if args.lines:
        with open(args.lines) as f:
            return f.read().splitlines()
    with tempfile.TemporaryDirectory(prefix="tr-curve-") as data:
        run = subprocess.run([args.game, "--headless", "--seed", "7", "--data-dir", data, "--autoplay", "all",
                              "--speed", "human"], capture_output=True, text=True)
        return run.stdout.splitlines()


def parse(lines):
    levels = []
    for line in lines:
        m = LINE.match(line.strip())
        if m:
            levels.append({"level": int(m[1]), "served": int(m[2]), "customers": int(m[3]), "share": int(m[4]),
                           "stars": int(m[5]), "won": m[6] == "won", "why": m[7] or ""})
    return levels


def table(levels):
    rows = ["| level | family | served | least time left | stars | result |", "|---|---|---|---|---|---|"]
    for l in levels:
        family = "cash machine & shop" if l["level"] < ATM_LEVELS else "bank counter"
        result = "won" if l["won"] else "lost" + (f" ({l['why']})" if l["why"] else "")
        rows.append(f"| {l['level']} | {family} | {l['served']} of {l['customers']} | {l['share']} % | {l['stars']} | {result} |")
    return "\n".join(rows)


def plot(levels, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(10, 4.5), dpi=100)
    for name, colour, pick in (("cash machine & shop", "#2a9d8f", lambda n: n < ATM_LEVELS),
                               ("bank counter", "#e76f51", lambda n: n >= ATM_LEVELS)):
        won = [l for l in levels if pick(l["level"]) and l["won"]]
        lost = [l for l in levels if pick(l["level"]) and not l["won"] and "locked" not in l["why"]]
        ax.plot([l["level"] for l in won], [l["share"] for l in won], "o-", color=colour, label=f"{name}: won")
        if lost:
            ax.plot([l["level"] for l in lost], [l["share"] for l in lost], "x", color=colour, markersize=10,
                    label=f"{name}: lost or not played out")
    ax.axhline(FLOOR, color="#555555", linestyle="--", label="20 % of the slowest customer's timer")
    ax.set_xlim(-1, LEVELS)
    ax.set_ylim(0, 105)
    ax.set_xlabel("level")
    ax.set_ylabel("smallest share of a customer's timer left (%)")
    ax.set_title("Difficulty curve: the autoplayer at a casual player's pace")
    ax.axvspan(-1, ATM_LEVELS - 0.5, color="#2a9d8f", alpha=0.05)
    ax.legend(loc="lower left", fontsize=8)
    ax.grid(alpha=0.3)
    fig.tight_layout()
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    fig.savefig(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--game", default=os.path.join(root, "build", "release", "teller-rush"))
    p.add_argument("--lines", help="the autoplayer's output of an earlier run")
    p.add_argument("--out", default=os.path.join(root, "docs", "curve.png"))
    args = p.parse_args()
    levels = parse(read_lines(args))
    if not levels:
        print("tools/curve: the autoplayer printed no level lines", file=sys.stderr)
        return 1
    plot(levels, args.out)
    print(table(levels))
    print(f"\ntools/curve: wrote {args.out}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
