/*
 * Plain POSIX sockets for the transfers, opened close-on-exec, shut down in both directions, and
 * closed by their file number.
 */
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net_transfer_internal.h"

curl_socket_t OpenSystemSocket(int domain, int type, int protocol) {
    const int socketFd = socket(domain, type | SOCK_CLOEXEC, protocol);
    // A failed socket() gives -1, passed on as CURL_SOCKET_BAD so OpenBreakableSocket leaves it
    // unlisted.
    return socketFd >= 0 ? socketFd : CURL_SOCKET_BAD;
}

void ShutDownSystemSocket(curl_socket_t socket) { shutdown(socket, SHUT_RDWR); }

void CloseSystemSocket(curl_socket_t socket) { close(socket); }
