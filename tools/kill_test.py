#!/usr/bin/env python3
"""The kill test: the game played by its autopilot on a real data folder, killed (SIGKILL) at
random moments, restarted after every kill.

Every kill is followed by a start of the game on the same folder (`digitdash sim --data-dir`, a
few frames: the start pays what a killed game owed). After each start it checks that

  - the store opens as it was left: the start succeeds and nothing was set aside as damaged;
  - "LastLevel" never goes back;
  - money never drops below what was paid: it never falls, and each level won since the last
    check added at least the smallest level reward (75), so a win whose reward was lost shows.

The autopilot buys nothing, so money only rises. Usage:

  tools/kill_test.py --kills 1000 [--bin build/release/app/digitdash] [--dir DIR] [--seed N]
                     [--max-wait SECONDS]

Exit status 0 when every check held, 1 on the first that did not (with what was seen).
"""

import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

MIN_REWARD = 75


def read_owed(db):
    """The store as a killed game left it, before any start: whether a won level is still owed."""
    try:
        con = sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=5)
        try:
            row = con.execute("SELECT value FROM kv WHERE key = 'UnclaimedLevelReward'").fetchone()
        finally:
            con.close()
        return row is not None
    except sqlite3.Error:
        return False


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kills", type=int, default=20)
    ap.add_argument("--bin", default=os.path.join(here, "..", "build", "release", "app", "digitdash"))
    ap.add_argument("--dir", help="data folder (default: a fresh temporary one)")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--max-wait", type=float, default=5.0,
                    help="kills land uniformly between 0.1 s and this many seconds after a start")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="digitdash-kill-")
    data = args.dir or os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    play = os.path.join(work, "play.json")
    peek = os.path.join(work, "start.json")
    with open(play, "w") as f:
        json.dump({"autopilot": True, "until": {"reloads": 100000, "seconds": 1e6}}, f)
    with open(peek, "w") as f:
        json.dump({"until": {"seconds": 0.05}}, f)

    level, money = 0, 0
    owed_kills = 0
    started = time.time()

    def fail(what):
        print("kill test FAILED after %d kills (seed %d, data %s): %s" % (kill, seed, data, what))
        sys.exit(1)

    for kill in range(1, args.kills + 1):
        game = subprocess.Popen([args.bin, "sim", play, "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.1, args.max_wait))
        game.send_signal(signal.SIGKILL)
        game.wait()
        if read_owed(os.path.join(data, "store.db")):
            owed_kills += 1

        start = subprocess.run([args.bin, "sim", peek, "--data-dir", data],
                               capture_output=True, text=True, timeout=120)
        if start.returncode != 0:
            fail("the start after the kill exited %d: %s" % (start.returncode, start.stderr.strip()))
        damaged = [n for n in os.listdir(data) if ".damaged-" in n]
        if damaged:
            fail("the store was set aside as damaged: %s\n%s" % (damaged, start.stderr))
        store = json.loads(start.stdout)["store"]
        now_level, now_money = store.get("LastLevel", 0), store.get("Money", 0)
        if now_level < level:
            fail("LastLevel went back from %d to %d" % (level, now_level))
        if now_money < money + MIN_REWARD * (now_level - level):
            fail("money %d after %d more won levels, from %d: a reward was lost"
                 % (now_money, now_level - level, money))
        if "UnclaimedLevelReward" in store:
            fail("a start left the owed reward unpaid: %s" % store)
        level, money = now_level, now_money

    print("kill test: %d kills, %d of them between a win and its claim; %d levels won, money %d; "
          "%.0f s (seed %d)" % (args.kills, owed_kills, level, money, time.time() - started, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
