// One HTTP/1.0 POST of a URL-encoded form over a TCP connection, judged by
// the answer's status line alone. No state is kept between calls. Every wait
// (the host lookup, the connection, each send and each receive) is bounded:
// a whole exchange ends within the time limit whatever the server does, and
// running out of time is a failure like any other.
#pragma once
#include <cstddef>
#include <netinet/in.h>

// 0 when the server answered with a status from 200 to 399, -1 otherwise.
// port 0 means 80. A host, path or referer holding a control character is
// not sent at all: -1.
int HttpPost(const char* body, const char* host, const char* path, int port, const char* referer);
// False when value holds a control character: a line break in it would end
// its header line early and let the rest stand as a header of its own.
bool FitsHeaderLine(const char* value);
// A connected TCP socket, or -1.
int ConnectTo(const char* host, int port);
// Fills the address record for host and port; 0, or -1 when the host is unknown.
int ResolveAddress(sockaddr_in* address, const char* host, int port);
// Sends all length bytes; length, or -1 as soon as a send fails.
int SendAll(int socket, const char* data, int length);
int CloseSocket(int socket);

// The time limit of one exchange, in milliseconds (0 or less: the usual 30
// seconds); tests shorten it so that a silent server does not cost 30 s.
void SetHttpTimeLimit(int milliseconds);

// The answer's verdict: true when text (n bytes received) starts with a
// status line "HTTP/1.x NNN" whose status lies from 200 to 399.
bool IsSuccessAnswer(const char* text, size_t n);
// Reads the answer's beginning from socket into buffer (size bytes, kept
// NUL-terminated) and judges it: 0 for success, -1 otherwise.
int ReceiveStatus(int socket, char* buffer, size_t size);

// The host lookups ResolveAddress uses, replaceable so that tests never need
// a name server. Each fills addr (at most addrSize bytes) and returns the
// address length, or 0 when nothing was found.
struct HostLookup {
    int (*byName)(const char* host, void* addr, int addrSize);
    // Whether the address (4 bytes, network order) has a host entry.
    bool (*byAddr)(const void* addr, int length);
};
void SetHostLookup(const HostLookup* lookup);  // null: the system's resolver
