#!/usr/bin/python3
"""The demo's materials and help server: plain HTTP on loopback, static files
from one folder. Material addresses join the folder and the file name with a
backslash, which this server reads as a folder separator.
Usage: /usr/bin/python3 db/demo/serve.py PORT FOLDER
"""

import functools
import http.server
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        path = path.split("?", 1)[0].split("#", 1)[0]
        path = urllib.parse.unquote(path, errors="surrogatepass").replace("\\", "/")
        return super().translate_path(urllib.parse.quote(path, errors="surrogatepass"))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py PORT FOLDER")
    handler = functools.partial(Handler, directory=sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
