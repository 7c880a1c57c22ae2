#pragma once
// An environment variable set for the life of the object, and put back as
// it was (or unset) when the object goes:
//
//   const ScopedVariable home("HOME", folder);
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace tessera::platform {

class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable() { wasSet_ ? qputenv(name_, old_) : qunsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

}  // namespace tessera::platform
