// Winsock's sockets: handles rather than file numbers, closed with their own
// call. libcurl has started Winsock before it asks for the first one.
#include <winsock2.h>

#include "platform/net_transfer_internal.h"

curl_socket_t OpenSystemSocket(int domain, int type, int protocol) {
    return WSASocketW(domain, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

void ShutDownSystemSocket(curl_socket_t socket) { shutdown(socket, SD_BOTH); }

void CloseSystemSocket(curl_socket_t socket) { closesocket(socket); }
