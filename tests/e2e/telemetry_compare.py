#!/usr/bin/env python3
"""Holds the telemetry of one run against the program's own report of its steps.

    telemetry_compare.py [--rate-as-figure] STDERR PACKETS [CSV]

STDERR holds the program's "zendrov: step at ..." lines (ZENDROV_REPORT_STEPS=1), PACKETS the
receiver's lines (outgauge_receiver.py), CSV a recording of the same run. Step n of the run is the
n-th packet and the row numbered n. The run is on the default settings (no settings file), whose
rev limit and nitro strength the shift light and the turbo are held to. Each packet's time is the
first one's plus (n - 1) / 60 s, to the millisecond. The run must have held W and S, fired the
nitro and reached the limiter band, so that each of those fields is seen both ways. Prints the
figures; exits 1 on the first disagreement. With
--rate-as-figure the packets a second are only held to the steps a second, not to about 60 (for
a sanitized build, and long measurements on a busy machine, where the steps themselves fall
short).
"""
import csv
import re
import sys

STEP = re.compile(r"zendrov: step at (\d+) ns rpm (-?\d+) speed (\S+) gear (\d+) nitro (\d+) "
                  r"throttle ([01]) brake ([01])(?: pedals (\S+) (\S+))?")
# The defaults of the settings: the rev limit, the limiter band's half-width around it, and the
# turbo, in bar, that the default nitro strength of 10 shows while the nitro fires.
RPM_LIMIT = 7500
LIMITER_HALF_BAND = 200
NITRO_TURBO_BAR = 1.0
FULL_NITRO = 300


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def gear_text(gear):
    return "N" if gear <= 0 else str(gear)


rate_as_figure = sys.argv[1] == "--rate-as-figure"
if rate_as_figure:
    del sys.argv[1]

steps = []
with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
    for line in f:
        m = STEP.search(line)
        if m:
            steps.append((int(m[1]), int(m[2]), float(m[3].replace(",", ".")), int(m[4]), int(m[5]),
                          int(m[6]), int(m[7]), m[8], m[9]))
packets = []
with open(sys.argv[2]) as f:
    for line in f:
        fields = line.split()
        if fields[1] == "bad-size":
            fail(f"a packet of {fields[2]} bytes")
        packets.append(fields)

print(f"  {len(steps)} steps reported, {len(packets)} packets received")
if len(packets) != len(steps):
    fail("not one packet per step")

# Packets a second, over the run without its first and last second.
arrivals = [int(p[0]) for p in packets]
start, end = arrivals[0] + 1_000_000_000, arrivals[-1] - 1_000_000_000
if end - start < 3_000_000_000:
    fail("the run is too short to count packets a second")
counted = sum(1 for t in arrivals if start <= t < end)
rate = counted / ((end - start) / 1e9)
reported = sum(1 for s in steps if start <= s[0] < end) / ((end - start) / 1e9)
print(f"  {rate:.2f} packets a second ({reported:.2f} steps a second reported over the same time)")
# Each packet leaves with its step: the packets keep the steps' pace, whatever that is. A busy
# machine drops frames, and on a 60 Hz screen each dropped frame is a step fewer, so 60 a second
# within 1 is measured where nothing runs beside, by scripts/measure-telemetry; here only a
# stream that has clearly fallen behind fails.
if abs(rate - reported) > max(0.01 * reported, 0.2):
    fail(f"{rate:.2f} packets a second against {reported:.2f} steps a second")
if abs(rate - 60) > 6 and not rate_as_figure:
    fail(f"{rate:.2f} packets a second, not 60 within 6")

gears = set()
seen = {"throttle": set(), "brake": set(), "turbo": set(), "shift light": set()}
first_ms = int(packets[0][1])
reserve_before = FULL_NITRO
for n, (step, packet) in enumerate(zip(steps, packets), start=1):
    _, rpm, speed, gear, nitro, throttle, brake, throttle_position, brake_position = step
    (_, ms, car, flags, pgear, pspeed, prpm, pturbo, fuel, available, lit, pthrottle, pbrake,
     display1, display2_length, player, ident) = packet
    ms = int(ms)
    # Only a step that fires the nitro uses some of the reserve.
    firing = nitro < reserve_before
    in_band = RPM_LIMIT - LIMITER_HALF_BAND <= rpm < RPM_LIMIT + LIMITER_HALF_BAND
    # Exact integers: (n - 1) * 1000 / 60 never ends in a half.
    expected_ms = (first_ms + ((n - 1) * 1000 + 30) // 60) % 2**32
    checks = [
        ("car", car == "ZDRV"),
        ("km/h flag", int(flags) == 1 << 14),
        ("time, 60 steps a second from the first", ms == expected_ms),
        ("engine speed", float(prpm) == rpm),
        ("speed", abs(float(pspeed) * 3.6 - speed) <= 0.01),
        ("gear", int(pgear) == gear + 1),
        ("gear text", display1 == gear_text(gear)),
        ("nitro", abs(float(fuel) - min(nitro / FULL_NITRO, 1.0)) < 1e-6),
        ("turbo", float(pturbo) == (NITRO_TURBO_BAR if firing else 0.0)),
        ("throttle", float(pthrottle) == throttle if throttle_position is None
         else abs(float(pthrottle) - float(throttle_position)) <= 0.01),
        ("brake", float(pbrake) == brake if brake_position is None
         else abs(float(pbrake) - float(brake_position)) <= 0.01),
        ("shift light available", int(available) == 1),
        ("shift light", int(lit) == (1 if in_band else 0)),
        ("display 2 empty", display2_length == "0"),
        ("ids", player == "0" and ident == "0"),
    ]
    for name, ok in checks:
        if not ok:
            fail(f"step {n}: {name}: report {step}, packet {packet}")
    reserve_before = nitro
    gears.add(gear)
    seen["throttle"].add(throttle)
    seen["brake"].add(brake)
    seen["turbo"].add(firing)
    seen["shift light"].add(in_band)
for name, values in seen.items():
    if len(values) != 2:
        fail(f"the run never had the {name} both on and off: the check of it proves nothing")
print(f"  time, engine speed, speed, gear, nitro, turbo, throttle, brake and shift light agree in "
      f"all {len(steps)} steps; gears seen: {sorted(gears)}")

if len(sys.argv) > 3:
    with open(sys.argv[3], newline="") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    if len(header) != 10:
        fail(f"header {header}")
    if not rows:
        fail("the recording has no rows")
    first = int(rows[0][1])
    for k, row in enumerate(rows):
        if len(row) != 10:
            fail(f"row {k + 1} has {len(row)} fields: {row}")
        n = int(row[1])
        if n != first + k:
            fail(f"row {k + 1} is step {n}, not {first + k}")
        packet = packets[n - 1]
        time_ms = round(float(row[0]) * 1000)
        if (time_ms != int(packet[1]) or int(row[2]) != float(packet[6]) or
                abs(float(row[3]) - float(packet[5]) * 3.6) > 0.01 or
                int(row[4]) + 1 != int(packet[4]) or
                abs(int(row[5]) / 300 - float(packet[8])) > 1e-6 and int(row[5]) <= 300):
            fail(f"row {row} does not match packet {packet}")
    span = float(rows[-1][0]) - float(rows[0][0])
    print(f"  {len(rows)} recorded rows (steps {first} to {first + len(rows) - 1}, {span:.3f} s "
          f"from the first to the last) match their packets")
print("  telemetry agrees with the steps")
