#pragma once

#include <QString>
#include <stdexcept>
#include <string>

namespace sonaris {

// Root of every error the program raises. Jobs catch it at their boundary and
// turn it into the text or state the user sees; it never crosses a thread.
class ESonarisError : public std::runtime_error {
public:
    explicit ESonarisError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

} // namespace sonaris
