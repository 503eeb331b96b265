/*
 * Takes three permission-overriding capabilities from the calling thread when it runs as root and
 * gives them back on destruction. The raw system calls act on the calling thread alone, so
 * construction and destruction must happen on the same thread.
 */
#include "PermissionChecks.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

__user_cap_header_struct header() {
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

} // namespace

PermissionChecks::PermissionChecks() {
    if (::geteuid() != 0) {
        return;
    }
    auto request = header();
    if (::syscall(SYS_capget, &request, m_saved) != 0) {
        ADD_FAILURE() << "cannot read the thread's capabilities";
        return;
    }
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3] = {m_saved[0], m_saved[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // Only the effective bit is cleared; the permitted set keeps it, which is what lets the
        // destructor raise it again.
        reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    }
    request = header();
    m_dropped = ::syscall(SYS_capset, &request, reduced) == 0;
    if (!m_dropped) {
        ADD_FAILURE() << "cannot drop the capabilities that override permissions";
    }
}

PermissionChecks::~PermissionChecks() {
    // Without a successful drop m_saved may still be all zeros, and setting it would take every
    // capability away.
    if (m_dropped) {
        auto request = header();
        ::syscall(SYS_capset, &request, m_saved);
    }
}

} // namespace TestSupport
