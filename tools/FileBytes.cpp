/*
 * Copies between two open descriptors through a 1 MiB buffer until end of file, retrying calls
 * that a signal interrupted.
 */
#include "FileBytes.h"

#include <cerrno>
#include <vector>

#include <unistd.h>

bool copyBytesSynced(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the buffer; `done` marks where the next one goes on.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                if (w == 0)
                    errno = ENOSPC;
                return false;
            }
            done += w;
        }
    }
    return ::fsync(out) == 0;
}
