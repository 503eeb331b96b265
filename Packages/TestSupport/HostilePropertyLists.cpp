#include "HostilePropertyLists.h"

namespace TestSupport::HostilePropertyLists {

QByteArray binaryKeyHoldingNul() {
    return QByteArray::fromHex("62706c6973743030d1010262006100001000080b100000000000000101000000000000000300"
                               "000000000000000000000000000012");
}

QByteArray xmlNestedBehindComment() {
    const int levels = 200000;
    return "<?xml version=\"1.0\"?><!--" + QByteArray("</array>").repeated(175000) +
           "--><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels) +
           QByteArray("</array>").repeated(levels) + "</plist>";
}

} // namespace TestSupport::HostilePropertyLists
