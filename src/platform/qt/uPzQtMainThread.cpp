/*
 * Runs work on the thread this object lives in: at once when called there, otherwise queued while
 * the calling thread waits.
 */
#include "uPzQtMainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

TPzQtMainThread::TPzQtMainThread() = default;

bool TPzQtMainThread::IsMainThread() const { return QThread::currentThread() == thread(); }

void TPzQtMainThread::Synchronize(const std::function<void()> &fn) {
  // A blocking queued call to one's own thread would deadlock.
  if (IsMainThread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(this, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

// Runs the calls waiting for this object without returning to the event loop.
void TPzQtMainThread::ServePending() {
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
