/*
 * Replaces an environment variable for the object's lifetime, then puts back the earlier value, or
 * unsets the variable if it had none.
 */
#include "ScopedEnvironmentVariable.h"

#include <QFile>

namespace TestSupport {

// Only the pointer to the name is kept, so the name must outlive the object, as a string literal
// does.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const QString& value)
    : m_name(name)
    , m_wasSet(qEnvironmentVariableIsSet(name))
    , m_previous(qgetenv(name)) {
    qputenv(name, QFile::encodeName(value));
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    if (m_wasSet) {
        qputenv(m_name, m_previous);
    } else {
        qunsetenv(m_name);
    }
}

} // namespace TestSupport
