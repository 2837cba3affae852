#pragma once

// A file size limit on this process (RLIMIT_FSIZE) for the life of the object: a write past it
// fails with "File too large", as on a full disk, instead of raising SIGXFSZ, which is ignored
// meanwhile. Files already larger stay readable. The old limit and signal action come back
// at the end.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old;
        tight.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return set; }

private:
    rlimit old{};
    void (*oldHandler)(int) = SIG_DFL;
    bool set = false;
};
