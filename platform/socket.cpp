#include "socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace {

// A blocking connect gives up after this long, as a connect on the other system did.
constexpr int kConnectLimitMs = 21000;
// A send waits at most this long for room in the connection's buffer.
constexpr int kSendLimitMs = 5000;
constexpr size_t kDatagramBuffer = 64 * 1024;
constexpr size_t kSetRoom = 8;

// Real elapsed time for the socket's own limits: a test's fake clock must not stretch them.
int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for `events` on fd until the deadline; the revents, or 0 at the deadline or on failure.
short PollUntil(int fd, short events, int64_t deadline) {
  for (;;) {
    const int64_t left = deadline - NowMs();
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r > 0) return p.revents;
    if (r == 0 || errno != EINTR) return 0;
  }
}

sockaddr_in Address(int ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(static_cast<uint32_t>(ip));
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

bool ValidPort(int port) { return port >= 0 && port <= 65535; }

}  // namespace

TSocket::~TSocket() { Close(); }

TSocketPtr TSocket::Create(Kind kind) {
  const int type = kind == Kind::TCP ? SOCK_STREAM : SOCK_DGRAM;
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return TSocketPtr(new TSocket(kind, fd));
}

std::pair<TSocketPtr, TSocketPtr> TSocket::Pair(int remoteIp, int remotePort) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {nullptr, nullptr};
  TSocketPtr nearEnd(new TSocket(Kind::TCP, fds[0]));
  TSocketPtr farEnd(new TSocket(Kind::TCP, fds[1]));
  nearEnd->remoteIp_ = remoteIp;
  nearEnd->remotePort_ = remotePort;
  return {nearEnd, farEnd};
}

void TSocket::NotePeer() {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    remoteIp_ = static_cast<int>(ntohl(a.sin_addr.s_addr));
    remotePort_ = ntohs(a.sin_port);
  }
}

bool TSocket::Bind(int port, int ip) {
  if (fd_ < 0) return false;
  if (!ValidPort(port)) {
    bindFailed_ = true;
    return false;
  }
  if (kind_ == Kind::TCP) {
    // Lets a listener take its port again while old connections linger in TIME_WAIT.
    // (Never SO_REUSEPORT, which would let two listeners share the port.)
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  const sockaddr_in a = Address(ip, port);
  bindFailed_ = bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0;
  return !bindFailed_;
}

bool TSocket::Connect(int ip, int port) {
  if (fd_ < 0 || !ValidPort(port) || port == 0) return false;
  const sockaddr_in a = Address(ip, port);
  if (kind_ == Kind::UDP) {
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return false;
    NotePeer();
    return true;
  }
  // Non-blocking for the attempt, so that it can be given up at the limit.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  bool made = connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  if (!made && errno == EINPROGRESS) {
    const short ev = PollUntil(fd_, POLLOUT, NowMs() + kConnectLimitMs);
    int err = 0;
    socklen_t len = sizeof err;
    made = ev != 0 && getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  }
  fcntl(fd_, F_SETFL, flags);
  if (made) NotePeer();
  return made;
}

bool TSocket::Listen(int backlog) {
  // Listening after a failed bind would take a random port the caller never asked for.
  if (fd_ < 0 || kind_ != Kind::TCP || bindFailed_) return false;
  if (listen(fd_, backlog > 0 ? backlog : 1) != 0) return false;
  // Accept must never block, even when a pending connection is reset before it is taken.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  return true;
}

TSocketPtr TSocket::Accept(int timeoutMs) {
  if (fd_ < 0 || kind_ != Kind::TCP) return nullptr;
  if (timeoutMs > 0 && !(PollUntil(fd_, POLLIN, NowMs() + timeoutMs) & POLLIN)) return nullptr;
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  TSocketPtr s(new TSocket(Kind::TCP, fd));
  s->NotePeer();
  return s;
}

int TSocket::Send(const std::string& data) {
  if (fd_ < 0 || data.empty()) return 0;
  if (kind_ == Kind::UDP) {
    const ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n > 0 ? static_cast<int>(n) : 0;
  }
  const int64_t deadline = NowMs() + kSendLimitMs;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const bool full = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (full && (PollUntil(fd_, POLLOUT, deadline) & POLLOUT)) continue;
    // A peer that has not read for seconds is given up, and so is a connection whose
    // text was cut short: the stream would be out of step from there on.
    if (full || done > 0) Close();
    return 0;
  }
  return static_cast<int>(done);
}

int TSocket::SendSome(const char* a, size_t na, const char* b, size_t nb) {
  if (fd_ < 0 || kind_ != Kind::TCP) return -1;
  if (na + nb == 0) return 0;
  iovec parts[2] = {{const_cast<char*>(a), na}, {const_cast<char*>(b), nb}};
  msghdr m{};
  m.msg_iov = parts;
  m.msg_iovlen = nb > 0 ? 2 : 1;
  ssize_t n;
  do {
    n = sendmsg(fd_, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return static_cast<int>(n);
  return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

int TSocket::Recv(std::string& out, int max) {
  out.clear();
  if (fd_ < 0 || max <= 0) return 0;
  out.resize(static_cast<size_t>(max));
  const int n = Recv(&out[0], max);
  out.resize(static_cast<size_t>(n));
  return n;
}

int TSocket::Recv(char* buf, int max) {
  if (fd_ < 0 || max <= 0) return 0;
  ssize_t n;
  do {
    n = recv(fd_, buf, static_cast<size_t>(max), MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<int>(n) : 0;
}

int TSocket::SendTo(const std::string& data, int ip, int port) {
  if (fd_ < 0 || kind_ != Kind::UDP || !ValidPort(port) || port == 0) return 0;
  const sockaddr_in a = Address(ip, port);
  const ssize_t n = sendto(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                           reinterpret_cast<const sockaddr*>(&a), sizeof a);
  return n > 0 ? static_cast<int>(n) : 0;
}

int TSocket::RecvFrom(std::string& out, int& ip, int& port) {
  if (fd_ < 0 || kind_ != Kind::UDP) return -1;
  // One receive takes the datagram whole, an empty one included: the count of bytes
  // waiting cannot tell an empty datagram from none.
  if (!datagram_) datagram_.reset(new char[kDatagramBuffer]);
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t n;
  do {
    n = recvfrom(fd_, datagram_.get(), kDatagramBuffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  out.assign(datagram_.get(), static_cast<size_t>(n));
  ip = static_cast<int>(ntohl(from.sin_addr.s_addr));
  port = ntohs(from.sin_port);
  return static_cast<int>(n);
}

int TSocket::ReadAvail() {
  if (fd_ < 0) return 0;
  int n = 0;
  if (ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return n;
}

bool TSocket::Connected() {
  if (fd_ < 0) return false;
  // An empty datagram also makes a UDP socket readable with nothing counted; a stranger
  // must not be able to close it that way.
  if (kind_ == Kind::UDP) return true;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    // Never connected (or a listener): not a connection, but nothing to close either.
    if (errno == ENOTCONN && remoteIp_ == 0 && remotePort_ == 0) return false;
    Close();
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) && ReadAvail() == 0) {
    Close();  // readable with nothing to read: the peer has gone
    return false;
  }
  return true;
}

void TSocket::SetTCPNoDelay(bool on) {
  if (fd_ < 0 || kind_ != Kind::TCP) return;
  const int v = on ? 1 : 0;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v);
}

bool TSocket::TCPNoDelay() const {
  if (fd_ < 0 || kind_ != Kind::TCP) return false;
  int v = 0;
  socklen_t len = sizeof v;
  return getsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, &len) == 0 && v != 0;
}

void TSocket::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

int TSocket::LocalPort() const {
  if (fd_ < 0 || bindFailed_) return 0;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

int TSocket::RemoteIP() const { return fd_ < 0 ? 0 : remoteIp_; }
int TSocket::RemotePort() const { return fd_ < 0 ? 0 : remotePort_; }

TSocketSet::TSocketSet() = default;
TSocketSet::~TSocketSet() = default;

void TSocketSet::Clear() {
  entries_.clear();
  failed_ = false;
  next_ = 0;
}

void TSocketSet::Add(const TSocketPtr& s) {
  if (!s) return;
  // Room for a host's few connections at once rather than growing one by one in a new set.
  if (entries_.empty()) entries_.reserve(kSetRoom);
  entries_.push_back({s, true});  // may have something until asked
}

bool TSocketSet::Poll() {
  failed_ = false;
  if (entries_.empty()) return true;
  fds_.clear();
  for (const Entry& e : entries_) fds_.push_back({e.socket->fd_, POLLIN, 0});
  int r;
  do {
    r = poll(fds_.data(), static_cast<nfds_t>(fds_.size()), 0);
  } while (r < 0 && errno == EINTR);
  failed_ = r < 0;
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].ready = fds_[i].revents != 0;
  return !failed_;
}

bool TSocketSet::MayRead(const TSocketPtr& s) const {
  // A closed socket (the system passes over its fd of -1) fails its calls at once anyway.
  if (!s || failed_ || !s->IsOpen()) return true;
  const size_t n = entries_.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (next_ + k) % n;
    if (entries_[i].socket != s) continue;
    next_ = i + 1;
    return entries_[i].ready;
  }
  return true;
}

TSocketPtr CreateTCPSocket() { return TSocket::Create(TSocket::Kind::TCP); }
TSocketPtr CreateUDPSocket() { return TSocket::Create(TSocket::Kind::UDP); }
bool BindSocket(const TSocketPtr& s, int port, int ip) { return s && s->Bind(port, ip); }
bool ConnectSocket(const TSocketPtr& s, int ip, int port) { return s && s->Connect(ip, port); }
bool SocketListen(const TSocketPtr& s, int backlog) { return s && s->Listen(backlog); }
TSocketPtr SocketAccept(const TSocketPtr& s, int timeoutMs) { return s ? s->Accept(timeoutMs) : nullptr; }
bool SocketConnected(const TSocketPtr& s) { return s && s->Connected(); }
int SocketReadAvail(const TSocketPtr& s) { return s ? s->ReadAvail() : 0; }
int SocketLocalPort(const TSocketPtr& s) { return s ? s->LocalPort() : 0; }
int SocketRemoteIP(const TSocketPtr& s) { return s ? s->RemoteIP() : 0; }
int SocketRemotePort(const TSocketPtr& s) { return s ? s->RemotePort() : 0; }
void SetTCPNoDelay(const TSocketPtr& s, int on) {
  if (s) s->SetTCPNoDelay(on != 0);
}
int GetTCPNoDelay(const TSocketPtr& s) { return s && s->TCPNoDelay() ? 1 : 0; }
void CloseSocket(const TSocketPtr& s) {
  if (s) s->Close();
}

namespace {

// This machine's IPv4 addresses that are up, loopback last.
std::vector<int> LocalAddresses() {
  std::vector<int> outside;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
      const uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
      // The whole 127/8 block is this machine only (Debian names the host 127.0.1.1).
      if ((ip >> 24) == 127 || (i->ifa_flags & IFF_LOOPBACK)) continue;
      outside.push_back(static_cast<int>(ip));
    }
    freeifaddrs(list);
  }
  if (outside.empty()) outside.push_back(0x7F000001);
  return outside;
}

}  // namespace

int HostIp(const std::string& name, int index) {
  if (index < 0) return 0;
  if (name.empty()) {
    const std::vector<int> mine = LocalAddresses();
    return static_cast<size_t>(index) < mine.size() ? mine[index] : 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return 0;
  std::vector<int> ips;
  for (addrinfo* i = found; i; i = i->ai_next) {
    const int ip = static_cast<int>(ntohl(reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr.s_addr));
    bool seen = false;
    for (int k : ips) seen = seen || k == ip;
    if (!seen) ips.push_back(ip);
  }
  freeaddrinfo(found);
  return static_cast<size_t>(index) < ips.size() ? ips[index] : 0;
}

std::string DottedIP(int ip) {
  // Written digit by digit into one text: the library's trace lines ask for it at every send.
  const uint32_t v = static_cast<uint32_t>(ip);
  std::string out;
  out.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    const uint32_t b = (v >> shift) & 255;
    if (b >= 100) out += static_cast<char>('0' + b / 100);
    if (b >= 10) out += static_cast<char>('0' + b / 10 % 10);
    out += static_cast<char>('0' + b % 10);
    if (shift > 0) out += '.';
  }
  return out;
}
