#pragma once

#include <exception>
#include <string>
#include <utility>

/// Root of the system's exception classes: a fixed message text.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string &Message() const noexcept { return FMessage; }
  const char *what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

/// Base of every stream failure.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};

/// Reading past the end of a stream, or a length that cannot be satisfied.
class EReadError : public EStreamError {
public:
  EReadError() : EStreamError("Stream read error") {}
  using EStreamError::EStreamError;
};

/// A write that could not be completed.
class EWriteError : public EStreamError {
public:
  EWriteError() : EStreamError("Stream write error") {}
  using EStreamError::EStreamError;
};

/// A file that cannot be opened or created.
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

/// A picture file that cannot be decoded or encoded.
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

/// A programming error caught at run time: a fixed message and the unit that checked it
/// (for example "Unknown media format" from "Shared\Sound\uPzSoundEngine").
class EAssertionFailed : public Exception {
public:
  EAssertionFailed(std::string message, std::string unit)
      : Exception(std::move(message)), FUnit(std::move(unit)) {}
  const std::string &Unit() const noexcept { return FUnit; }

private:
  std::string FUnit;
};

/// Raises EAssertionFailed with message and unit unless condition holds.
inline void PzAssert(bool condition, const char *message, const char *unit) {
  if (!condition)
    throw EAssertionFailed(message, unit);
}
