"""A slow link for the exchange tests: a proxy on free loopback ports in
front of servers on this machine, which holds everything a server sends for
a set time before the client gets it. So every HTTP answer and every FTP
reply comes that much later, in order, as over a slow link or from a busy
server; what the client sends goes on at once.

Run with Debian's /usr/bin/python3:

    latency_proxy.py DELAY_MS PORT [PORT ...]

Once every proxy listens, one line "ready PROXY_PORT [PROXY_PORT ...]" goes
to standard output, one port for each server port, in the same order. The
proxies stop when standard input closes, which also happens when the test
that started them ends in any way. FTP data connections do not pass the
proxy: an EPSV answer names only a port, which the client reaches on the
address it used for the control connection, the server's own.
"""

import asyncio
import os
import sys
import threading

LOOPBACK = "127.0.0.1"
CHUNK = 64 * 1024


async def forward(reader, writer):
    try:
        while data := await reader.read(CHUNK):
            writer.write(data)
            await writer.drain()
    except (ConnectionError, OSError):
        pass
    writer.close()


async def hold_and_forward(reader, writer, delay):
    """Each chunk the server sends reaches the client delay seconds after it
    arrived here, never before the chunk ahead of it."""
    loop = asyncio.get_running_loop()
    held = asyncio.Queue()

    async def take():
        try:
            while data := await reader.read(CHUNK):
                held.put_nowait((loop.time() + delay, data))
        except (ConnectionError, OSError):
            pass
        held.put_nowait((loop.time() + delay, b""))

    taking = asyncio.ensure_future(take())
    try:
        while True:
            due, data = await held.get()
            await asyncio.sleep(max(0.0, due - loop.time()))
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except (ConnectionError, OSError):
        taking.cancel()
    writer.close()


def proxy_for(server_port, delay):
    async def serve(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection(LOOPBACK, server_port)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(forward(client_reader, server_writer),
                             hold_and_forward(server_reader, client_writer, delay))
    return serve


async def main():
    delay = int(sys.argv[1]) / 1000.0
    ports = []
    for server_port in sys.argv[2:]:
        server = await asyncio.start_server(proxy_for(int(server_port), delay), LOOPBACK, 0)
        ports.append(server.sockets[0].getsockname()[1])
    print("ready " + " ".join(str(port) for port in ports), flush=True)
    await asyncio.Event().wait()


def stop_when_input_closes():
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    threading.Thread(target=stop_when_input_closes, daemon=True).start()
    asyncio.run(main())
