"""The seeded samples of sample_generator.hpp, drawn alike: a splitmix64
stream of uniforms, each law's values by the C library's log, pow and cos
(Python's math module calls the same ones), counts of 1 to 3, sorted by
value."""
import math

MASK = (1 << 64) - 1


class Stream:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def uniform(self):
        return ((self.next() >> 11) + 0.5) / 9007199254740992.0


WEIBULL, LOGNORMAL, GAMMA, CHISQUARE, GUMBEL, NORMAL = 1, 2, 3, 4, 5, 6


def draw(law, seed, n, p1, p2, p3):
    s = Stream(seed)
    xs, ws = [], []
    for _ in range(n):
        if law == WEIBULL:
            v = p3 + p1 * math.pow(-math.log1p(-s.uniform()), 1.0 / p2)
        elif law == GUMBEL:
            v = p1 - p2 * math.log(-math.log(s.uniform()))
        elif law in (LOGNORMAL, NORMAL):
            u1 = s.uniform()
            u2 = s.uniform()
            z = math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * math.pi * u2)
            v = p3 + math.exp(p2 + p1 * z) if law == LOGNORMAL else p1 + p2 * z
        else:
            k = int(p1) if law == GAMMA else int(p1) // 2
            scale = p2 if law == GAMMA else 2.0
            low = p3 if law == GAMMA else p2
            total = 0.0
            for _ in range(k):
                total += -math.log(s.uniform())
            v = low + scale * total
        xs.append(v)
        ws.append(float(1 + s.next() % 3))
    order = sorted(range(n), key=lambda i: xs[i])
    return [xs[i] for i in order], [ws[i] for i in order]
