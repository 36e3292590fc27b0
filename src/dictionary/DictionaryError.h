#pragma once

#include <QString>
#include <stdexcept>

// A dictionary file that is missing or malformed. Carries the ready-made Russian message and
// nothing else; whoever reports it adds the file name.
class DictionaryError : public std::runtime_error {
  public:
    explicit DictionaryError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

  private:
    QString message_;
};

// A dictionary file that exists but cannot be opened or read. Deliberately not a
// DictionaryError: the start-up treats it as an unexpected platform failure.
class FileReadError : public std::runtime_error {
  public:
    explicit FileReadError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

  private:
    QString message_;
};
