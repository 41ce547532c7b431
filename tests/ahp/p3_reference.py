#!/usr/bin/python3
"""Reference of the first P3 iteration of one structure source at one band, and of the split of
one transmission CLF into its resonant plate path and its direct (mass-law) part.

Reads the band's state as JSON (argument 1: "p3" and/or "split") and prints one "name value" line per result, with
17 significant digits:
  energy <j>           the energy n e of j, from the band's balance M e = P / w solved here
  Pd <j> / Pg <j>      the direct and global power from j into the target
  share <j>            (Pd + Pg) / total inflow
  own_gcpc             the source's global share
  rate                 10^(-err/10) times the share (err > 0) or over it (err < 0)
  new_gclf             the source's new global CLF into the target, capped by max - direct
  split_plate <p>      the plate's new resonant CLF into the receiving cavity
  split_direct         the new direct CLF between the two cavities
Plain Python: the model is a handful of subsystems.
"""
import json
import math
import sys


def solve(a, b):
    """Gaussian elimination with partial pivoting."""
    n = len(b)
    a = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            for k in range(c, n + 1):
                a[r][k] -= f * a[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (a[r][n] - sum(a[r][k] * x[k] for k in range(r + 1, n))) / a[r][r]
    return x


def energies(s, w):
    """The source's balance: the loss-factor matrix with the source's global CLFs folded in
    (off the diagonal only), 1 W into the source, modal energies over w, energies n e."""
    names, n = s["names"], s["n"]
    m = [row[:] for row in s["M"]]
    for g in s["gclf_fold"]:
        i, j = names.index(g["s"]), names.index(g["r"])
        m[j][i] -= g["x"] * n[i]
        m[i][j] -= g["y"] * n[j]
    p = [1.0 if name == s["source"] else 0.0 for name in names]
    e = solve(m, p)
    return {name: n[i] * e[i] / w for i, name in enumerate(names)}


def first_iteration(s):
    w = 2.0 * math.pi * s["centre"]
    energy = energies(s, w)
    target = s["target"]
    pd, pg, total = {}, {}, 0.0
    for j in s["linked"]:
        ej = max(0.0, energy[j])
        et = max(0.0, energy[target])
        d_jt = max(0.0, s["dclf"][j + ">" + target])
        d_tj = max(0.0, s["dclf"][target + ">" + j])
        g_jt = max(0.0, s["gclf"].get(j + ">" + target, 0.0))
        pd[j] = max(0.0, w * (d_jt * ej - d_tj * et))
        pg[j] = max(0.0, w * g_jt * ej)
        if pd[j] + pg[j] > 0:
            total += pd[j] + pg[j]
    out = [("energy " + j, energy[j]) for j in s["names"]]
    for j in s["linked"]:
        out.append(("Pd " + j, pd[j]))
        out.append(("Pg " + j, pg[j]))
        out.append(("share " + j, (pd[j] + pg[j]) / total))
    src = s["source"]
    gcpc = pg[src] / total
    err = s["error"]
    rate = 10.0 ** (-0.1 * err)
    rate = rate * gcpc if err > 0 else rate / gcpc if err < 0 else rate
    out.append(("own_gcpc", gcpc))
    out.append(("rate", rate))
    g = s["gclf"][src + ">" + target]
    new = g * rate
    d = max(0.0, s["dclf"][src + ">" + target])
    m = s["max_clf"]
    if m > 0 and new + d > m and m - d > 0:
        new = m - d
    out.append(("new_gclf", new))
    return out


def split(t):
    x, c = t["x"], t["direct"]
    plates = t["plates"]
    total = sum(max(0.0, p["er12"] * p["rclf23"]) for p in plates)
    out = []
    if total >= x and total > 0:
        f = x / total
        total = 0.0
        for p in plates:
            n = f * p["rclf23"] * 0.99
            out.append(("split_plate " + p["name"], n))
            total += max(0.0, n * p["er12"])
    out.append(("split_direct", x - total if c > 0 else c))
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        state = json.load(f)
    lines = (first_iteration(state["p3"]) if "p3" in state else []) + (split(state["split"]) if "split" in state else [])
    for name, value in lines:
        print("%s %.17g" % (name, value))


if __name__ == "__main__":
    main()
