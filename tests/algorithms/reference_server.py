#!/usr/bin/python3
"""Serves the reference scripts of this folder to one test program.

Starting python3 and importing pyclipper and fontTools costs far more than
most comparisons, so a test program starts this server once and sends it
every request. Each request is a header line "script length" followed by
that many bytes of the request; the server runs the script's main() with
the request as its standard input and answers with a line "status length"
followed by that many bytes of the script's output. The status is the exit
status the script would have had run on its own (3 when pyclipper or
fontTools is missing, 1 when it failed). End of input ends the server.
"""
import importlib.util
import io
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
modules = {}


def script(name):
    if name not in modules:
        base = os.path.basename(name)
        spec = importlib.util.spec_from_file_location(base[:-3], os.path.join(HERE, base))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        modules[name] = module
    return modules[name]


def run(name, request):
    out = io.StringIO()
    status = 0
    saved = sys.stdin, sys.stdout
    sys.stdin, sys.stdout = io.StringIO(request), out
    try:
        script(name).main()
    except SystemExit as e:
        status = e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
    except Exception:
        traceback.print_exc(file=sys.stderr)
        status = 1
    finally:
        sys.stdin, sys.stdout = saved
    return status, out.getvalue().encode()


def main():
    source, sink = sys.stdin.buffer, sys.stdout.buffer
    while True:
        header = source.readline()
        if not header:
            return
        name, length = header.decode().split()
        request = source.read(int(length)).decode()
        status, answer = run(name, request)
        sink.write(b"%d %d\n" % (status, len(answer)))
        sink.write(answer)
        sink.flush()


if __name__ == "__main__":
    main()
