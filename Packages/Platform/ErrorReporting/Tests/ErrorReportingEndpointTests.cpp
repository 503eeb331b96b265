#include <gtest/gtest.h>

#include "Platform/ErrorReporting/ErrorReportingEndpoint.h"

using Platform::ErrorReporting::Endpoint;
using Platform::ErrorReporting::Transport;

namespace {

struct AcceptedCase {
    const char* text;
    Transport transport;
    const char* envelopeUrl;
    const char* authHeader;
};

struct RefusedCase {
    const char* text;
    Transport transport;
};

constexpr auto production = Transport::HttpsOnly;
constexpr auto loopbackTest = Transport::AllowLoopbackHttpForTesting;

} // namespace

TEST(ErrorReportingEndpoint, UsableAddressesGiveTheEnvelopeAddressAndTheKeyHeader) {
    const AcceptedCase cases[] = {
        {"https://k3y@errors.example.com/42", production, "https://errors.example.com/api/42/envelope/",
         "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=k3y"},
        {"https://k3y@errors.example.com:8443/reports/in/42", production,
         "https://errors.example.com:8443/reports/in/api/42/envelope/",
         "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=k3y"},
        // The launch labels after the project number take no part in sending.
        {"https://k3y@errors.example.com/42-Debian_12.5-0.1.0", production,
         "https://errors.example.com/api/42/envelope/",
         "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=k3y"},
        {"https://k3y:s3cret@errors.example.com/7", production, "https://errors.example.com/api/7/envelope/",
         "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=k3y, "
         "sentry_secret=s3cret"},
        {"http://k3y@127.0.0.1:4100/42", loopbackTest, "http://127.0.0.1:4100/api/42/envelope/",
         "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=k3y"},
        {"https://k3y@errors.example.com/42", loopbackTest, "https://errors.example.com/api/42/envelope/",
         "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=k3y"},
    };
    for (const auto& entry : cases) {
        const auto endpoint = Endpoint::parse(QString::fromUtf8(entry.text), entry.transport);
        ASSERT_TRUE(endpoint.has_value()) << entry.text;
        EXPECT_EQ(endpoint->envelopeUrl().toString(), QString::fromUtf8(entry.envelopeUrl)) << entry.text;
        EXPECT_EQ(endpoint->authHeader(), QByteArray(entry.authHeader)) << entry.text;
    }
}

TEST(ErrorReportingEndpoint, UnusableAddressesAreRefused) {
    const RefusedCase cases[] = {
        {"", production},
        {"not an address", production},
        {"http://k3y@errors.example.com/42", production},
        {"http://k3y@127.0.0.1:4100/42", production},
        {"http://k3y@10.0.0.7/42", loopbackTest},
        {"http://k3y@localhost/42", loopbackTest},
        {"ftp://k3y@errors.example.com/42", production},
        {"https://errors.example.com/42", production},
        {"https://k3y@errors.example.com/", production},
        {"https://k3y@errors.example.com/project", production},
        {"https://k3y@/42", production},
    };
    for (const auto& entry : cases) {
        EXPECT_FALSE(Endpoint::parse(QString::fromUtf8(entry.text), entry.transport).has_value())
            << entry.text;
    }
}
