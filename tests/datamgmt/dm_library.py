#!/usr/bin/env python3
"""A file server's library for the data-management tests, written from the wire rules alone.

Usage: dm_library.py <directory> <idle seconds> [quiet]

The library lives in <directory>/library.json: {"GROUP|SUBGROUP": [[name, code, hex], ...]},
in the order the server sends its lists; code is the model's protection code (4 none, 1
read only, 5 to 7 the protected kinds), hex the model's bytes. <directory>/rules.json, when
present, is a list of rules {"family": "QM", "group": "G2", "name": "M1", "rc": 2002} or with
"close": true, each matching a request of that family (and group and name, when given):
the request is answered with the return code, or its connection is closed unanswered.

Every request is printed on one line: the family, then its group, subgroup and name fields
(and the target fields of a copy, the request word of a permission change in hexadecimal).
With "quiet" nothing is printed but the port. The server ends when a connection closes
before it sends anything (the test's end), or when no connection comes for the idle seconds.
"""
import json
import os
import socket
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'remotefs'))
from kfs_peer import decode, encode, read_message  # noqa: E402

FAMILIES = {1000: 'GM', 1010: 'PM', 1020: 'GL', 1029: 'DM', 1037: 'QM', 1045: 'CR', 1056: 'SF'}
RESPONSE = {1000: (1006, 1007), 1010: (1018, 1019), 1020: (1025, 1026), 1029: (1035, 1036),
            1037: (1043, 1044), 1045: (1054, 1055), 1056: (1063, 1064)}
MARKS = {1: 'R', 5: 'S', 6: 'T', 7: 'U'}
ENTLEN = 24
QUIET = len(sys.argv) > 3 and sys.argv[3] == 'quiet'


def text(values, oid):
    v = values.get(oid, b'')
    if isinstance(v, list):
        return ''
    return v.rstrip(b' ').decode('latin-1')


def load(directory, name):
    try:
        with open(os.path.join(directory, name)) as f:
            return json.load(f)
    except OSError:
        return [] if name == 'rules.json' else {}


def save(directory, lib):
    tmp = os.path.join(directory, 'library.json.tmp')
    with open(tmp, 'w') as f:
        json.dump(lib, f, separators=(',', ':'))
    os.replace(tmp, os.path.join(directory, 'library.json'))


def find(lib, key, name):
    for m in lib.get(key, []):
        if m[0] == name:
            return m
    return None


def results(family):
    return (10, [(11, [family]), (12, [0]), (13, [0])])


def answer(family, rc, extra=()):
    rsp, code = RESPONSE[family]
    return encode(2, [results(family), (rsp, [(code, [rc])] + list(extra))])


def serve_one(directory, request):
    (_, members), = decode(request)
    family, fields = members[0]
    if family == 102:
        # The version request that a log-on sends: the server's version text.
        return encode(2, [results(family), (202, b'1.11')])
    values = dict(fields)
    fam = FAMILIES.get(family, str(family))
    group, subgroup = text(values, family + 3), text(values, family + 4)
    key = group + '|' + subgroup
    if family == 1045:
        name, newname = text(values, 1052), text(values, 1053)
        tkey = text(values, 1050) + '|' + text(values, 1051)
        line = [fam, group, subgroup, name, text(values, 1050), text(values, 1051), newname]
        # A copy under the model's own name carries no target name.
        newname = newname or name
    elif family == 1056:
        name = text(values, 1061)
        line = [fam, group, subgroup, name, values.get(1062, b'').hex()]
    elif family == 1020:
        name = ''
        line = [fam, group, subgroup]
    else:
        name = text(values, family + 5)
        line = [fam, group, subgroup, name]
    if not QUIET:
        print(' '.join(line), flush=True)
    for r in load(directory, 'rules.json'):
        if r.get('family') != fam:
            continue
        if 'group' in r and r['group'] != group:
            continue
        if 'name' in r and r['name'] != name:
            continue
        if r.get('close'):
            return None
        return answer(family, r.get('rc', 0))
    lib = load(directory, 'library.json')
    if family == 1020:
        listing = b''.join((m[0].encode('latin-1').ljust(20) +
                            MARKS.get(m[1], ' ').encode()).ljust(ENTLEN, b' ')
                           for m in lib.get(key, []))
        extra = [(1027, [len(listing), ENTLEN])]
        if listing:
            extra.append((1028, listing))
        return answer(family, 0, extra)
    model = find(lib, key, name)
    if family == 1037:
        return answer(family, 0 if model else 527)
    if family == 1029:
        if not model:
            return answer(family, 2010)
        lib[key].remove(model)
        save(directory, lib)
        return answer(family, 0)
    if family == 1045:
        if not model:
            return answer(family, 2010)
        same = tkey == key
        if same and model[1] != 4:
            return answer(family, 2012)
        old = find(lib, tkey, newname)
        if same:
            if old and old is not model:
                lib[tkey].remove(old)
            model[0] = newname
        elif old:
            # A replaced model keeps its place in the list.
            old[1], old[2] = model[1], model[2]
        else:
            lib.setdefault(tkey, []).append([newname, model[1], model[2]])
        save(directory, lib)
        return answer(family, 0)
    if family == 1056:
        if not model:
            return answer(family, 2010)
        # The request word, big-endian: the level bits, bit 31 for a removal.
        word = struct.unpack('>I', values.get(1062, b'\0\0\0\0')[:4].ljust(4, b'\0'))[0]
        levels = {2: 1, 6: 5, 14: 6, 30: 7}
        model[1] = 4 if word & 0x80000000 else levels.get(word, model[1])
        save(directory, lib)
        return answer(family, 0)
    if family == 1010:
        count = values.get(1016, [0])[0]
        words = values.get(1017, [b''])
        data = struct.pack('>%di' % (len(words) - 1), *words[:-1]) + words[-1]
        old = find(lib, key, name)
        if old:
            old[2] = data[:count].hex()
        else:
            lib.setdefault(key, []).append([name, 4, data[:count].hex()])
        save(directory, lib)
        return answer(family, 0)
    if family == 1000:
        if not model:
            return answer(family, 2010)
        data = bytes.fromhex(model[2])
        body = encode(1007, [0]) + encode(1008, [len(data)]) + \
            struct.pack('>ii', 8 + len(data), 1009) + data
        inner = encode(*results(family)) + struct.pack('>ii', 8 + len(body), 1006) + body
        return struct.pack('>ii', 8 + len(inner), 2) + inner
    return answer(family, 2029)


def main():
    directory, idle = sys.argv[1], float(sys.argv[2])
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    lst.bind(('127.0.0.1', 0))
    lst.listen(5)
    print(lst.getsockname()[1], flush=True)
    lst.settimeout(idle)
    try:
        while True:
            c, _ = lst.accept()
            c.settimeout(None)
            # A connection that closes before it sends a byte is the test's sign that it
            # has done with the library.
            if not c.recv(1, socket.MSG_PEEK):
                c.close()
                break
            try:
                reply = serve_one(directory, read_message(c))
                if reply is not None:
                    c.sendall(reply)
            except (EOFError, ValueError, OSError):
                pass
            c.close()
    except socket.timeout:
        pass


if __name__ == '__main__':
    main()
