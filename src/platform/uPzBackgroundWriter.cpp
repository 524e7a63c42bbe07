/*
 * Queues file jobs for a single worker thread that the first job starts. FLock guards the queue,
 * the flags and the error text, and the worker lets go of it while it touches the disk, so callers
 * can keep queueing. FWake tells the worker of a new job or of stopping; FIdle tells Flush that
 * the queue has drained.
 */
#include "uPzBackgroundWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include <unistd.h>

#include "uPzStreams.h"

TPzBackgroundWriter::~TPzBackgroundWriter() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FWorker.joinable())
    FWorker.join();
}

void TPzBackgroundWriter::Write(const std::string &fileName, std::vector<uint8_t> bytes) {
  Add({fileName, false, std::move(bytes)});
}

void TPzBackgroundWriter::Remove(const std::string &fileName) { Add({fileName, true, {}}); }

void TPzBackgroundWriter::Add(TJob job) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    // The newer job joins the end of the queue rather than taking the old one's place. A job
    // already running has left the queue, so it completes first.
    std::erase_if(FJobs, [&](const TJob &waiting) { return waiting.FileName == job.FileName; });
    FJobs.push_back(std::move(job));
    if (!FWorker.joinable())
      FWorker = std::thread([this] { Run(); });
  }
  FWake.notify_one();
}

void TPzBackgroundWriter::Flush() {
  std::unique_lock<std::mutex> lock(FLock);
  FIdle.wait(lock, [this] { return FJobs.empty() && !FBusy; });
}

std::string TPzBackgroundWriter::TakeError() {
  std::lock_guard<std::mutex> lock(FLock);
  return std::exchange(FError, {});
}

void TPzBackgroundWriter::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
    // FStop alone does not end the loop, so the destructor's join waits for the queued jobs.
    if (FJobs.empty()) // stopping with nothing left to do
      return;
    TJob job = std::move(FJobs.front());
    FJobs.pop_front();
    // Set before the lock is released; otherwise Flush could see an empty queue while this job is
    // still running.
    FBusy = true;
    lock.unlock();
    std::string error;
    try {
      if (job.Remove) {
        // A file that is already gone counts as removed.
        if (::unlink(job.FileName.c_str()) != 0 && errno != ENOENT)
          error = "Cannot remove file \"" + job.FileName + "\". " + std::strerror(errno);
      } else {
        WriteFileBytesSafely(job.FileName, job.Bytes.data(), job.Bytes.size());
      }
    } catch (const std::exception &e) {
      // An exception leaving the thread function would terminate the program, so its message is
      // kept for TakeError.
      error = e.what();
    }
    lock.lock();
    FBusy = false;
    if (!error.empty())
      FError = std::move(error);
    if (FJobs.empty())
      FIdle.notify_all();
  }
}
