#pragma once

#include <QStringView>

// App Intents enumerations whose raw value is text holding a number read it through these.
namespace DoubleAppEnum {

// The raw text as a floating-point number in the C locale; 0 when it is empty, starts with white space or
// is not a number in full.
double doubleValue(QStringView rawValue);

} // namespace DoubleAppEnum

namespace IntAppEnum {

// The raw text as a decimal integer with an optional leading "+" or "-"; 0 when it is empty, holds any
// other character or does not fit in 64 bits.
qint64 intValue(QStringView rawValue);

} // namespace IntAppEnum
