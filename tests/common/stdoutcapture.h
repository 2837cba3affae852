/*
 * Swaps the stdout descriptor itself, so output that bypasses stdio is caught too.
 */
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Redirects the process's standard output into a temporary file while alive.
class StdoutCapture {
public:
    StdoutCapture() {
        file.open();
        // Text buffered earlier still belongs to the real output.
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        ::dup2(file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }

    // Ends the capture for good; a second call rereads the same file.
    QByteArray text() {
        restore();
        file.seek(0);
        return file.readAll();
    }

private:
    void restore() {
        if (saved < 0)
            return;
        // Text still buffered belongs in the file.
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        saved = -1;
    }

    QTemporaryFile file;
    int saved = -1;
};
