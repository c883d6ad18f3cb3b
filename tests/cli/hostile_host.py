#!/usr/bin/env python3
"""A content host that serves what a hostile one would, on loopback only.

  hostile_host.py WORKDIR

/huge.png is a valid PNG of 24000x24000 grey pixels (a few hundred KB, 576 MB once decoded);
/endless.png starts like a PNG and never ends, with no length announced. Prints
"listening on PORT" once it accepts connections.
"""
import http.server
import struct
import sys
import zlib

SIDE = 24000


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def huge_png():
    packer = zlib.compressobj(9)
    row = b"\x00" * (SIDE + 1)  # filter byte, then one grey byte a pixel
    data = b"".join(packer.compress(row) for _ in range(SIDE)) + packer.flush()
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    huge = b""

    def do_GET(self):
        if self.path == "/huge.png":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(self.huge)))
            self.end_headers()
            self.wfile.write(self.huge)
        elif self.path == "/endless.png":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            block = b"\x89PNG\r\n\x1a\n" + b"\x00" * ((1 << 20) - 8)
            try:
                while True:
                    self.wfile.write(b"%x\r\n" % len(block) + block + b"\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.send_error(404)

    def log_message(self, *args):
        pass


def main():
    Handler.huge = huge_png()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("listening on %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
