#!/usr/bin/env python3
"""An independent peer of the protocol's TCP transport, written from the wire rules alone.

A message is the bytes of its top object: a 4-byte length (header included) and a 4-byte
id, big-endian, at every level; a composite's data is its members; the data words of
integer and user-type objects are big-endian, everything else travels as it is.

As a server it listens on 127.0.0.1 at an ephemeral port, prints the port and serves one
connection in the way its mode names. As a client it connects to a given server.
"""
import socket
import struct
import sys
import time

COMPOSITE = {1, 2, 10, 300, 310, 1000, 1006, 1010, 1018, 1020, 1025, 1029, 1035, 1037,
             1043, 1045, 1054, 1056, 1063}
WORDS = {11, 12, 13, 103, 203, 311, 312, 1007, 1008, 1016, 1019, 1026, 1036, 1044, 1055,
         1064, 104, 204, 313, 1009, 1017, 1027}


def decode(data, at=0, end=None):
    """The objects from at to end as (id, value) pairs; a composite's value is a list."""
    end = len(data) if end is None else end
    out = []
    while at < end:
        length, oid = struct.unpack_from('>ii', data, at)
        if length < 8 or at + length > end:
            raise ValueError('bad length %d at %d' % (length, at))
        body = data[at + 8:at + length]
        if oid in COMPOSITE:
            out.append((oid, decode(data, at + 8, at + length)))
        elif oid in WORDS:
            n = len(body) // 4
            out.append((oid, list(struct.unpack_from('>%di' % n, body)) + [body[4 * n:]]))
        else:
            out.append((oid, bytes(body)))
        at += length
    return out


def encode(oid, value):
    if oid in COMPOSITE:
        body = b''.join(encode(i, v) for i, v in value)
    elif oid in WORDS:
        body = struct.pack('>%di' % len(value), *value)
    else:
        body = value
    return struct.pack('>ii', 8 + len(body), oid) + body


def recv_exact(conn, n):
    data = b''
    while len(data) < n:
        piece = conn.recv(n - len(data))
        if not piece:
            raise EOFError
        data += piece
    return data


def read_message(conn):
    head = recv_exact(conn, 4)
    (length,) = struct.unpack('>i', head)
    return head + recv_exact(conn, length - 4)


def respond(request):
    """A response computed from the decoded request: the results hold the first member's
    id, the sum of the integers and the number of members; each user-type word comes back
    plus one; a text comes back reversed."""
    (top_id, members), = decode(request)
    ints = [v[0] for i, v in members if i in WORDS and i not in (104, 204) and len(v) > 1]
    out = [(10, [(11, [members[0][0] if members else 0]), (12, [sum(ints)]),
                 (13, [len(members)])])]
    for i, v in members:
        if i == 104:
            out.append((204, [w + 1 for w in v[:-1]]))
        elif i == 105:
            out.append((202, v[::-1]))
    return encode(2, out)


def library(directory, request):
    """The answer of the storing library to a PM or GM request."""
    (_, members), = decode(request)
    family, fields = members[0]
    values = dict(fields)
    base = 1010 if family == 1010 else 1000
    key = b'|'.join(values.get(base + k, b'').rstrip(b' ') for k in (3, 4, 5)).hex()
    path = directory + '/' + key
    results = (10, [(11, [family]), (12, [0]), (13, [0])])
    if family == 1010:
        # The model travels as data words: kept as the bytes that came.
        count = values.get(1016, [0])[0]
        words = values.get(1017, [b''])
        model = struct.pack('>%di' % (len(words) - 1), *words[:-1]) + words[-1]
        with open(path, 'wb') as f:
            f.write(model[:count])
        return encode(2, [results, (1018, [(1019, [0])])])
    try:
        with open(path, 'rb') as f:
            model = f.read()
    except OSError:
        return encode(2, [results, (1006, [(1007, [2010])])])
    # The model's bytes go back as they were kept (a length that is no whole number of
    # words included).
    body = encode(1007, [0]) + encode(1008, [len(model)]) + struct.pack('>ii', 8 + len(model), 1009) + model
    answer = encode(*results) + struct.pack('>ii', 8 + len(body), 1006) + body
    return struct.pack('>ii', 8 + len(answer), 2) + answer


def serve(mode, args):
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    lst.bind(('127.0.0.1', 0))
    lst.listen(5)
    print(lst.getsockname()[1], flush=True)
    if mode == 'count':
        # Counts the connections that arrive within the given seconds.
        lst.settimeout(float(args[0]))
        n = 0
        try:
            while True:
                c, _ = lst.accept()
                n += 1
                c.close()
        except socket.timeout:
            pass
        print(n, flush=True)
        return
    if mode == 'servefile':
        # Answers every connection with the bytes of the given file, whatever the request
        # was, until no connection comes for the given seconds.
        with open(args[0], 'rb') as f:
            answer = f.read()
        lst.settimeout(float(args[1]))
        try:
            while True:
                c, _ = lst.accept()
                c.settimeout(None)
                read_message(c)
                c.sendall(answer)
                c.close()
        except socket.timeout:
            pass
        return
    if mode == 'store':
        # A library: keeps the model of each PM request in the given directory under its
        # group, subgroup and name, and answers GM with it (return code 2010 when there is
        # none), until no connection comes for the given seconds.
        lst.settimeout(float(args[1]))
        try:
            while True:
                c, _ = lst.accept()
                c.settimeout(None)
                c.sendall(library(args[0], read_message(c)))
                c.close()
        except socket.timeout:
            pass
        return
    if mode == 'sequence':
        # Answers the connections in turn with the answers given in hexadecimal (the last
        # one for every connection after them) and prints each request in hexadecimal,
        # until no connection comes for the given seconds.
        idle, answers = float(args[0]), [bytes.fromhex(a) for a in args[1:]]
        lst.settimeout(idle)
        n = 0
        try:
            while True:
                c, _ = lst.accept()
                c.settimeout(None)
                request = read_message(c)
                print(request.hex(), flush=True)
                c.sendall(answers[min(n, len(answers) - 1)])
                n += 1
                c.close()
        except socket.timeout:
            pass
        return
    conn, _ = lst.accept()
    if mode == 'noread':
        time.sleep(float(args[0]))
        conn.close()
        return
    request = read_message(conn)
    if mode in ('compute', 'split'):
        reply = respond(request)
        if mode == 'split':
            conn.sendall(reply[:2])
            time.sleep(0.2)
            conn.sendall(reply[2:])
        else:
            conn.sendall(reply)
        time.sleep(0.2)
    elif mode == 'close2':
        conn.sendall(respond(request)[:2])
    elif mode == 'reset':
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
    elif mode == 'silent':
        time.sleep(float(args[0]))
    elif mode == 'badlen':
        conn.sendall(struct.pack('>I', int(args[0]) & 0xFFFFFFFF))
        time.sleep(0.5)
    elif mode == 'record':
        # Answers with the bytes given and prints the request it received in hexadecimal.
        conn.sendall(bytes.fromhex(args[0]))
        print(request.hex(), flush=True)
        time.sleep(0.2)
    elif mode == 'reply':
        # Answers with the bytes given in hexadecimal, whatever the request was.
        conn.sendall(bytes.fromhex(args[0]))
        time.sleep(0.2)
    conn.close()


def client(host, port, mode):
    conn = socket.create_connection((host, int(port)), timeout=20)
    if mode == 'nothing':
        time.sleep(2.5)
        conn.close()
        return
    if mode == 'badlen':
        conn.sendall(struct.pack('>I', 7))
        time.sleep(0.5)
        conn.close()
        return
    # A request of three members: an integer, user-type words and a text.
    conn.sendall(encode(1, [(103, [41]), (104, [1, 2, 3]), (105, b'abcdefg')]))
    print(repr(decode(read_message(conn))), flush=True)
    conn.close()


if __name__ == '__main__':
    if sys.argv[1] == 'client':
        client(*sys.argv[2:5])
    else:
        serve(sys.argv[1], sys.argv[2:])
