#pragma once

#include <QStringView>

// Orders of texts that depend on no locale. Each returns a negative number, zero or a positive number as
// the left text comes before, with or after the right one.

// Unicode scalar values, one after the other; a text that ends first comes first. Compose both texts to
// NFC first where canonically equal texts must order alike.
int compareCodePoints(QStringView left, QStringView right);

// Version order: runs of ASCII digits compare by their numeric value (any length, leading zeros
// ignored), other characters case-folded, one against the other; at the first difference the order of
// the two differing parts decides, and a text that ends while all before was equal is the lower one.
// So 1.10 > 1.9, 1.0 < 1.0.1, 1.0 < 1.0b1 and "1.0B1" equals "1.0b1".
int compareVersions(QStringView left, QStringView right);
