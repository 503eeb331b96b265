#pragma once

#include <QString>

namespace Platform {
class Bundle;
}

// The About page's web addresses, build settings kept in Info.plist; an empty one hides its link.
struct AboutLinks {
    QString versionHistory;
    QString acknowledgements;
    QString privacyPolicy;
    QString website;
    QString bluesky;
    QString mastodon;
    // The maker's personal site, behind the signature artwork.
    QString makerWebsite;

    static AboutLinks fromBundle(const Platform::Bundle& bundle);
};
