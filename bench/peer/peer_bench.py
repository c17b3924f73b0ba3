#!/usr/bin/env python3
"""Every capability against the library a Python user would pick.

For each capability, its worked example and its worst valid input (the
largest or slowest input it accepts, below) are timed in the same run:
  - through run_json_request, by velmora_peer (median of single requests);
  - as the same computation in python3 with sympy / networkx, in a fresh
    python3 process per capability (median of single calls, the imports not
    counted). Each call goes, like a request, from the same request text
    (json.loads, the input texts read) to the answer as text (str); before
    each, sympy's caches and the tables it grows with use (recurrence memos,
    bernoulli's table, the prime sieve) are put back as a fresh process has
    them, so no call reads an earlier call's results.
The ratio is the peer's time over ours: above 1.0 we are faster. Quick
inputs are timed in three rounds of ours then the peer, and the ratio is the
median round's, as the machine's speed drifts over seconds. Both sides
run on the same processor, the fastest one found at start (--cpu N picks
one): on a virtual machine one processor may take most interrupts and run
a small request half again as slow as the others, which would skew a ratio
whose two sides happened to land on different ones.

Then the four slow requests below, the window's wait for cf_sqrt
(compute_job: the solve, its figures drawn and rasterised) and the
per-request overhead of the one-line capabilities.

    peer_bench.py BUILD_DIR [--only key,key] [--timeout SECONDS] [--cpu N]

A peer that does not finish within the timeout (60 s per input, warm-up and
repeats included) shows as "timeout" and its ratio as ">timeout/ours".
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

# ---- The peers ----------------------------------------------------------------
# Each is the body of `def peer(inp):`, inp the dict of input texts; it
# parses what it needs and computes the same answer. PRELUDE is shared.

PRELUDE = r'''
import math, itertools, re, collections, time, statistics, sys, json
from fractions import Fraction
import sympy
import networkx as nx
from sympy.functions.combinatorial.numbers import stirling, nT
from sympy.ntheory.continued_fraction import continued_fraction, continued_fraction_periodic
from sympy.solvers.diophantine.diophantine import diop_DN, sum_of_squares
from sympy.logic.boolalg import simplify_logic, SOPform, truth_table, Xor, Not
from sympy.logic.inference import satisfiable
from sympy.core.numbers import igcdex

def I(s): return int(str(s).strip())
def ints(s): return [int(x) for x in re.split(r'[\s,;]+', str(s).strip()) if x]
def edges(s):
    out = []
    for piece in str(s).split(','):
        piece = piece.strip()
        if not piece: continue
        m = re.match(r'^(.+?)\s*(?:->|-|\s)\s*(.+?)$', piece)
        out.append((m.group(1), m.group(2)))
    return out
def graph(s, directed=False):
    g = nx.DiGraph() if directed else nx.Graph()
    for u, v in edges(s):
        g.add_edge(u, v)
    return g
def truthy(inp, k): return str(inp.get(k, 'false')).strip().lower() in ('true', '1', 'yes')
def formula(text):
    names = sorted(set(re.findall(r'[A-Za-z_]\w*', text)) - {'true', 'false'})
    local = {n: sympy.Symbol(n) for n in names}
    t = text.replace('<->', ' == ').replace('->', ' >> ')
    t = re.sub(r'\btrue\b', 'True', t)
    t = re.sub(r'\bfalse\b', 'False', t)
    expr = sympy.parsing.sympy_parser.parse_expr(t, local_dict=local, evaluate=False) if '==' not in t else None
    if expr is None:
        a, b = t.split('==')
        expr = sympy.Equivalent(sympy.parse_expr(a, local_dict=local), sympy.parse_expr(b, local_dict=local))
    return expr, [local[n] for n in names]
def shift_text(msg, f):
    return ''.join(chr((f(ord(c) - 65, i)) % 26 + 65) if 'A' <= c <= 'Z' else c for i, c in enumerate(msg.upper()))
def sq_free_walks(g, s, t, k):
    counts = {s: 1}
    for _ in range(k):
        nxt = {}
        for u, c in counts.items():
            for w in g.neighbors(u) if not g.is_directed() else g.successors(u):
                nxt[w] = nxt.get(w, 0) + c
        counts = nxt
    return counts.get(t, 0)
def girth(g):
    best = None
    for s in g:
        dist = {s: 0}; parent = {s: None}; q = collections.deque([s])
        while q:
            u = q.popleft()
            for v in g[u]:
                if v not in dist:
                    dist[v] = dist[u] + 1; parent[v] = u; q.append(v)
                elif parent[u] != v:
                    L = dist[u] + dist[v] + 1
                    if best is None or L < best: best = L
    return best
def colourable(g, k):
    nodes = sorted(g, key=lambda v: -g.degree(v)); colour = {}
    def go(i):
        if i == len(nodes): return True
        v = nodes[i]
        used = {colour[w] for w in g[v] if w in colour}
        for c in range(k):
            if c not in used:
                colour[v] = c
                if go(i + 1): return True
                del colour[v]
        return False
    return go(0)
def hamiltonian(g):
    nodes = list(g); n = len(nodes)
    if n < 3: return None
    start = nodes[0]; path = [start]; seen = {start}
    def go():
        if len(path) == n: return start in g[path[-1]]
        for w in g[path[-1]]:
            if w not in seen:
                path.append(w); seen.add(w)
                if go(): return True
                path.pop(); seen.discard(w)
        return False
    return path if go() else None
def partitions_distinct(n):
    q = [1] + [0] * n
    for part in range(1, n + 1):
        for m in range(n, part - 1, -1): q[m] += q[m - part]
    return q[n]
def necklaces(n, k):
    return sum(sympy.totient(d) * k ** (n // d) for d in sympy.divisors(n)) // n
def bracelets(n, k):
    neck = necklaces(n, k)
    refl = (k ** ((n + 1) // 2)) if n % 2 else (k + 1) * k ** (n // 2) // 2
    return (neck + refl) // 2
'''

PEERS = {
    # combinatorics
    'bell': "return sympy.bell(I(inp['n']))",
    'bernoulli': "b = sympy.bernoulli(I(inp['n'])); return b.p, b.q",
    'binomial_term': "n, k = I(inp['n']), I(inp['k']); return math.comb(n, k) * I(inp['a']) ** (n - k) * I(inp['b']) ** k",
    'bracelets': "return bracelets(I(inp['beads']), I(inp['colours'])), necklaces(I(inp['beads']), I(inp['colours']))",
    'catalan': "return sympy.catalan(I(inp['n']))",
    'combinations': "return math.comb(I(inp['n']), I(inp['k']))",
    'derangements': "n = I(inp['n']); d = sympy.subfactorial(n); return d, float(Fraction(int(d), math.factorial(n)))",
    'fibonacci': "return sympy.fibonacci(I(inp['n']))",
    'inclusion_exclusion': """n = I(inp['n']); ds = ints(inp['divisors']); total = 0
for r in range(1, len(ds) + 1):
    for c in itertools.combinations(ds, r):
        total += (-1) ** (r + 1) * (n // math.lcm(*c))
return total, n - total""",
    'integer_partitions': "return sympy.npartitions(I(inp['n']))",
    'lattice_paths': "return math.comb(I(inp['right']) + I(inp['up']), I(inp['up']))",
    'lucas': "return sympy.lucas(I(inp['n']))",
    'multinomial': "cs = ints(inp['counts']); t = sum(cs); r = math.factorial(t)\nfor c in cs: r //= math.factorial(c)\nreturn r, t",
    'multisets': "n, k = I(inp['n']), I(inp['k']); return math.comb(n + k - 1, k)",
    'necklaces': "return necklaces(I(inp['beads']), I(inp['colours'])), bracelets(I(inp['beads']), I(inp['colours']))",
    'partitions_distinct': "return partitions_distinct(I(inp['n']))",
    'partitions_k': "return nT(I(inp['n']), I(inp['k']))",
    'permutations': "return math.perm(I(inp['n']), I(inp['k']))",
    'pigeonhole_max': "return -(-I(inp['items']) // I(inp['boxes']))",
    'pigeonhole_needed': "return I(inp['boxes']) * (I(inp['at_least']) - 1) + 1",
    'sequences_with_repetition': "return I(inp['n']) ** I(inp['k'])",
    'stars_and_bars': """t, v = I(inp['total']), I(inp['variables']); lo = I(inp.get('lower') or 0)
up = inp.get('upper'); t -= v * lo
if not up: return math.comb(t + v - 1, v - 1) if t >= 0 else 0
w = I(up) - lo + 1; s = 0
for j in range(v + 1):
    r = t - j * w
    if r < 0: break
    s += (-1) ** j * math.comb(v, j) * math.comb(r + v - 1, v - 1)
return s""",
    'stirling1': "n, k = I(inp['n']), I(inp['k']); s = stirling(n, k, kind=1); return s, (-1) ** (n - k) * s",
    'stirling2': "n, k = I(inp['n']), I(inp['k']); s = stirling(n, k); return s, math.factorial(k) * s",
    'word_arrangements': "w = [c for c in inp['word'].upper() if c.isalpha()]; c = collections.Counter(w); r = math.factorial(len(w))\nfor v in c.values(): r //= math.factorial(v)\nreturn r, len(w), sorted(c.items())",
    # cryptography
    'affine_cipher': """a, b = I(inp['a']), I(inp['b'])
if inp['mode'] == 'encrypt': return shift_text(inp['message'], lambda x, i: a * x + b)
ai = pow(a, -1, 26); return shift_text(inp['message'], lambda x, i: ai * (x - b))""",
    'caesar_cipher': "s = I(inp['shift']) * (1 if inp['mode'] == 'encrypt' else -1); return shift_text(inp['message'], lambda x, i: x + s)",
    'vigenere_cipher': """ks = [ord(c) - 65 for c in inp['key'].upper() if c.isalpha()]; sg = 1 if inp['mode'] == 'encrypt' else -1
out = []; j = 0
for c in inp['message'].upper():
    if 'A' <= c <= 'Z': out.append(chr((ord(c) - 65 + sg * ks[j % len(ks)]) % 26 + 65)); j += 1
    else: out.append(c)
return ''.join(out)""",
    'diffie_hellman': "p, g, a, b = I(inp['p']), I(inp['g']), I(inp['a']), I(inp['b']); A = pow(g, a, p); B = pow(g, b, p); return A, B, pow(B, a, p)",
    'elgamal_encrypt': "p, g, x, k, m = (I(inp[s]) for s in ('p', 'g', 'x', 'k', 'm')); h = pow(g, x, p); return h, pow(g, k, p), m * pow(h, k, p) % p",
    'rsa_decrypt': "return pow(I(inp['c']), I(inp['d']), I(inp['n']))",
    'rsa_decrypt_pq': "p, q, e = I(inp['p']), I(inp['q']), I(inp['e']); n = p * q; d = pow(e, -1, (p - 1) * (q - 1)); return pow(I(inp['c']), d, n), d, n",
    'rsa_encrypt': "return pow(I(inp['m']), I(inp['e']), I(inp['n']))",
    'rsa_keygen': "p, q, e = I(inp['p']), I(inp['q']), I(inp['e']); phi = (p - 1) * (q - 1); return p * q, phi, pow(e, -1, phi)",
    # graphs
    'articulation_points': "return sorted(nx.articulation_points(graph(inp['edges'])))",
    'bfs_order': "g = graph(inp['edges'], truthy(inp, 'directed')); return list(nx.bfs_tree(g, inp['source'].strip())), nx.single_source_shortest_path_length(g, inp['source'].strip())",
    'bipartite': "return nx.is_bipartite(graph(inp['edges']))",
    'bridges': "return list(nx.bridges(graph(inp['edges'])))",
    'chromatic_number': "g = graph(inp['edges']); k = 1\nwhile not colourable(g, k): k += 1\nreturn k",
    'clique_number': "return max(len(c) for c in nx.find_cliques(graph(inp['edges'])))",
    'connected_components': "return [sorted(c) for c in nx.connected_components(graph(inp['edges']))]",
    'cycle_rank': "g = graph(inp['edges']); return g.number_of_edges() - g.number_of_nodes() + nx.number_connected_components(g)",
    'dfs_order': "return list(nx.dfs_preorder_nodes(graph(inp['edges'], truthy(inp, 'directed')), inp['source'].strip()))",
    'directed_cycle': "return not nx.is_directed_acyclic_graph(graph(inp['edges'], True))",
    'eulerian': "g = graph(inp['edges']); return [v for v in g if g.degree(v) % 2], nx.is_connected(g), nx.is_eulerian(g), nx.has_eulerian_path(g)",
    'girth': "return girth(graph(inp['edges']))",
    'graph_degrees': "g = graph(inp['edges']); d = dict(g.degree()); return g.number_of_nodes(), g.number_of_edges(), d, sorted(d.values(), reverse=True)",
    'graph_diameter': "g = graph(inp['edges']); e = nx.eccentricity(g); return nx.diameter(g, e), nx.radius(g, e), nx.center(g, e), nx.periphery(g, e)",
    'graph_triangles': "return sum(nx.triangles(graph(inp['edges'])).values()) // 3",
    'graphical_sequence': "return nx.is_graphical(ints(inp['degrees']))",
    'hamiltonian_cycle': "return hamiltonian(graph(inp['edges']))",
    'independence_number': "g = graph(inp['edges']); return max(len(c) for c in nx.find_cliques(nx.complement(g)))",
    'is_tree': "return nx.is_tree(graph(inp['edges']))",
    'prufer_decode': "s = [x - 1 for x in ints(inp['sequence'])]; return sorted(nx.from_prufer_sequence(s).edges())",
    'prufer_encode': "g = graph(inp['edges']); g = nx.relabel_nodes(g, {v: int(v) - 1 for v in g}); return nx.to_prufer_sequence(g)",
    'spanning_tree_count': "g = graph(inp['edges']); L = sympy.Matrix(nx.laplacian_matrix(g).toarray().tolist()); return L[1:, 1:].det(method='bareiss')",
    'strongly_connected': "return [sorted(c) for c in nx.strongly_connected_components(graph(inp['edges'], True))]",
    'topological_sort': "return list(nx.lexicographical_topological_sort(graph(inp['edges'], True)))",
    'walks_count': "g = graph(inp['edges'], truthy(inp, 'directed')); return sq_free_walks(g, inp['source'].strip(), inp['target'].strip(), I(inp['length']))",
    # logic
    'logic_contradiction': "e, _ = formula(inp['formula']); return not satisfiable(e)",
    'logic_equivalence': "a, _ = formula(inp['formula1']); b, _ = formula(inp['formula2']); return not satisfiable(Xor(a, b))",
    'logic_evaluate': """e, vs = formula(inp['formula']); vals = {}
for part in inp['assignment'].split(','):
    k, v = part.split('='); vals[sympy.Symbol(k.strip())] = v.strip().lower() in ('true', '1', 't')
return bool(e.subs(vals))""",
    'logic_satisfiable': "e, _ = formula(inp['formula']); ms = list(satisfiable(e, all_models=True)); return len([m for m in ms if m]), ms[0]",
    'logic_tautology': "e, _ = formula(inp['formula']); return not satisfiable(Not(e))",
    'minimal_cnf': "e, _ = formula(inp['formula']); return simplify_logic(e, 'cnf', force=True)",
    'minimal_dnf': "e, _ = formula(inp['formula']); return simplify_logic(e, 'dnf', force=True)",
    'minimal_sop_minterms': "n = I(inp['variables']); vs = sympy.symbols('A0:%d' % n); return SOPform(vs, ints(inp['minterms']), ints(inp.get('dont_cares') or ''))",
    'truth_table': "e, vs = formula(inp['formula']); return [v for _, v in truth_table(e, vs)]",
    # modular arithmetic
    'crt': "from sympy.ntheory.modular import crt\nreturn crt(ints(inp['moduli']), ints(inp['residues']))",
    'discrete_log': "from sympy.ntheory import discrete_log\nm = I(inp['modulus']); return discrete_log(m, I(inp['target']) % m, I(inp['base']) % m)",
    'linear_congruence': "a, b, m = I(inp['a']), I(inp['b']), I(inp['m']); g = math.gcd(a, m)\nif b % g: return None\nreturn (b // g) * pow(a // g, -1, m // g) % (m // g), g, m // g",
    'mod_inverse': "return pow(I(inp['a']), -1, I(inp['m']))",
    'mod_pow': "return pow(I(inp['base']), I(inp['exponent']), I(inp['modulus']))",
    'mod_reduce': "return divmod(I(inp['a']), I(inp['m']))",
    'multiplicative_order': "return sympy.n_order(I(inp['a']), I(inp['n']))",
    'primitive_root': "return sympy.primitive_root(I(inp['p']))",
    # number representations
    'base_convert': """x = int(inp['digits'].strip(), I(inp['from_base'])); b = I(inp['to_base']); d = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'; s = ''
y = abs(x)
while True:
    y, r = divmod(y, b); s = d[r] + s
    if not y: break
return ('-' if x < 0 else '') + s, x""",
    'twos_complement': "n, b = I(inp['n']), I(inp['bits']); u = n & ((1 << b) - 1); return format(u, '0%db' % b), u",
    # number theory
    'carmichael_lambda': "return sympy.reduced_totient(I(inp['n']))",
    'cf_rational': "return continued_fraction(sympy.Rational(I(inp['numerator']), I(inp['denominator'])))",
    'cf_sqrt': "r = continued_fraction_periodic(0, 1, I(inp['d'])); return r[0], len(r[1])",
    'divisor_functions': "n = I(inp['n']); ds = sympy.divisors(n); s = sum(ds); return len(ds), s, s - n, ds",
    'euler_phi': "return sympy.totient(I(inp['n']))",
    'extended_gcd': "return igcdex(I(inp['a']), I(inp['b']))",
    'gcd_lcm': "xs = ints(inp['numbers']); return math.gcd(*xs), math.lcm(*xs)",
    'integer_sqrt': "n = I(inp['n']); r = math.isqrt(n); return r, n - r * r, r * r == n",
    'is_prime': "n = I(inp['n']); p = sympy.isprime(n); return p, (n if p else (min(sympy.factorint(n)) if n > 1 else None))",
    'jacobi_symbol': "return sympy.jacobi_symbol(I(inp['a']), I(inp['n']))",
    'legendre_symbol': "return sympy.legendre_symbol(I(inp['a']) % I(inp['p']), I(inp['p']))",
    'linear_diophantine': "a, b, c = I(inp['a']), I(inp['b']), I(inp['c']); x, y, g = igcdex(a, b)\nif c % g: return False\nreturn True, x * (c // g), y * (c // g), b // g, a // g",
    'mobius': "return sympy.mobius(I(inp['n']))",
    'next_prime': "return sympy.nextprime(I(inp['n']))",
    'nth_prime': "return sympy.prime(I(inp['n']))",
    'pell_equation': "return diop_DN(I(inp['d']), 1)[0]",
    'previous_prime': "return sympy.prevprime(I(inp['n']))",
    'prime_counting': "return sympy.primepi(I(inp['x']))",
    'prime_factorization': "return sympy.factorint(I(inp['n']))",
    'sqrt_mod': "return sympy.sqrt_mod(I(inp['a']), I(inp['p']), all_roots=True)",
    'two_squares': "n = I(inp['n']); reps = sorted(sum_of_squares(n, 2, zeros=True)) if n else [(0, 0)]; return reps, len(reps)",
}


def graph_text(pairs, arrow='-'):
    return ', '.join('%s%s%s' % (a, arrow, b) for a, b in pairs)


def complete(n):
    return [(a, b) for a in range(1, n + 1) for b in range(a + 1, n + 1)]


def path(n):
    return [(a, a + 1) for a in range(1, n)]


def grid(w, h):
    name = lambda x, y: 'v%d_%d' % (x, y)
    out = []
    for x in range(w):
        for y in range(h):
            if x + 1 < w: out.append((name(x, y), name(x + 1, y)))
            if y + 1 < h: out.append((name(x, y), name(x, y + 1)))
    return out


def random_pairs(n, percent, seed, directed=False):
    import random
    rng = random.Random(seed)
    return [(a, b) for a in range(1, n + 1) for b in range(1, n + 1)
            if (a < b or (directed and a != b)) and rng.random() * 100 < percent]


def dag(n):
    return [(a, b) for a in range(1, n + 1) for b in range(a + 1, min(n, a + 5) + 1)]


def tree(n):
    return [((v - 2) // 2 + 1, v) for v in range(2, n + 1)]


LONG_TEXT = ('THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ' * 50)[:2000]  # messages take 2000 characters
BIG = '1000000000000000'
P15 = '999999999999989'     # the largest prime below 10^15
P12 = '999999999989'        # the largest prime below 10^12
N2 = str(31622743 * 31622741)  # the two largest primes below sqrt(10^15)

# The worst valid input of each capability: the largest (or slowest) input
# it accepts, as the texts a form sends.
WORST = {
    'bell': {'n': '200'}, 'bernoulli': {'n': '200'},
    'binomial_term': {'a': '1', 'b': '-1', 'n': '1000', 'k': '500'},  # coefficients stop at 10^300
    'bracelets': {'beads': '60', 'colours': '60'}, 'catalan': {'n': '500'},
    'combinations': {'n': '1000', 'k': '500'}, 'derangements': {'n': '170'},
    'fibonacci': {'n': '1000'},
    'inclusion_exclusion': {'n': BIG, 'divisors': '2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37'},
    'integer_partitions': {'n': '2000'}, 'lattice_paths': {'right': '500', 'up': '500'},  # right + up at most 1000
    'lucas': {'n': '1000'}, 'multinomial': {'counts': ', '.join(['6'] * 25 + ['4', '4', '4', '4', '4'])},  # counts add up to at most 170
    'multisets': {'n': '1000', 'k': '250'},  # results stop at 10^300
    'necklaces': {'beads': '60', 'colours': '60'},
    'partitions_distinct': {'n': '1000'}, 'partitions_k': {'n': '300', 'k': '150'},
    'permutations': {'n': '170', 'k': '170'},
    'pigeonhole_max': {'items': BIG, 'boxes': '999999999999999'},
    'pigeonhole_needed': {'boxes': BIG, 'at_least': BIG},
    'sequences_with_repetition': {'n': '1000000', 'k': '49'},  # results stop at 10^300
    'stars_and_bars': {'total': '2000', 'variables': '50', 'lower': '3', 'upper': '60'},
    'stirling1': {'n': '100', 'k': '50'}, 'stirling2': {'n': '100', 'k': '50'},
    'word_arrangements': {'word': 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' * 6 + 'ABCDEFGHIJKLMN'},  # at most 170 letters
    'affine_cipher': {'message': LONG_TEXT, 'a': '999997', 'b': '-1000000', 'mode': 'decrypt'},
    'caesar_cipher': {'message': LONG_TEXT, 'shift': '-1000000', 'mode': 'decrypt'},
    'vigenere_cipher': {'message': LONG_TEXT, 'key': 'LEMONADEWITHSUGAR', 'mode': 'decrypt'},
    'diffie_hellman': {'p': P15, 'g': '999999999999988', 'a': '999999999999987', 'b': '999999999999986'},
    'elgamal_encrypt': {'p': P15, 'g': '3', 'x': '999999999999987', 'k': '999999999999986', 'm': '999999999999985'},
    'rsa_decrypt': {'c': '999999999999987', 'd': '999999999999999', 'n': BIG},
    'rsa_decrypt_pq': {'c': '123456789012', 'p': '31622743', 'q': '31622741', 'e': '65537'},
    'rsa_encrypt': {'m': '999999999999987', 'e': '999999999999999', 'n': BIG},
    'rsa_keygen': {'p': '31622743', 'q': '31622741', 'e': '65537'},
    'articulation_points': {'edges': graph_text(path(400))},
    'bfs_order': {'edges': graph_text(complete(400)), 'source': '1'},
    'bipartite': {'edges': graph_text([(a, b) for a in range(1, 201) for b in range(201, 401)])},
    'bridges': {'edges': graph_text(path(400))},
    'chromatic_number': {'edges': graph_text(random_pairs(12, 60, 5))},
    'clique_number': {'edges': graph_text(random_pairs(60, 50, 6))},
    'connected_components': {'edges': graph_text(complete(400))},
    'cycle_rank': {'edges': graph_text(complete(400))},
    'dfs_order': {'edges': graph_text(complete(400)), 'source': '1'},
    'directed_cycle': {'edges': graph_text(dag(400), '->')},
    'eulerian': {'edges': graph_text(complete(399))},
    'girth': {'edges': graph_text(path(400) + [(400, 1)])},
    'graph_degrees': {'edges': graph_text(complete(400))},
    'graph_diameter': {'edges': graph_text(path(400))},
    'graph_triangles': {'edges': graph_text(complete(400))},
    'graphical_sequence': {'degrees': ', '.join(['1999'] * 2000)},
    'hamiltonian_cycle': {'edges': graph_text(path(12))},
    'independence_number': {'edges': graph_text(random_pairs(60, 50, 7))},
    'is_tree': {'edges': graph_text(tree(400))},
    'prufer_decode': {'sequence': ', '.join(str(1 + i % 400) for i in range(398))},
    'prufer_encode': {'edges': graph_text(tree(400))},
    'spanning_tree_count': {'edges': graph_text(complete(60))},
    'strongly_connected': {'edges': graph_text(random_pairs(400, 5, 8, True), '->')},
    'topological_sort': {'edges': graph_text(dag(400), '->')},
    'walks_count': {'edges': graph_text(complete(400)), 'source': '1', 'target': '2', 'length': '200'},
    'logic_contradiction': {'formula': ' & '.join('(a%d | ~a%d)' % (i, (i + 1) % 12) for i in range(12)) + ' & ~a0 & a1'},
    'logic_equivalence': {'formula1': ' | '.join('a%d' % i for i in range(12)), 'formula2': '~(' + ' & '.join('~a%d' % i for i in range(12)) + ')'},
    'logic_evaluate': {'formula': ' & '.join('(a%d -> a%d)' % (i, (i + 1) % 12) for i in range(12)),
                       'assignment': ', '.join('a%d = true' % i for i in range(12))},
    'logic_satisfiable': {'formula': ' & '.join('(a%d | a%d)' % (i, (i + 1) % 12) for i in range(12))},
    'logic_tautology': {'formula': ' | '.join('(a%d & ~a%d)' % (i, (i + 1) % 12) for i in range(12))},
    'minimal_cnf': {'formula': ' & '.join('(a%d | b%d | ~c)' % (i, i) for i in range(2)) + ' & (c | a0)'},
    'minimal_dnf': {'formula': ' | '.join('(a%d & b%d & ~c)' % (i, i) for i in range(2)) + ' | (c & a0)'},
    'minimal_sop_minterms': {'minterms': ', '.join(str(i) for i in range(64) if bin(i).count('1') % 2),
                             'variables': '6', 'dont_cares': ''},
    'truth_table': {'formula': ' & '.join('(a%d -> a%d)' % (i, (i + 1) % 12) for i in range(12))},
    'crt': {'residues': ', '.join(str(i) for i in range(1, 13)),  # at most 12 congruences
            'moduli': '999983, 999979, 999961, 999959, 999953, 999931, 999917, 999907, 999883, 999863, 999853, 999809'},
    'discrete_log': {'base': '2', 'target': '499999999995', 'modulus': P12},
    'linear_congruence': {'a': '999999999999999', 'b': '-999999999999999', 'm': BIG},
    'mod_inverse': {'a': '123456789012345', 'm': P15},
    'mod_pow': {'base': '-999999999999999', 'exponent': BIG, 'modulus': P15},
    'mod_reduce': {'a': '-' + BIG, 'm': P15},
    'multiplicative_order': {'a': '3', 'n': P15},
    'primitive_root': {'p': P12},
    'base_convert': {'digits': 'Z' * 192, 'from_base': '36', 'to_base': '2'},  # values stop at 10^300
    'twos_complement': {'n': '-' + BIG, 'bits': '64'},
    'carmichael_lambda': {'n': N2},
    'cf_rational': {'numerator': '999999999999999', 'denominator': '618033988749894'},
    'cf_sqrt': {'d': '999999989179'},
    'divisor_functions': {'n': '963761198400'},
    'euler_phi': {'n': N2},
    'extended_gcd': {'a': '999999999999999', 'b': '618033988749894'},
    'gcd_lcm': {'numbers': ', '.join(str(999999999999999 - 7 * i) for i in range(20))},
    'integer_sqrt': {'n': '999999999999999'},
    'is_prime': {'n': P15},
    'jacobi_symbol': {'a': '-999999999999999', 'n': '999999999999997'},
    'legendre_symbol': {'a': '-999999999999999', 'p': P15},
    'linear_diophantine': {'a': '999999999999999', 'b': '-618033988749894', 'c': BIG},
    'mobius': {'n': N2},
    'next_prime': {'n': '999999999999990'},
    'nth_prime': {'n': '300000'},
    'pell_equation': {'d': '991'},
    'previous_prime': {'n': BIG},
    'prime_counting': {'x': '5000000'},
    'prime_factorization': {'n': N2},
    'sqrt_mod': {'a': '2', 'p': P15},
    'two_squares': {'n': '999999998000'},
}

RUNNER = r'''
from sympy.core.cache import clear_cache
from sympy.functions.combinatorial import numbers as _numbers, factorials as _factorials

# Besides its cache, sympy keeps tables that grow with use and that
# clear_cache does not reach: the lists of its recurrence memos (bell,
# partition numbers, fibonacci polynomials, ...), bernoulli's table and the prime
# sieve. Each call starts with them as a fresh process has them.
def _memo_lists():
    found = []
    for mod in (_numbers, _factorials):
        found += [(v, len(v)) for k, v in vars(mod).items() if k.startswith('_') and isinstance(v, list)]
        for obj in vars(mod).values():
            for c in [obj] + list(getattr(obj, '__dict__', {}).values()):
                f = getattr(c, '__func__', c)
                if not callable(f) or not getattr(f, '__wrapped__', None): continue
                for cell in getattr(f, '__closure__', None) or ():
                    try: v = cell.cell_contents
                    except ValueError: continue
                    if isinstance(v, list): found.append((v, len(v)))
    return found
_MEMOS = _memo_lists()
_BERNOULLI = (dict(sympy.bernoulli._cache), dict(sympy.bernoulli._highest))
def forget():
    clear_cache()
    for memo, length in _MEMOS: del memo[length:]
    sympy.bernoulli._cache = dict(_BERNOULLI[0]); sympy.bernoulli._highest = dict(_BERNOULLI[1])
    sympy.sieve._reset()

# One call as a request: from the request text (as run_json_request gets it)
# to the answer as text (as the result shows it).
def answer(text):
    inp = {k: str(v) for k, v in json.loads(text)['inputs'].items()}
    return str(peer(inp))

def timed(text, budget=0.25, cap=2001):
    answer(text)  # warm-up, as on our side
    times = []
    total = 0.0
    while len(times) < cap:
        forget()
        t0 = time.perf_counter(); answer(text); t = time.perf_counter() - t0
        times.append(t); total += t
        if (len(times) >= 5 and total >= budget) or (len(times) >= 3 and total >= 2.0): break
    return statistics.median(times)
cases = json.loads(sys.stdin.read())
out = {}
for label, text in cases.items():
    try:
        out[label] = timed(text)
    except Exception as e:
        out[label] = 'error: %s: %s' % (type(e).__name__, str(e)[:60])
print(json.dumps(out))
'''


def peer_program(key):
    body = PEERS[key].split('\n')
    return PRELUDE + '\ndef peer(inp):\n' + '\n'.join('    ' + line for line in body) + '\n' + RUNNER


def run_peer(key, cases, timeout):
    try:
        p = subprocess.run([sys.executable, '-c', peer_program(key)], input=json.dumps(cases),
                           capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {label: 'timeout' for label in cases}
    if p.returncode != 0:
        msg = (p.stderr.strip().splitlines() or ['failed'])[-1][:70]
        return {label: 'error: ' + msg for label in cases}
    return json.loads(p.stdout)


ROUNDS = 3     # rounds of ours-then-peer per quick input
QUICK = 0.01   # seconds: inputs slower than this on either side get one round


def time_ours(tool, requests):
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        for label, request in requests:
            f.write('%s\t%s\n' % (label, request))
        name = f.name
    try:
        out = subprocess.run([tool, 'time', name], capture_output=True, text=True, check=True).stdout
    finally:
        os.unlink(name)
    result = {}
    for line in out.splitlines():
        label, seconds, runs, code, answer = (line.split('\t') + [''] * 5)[:5]
        result[label] = (float(seconds), code, answer)
    return result


def fmt_time(t):
    if isinstance(t, str):
        return t[:12]
    if t < 1e-3:
        return '%.1f us' % (t * 1e6)
    if t < 1.0:
        return '%.2f ms' % (t * 1e3)
    return '%.3f s' % t


def ratio_text(peer, ours, timeout):
    if peer == 'timeout':
        return '>%.0f' % (timeout / ours)  # the peer took longer than the whole allowance
    if isinstance(peer, str):
        return 'n/a'
    return '%.2f' % (peer / ours)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else 'build'
    only = None
    timeout = 60.0
    cpu = None
    args = sys.argv[2:]
    while args:
        a = args.pop(0)
        if a == '--only': only = set(args.pop(0).split(','))
        elif a == '--timeout': timeout = float(args.pop(0))
        elif a == '--cpu': cpu = int(args.pop(0))
    tool = os.path.join(build, 'bench', 'velmora_peer')
    examples = {}
    for line in subprocess.run([tool, 'examples'], capture_output=True, text=True, check=True).stdout.splitlines():
        key, request = line.split('\t', 1)
        examples[key] = json.loads(request)
    keys = sorted(k for k in examples if only is None or k in only)
    missing = [k for k in keys if k not in PEERS or k not in WORST]
    if missing:
        print('no peer or worst input for: ' + ', '.join(missing))
        keys = [k for k in keys if k not in missing]

    # Every process started from here on (ours and the peers) runs on this
    # one processor; the slow requests below get them all back.
    all_cpus = os.sched_getaffinity(0)
    if cpu is None:
        cpu = fastest_cpu(all_cpus)
    os.sched_setaffinity(0, {cpu})

    load = open('/proc/loadavg').read().split()[:3]
    print('Peer comparison (load %s, both sides on processor %d): median single requests through run_json_request' % (
        ' '.join(load), cpu))
    print('against the same', end=' ')
    print('computation in python3 %s with sympy %s / networkx %s, a fresh process per capability.' % (
        sys.version.split()[0], module_version('sympy'), module_version('networkx')))
    print('ratio = peer time / our time (above 1.00: we are faster); quick inputs: the median of three rounds.\n')
    header = '%-27s %11s %11s %7s  %11s %11s %7s  %s' % ('capability', 'example', 'peer', 'ratio', 'worst', 'peer',
                                                         'ratio', 'worst outcome')
    print(header)
    print('-' * len(header))
    below = []
    for key in keys:
        request = examples[key]
        worst = {'key': key, 'inputs': WORST[key], 'target': None}
        texts = {'example': json.dumps(request, ensure_ascii=False), 'worst': json.dumps(worst, ensure_ascii=False)}
        # Rounds of ours then the peer, back to back: the machine's speed
        # drifts over seconds, so each round's ratio compares times taken
        # close together; the ratio shown is the median round's. Inputs that
        # take either side over QUICK seconds get one round.
        times = {label: ([], []) for label in texts}  # label -> (ours, peer) per round
        ours = {}
        for round_number in range(ROUNDS):
            labels = [label for label in texts
                      if round_number == 0 or all(not isinstance(t, str) and t < QUICK for t in
                                                  (times[label][0][0], times[label][1][0]))]
            if not labels:
                break
            ours_round = time_ours(tool, [(label, texts[label]) for label in labels])
            for label in labels:
                ours.setdefault(label, ours_round[label])
                times[label][0].append(ours_round[label][0])
                times[label][1].append(run_peer(key, {label: texts[label]}, timeout)[label])
        cells = []
        for label in ('example', 'worst'):
            code = ours[label][1]
            mine, theirs = times[label]
            t = statistics.median(mine)
            if any(isinstance(x, str) for x in theirs):
                p = next(x for x in theirs if isinstance(x, str))
                r = ratio_text(p, t, timeout)
            else:
                p = statistics.median(theirs)
                ratio = statistics.median(b / a for a, b in zip(mine, theirs))
                r = '%.2f' % ratio
                if ratio < 1.0:
                    below.append('%s (%s)' % (key, label))
            cells += [fmt_time(t), fmt_time(p), r]
        worst_code, worst_answer = ours['worst'][1], ours['worst'][2]
        note = worst_code if worst_code == 'SOLVED' else '%s: %s' % (worst_code, worst_answer)
        print('%-27s %11s %11s %7s  %11s %11s %7s  %s' % (key, *cells, note))
        sys.stdout.flush()
    print('\nbelow 1.00: ' + (', '.join(below) if below else 'none'))

    # The four slow requests and the window's wait for cf_sqrt, with every
    # processor (cf_sqrt's check uses up to four threads).
    os.sched_setaffinity(0, all_cpus)
    print('\nSlow requests (median through run_json_request; load %s):' % ' '.join(open('/proc/loadavg').read().split()[:3]))
    slow = [
        ('walks_count K400 as text, length 200', 'walks_count', WORST['walks_count'], 0.3),
        ('cf_sqrt d = 999999989179', 'cf_sqrt', {'d': '999999989179'}, 0.5),
        ('discrete_log 2, 499999999995 mod 999999999989', 'discrete_log', WORST['discrete_log'], 0.15),
        ('girth 400-vertex path', 'girth', {'edges': graph_text(path(400))}, 0.03),
        ('girth 400-vertex cycle', 'girth', {'edges': graph_text(path(400) + [(400, 1)])}, 0.03),
    ]
    ours = time_ours(tool, [(str(i), json.dumps({'key': k, 'inputs': inp, 'target': None}))
                            for i, (_, k, inp, _) in enumerate(slow)])
    for i, (name, _, _, target) in enumerate(slow):
        t, code, _ = ours[str(i)]
        print('  %-48s %10s  target < %s  %s' % (name, fmt_time(t), fmt_time(target), code))
    w = subprocess.run([tool, 'window', 'cf_sqrt', 'd=999999989179'], capture_output=True, text=True).stdout.split('\t')
    if len(w) >= 5:
        print('  %-48s %10s  target < 1.000 s  (%s, the solve alone %s)' % (
            'cf_sqrt window wait (solve + figures)', fmt_time(float(w[1])), w[4].strip(), fmt_time(float(w[2]))))

    os.sched_setaffinity(0, {cpu})
    print('\nPer-request overhead of the one-line capabilities (worked examples, median, microseconds, processor %d):'
          % cpu)
    print('  %-20s %10s %10s %10s %12s %12s' % ('capability', 'bridge', 'solve', 'own work', 'solve-own', 'bridge-own'))
    out = subprocess.run([tool, 'overhead'], capture_output=True, text=True).stdout
    for line in out.splitlines():
        key, bridge, solve, own = line.split('\t')
        b, s, o = float(bridge), float(solve), float(own)
        print('  %-20s %10.2f %10.2f %10.2f %12.2f %12.2f' % (key, b, s, o, s - o, b - o))


def loop_seconds():
    """The median time of a fixed small loop on the processor we run on."""
    import time, statistics
    times = []
    for _ in range(15):
        t0 = time.perf_counter()
        total = 0
        for i in range(20000):
            total += i * i % 7
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def fastest_cpu(cpus):
    """The processor of `cpus` that runs a small loop fastest: the median of
    five rounds that visit every processor in turn, so a burst of interrupts
    on one of them does not decide."""
    import statistics
    times = {cpu: [] for cpu in cpus}
    for _ in range(5):
        for cpu in sorted(cpus):
            os.sched_setaffinity(0, {cpu})
            times[cpu].append(loop_seconds())
    return min(sorted(cpus), key=lambda cpu: statistics.median(times[cpu]))


def module_version(name):
    try:
        return __import__(name).__version__
    except Exception:
        return '(missing)'


if __name__ == '__main__':
    main()
