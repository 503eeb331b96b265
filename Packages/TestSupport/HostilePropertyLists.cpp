/*
 * Builds three property lists as input for a reader under test, two from fixed hex bytes and one
 * as XML text assembled from repeated tags.
 */
#include "HostilePropertyLists.h"

namespace TestSupport::HostilePropertyLists {

QByteArray binaryKeyHoldingNul() {
    return QByteArray::fromHex("62706c6973743030d1010262006100001000080b100000000000000101000000000000000300"
                               "000000000000000000000000000012");
}

QByteArray binaryStringHoldingNul() {
    return QByteArray::fromHex(
        "62706c6973743030d201020304546b657074577375626d656e75537965735c6265666f7265006166"
        "746572080d121a1e0000000000000101000000000000000500000000000000000000000000000"
        "02b");
}

QByteArray xmlNestedBehindComment() {
    // One count opens and closes the arrays, which keeps the document balanced. Each level takes
    // 15 bytes, 3 MB in all, and the comment adds 175,000 times 8, or 1.4 MB.
    const int levels = 200000;
    return "<?xml version=\"1.0\"?><!--" + QByteArray("</array>").repeated(175000) +
           "--><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels) +
           QByteArray("</array>").repeated(levels) + "</plist>";
}

} // namespace TestSupport::HostilePropertyLists
