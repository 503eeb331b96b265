#pragma once

#include <QString>

#include "Platform/Bundle/Bundle.h"

// Texts derived from a bundle's information dictionary, computed afresh on each call.
namespace BundleInfo {

// "CFBundleShortVersionString" when it is text, else "0.0.0".
QString shortVersion(const Platform::Bundle& bundle);

// "<identifier> / <short version> (<bundle version>) / PID: <pid>".
QString processDescription(const Platform::Bundle& bundle);

} // namespace BundleInfo
