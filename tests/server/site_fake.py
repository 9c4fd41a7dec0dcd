#!/usr/bin/env python3
"""A stand-in for the maker's site in tests: an HTTPS server on 127.0.0.1 with a
certificate made for the run, whose answers the test sets per path, well-behaved or
hostile.

Usage: site_fake.py DIR. It makes DIR/cert.pem and DIR/key.pem when missing, listens on a
free port with TLS and on another without it (to be redirected to), writes the ports to
DIR/plain_port and then DIR/port when ready, and serves until killed. Each request is
logged to DIR/log as one line: the path, a tab, and the Cache-Control header. Answers come
from DIR/routes.json, read at each request: a map from path to one of

  {"body": TEXT, "status": 200, "pad": N, "chunked": false}
      the text (followed by N spaces), with a Content-Length or chunked without one
  {"drip": TEXT, "every": 0.2}
      a Content-Length, then one byte of the text per interval
  {"hang": true}
      reads the request and never answers
  {"redirect": LOCATION, "status": 302}

A path that is not in the map gets 404.
"""
import json
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler

DIR = sys.argv[1]
LOG_LOCK = threading.Lock()


def make_cert():
    cert, key = os.path.join(DIR, 'cert.pem'), os.path.join(DIR, 'key.pem')
    if not os.path.exists(cert):
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'ec', '-pkeyopt',
                        'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
                        '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
                        '-keyout', key, '-out', cert],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def routes():
    try:
        with open(os.path.join(DIR, 'routes.json'), encoding='utf-8') as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def do_GET(self):
        with LOG_LOCK, open(os.path.join(DIR, 'log'), 'a', encoding='utf-8') as f:
            f.write(self.path + '\t' + self.headers.get('Cache-Control', '') + '\n')
        spec = routes().get(self.path)
        if spec is None:
            return self.answer(404, b'no such page')
        if spec.get('hang'):
            self.connection.settimeout(60)
            try:
                self.connection.recv(1)  # until the client gives up
            except OSError:
                pass
            return
        if 'redirect' in spec:
            self.send_response(spec.get('status', 302))
            self.send_header('Location', spec['redirect'])
            self.send_header('Content-Length', '0')
            self.send_header('Connection', 'close')
            self.end_headers()
            return
        if 'drip' in spec:
            data = spec['drip'].encode()
            self.send_response(200)
            self.send_header('Content-Length', str(len(data)))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.flush()
            for i in range(len(data)):
                time.sleep(spec.get('every', 0.2))
                self.wfile.write(data[i:i + 1])
                self.wfile.flush()
            return
        data = spec.get('body', '').encode() + b' ' * spec.get('pad', 0)
        self.answer(spec.get('status', 200), data, spec.get('chunked', False))

    def answer(self, status, data, chunked=False):
        self.send_response(status)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Connection', 'close')
        if chunked:
            self.send_header('Transfer-Encoding', 'chunked')
            self.end_headers()
            for i in range(0, len(data), 65536):
                part = data[i:i + 65536]
                self.wfile.write(b'%x\r\n%s\r\n' % (len(part), part))
            self.wfile.write(b'0\r\n\r\n')
        else:
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data)


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, context):
        super().__init__(('127.0.0.1', 0), Handler)
        self.context = context

    def finish_request(self, request, client_address):
        # The handshake runs in the connection's own thread, so a slow client holds no other.
        try:
            request.settimeout(30)
            if self.context:
                request = self.context.wrap_socket(request, server_side=True)
        except (OSError, ssl.SSLError):
            return
        try:
            Handler(request, client_address, self)
        except (OSError, ssl.SSLError):
            pass


def write_port(name, server):
    path = os.path.join(DIR, name)
    with open(path + '.tmp', 'w') as f:
        f.write(str(server.server_address[1]))
    os.replace(path + '.tmp', path)


def main():
    cert, key = make_cert()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    plain = Server(None)
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    write_port('plain_port', plain)
    server = Server(context)
    write_port('port', server)
    server.serve_forever()


if __name__ == '__main__':
    main()
