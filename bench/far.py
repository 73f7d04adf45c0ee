"""The benchmark of a name server far away, for `make bench`: a name server of the bench's own on the
private loopback (tests/e2e/dns_server.py) answers every question 15 to 25 ms late, so answers come back
out of order, as over a real network; or, near, at once; or never. twoway (both directions) against
`getent hosts` (forward only, one at a time) and adns-tools' adnshost, an asynchronous client that asks
everything at once (both directions: the names, then the addresses they gave). Then resolver paths that
cannot take every question at once: a forwarder (dnsmasq with --dns-forward-max) in front of the far
name server, and a name server that drops what arrives beyond 100 waiting; twoway's time, CPU time and
voluntary context switches, whether every line is right, and a chart of the questions waiting at the
name server over a run.

    python3 far.py TWOWAY RESULTS_MD CHART_SVG [WINDOW_SVG]   (inside `hermetic` with the bench's fixture)
"""

import os
import random
import resource
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import dns_server  # noqa: E402

SERVER = "127.0.0.1"
FORWARDER = "127.0.0.3"
# Each limited path's figures are the median of this many runs, with the fastest and the slowest beside.
REPEATS = 5
LIMITED_NAMES = 1000
COUNTS = [10, 100, 1000, 10000]
# One at a time, 10,000 names 20 ms away are 200 s for getent and 400 s for twoway before it looked
# ahead: those points are not measured.
SERIAL_LIMIT = 1000


ADDRESSES = [f"{prefix}.{host}" for prefix in ("192.0.2", "198.51.100", "203.0.113") for host in range(1, 255)]


def table(count):
    """`count` names, each with an address of the documentation ranges (shared beyond the 762 there are),
    each address named by its first name."""
    names = [f"far-{i:05d}.bench.test" for i in range(count)]
    answers = {}
    for i, name in enumerate(names):
        address = ADDRESSES[i % len(ADDRESSES)]
        answers[(name.encode(), dns_server.TYPE_A)] = address
        answers.setdefault((dns_server.reverse_name(address), dns_server.TYPE_PTR), name.encode())
    return names, answers


def timed(command, stdin=None):
    started = time.perf_counter()
    result = subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return time.perf_counter() - started, result.stdout


def twoway(binary, names):
    return timed([binary, *names])[0]


def getent(names):
    return timed(["getent", "hosts", *names])[0]


def adnshost(names):
    """Both directions in two passes: every name at once, then every address it gave at once."""
    first, out = timed(["adnshost", "-a", "-Fi", "-ta", *names])
    addresses = [line.split()[-1] for line in out.decode().splitlines() if " A " in f" {line} "]
    second, _ = timed(["adnshost", "-a", "-Fi", *[f"-i{address}" for address in addresses]])
    return first + second


def resolver(address):
    """/etc/resolv.conf naming `address`, for this namespace alone (mounted over the one before)."""
    path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"far-resolv-{address}.conf")
    with open(path, "w") as out:
        out.write(f"nameserver {address}\noptions timeout:1 attempts:1\n")
    subprocess.run(["mount", "--bind", path, "/etc/resolv.conf"], check=True)


def run_counted(command):
    """Wall time, CPU time (user and system) and voluntary context switches of one run, and its output."""
    def room_for_many_arguments():
        # The kernel takes a quarter of the stack's limit for the arguments: 100,000 names need more
        # than the usual 2 MiB.
        resource.setrlimit(resource.RLIMIT_STACK, (64 << 20, resource.getrlimit(resource.RLIMIT_STACK)[1]))

    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               preexec_fn=room_for_many_arguments)
    out = process.stdout.read()
    _, _, usage = os.wait4(process.pid, 0)
    return (time.perf_counter() - started, usage.ru_utime + usage.ru_stime, usage.ru_nvcsw), out


def right_lines(names, answers, out):
    """How many answer lines of `out` are what the table says (two a name), of how many."""
    lines = [line for line in out.decode(errors="replace").splitlines() if "=" in line and not line.startswith("==")]
    lines = lines[-2 * len(names):]
    # The hosts file answers before the name server: an address it names has its first line's name.
    hosts = {}
    with open("/etc/hosts") as lines_of_hosts:
        for entry in lines_of_hosts:
            fields = entry.split("#")[0].split()
            if len(fields) >= 2:
                hosts.setdefault(fields[0], fields[1])
    wanted = []
    for name in names:
        address = answers.get((name.encode(), dns_server.TYPE_A), "")
        official = hosts.get(address) or (
            answers.get((dns_server.reverse_name(address), dns_server.TYPE_PTR), b"").decode() if address else "")
        wanted += [f"{name}={address}", f"{address}={official}"]
    return sum(1 for got, want in zip(lines, wanted) if got == want), len(wanted)


def forwarder(limit):
    """dnsmasq in front of the bench's name server, taking `limit` queries at once (the suite's own)."""
    import side_by_side_test
    return side_by_side_test.Forwarder(limit, server=SERVER)


def limited(binary):
    """twoway behind each limited path, REPEATS runs each: {path: (runs, right lines, of, waiting over time)}."""
    names, answers = table(LIMITED_NAMES)
    paths = {"direct, no limit": (SERVER, None, None), "behind a forwarder taking 150": (FORWARDER, 150, None),
             "behind a forwarder taking 30": (FORWARDER, 30, None),
             "a server dropping beyond 100 waiting": (SERVER, None, 100)}
    results = {}
    for path, (address, forward_max, capacity) in paths.items():
        resolver(address)
        figures, right, of, waiting = [], None, None, None
        for repeat in range(REPEATS):
            seeded = random.Random(repeat)
            server = dns_server.NameServer(SERVER, answers, delay=lambda name: seeded.uniform(0.015, 0.025),
                                           capacity=capacity, over_capacity="drop")
            with server:
                if forward_max:
                    with forwarder(forward_max):
                        counted, out = run_counted([binary, *names])
                else:
                    counted, out = run_counted([binary, *names])
            figures.append(counted)
            got, of = right_lines(names, answers, out)
            right = got if right is None else min(right, got)
            if repeat == 0:
                waiting = server.waiting_over_time
        results[path] = (figures, right, of, waiting)
    resolver(SERVER)
    return results


def cost(binary, floor):
    """What lookups side by side cost beyond their answers: twoway against the threaded floor program
    (the same calls on 256 threads, nothing written, no order kept), far names, REPEATS runs each
    (100,000 names: three)."""
    results = {}
    for count, repeats in ((1000, REPEATS), (100000, 3)):
        names, answers = table(count)
        for program, command in (("twoway", [binary]), ("floor, 256 threads", [floor])):
            figures = []
            for repeat in range(repeats):
                seeded = random.Random(repeat)
                with dns_server.NameServer(SERVER, answers, delay=lambda name: seeded.uniform(0.015, 0.025)):
                    figures.append(run_counted([*command, *names])[0])
            results[(count, program)] = figures
    return results


def cost_table(results):
    lines = ["| far names | program | wall time | CPU time | voluntary switches |", "|---|---|---|---|---|"]
    for (count, program), figures in results.items():
        lines.append(f"| {count:,} | {program} | {spread([f[0] for f in figures], 's', 3)} | "
                     f"{spread([f[1] for f in figures], 's', 3)} | {spread([f[2] for f in figures], '', 0).strip()} |")
    return lines


def spread(values, unit, digits):
    values = sorted(values)
    middle = values[len(values) // 2]
    return f"{middle:.{digits}f} {unit} ({values[0]:.{digits}f}-{values[-1]:.{digits}f})"


def limited_table(results):
    lines = [f"| resolver path, {LIMITED_NAMES:,} names | wall time | CPU time | voluntary switches | lines right |",
             "|---|---|---|---|---|"]
    for path, (figures, right, of, _) in results.items():
        lines.append(f"| {path} | {spread([f[0] for f in figures], 's', 3)} | {spread([f[1] for f in figures], 's', 3)} | "
                     f"{spread([f[2] for f in figures], '', 0).strip()} | {right:,} of {of:,} |")
    return lines


def window_chart(results, path):
    import matplotlib
    matplotlib.use("agg")
    import matplotlib.pyplot as plot
    matplotlib.rcParams["svg.hashsalt"] = "twoway"
    figure, axes = plot.subplots(figsize=(7, 4.5))
    for (name, (_, _, _, waiting)), style in zip(results.items(), ("-", "--", "-.", ":")):
        # Steps: the count holds from one question to the next (a time-out leaves a flat stretch).
        axes.plot([t for t, _ in waiting], [n for _, n in waiting], style, label=name, linewidth=1,
                  drawstyle="steps-post")
    axes.set_xlabel("seconds since the name server started")
    axes.set_ylabel("questions waiting at the name server")
    axes.set_title(f"Questions in flight over a run of {LIMITED_NAMES:,} names", fontsize="medium")
    axes.legend(fontsize="small")
    axes.grid(True, alpha=0.3)
    figure.tight_layout()
    figure.savefig(path, metadata={"Date": None})


def repeats_for(distance, count, program):
    """Runs a point is the median of: five, but three where one run takes half a minute or more."""
    return 3 if (program == "getent hosts" and distance in ("far", "silent") and count >= 6) or \
        (program == "adnshost" and count >= 10000) else 5


def measure(binary):
    """{(distance, names, program): [seconds of each run]}: run r of a far point with its delays drawn
    from random.Random(r), so that a point can be measured again with the same delays."""
    rows = {}
    for distance in ("far", "near"):
        for count in COUNTS:
            names, answers = table(count)
            programs = {"twoway": lambda: twoway(binary, names), "adnshost": lambda: adnshost(names)}
            if distance == "near" or count <= SERIAL_LIMIT:
                programs["getent hosts"] = lambda: getent(names)
            for program, measured in programs.items():
                runs = []
                for repeat in range(repeats_for(distance, count, program)):
                    seeded = random.Random(repeat)
                    delay = (lambda name: seeded.uniform(0.015, 0.025)) if distance == "far" else (lambda name: 0.0)
                    with dns_server.NameServer(SERVER, answers, delay=delay):
                        runs.append(measured())
                rows[(distance, count, program)] = runs
    silent = [f"silent{i}.bench.test" for i in range(6)]
    for program, measured in (("twoway", lambda: twoway(binary, silent)), ("getent hosts", lambda: getent(silent))):
        runs = []
        for _ in range(repeats_for("silent", 6, program)):
            with dns_server.NameServer(SERVER, drop=[name.encode() for name in silent]):
                runs.append(measured())
        rows[("silent", 6, program)] = runs
    return rows


LABELS = {"twoway": "twoway (both directions)", "getent hosts": "getent hosts (forward only)",
          "adnshost": "adnshost (both directions, two passes)"}


def chart(rows, path):
    import matplotlib
    matplotlib.use("agg")
    import matplotlib.pyplot as plot
    matplotlib.rcParams["svg.hashsalt"] = "twoway"
    figure, axes = plot.subplots(figsize=(7.5, 5))
    # Shapes as well as colours, so that the lines are told apart in grey too.
    styles = {"twoway": ("tab:green", "o"), "getent hosts": ("tab:red", "s"), "adnshost": ("tab:blue", "^")}
    for program, (colour, marker) in styles.items():
        for distance, line in (("far", "-"), ("near", ":")):
            points = [(count, sorted(rows[(distance, count, program)])) for count in COUNTS
                      if (distance, count, program) in rows]
            medians = [runs[len(runs) // 2] for _, runs in points]
            # The spread: from the fastest run to the slowest.
            spread = [[m - runs[0] for m, (_, runs) in zip(medians, points)],
                      [runs[-1] - m for m, (_, runs) in zip(medians, points)]]
            axes.errorbar([c for c, _ in points], medians, yerr=spread, fmt=line, color=colour, marker=marker,
                          capsize=3, label=f"{LABELS[program]}, {distance}")
    axes.annotate("getent far at 10,000: not run\n(about 200 s, one name at a time)", xy=(9500, 0.004),
                  ha="right", va="bottom", fontsize="small", color="tab:red")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("names looked up")
    axes.set_ylabel("seconds: median, bars from the fastest to the slowest run")
    axes.set_title("Time against names\nname server 15-25 ms away (far) or on the loopback (near)", fontsize="medium")
    axes.legend(fontsize="x-small", loc="upper left")
    axes.grid(True, which="both", alpha=0.3)
    figure.tight_layout()
    figure.savefig(path, metadata={"Date": None})


def main():
    binary, results, svg = sys.argv[1:4]
    window_svg = sys.argv[4] if len(sys.argv) > 4 else None
    floor = sys.argv[5] if len(sys.argv) > 5 else None
    if shutil.which("adnshost") is None:
        sys.exit("far.py: adnshost is missing (Debian: adns-tools)")
    # The bench's name server in place of the fixture's resolv.conf, for this namespace alone.
    resolv_conf = os.path.join(os.environ.get("TMPDIR", "/tmp"), "far-resolv.conf")
    with open(resolv_conf, "w") as out:
        out.write(f"nameserver {SERVER}\noptions timeout:1 attempts:1\n")
    subprocess.run(["mount", "--bind", resolv_conf, "/etc/resolv.conf"], check=True)
    rows = measure(binary)
    lines = ["| names | distance | twoway (both directions) | getent hosts (forward) | adnshost (both, two passes) |",
             "|---|---|---|---|---|"]
    for distance in ("far", "near"):
        for count in COUNTS:
            cell = lambda program: (spread(rows[(distance, count, program)], "s", 3)
                                    if (distance, count, program) in rows else "not run")
            lines.append(f"| {count:,} | {distance} | {cell('twoway')} | {cell('getent hosts')} | {cell('adnshost')} |")
    lines.append(f"| 6 never answered (time-out 1 s) | silent | {spread(rows[('silent', 6, 'twoway')], 's', 2)} | "
                 f"{spread(rows[('silent', 6, 'getent hosts')], 's', 2)} | - |")
    limited_results = limited(binary)
    lines += ["", *limited_table(limited_results)]
    if floor:
        lines += ["", *cost_table(cost(binary, floor))]
    text = "\n".join(lines) + "\n"
    print(text)
    with open(results, "w") as out:
        out.write(text)
    chart(rows, svg)
    if window_svg:
        window_chart(limited_results, window_svg)


if __name__ == "__main__":
    main()
