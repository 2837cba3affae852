#pragma once

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// True once the process is gone and reaped: a zombie would still answer kill(pid, 0).
inline bool processGone(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
