#pragma once

#include <QObject>

#include "uPzHostServices.h"

/// Hands work to the Qt main thread through blocking queued calls.
class TPzQtMainThread : public QObject, public IMainThread {
  Q_OBJECT
public:
  /// Create on the main thread.
  TPzQtMainThread();
  bool IsMainThread() const override;
  void Synchronize(const std::function<void()> &fn) override;
  void ServePending() override;
};
