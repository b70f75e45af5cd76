#!/usr/bin/env python3
"""The kill test: the game played by its autopilot on a real data folder, killed (SIGKILL) at
random moments, restarted after every kill.

Every kill is followed by a start of the game on the same folder (`digitdash sim --data-dir`, a
few frames: the start pays what a killed game owed). After each start it checks that

  - the store opens as it was left: the start succeeds and nothing was set aside as damaged;
  - "LastLevel" never goes back;
  - money never drops below what was paid: each level won since the last check added at least
    the smallest level reward (75) beyond what its purchases cost, so a win whose reward was lost
    shows;
  - the transaction events in the folder's events.jsonl agree with the store: every transaction
    event is money actually paid and no paid money lacks its event. Each won level has exactly
    one claim event (level number = the won level + 1), no purchase has more events than its
    upgrade has levels bought, and, taken in order, each event starts from no less money than
    the one before left (money between them only comes in: coins gathered on the track), the last
    leaving no more than the store holds; a claim sent twice for one payment, or a purchase sent
    but never stored, breaks that chain.

Usage:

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
# The upgrade rows the game has; their stored level starts at 1.
UPGRADES = 3


def transactions(path):
    """The transaction events of the event file, in order (None and the line if one does not parse)."""
    out = []
    if not os.path.exists(path):
        return out, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            try:
                event = json.loads(line)
            except ValueError:
                return out, line
            if event.get("service") == "analytics" and event.get("type") == "transaction":
                out.append(event)
    return out, None


def check_events(events, store):
    """What is wrong between the transaction events and the store, or None."""
    last_level = store.get("LastLevel", 0)
    money = store.get("Money", 0)
    claims = sorted(e["level"] for e in events if e["source"].startswith("claim_"))
    if claims != list(range(2, last_level + 2)):
        return "claim events for levels %s, but %d levels won" % (claims, last_level)
    for i in range(UPGRADES):
        bought = sum(1 for e in events if e["source"] == "upgrade%d_price" % i)
        if bought > store.get("upgrade%d_level" % i, 1) - 1:
            return "%d purchase events of upgrade %d, at level %d" % (bought, i, store.get("upgrade%d_level" % i, 1))
    left = 0
    for e in events:
        # A claim's balance is the money before it, a purchase's the money after it.
        before, after = ((e["balance"], e["balance"] + e["amount"]) if e["source"].startswith("claim_")
                         else (e["balance"] - e["amount"], e["balance"]))
        if before < left:
            return "an event starts from %d money, below the %d the one before left: %s" % (before, left, e)
        left = after
    if left > money:
        return "the events leave %d money, the store holds %d" % (left, money)
    return None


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
        # An hour of game, the longest a scenario runs: far beyond any wait before a kill.
        json.dump({"autopilot": True, "until": {"reloads": 100000, "seconds": 3600}}, f)
    with open(peek, "w") as f:
        json.dump({"until": {"seconds": 0.05}}, f)

    level, money = 0, 0
    spent = 0
    owed_kills = 0
    started = time.time()

    def fail(what):
        print("kill test FAILED after %d kills (seed %d, data %s): %s" % (kill, seed, data, what))
        sys.exit(1)

    for kill in range(1, args.kills + 1):
        game = subprocess.Popen([args.bin, "sim", play, "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.1, args.max_wait))
        if game.poll() is not None:
            fail("the game ended by itself (status %d) before its kill" % game.returncode)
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
        events, bad = transactions(os.path.join(data, "events.jsonl"))
        if bad is not None:
            fail("a line of events.jsonl does not parse: %r" % bad)
        now_spent = -sum(e["amount"] for e in events if not e["source"].startswith("claim_"))
        if now_money < money + MIN_REWARD * (now_level - level) - (now_spent - spent):
            fail("money %d after %d more won levels and %d spent, from %d: a reward was lost"
                 % (now_money, now_level - level, now_spent - spent, money))
        if "UnclaimedLevelReward" in store or "PendingTransaction" in store:
            fail("a start left a payment or its event pending: %s" % store)
        wrong = check_events(events, store)
        if wrong:
            fail("events.jsonl and the store disagree: " + wrong)
        level, money, spent = now_level, now_money, now_spent

    print("kill test: %d kills, %d of them between a win and its claim; %d levels won, money %d, "
          "%d transaction events; %.0f s (seed %d)"
          % (args.kills, owed_kills, level, money, len(events), time.time() - started, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
