/*
 * Moves the calling process into a new network namespace and switches on its loopback interface,
 * which starts out down there. EnterPrivateNetwork tries the plain unshare first, then one
 * combined with a user namespace, whose id maps it writes before LoopbackUp runs. A failure after
 * a successful unshare leaves the process in the new namespace, since nothing here moves it back.
 */
#include "private_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

bool LoopbackUp(std::string* why) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    if (why) *why = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  ifreq r{};
  std::strncpy(r.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ioctl(s, SIOCGIFFLAGS, &r) == 0;
  if (ok) {
    // The flags read above are kept and only these two bits added, because the set call replaces
    // the whole word.
    r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ioctl(s, SIOCSIFFLAGS, &r) == 0;
  }
  if (!ok && why) *why = std::string("bringing up lo: ") + std::strerror(errno);
  close(s);
  return ok;
}

}  // namespace

bool EnterPrivateNetwork(std::string* why) {
  if (unshare(CLONE_NEWNET) != 0) {
    const int first = errno;
    // The ids are read before the second unshare: inside a user namespace without a map they would
    // read as the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
      if (why)
        *why = std::string("unshare(CLONE_NEWNET): ") + std::strerror(first) +
               "; with a user namespace: " + std::strerror(errno);
      return false;
    }
    // Inside the user namespace the test keeps its own identity, as root of that namespace.
    WriteFile("/proc/self/setgroups", "deny");
    // The kernel takes an unprivileged gid_map only once setgroups is denied. For uid 1000 the
    // line is "0 1000 1": a range of one id, 0 inside for 1000 outside.
    if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      if (why) *why = "the user namespace's id maps could not be written";
      return false;
    }
  }
  return LoopbackUp(why);
}
