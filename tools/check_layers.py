#!/usr/bin/env python3
"""Checks that every source folder includes only itself and the folders below it.

usage: check_layers.py ROOT

ROOT/layers.txt lists the layer folders bottom-up, one line per rank (peers
share a line). Each quoted #include of a file in a layer folder is looked up
beside the including file, then under each library's src/ root (the folder
two levels above a layer, e.g. ze-engine/src); the header's layer must rank
below the includer's, or be the same folder. A violation prints
"file: includes layer X from layer Y" and the run exits 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_layers(root):
    ranks = {}
    with open(os.path.join(root, 'layers.txt'), encoding='utf-8') as f:
        rank = 0
        for line in f:
            line = line.split('#', 1)[0].split()
            if not line:
                continue
            for folder in line:
                ranks[folder.rstrip('/')] = rank
            rank += 1
    return ranks


def layer_of(path, ranks):
    """The longest layer folder that holds path (relative to the root), or None."""
    best = None
    for folder in ranks:
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    ranks = read_layers(root)
    include_roots = sorted({os.path.dirname(folder) for folder in ranks})
    faults = []
    for folder in ranks:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.inc')):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                here = layer_of(path, ranks)
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    candidates = [os.path.normpath(os.path.join(os.path.dirname(path), target))]
                    candidates += [os.path.join(r, target) for r in include_roots]
                    found = next((c for c in candidates if os.path.isfile(os.path.join(root, c))), None)
                    if found is None:
                        faults.append(f'{path}: includes "{target}", which is in no layer')
                        continue
                    there = layer_of(found, ranks)
                    if there is None:
                        faults.append(f'{path}: includes "{target}", which is in no layer')
                    elif there != here and ranks[there] >= ranks[here]:
                        faults.append(f'{path}: includes layer {there} from layer {here}')
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f'layers: {len(ranks)} folders, every include points downward')
    return 0


if __name__ == '__main__':
    sys.exit(main())
