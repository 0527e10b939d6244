"""A private X server for the window benchmarks."""
import os, subprocess, time


def start_xvfb(first, last):
    """Xvfb on the first free display of first..last (one whose socket and lock
    file are both gone), waited for until its socket is there; returns the
    process and the display number."""
    display = next(n for n in range(first, last + 1)
                   if not os.path.exists(f'/tmp/.X11-unix/X{n}') and not os.path.exists(f'/tmp/.X{n}-lock'))
    xvfb = subprocess.Popen(['Xvfb', f':{display}', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f'/tmp/.X11-unix/X{display}'):
            break
        time.sleep(0.1)
    return xvfb, display
