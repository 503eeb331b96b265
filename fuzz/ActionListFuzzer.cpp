// A workflow's stored action data, as the library scan decodes it: bytes from another program's database.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "DataTransformation/CompositeWorkflowRecord.h"
#include "fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CompositeWorkflowRecord record = CompositeWorkflowRecord::fromColumns(
        1, std::move(bytes), 0, QStringLiteral("Workflow"), QStringLiteral("workflow-id"));
    // The identity is what the scan caches by; computing it reads the whole record.
    (void)record.identity();
    return 0;
}
