// A network of the test process's own: a fresh network namespace with only the loopback
// interface, up. Programs the test starts afterwards inherit it, so their fixed ports meet no
// other program of the machine.
#pragma once
#include <string>

// Moves the calling process (single-threaded, before it opens any socket) into a new network
// namespace, through a user namespace when it is not privileged; false (and why in *why) when
// the system allows neither.
bool EnterPrivateNetwork(std::string* why = nullptr);
