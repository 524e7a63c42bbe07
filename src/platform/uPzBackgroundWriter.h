#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// Writes and removes files on a worker thread, in the order asked, so that the caller
/// never waits for the disk. A job that has not started yet is replaced by a newer job
/// for the same file. Files are written to a temporary file beside them and renamed
/// over them, so a file is always whole: the old bytes or the new.
class TPzBackgroundWriter {
public:
  TPzBackgroundWriter() = default;
  /// Finishes the jobs asked for, then ends the worker.
  ~TPzBackgroundWriter();
  TPzBackgroundWriter(const TPzBackgroundWriter &) = delete;
  TPzBackgroundWriter &operator=(const TPzBackgroundWriter &) = delete;

  void Write(const std::string &fileName, std::vector<uint8_t> bytes);
  void Remove(const std::string &fileName);
  /// Waits until every job asked for is done.
  void Flush();
  /// The message of the last job that failed since the last call; empty when none.
  std::string TakeError();

private:
  struct TJob {
    std::string FileName;
    bool Remove = false;
    std::vector<uint8_t> Bytes;
  };
  void Add(TJob job);
  void Run();

  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<TJob> FJobs;
  bool FBusy = false;
  bool FStop = false;
  std::string FError;
  std::thread FWorker;
};
