#pragma once

#include <linux/capability.h>

namespace TestSupport {

// While alive, the calling thread's file-permission checks apply even when tests run as root: the
// capabilities that override them are dropped from its effective set, so that a read-only file or folder
// is read-only for the code under test. Nothing changes for other users. Only for code that runs on the
// calling thread.
class PermissionChecks {
public:
    PermissionChecks();
    ~PermissionChecks();

    PermissionChecks(const PermissionChecks&) = delete;
    PermissionChecks& operator=(const PermissionChecks&) = delete;

private:
    bool m_dropped = false;
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] = {};
};

} // namespace TestSupport
