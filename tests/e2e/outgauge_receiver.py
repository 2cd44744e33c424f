#!/usr/bin/env python3
"""Receives OutGauge packets on 127.0.0.1 and writes one line per packet: the arrival time in ns
and the decoded fields, until SIGTERM. The port it listens on goes to the file named first.

    outgauge_receiver.py PORT_FILE PACKET_FILE
"""
import os
import signal
import socket
import struct
import sys
import time

# time, car, flags, gear, player, speed, rpm, turbo, engine temperature, fuel, oil pressure,
# oil temperature, lights available, lights on, throttle, brake, clutch, display 1, display 2, id
PACKET = struct.Struct("<I4sHBBfffffffIIfff16s16si")
assert PACKET.size == 96

port_file, packet_file = sys.argv[1], sys.argv[2]
receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
receiver.bind(("127.0.0.1", 0))
receiver.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
with open(packet_file, "w", buffering=1) as out:
    with open(port_file + ".tmp", "w") as f:
        f.write(str(receiver.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)
    while True:
        data = receiver.recv(2048)
        arrival = time.monotonic_ns()
        if len(data) != PACKET.size:
            out.write(f"{arrival} bad-size {len(data)}\n")
            continue
        (ms, car, flags, gear, player, speed, rpm, turbo, _etemp, fuel, _opress, _otemp,
         available, lit, throttle, brake, _clutch, display1, display2, ident) = PACKET.unpack(data)
        out.write(f"{arrival} {ms} {car.decode()} {flags} {gear} {speed!r} {rpm!r} {turbo!r} "
                  f"{fuel!r} {available} {lit} {throttle!r} {brake!r} "
                  f"{display1.rstrip(bytes(1)).decode() or '-'} {len(display2.rstrip(bytes(1)))} "
                  f"{player} {ident}\n")
