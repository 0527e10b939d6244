"""Loudness as a listener hears it, after ITU-R BS.1770-4 and EBU R128:
K-weighting, mean square per channel summed over the channels, 400 ms
blocks every 100 ms, an absolute gate at -70 LUFS and a relative gate
10 LU under the mean of the blocks above it.

Written in numpy because the data build already needs it and nothing else
measures loudness there: ffmpeg would bring a few hundred megabytes of
codecs for one filter.  The K-weighting filters are the standard's two
biquads designed for any sample rate from their analogue prototypes (at
48 kHz they give the coefficients printed in the standard); they run as
one long FIR (their impulse response, cut where it has decayed below
1e-12) through an FFT, which numpy does fast and exactly enough."""
import numpy as np

ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0
SILENT = float("-inf")


def k_weighting(rate):
    """The two biquads (b, a) of the K-weighting filter at this rate."""
    # stage 1: a high shelf of about +4 dB above 1.5 kHz (the head)
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = (np.array([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]),
             np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]))
    # stage 2: a high pass at 38 Hz (the RLB curve)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    highpass = (np.array([1.0, -2.0, 1.0]), np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]))
    return shelf, highpass


def _biquad(x, b, a):
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i in range(len(x)):
        v = b[0] * x[i] + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2
        x2, x1, y2, y1 = x1, x[i], y1, v
        y[i] = v
    return y


_RESPONSES = {}


def _impulse_response(rate):
    if rate not in _RESPONSES:
        n = 1 << 15
        h = np.zeros(n)
        h[0] = 1.0
        for b, a in k_weighting(rate):
            h = _biquad(h, b, a)
        tail = np.nonzero(np.abs(h) > 1e-12)[0]
        _RESPONSES[rate] = h[:tail[-1] + 1]
    return _RESPONSES[rate]


def _weighted(x, rate):
    h = _impulse_response(rate)
    n = len(x) + len(h) - 1
    size = 1 << (n - 1).bit_length()
    return np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(h, size), size)[:len(x)]


def _channels(audio):
    a = np.asarray(audio, dtype=np.float64)
    return a[:, None] if a.ndim == 1 else a


def as_played(audio):
    """A mono sound as the game plays it: on both sides of the stereo mix
    (3 dB louder there than the standard's one mono channel)."""
    ch = _channels(audio)
    return np.repeat(ch, 2, axis=1) if ch.shape[1] == 1 else ch


def block_powers(audio, rate, block=0.4, step=0.1):
    """The K-weighted mean square of every block, summed over the channels."""
    ch = _channels(audio)
    n, size, hop = len(ch), int(round(block * rate)), int(round(step * rate))
    if n < size:
        return np.zeros(0)
    total = np.zeros(n + 1)
    for c in range(ch.shape[1]):
        total[1:] += np.cumsum(_weighted(ch[:, c], rate) ** 2)
    starts = np.arange(0, n - size + 1, hop)
    return (total[starts + size] - total[starts]) / size


def _lufs(power):
    return -0.691 + 10 * np.log10(power) if power > 0 else SILENT


def integrated(audio, rate):
    z = block_powers(audio, rate)
    z = z[z > 10 ** ((ABSOLUTE_GATE + 0.691) / 10)]
    if not len(z):
        return SILENT
    gate = _lufs(np.mean(z)) + RELATIVE_GATE
    z = z[z > 10 ** ((gate + 0.691) / 10)]
    return _lufs(np.mean(z))


def momentary_max(audio, rate):
    """The loudest 400 ms: the measure of a short effect.  A sound shorter
    than a block is measured in one block padded with silence, as it is
    heard between silences in the game."""
    ch = _channels(audio)
    size = int(round(0.4 * rate))
    if len(ch) < size:
        ch = np.concatenate([ch, np.zeros((size - len(ch), ch.shape[1]))])
    z = block_powers(ch, rate)
    return _lufs(np.max(z)) if len(z) else SILENT


def sample_peak_db(audio):
    m = np.max(np.abs(np.asarray(audio))) if np.size(audio) else 0.0
    return 20 * np.log10(m) if m > 0 else SILENT
