#!/usr/bin/python3
"""Runs the python steps of one feature tool test program in one process.

A step (making a fixture, fixing it up, compiling a feature file with
feaLib, checking a font, comparing layout tables) costs far less than
starting python3 and importing fontTools for it, which the steps did each on
their own. A test program starts this server once and sends it every step.

Each request is a header line "step length" followed by that many bytes of
JSON: {"script": a script's path, or "code": python statements, and "argv":
the arguments}. The step runs as the script would as a program, with
sys.argv set, and the answer is a line "status outlength errlength"
followed by the step's standard output and standard error, that many bytes
each. The status is the exit status the step would have had on its own (1
for an exception, 3 when fontTools is missing). End of input ends the
server.
"""
import io
import json
import os
import sys
import traceback


def run(step):
    out, err = io.StringIO(), io.StringIO()
    status = 0
    saved = sys.argv, sys.stdin, sys.stdout, sys.stderr, os.getcwd()
    script = step.get("script")
    sys.argv = [script or "-c"] + list(step.get("argv", []))
    sys.stdin, sys.stdout, sys.stderr = io.StringIO(), out, err
    try:
        if script:
            with open(script, encoding="utf-8") as stream:
                code = compile(stream.read(), script, "exec")
        else:
            code = compile(step["code"], "<step>", "exec")
        exec(code, {"__name__": "__main__", "__file__": script or "<step>"})
    except SystemExit as e:
        if isinstance(e.code, int):
            status = e.code
        elif e.code is None:
            status = 0
        else:
            err.write(str(e.code) + "\n")
            status = 1
    except ImportError:
        traceback.print_exc(file=err)
        status = 3
    except BaseException:
        traceback.print_exc(file=err)
        status = 1
    finally:
        sys.argv, sys.stdin, sys.stdout, sys.stderr = saved[:4]
        # A step that changed the working folder leaves it for itself.
        os.chdir(saved[4])
    return status, out.getvalue().encode(), err.getvalue().encode()


def main():
    # fontTools' import is what the steps share; a missing fontTools shows
    # in each step's status.
    try:
        import fontTools.feaLib.builder  # noqa: F401
        import fontTools.ttLib  # noqa: F401
    except ImportError:
        pass
    source, sink = sys.stdin.buffer, sys.stdout.buffer
    while True:
        header = source.readline()
        if not header:
            return
        _, length = header.decode().split()
        step = json.loads(source.read(int(length)).decode())
        status, out, err = run(step)
        sink.write(b"%d %d %d\n" % (status, len(out), len(err)))
        sink.write(out)
        sink.write(err)
        sink.flush()


if __name__ == "__main__":
    main()
