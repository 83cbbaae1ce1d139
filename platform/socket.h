// IPv4 TCP and UDP sockets over POSIX. Addresses are 32-bit integers in host byte
// order (127.0.0.1 is 0x7F000001), ports are plain integers. No call raises SIGPIPE.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TSocket;
using TSocketPtr = std::shared_ptr<TSocket>;
struct pollfd;  // the system's, known only to socket.cpp

class TSocket {
 public:
  enum class Kind { TCP, UDP };
  ~TSocket();
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;

  Kind kind() const { return kind_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Binds to a local port (0: the system picks one) on the local address ip (0: every
  // interface). True on success; after a failure the local port reads 0.
  bool Bind(int port, int ip = 0);
  // Blocking connect; gives up after about 21 seconds at most. False on a closed socket.
  bool Connect(int ip, int port);
  // Listens (SO_REUSEADDR is set; never after a failed bind). True on success.
  bool Listen(int backlog);
  // A new connection, waiting at most timeoutMs (0 or less: never blocks); null when none came.
  TSocketPtr Accept(int timeoutMs);

  // Sends all of `data` on a connection, waiting at most a few seconds for room; the count
  // sent, or 0 on failure. A connection left with part of a text sent, or whose peer read
  // nothing for those seconds, is closed. For peers that may wait (test peers, plain-socket
  // baselines); a loop that must never wait uses SendSome.
  int Send(const std::string& data);
  // One send of `a` followed by `b` on a connection that never waits: the count the system
  // took, from the front (0 when it has no room); -1 when the connection has failed.
  int SendSome(const char* a, size_t na, const char* b = nullptr, size_t nb = 0);
  // Takes up to `max` waiting bytes on a connection without blocking; the count taken
  // (0 when nothing waits, on failure or at the peer's close).
  int Recv(std::string& out, int max);
  // The same into buf, which nothing clears first: a large buffer costs no more than the
  // bytes taken.
  int Recv(char* buf, int max);
  // One datagram to ip:port; the count sent, or 0 on failure.
  int SendTo(const std::string& data, int ip, int port);
  // One waiting datagram (non-blocking, into a 64 KiB buffer) with its sender: its length,
  // which may be 0 for an empty datagram; -1 when none waits or on failure.
  int RecvFrom(std::string& out, int& ip, int& port);

  // Bytes waiting to be read (for UDP: the size of the next datagram, 0 also when none).
  int ReadAvail();
  // False for a closed socket and for a TCP socket that never connected (a listener too);
  // a connection that is readable with no bytes waiting was closed by its peer, and is
  // closed here too. An open UDP socket is always "connected".
  bool Connected();
  void SetTCPNoDelay(bool on);
  // Whether small sends go out at once (no-delay is on); false for a closed or UDP socket.
  bool TCPNoDelay() const;
  // Closes the socket; it stays closed and every later call fails at once.
  void Close();

  int LocalPort() const;
  int RemoteIP() const;
  int RemotePort() const;

  static TSocketPtr Create(Kind kind);  // null on failure
  // Two connected stream ends inside this process, read and written like a TCP connection
  // but taking no port and leaving nothing behind when closed. The first end reports
  // remoteIp:remotePort as its peer, as a connection accepted from there would. Both null
  // on failure.
  static std::pair<TSocketPtr, TSocketPtr> Pair(int remoteIp, int remotePort);

 private:
  friend class TSocketSet;
  TSocket(Kind kind, int fd) : kind_(kind), fd_(fd) {}
  void NotePeer();
  Kind kind_;
  int fd_;
  bool bindFailed_ = false;  // such a socket never listens
  int remoteIp_ = 0, remotePort_ = 0;
  // Where RecvFrom takes a datagram whole; made at the first one.
  std::unique_ptr<char[]> datagram_;
};

// Which of a set of sockets have something for a reader (bytes, a datagram, a connection to
// accept, the peer's close or an error), learnt from one query of the system that never waits.
class TSocketSet {
 public:
  TSocketSet();
  ~TSocketSet();
  TSocketSet(const TSocketSet&) = delete;
  TSocketSet& operator=(const TSocketSet&) = delete;
  // Empties the set; its memory is kept for the next one.
  void Clear();
  // Adds a socket (null is ignored). The set holds it until Clear.
  void Add(const TSocketPtr& s);
  // Asks the system about every socket added, without waiting. False when the query failed;
  // then every socket counts as one that may have something.
  bool Poll();
  // False only when the last Poll saw s open with nothing at all for a reader: a socket that
  // was not asked about, a closed one and a null one may have something (their calls find
  // out at once, as without the query).
  bool MayRead(const TSocketPtr& s) const;

 private:
  struct Entry {
    TSocketPtr socket;
    bool ready;
  };
  std::vector<Entry> entries_;
  // The query's own list, kept from one Poll to the next: the update cycle asks every frame.
  std::vector<pollfd> fds_;
  bool failed_ = false;
  // Where the next look-up starts: callers mostly ask in the order that they added.
  mutable size_t next_ = 0;
};

// The framework's free-function forms; each accepts a null socket and then fails.
TSocketPtr CreateTCPSocket();
TSocketPtr CreateUDPSocket();
bool BindSocket(const TSocketPtr& s, int port, int ip = 0);
bool ConnectSocket(const TSocketPtr& s, int ip, int port);
bool SocketListen(const TSocketPtr& s, int backlog);
TSocketPtr SocketAccept(const TSocketPtr& s, int timeoutMs);
bool SocketConnected(const TSocketPtr& s);
int SocketReadAvail(const TSocketPtr& s);
int SocketLocalPort(const TSocketPtr& s);
int SocketRemoteIP(const TSocketPtr& s);
int SocketRemotePort(const TSocketPtr& s);
void SetTCPNoDelay(const TSocketPtr& s, int on);
// 1 when no-delay is on for s, else 0 (also for a null socket).
int GetTCPNoDelay(const TSocketPtr& s);
void CloseSocket(const TSocketPtr& s);

// The index-th IPv4 address of a host name or dotted text (host byte order), 0 when none.
// The empty name gives this machine: its first non-loopback address, else 127.0.0.1.
int HostIp(const std::string& name, int index = 0);
// Dotted-decimal text of an address ("127.0.0.1").
std::string DottedIP(int ip);
