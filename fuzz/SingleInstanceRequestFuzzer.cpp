// The body of a request a second start sends to the running instance over the single-instance socket.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QtEndian>

#include "Platform/SingleInstance/SingleInstanceRequest.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"

using Platform::SingleInstanceRequest;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString refusal;
    const auto request = SingleInstanceRequest::fromBody(body, &refusal);
    // A refusal ends the run for this input, but it must come with a reason; the checks below need
    // a decoded request.
    if (!request) {
        Fuzz::check(!refusal.isEmpty(), "a refused request says why");
        return 0;
    }
    // The kind and the list must agree: a reopen request with a URL, or an open request without
    // one, breaks the property.
    if (request->kind() == SingleInstanceRequest::Kind::Reopen) {
        Fuzz::check(request->urls().isEmpty(), "a reopen request carries no URLs");
    } else {
        Fuzz::check(!request->urls().isEmpty(), "an open request carries URLs");
        for (const QString& url : request->urls()) {
            Fuzz::check(SingleInstanceRequest::isAcceptedURL(url),
                        "an accepted request carries only quillet: URLs");
        }
    }

    // What was accepted can be sent again as it is.
    const QByteArray frame = request->frame();
    // Checked first because the size field is read straight from the frame's raw bytes below.
    Fuzz::check(frame.size() >= SingleInstanceRequest::headerSize, "a frame starts with its size");
    const QByteArray frameBody = frame.mid(SingleInstanceRequest::headerSize);
    // The size is big-endian and leaves out the header itself: a body of 300 bytes is announced as
    // 00 00 01 2C.
    Fuzz::check(qFromBigEndian<quint32>(frame.constData()) == static_cast<quint32>(frameBody.size()),
                "a frame's size field counts its body");
    // Both sides are optionals, so a body that is refused on the second pass fails here too, as
    // does one decoded to a different request. No refusal text is needed, hence the null pointer.
    Fuzz::check(SingleInstanceRequest::fromBody(frameBody, nullptr) == request,
                "a request survives framing and decoding");
    return 0;
}
